# A run that cannot do what it was asked must end non-zero and say why on standard error.
# CASE picks what is asked; EXPECT is a text the message must hold.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/prefs)
set(output_file "")
if(CASE STREQUAL "script_is_a_folder")
  file(MAKE_DIRECTORY ${WORK}/folder.play)
  set(script ${WORK}/folder.play)
elseif(CASE STREQUAL "dump_to_a_full_disk")
  file(WRITE ${WORK}/s.play "wait 1\ndump /dev/full\n")
  set(script ${WORK}/s.play)
elseif(CASE STREQUAL "output_to_a_full_disk")
  file(WRITE ${WORK}/s.play "echo the state follows\nprint coins\n")
  set(script ${WORK}/s.play)
  set(output_file OUTPUT_FILE /dev/full)
elseif(CASE STREQUAL "wait_beyond_a_day")
  file(WRITE ${WORK}/s.play "wait 40000000\n")
  set(script ${WORK}/s.play)
else()
  message(FATAL_ERROR "unknown case ${CASE}")
endif()
execute_process(
  COMMAND ${SKYCREW} --headless --prefs ${WORK}/prefs --script ${script}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc
  ${output_file}
  ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the run claimed success:\n${err}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the run failed (${rc}) without saying '${EXPECT}':\n${err}")
endif()
