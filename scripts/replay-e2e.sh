#!/usr/bin/env bash
# Records every scripted-play test (tests/e2e/*.play) and replays each recording: the replay must
# end in the state the recorded run ended in. The short form in CI is e2e.replay.same_end_state.
#
# usage: scripts/replay-e2e.sh SKYCREW [WORKDIR]
set -uo pipefail
skycrew=${1:-}
if [ -z "$skycrew" ] || [ ! -x "$skycrew" ]; then
  echo "usage: scripts/replay-e2e.sh SKYCREW [WORKDIR]" >&2
  exit 2
fi
cd "$(dirname "$0")/.."
work=${2:-$(mktemp -d)}
mkdir -p "$work"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SKYCREW_VERSION_URL=
failed=0
for script in tests/e2e/*.play; do
  name=$(basename "$script" .play)
  rm -rf "$work/$name" && mkdir -p "$work/$name/prefs"
  read -r -a flags <<<"$(head -1 "$script" | sed -n 's/^# flags: //p')"
  (cd "$work/$name" && "$skycrew" --headless --prefs prefs "${flags[@]}" --record run.replay --dump recorded.json \
    --script "$OLDPWD/$script" >/dev/null 2>record.log)
  recorded=$?
  (cd "$work/$name" && "$skycrew" --replay run.replay --dump replayed.json >/dev/null 2>replay.log)
  replayed=$?
  if [ "$replayed" -eq 0 ] && cmp -s "$work/$name/recorded.json" "$work/$name/replayed.json"; then
    echo "$name: recorded (exit $recorded), replayed to the same state"
  else
    echo "$name: the replay went another way (exit $replayed): $(tail -1 "$work/$name/replay.log")"
    failed=$((failed + 1))
  fi
done
if [ "$failed" -gt 0 ]; then
  echo "replay-e2e: $failed replay(s) went another way; see $work"
  exit 1
fi
echo "replay-e2e: every recorded script replayed to its end state"
