# The headless demo: standard output is its progress (a first line, one line per 10 s of flight)
# and the final state as JSON, and nothing else.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs)
execute_process(
  COMMAND ${SKYCREW} --headless --prefs ${WORK}/prefs
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the demo failed (${rc}):\n${err}")
endif()
set(progress "Demo flight on route 0: the crew has started the plane\\.\n")
foreach(second 10 20 30 40 50 60)
  string(APPEND progress " +${second} s +[0-9]+ m +stability +[0-9.]+ % +earnings [0-9]+\n")
endforeach()
if(NOT out MATCHES "^${progress}{")
  message(FATAL_ERROR "standard output does not begin with the demo's progress:\n${out}")
endif()
string(REGEX REPLACE "^${progress}" "" state "${out}")
string(JSON coins ERROR_VARIABLE bad GET "${state}" coins)
if(bad)
  message(FATAL_ERROR "after the progress, standard output is not the state as JSON (${bad}):\n${state}")
endif()
