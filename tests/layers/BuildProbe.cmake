# Builds one probe target; a probe that must not compile passes only when the compiler said its
# header was not found, so an unrelated failure never counts as the layer holding.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
string(REPLACE "." "\\." header_re "${HEADER}")
set(not_found "${header_re}'?:? (No such file or directory|file not found)")
if(COMPILES STREQUAL "yes")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "including ${HEADER} should compile here but did not:\n${out}")
  endif()
else()
  if(rc EQUAL 0)
    message(FATAL_ERROR "including ${HEADER} should not compile here but did")
  endif()
  if(NOT out MATCHES "${not_found}")
    message(FATAL_ERROR "the probe failed, but not because ${HEADER} was out of sight:\n${out}")
  endif()
endif()
