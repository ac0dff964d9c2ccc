# Every library comes from Debian's packages (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
find_package(SDL2 REQUIRED CONFIG)
find_package(OpenAL REQUIRED)
find_package(meshoptimizer CONFIG REQUIRED)
find_package(CURL REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(nlohmann_json 3 REQUIRED CONFIG)
# Exact big-number arithmetic (header-only Boost.Multiprecision).
find_package(Boost 1.74 REQUIRED)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
# Debian's BulletConfig.cmake carries relative paths and a missing library; pkg-config is sound.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
endforeach()
add_library(skycrew_recast INTERFACE)
target_include_directories(skycrew_recast INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(skycrew_recast INTERFACE ${RECAST_DetourCrowd_LIBRARY} ${RECAST_Detour_LIBRARY}
  ${RECAST_Recast_LIBRARY} ${RECAST_DetourTileCache_LIBRARY})

if(SKYCREW_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(SKYCREW_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
