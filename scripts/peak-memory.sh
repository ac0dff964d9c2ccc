#!/bin/sh
# Peak resident memory of the windowed game over a short flight: boards, walks down the aisle to the
# cockpit, pulls the lever and flies five seconds, drawn by the software renderer off screen.
# Usage: scripts/peak-memory.sh [SKYCREW]   (default build/release/skycrew)
set -eu
game=${1:-build/release/skycrew}
[ -x "$game" ] || { echo "no game at $game (build the release preset first)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/flight.play" <<'PLAY'
seed 6
pref FirstLaunchTutorialStarted 1
wait 4
try-click DailyOk
click Button_Start
click RouteCard0
frames 2
hold Vertical 1
wait 8
key Fire1
wait 1.5
release
look 0 -10
frames 2
key Fire1
frames 2
expect timeline.FlightActive == true
wait 5
PLAY
mkdir "$work/prefs"
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null /usr/bin/time -v "$game" --window --prefs "$work/prefs" \
    --script "$work/flight.play" > "$work/out.txt" 2> "$work/err.txt" || {
    cat "$work/err.txt" >&2
    exit 1
}
kb=$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$work/err.txt")
echo "peak resident memory: $((kb / 1024)) MB ($kb kB)"
