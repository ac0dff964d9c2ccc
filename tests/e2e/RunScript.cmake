# Runs one scripted-play file headless in a fresh folder; the script's own `expect` lines decide.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs)
execute_process(
  COMMAND ${SKYCREW} --headless ${FLAGS} --prefs ${WORK}/prefs --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripted play failed (${rc}):\n${err}")
endif()
