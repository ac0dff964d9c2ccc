# Runs one scripted-play file headless in a fresh folder; the script's own `expect` lines decide.
# Optional: ARGS (more options, ;-separated), STDOUT (a file that standard output must equal),
# STDERR_HAS / STDERR_LACKS (a text that standard error must / must not hold).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs)
execute_process(
  COMMAND ${SKYCREW} --headless --prefs ${WORK}/prefs ${ARGS} --script ${SCRIPT}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripted play failed (${rc}):\n${err}")
endif()
if(DEFINED STDOUT)
  file(READ ${STDOUT} want)
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "standard output holds more or other than was asked for:\n${out}\n--- expected ---\n${want}")
  endif()
endif()
if(DEFINED STDERR_HAS)
  string(FIND "${err}" "${STDERR_HAS}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "standard error lacks '${STDERR_HAS}':\n${err}")
  endif()
endif()
if(DEFINED STDERR_LACKS)
  string(FIND "${err}" "${STDERR_LACKS}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "standard error holds '${STDERR_LACKS}':\n${err}")
  endif()
endif()
