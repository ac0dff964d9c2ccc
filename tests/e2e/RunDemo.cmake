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
# The progress: a first line, what each crew mate does as it changes, the strikes, the flight's
# state every 10 s, and the result line; the JSON state follows it.
if(NOT out MATCHES "^Demo flight on route 0: the crew boards and waits for the lever\\.\n")
  message(FATAL_ERROR "standard output does not begin with the demo's first line:\n${out}")
endif()
foreach(told
    " +[0-9.]+ s  玩家[234]: lever\n"
    "  The crew has started the plane\\.\n"
    " +[0-9.]+ s  玩家[234]: repair \\(hammer\\)\n"
    " +[0-9.]+ s  玩家[234]: fire \\(extinguisher\\)\n"
    " +[0-9.]+ s  玩家[234]: ice \\(hammer\\)\n"
    "  flight  70 s +[0-9]+ m  stability +[0-9.]+ %  open tasks [0-9]+\n")
  if(NOT out MATCHES "${told}")
    message(FATAL_ERROR "the demo did not tell '${told}':\n${out}")
  endif()
endforeach()
string(FIND "${out}" "\n{" json_at)
string(FIND "${out}" "\nResult: " result_at)
if(result_at LESS 0 OR json_at LESS result_at)
  message(FATAL_ERROR "the demo does not end with its result before the state:\n${out}")
endif()
math(EXPR json_at "${json_at} + 1")
string(SUBSTRING "${out}" ${json_at} -1 state)
string(JSON coins ERROR_VARIABLE bad GET "${state}" coins)
if(bad)
  message(FATAL_ERROR "after the progress, standard output is not the state as JSON (${bad}):\n${state}")
endif()
