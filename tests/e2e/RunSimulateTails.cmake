# The balance simulator keeps the flights at the tails: each route's worst and best flight are
# flown again with recording on, the line under the table says where and how to watch them, and
# each replays to the state its flight ended in.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${SKYCREW} simulate --route 0 --flights 3 --seed 5 --max-time 5 --jobs 2 --out ${WORK}/sim
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "simulate failed (${rc}):\n${err}")
endif()
set(watch "\nreplays: the worst and best flight of each route are in ${WORK}/sim/replays/ (route-R-worst.replay, route-R-best.replay); watch one with: skycrew --replay ${WORK}/sim/replays/route-0-worst.replay --window\n")
string(FIND "${out}" "${watch}" at)
string(LENGTH "${out}" length)
string(LENGTH "${watch}" tail)
math(EXPR end "${at} + ${tail}")
if(at EQUAL -1 OR NOT end EQUAL length)
  message(FATAL_ERROR "the line under the table does not say where the replays are:\n${out}")
endif()
foreach(which worst best)
  execute_process(COMMAND ${SKYCREW} --replay ${WORK}/sim/replays/route-0-${which}.replay
    RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "the end state is the recorded one")
    message(FATAL_ERROR "the replay of route 0's ${which} flight did not reach its recorded end (${rc}):\n${err}")
  endif()
endforeach()
