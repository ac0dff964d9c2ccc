# The balance simulator: a flight rerun alone gives its row from the batch, and two shards merged
# give the unsharded outputs and table. A short cap keeps it to seconds, under the sanitizers too.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(experiment --route 1 --flights 4 --seed 3 --max-time 5 --upgrades Wings=2,Passive=Runner
  --policy crew:jump-after=3)

function(simulate name)
  execute_process(COMMAND ${SKYCREW} simulate ${ARGN} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "simulate ${ARGN} failed (${rc}):\n${err}")
  endif()
  # The line under the table on the replays of the tails is checked by RunSimulateTails.cmake.
  string(REGEX REPLACE "replays: [^\n]*\n$" "" out "${out}")
  set(${name} "${out}" PARENT_SCOPE)
endfunction()

simulate(whole ${experiment} --jobs 4 --out ${WORK}/whole)
if(NOT whole MATCHES "^route 1: 4 flights, [0-9]+ escapes, [0-9]+ crashes, [0-9]+ timeouts, crash share [0-9.]+ %\n  policy crew:jump-below=0.25;jump-earnings=0;jump-after=3, upgrades Wings=2;Passive=Runner\n.*P5 +P50 +P95 +min +max\n  profit .*\n  earnings .*\n  flight time s .*\n$")
  message(FATAL_ERROR "the table is not one block for route 1:\n${whole}")
endif()
file(STRINGS ${WORK}/whole/flights.csv rows)
list(LENGTH rows n)
if(NOT n EQUAL 5)
  message(FATAL_ERROR "flights.csv should hold a header and 4 rows:\n${rows}")
endif()

# The plots' data and script are always written; the pictures when gnuplot is there.
foreach(file profit.dat crash_share.dat plots.gp)
  if(NOT EXISTS ${WORK}/whole/${file})
    message(FATAL_ERROR "simulate wrote no ${file}")
  endif()
endforeach()
find_program(GNUPLOT gnuplot)
if(GNUPLOT AND (NOT EXISTS ${WORK}/whole/profit.svg OR NOT EXISTS ${WORK}/whole/crash_share.svg))
  message(FATAL_ERROR "gnuplot is installed but the plots were not drawn")
endif()
# Without gnuplot the run still succeeds and says so once.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SKYCREW_GNUPLOT=skycrew-no-such-gnuplot
  ${SKYCREW} simulate --merge ${WORK}/whole --out ${WORK}/noplot
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "is not installed" said "${err}")
list(LENGTH said times)
if(NOT rc EQUAL 0 OR NOT times EQUAL 1 OR NOT EXISTS ${WORK}/noplot/plots.gp OR EXISTS ${WORK}/noplot/profit.svg)
  message(FATAL_ERROR "without gnuplot (${rc}) the data and script should be written and it said once:\n${err}")
endif()

# Two shards and their merge: the same flights, the same summary, the same table.
simulate(first ${experiment} --jobs 2 --shard 1/2 --out ${WORK}/shard1)
simulate(second ${experiment} --jobs 2 --shard 2/2 --out ${WORK}/shard2)
simulate(merged --merge ${WORK}/shard1 ${WORK}/shard2 --out ${WORK}/merged)
foreach(file flights.csv summary.json)
  file(READ ${WORK}/whole/${file} a)
  file(READ ${WORK}/merged/${file} b)
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "merged ${file} differs from the unsharded one:\n${a}\n---\n${b}")
  endif()
endforeach()
if(NOT merged STREQUAL whole)
  message(FATAL_ERROR "the merged table differs:\n${whole}\n---\n${merged}")
endif()
file(STRINGS ${WORK}/shard1/flights.csv shard1)
file(STRINGS ${WORK}/shard2/flights.csv shard2)
list(LENGTH shard1 n1)
list(LENGTH shard2 n2)
if(NOT n1 EQUAL 3 OR NOT n2 EQUAL 3)
  message(FATAL_ERROR "each shard should fly 2 of the 4 flights:\n${shard1}\n${shard2}")
endif()

# A flight alone from its seed: the row it has in the batch.
foreach(i 2)
  simulate(alone ${experiment} --only ${i} --out ${WORK}/alone${i})
  file(STRINGS ${WORK}/alone${i}/flights.csv one)
  list(GET one 1 row)
  math(EXPR line "${i} + 1")
  list(GET rows ${line} expected)
  if(NOT row STREQUAL expected)
    message(FATAL_ERROR "flight ${i} alone gave\n${row}\nbut in the batch\n${expected}")
  endif()
endforeach()

# The header of the first simulator's files is refused by name.
file(MAKE_DIRECTORY ${WORK}/old)
file(WRITE ${WORK}/old/flights.csv "route,index,seed,outcome,flight_time,distance,earnings,profit,stability\n1,0,5,crash,60,900,0,-1500,0\n")
execute_process(COMMAND ${SKYCREW} simulate --merge ${WORK}/old RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "written by an older simulator")
  message(FATAL_ERROR "an old flights.csv was not refused by name (${rc}):\n${err}")
endif()

# Each policy leaves by its rule: after 5 s of flight both go once the parachute is ready (about
# 9 s into the flight; the idle player from where it stands, in the 5 s the parachute takes; the
# crew player walks there from the cockpit first); with no rule met, nobody.
# Fields: policy, the flight-time cap, the outcome, the least and most flight time.
set(rules "idle:jump-after=5,jump-below=0|20|escape|5|16" "crew:jump-after=5,jump-below=0|50|escape|5|45"
  "crew:jump-below=0|20|timeout|20|21")
foreach(rule ${rules})
  string(REPLACE "|" ";" rule "${rule}")
  list(GET rule 0 policy)
  list(GET rule 1 cap)
  list(GET rule 2 outcome)
  list(GET rule 3 least)
  list(GET rule 4 most)
  simulate(table --route 1 --flights 1 --seed 5 --max-time ${cap} --policy ${policy} --out ${WORK}/rule)
  file(STRINGS ${WORK}/rule/flights.csv lines)
  list(GET lines 1 line)
  # (The policy field holds ';', a list separator here: the fields are read with a pattern.)
  string(REGEX MATCH "^[0-9]+,1,0,[^,]*,[^,]*,([a-z]+),([0-9.]+)," _ "${line}")
  set(got "${CMAKE_MATCH_1}")
  set(time "${CMAKE_MATCH_2}")
  if(NOT got STREQUAL outcome OR time LESS least OR time GREATER most)
    message(FATAL_ERROR "--policy ${policy}: ${got} after ${time} s, expected ${outcome} within ${least}-${most} s:\n${line}")
  endif()
endforeach()

# The same shard merged twice is refused, naming the flight seen twice.
execute_process(COMMAND ${SKYCREW} simulate --merge ${WORK}/shard1 ${WORK}/shard1
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "appears twice" OR NOT out STREQUAL "")
  message(FATAL_ERROR "merging a shard twice was not refused (${rc}):\n${out}\n${err}")
endif()
