# A recorded scripted flight replays, in a process of its own, to the very state it ended in; a
# replay cut short is refused naming the file; a short one also plays in a window (off screen).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs)

function(run what)
  execute_process(COMMAND ${SKYCREW} ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  if(what STREQUAL "must_pass" AND NOT rc EQUAL 0)
    message(FATAL_ERROR "skycrew ${ARGN} failed (${rc}):\n${err}")
  endif()
endfunction()

run(must_pass --headless --prefs ${WORK}/prefs --record ${WORK}/flight.replay --dump ${WORK}/recorded.json
  --script ${SOURCE}/flight.play)
run(must_pass --replay ${WORK}/flight.replay --dump ${WORK}/replayed.json)
if(NOT err MATCHES "the end state is the recorded one")
  message(FATAL_ERROR "the replay did not say it reached the recorded state:\n${err}")
endif()
file(READ ${WORK}/recorded.json recorded)
file(READ ${WORK}/replayed.json replayed)
file(READ ${WORK}/end-of-script.json scripted)
if(NOT recorded STREQUAL replayed OR NOT recorded STREQUAL scripted)
  message(FATAL_ERROR "the replay ended in another state than the recorded run")
endif()
# Played again on its own, it is the same again.
run(must_pass --replay ${WORK}/flight.replay --dump ${WORK}/again.json)
file(READ ${WORK}/again.json again)
if(NOT again STREQUAL recorded)
  message(FATAL_ERROR "a second replay ended in another state than the first")
endif()
string(JSON flown GET "${recorded}" timeline FlightTime)
if(flown LESS 20)
  message(FATAL_ERROR "the recorded flight was only ${flown} s long")
endif()

# Cut short, as a full disk or a broken copy leaves it.
execute_process(COMMAND head -c 2000 ${WORK}/flight.replay OUTPUT_FILE ${WORK}/cut.replay)
run(may_fail --replay ${WORK}/cut.replay)
if(rc EQUAL 0 OR NOT err MATCHES "replay ${WORK}/cut.replay is truncated: it holds 2000 of its")
  message(FATAL_ERROR "a cut replay was not refused (${rc}):\n${err}")
endif()

# In a window, at the recorded pace.
run(must_pass --headless --prefs ${WORK}/prefs --record ${WORK}/short.replay --script ${SOURCE}/short.play)
set(ENV{SDL_VIDEODRIVER} offscreen)
run(must_pass --replay ${WORK}/short.replay --window)
if(NOT err MATCHES "the end state is the recorded one")
  message(FATAL_ERROR "the replay in a window did not reach the recorded state:\n${err}")
endif()
