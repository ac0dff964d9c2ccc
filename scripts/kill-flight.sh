#!/usr/bin/env bash
# A flight killed mid-air is reported once, at the next start, as a quit by the system.
#
# Run 1 takes off on route 0 and is killed 7.5 s into the flight, between two of the flight
# record's 3 s checkpoints. Run 2 must begin with one "flight_end" carrying the last checkpoint in
# the fields' order, with the record deleted; a relaunch after it reports nothing more. Every line
# of the events file must be one JSON object.
#
# usage: scripts/kill-flight.sh SKYCREW [WORKDIR]
set -euo pipefail

skycrew=$(realpath "$1")
work=${2:-$(mktemp -d)}
rm -rf "$work"
mkdir -p "$work/prefs"
work=$(realpath "$work")
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

cat >"$work/fly.play" <<'PLAY'
seed 11
pref FirstLaunchTutorialStarted 1
wait 4
click DailyOk
click Button_Start
click RouteCard0
frames 2
teleport 5.25 0.05 35.2 0
look 0 -10
frames 2
key Fire1
frames 2
expect timeline.FlightActive == true
wait 7.5
expect analytics.pendingFlight contains flight
kill
PLAY

cat >"$work/next.play" <<'PLAY'
frames 1
expect analytics.events.0.event == flight_end
expect analytics.events.0.params.0.0 == user_type
expect analytics.events.0.params.0.1 == new
expect analytics.events.0.params.1.0 == end_type
expect analytics.events.0.params.1.1 == quit
expect analytics.events.0.params.2.0 == distance_m
expect analytics.events.0.params.2.1 >= 75
expect analytics.events.0.params.2.1 <= 120
expect analytics.events.0.params.3.0 == flight_time_s
expect analytics.events.0.params.3.1 >= 5
expect analytics.events.0.params.3.1 <= 8
expect analytics.events.0.params.4.0 == scenario_count
expect analytics.events.0.params.5.0 == event_complete_count
expect analytics.events.0.params.6.0 == quit_source
expect analytics.events.0.params.6.1 == system_kill
expect analytics.events.0.params.7.0 == phase
expect analytics.events.0.params.7.1 == flight
expect analytics.events.0.params.8.0 == ticket_price
expect analytics.events.0.params.8.1 == 0
expect analytics.events.0.params.9.0 == income
expect analytics.events.0.params.9.1 == 0
expect analytics.events.0.params.10.0 == profit
expect analytics.events.0.params.10.1 == 0
expect analytics.pendingFlight == null
restart
wait 4
expect analytics.pendingFlight == null
PLAY

rc=0
run_killed() {
  (cd "$work" && exec "$skycrew" --headless --prefs "$work/prefs" --script "$work/fly.play" >"$work/out1.txt" 2>"$work/err1.txt")
} 2>/dev/null
run_killed || rc=$?
if [ $rc -ne 137 ]; then
  echo "FAIL: the first run ended with $rc instead of being killed"
  tail -n 5 "$work/err1.txt" "$work/out1.txt"
  exit 1
fi
if ! "$skycrew" --headless --prefs "$work/prefs" --script "$work/next.play" >"$work/out2.txt" 2>"$work/err2.txt"; then
  echo "FAIL: the next start did not report the killed flight as expected"
  tail -n 5 "$work/err2.txt" "$work/out2.txt"
  exit 1
fi
events="$work/prefs/events.jsonl"
count=$(grep -c '"event":"flight_end"' "$events" || true)
if [ "$count" != 1 ]; then
  echo "FAIL: $count flight_end events in $events, not one"
  cat "$events"
  exit 1
fi
if command -v python3 >/dev/null; then
  python3 -c 'import json,sys
for n, line in enumerate(open(sys.argv[1]), 1):
    v = json.loads(line)
    assert isinstance(v, dict) and "event" in v and "params" in v, n
    if v["event"] == "flight_end":
        assert list(v["params"]) == ["user_type", "end_type", "distance_m", "flight_time_s", "scenario_count",
                                     "event_complete_count", "quit_source", "phase", "ticket_price", "income",
                                     "profit"], v' "$events" || {
    echo "FAIL: a line of $events is not one JSON event, or flight_end has other fields or order"
    exit 1
  }
fi
echo "kill-flight: the killed flight was reported once at the next start"
