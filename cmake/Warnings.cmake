function(skycrew_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wno-missing-field-initializers)
  if(SKYCREW_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
