#!/usr/bin/env bash
# Kills the game at every save of a purchase script and checks that no coins are lost or made.
#
# The script buys fleet upgrades and tickets through the menu. Run K is killed (SIGKILL, through
# strace) when it reaches its K-th rename, the step that puts a save in place; K runs from 1 until
# a run finishes unkilled. After every run the stored purchases (fleet levels, last route) and the
# stored balance are read back. A purchase saved apart from its price shows up as one set of
# purchases stored with two different balances; a run must also never leave a file the game
# cannot read.
#
# usage: scripts/kill-purchase.sh SKYCREW [WORKDIR]
# Exits 77 (skipped) when strace is missing or may not trace here.
set -euo pipefail

skycrew=$(realpath "$1")
work=${2:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")

if ! command -v strace >/dev/null; then
  echo "kill-purchase: strace is not installed (scripts/install-deps.sh installs it); skipped"
  exit 77
fi
if ! strace -qq -o /dev/null true 2>/dev/null; then
  echo "kill-purchase: strace may not trace processes here; skipped"
  exit 77
fi

play="$work/purchases.play"
cat >"$play" <<'EOF'
pref FirstLaunchTutorialStarted 1
wait 4
click FleetEntry
click FleetCard0
click FleetCard0
click FleetCard1
click FleetCard5
click CloseFleet
click Button_Start
click RouteCard2
frames 2
expect screen == Flight
restart
pref FirstLaunchTutorialStarted 1
wait 4
click FleetEntry
click FleetCard4
click FleetCard0
click CloseFleet
click Button_Start
click RouteCard1
frames 2
expect screen == Flight
EOF

today=$(date -u +%Y%m%d)
seed() {
  rm -rf "$work/prefs"
  mkdir -p "$work/prefs"
  # The daily reward is taken already, so only purchases change the balance.
  printf '{"version": 1, "values": {"PlayerMoney": {"t": "i", "v": 1000000}, "DailyReward_LastClaimDate": {"t": "s", "v": "%s"}}}\n' \
    "$today" >"$work/prefs/prefs.json"
}

# One stored int of the flattened file ("" when absent).
stored_int() {
  grep -o "\"$2\":{\"t\":\"i\",\"v\":-\?[0-9]*}" <<<"$1" | sed 's/.*"v"://; s/}$//' || true
}

declare -A balance_of # purchases stored -> balance stored with them
failures=0
record() { # $1: label of the run
  local file="$work/prefs/prefs.json" flat money key levels=""
  if [ ! -f "$file" ]; then
    echo "FAIL $1: no stored preferences left"
    failures=$((failures + 1))
    return
  fi
  flat=$(tr -d ' \n' <"$file")
  money=$(stored_int "$flat" PlayerMoney)
  if [ -z "$money" ] || ! grep -q '"version":1' <<<"$flat"; then
    echo "FAIL $1: the stored file is unreadable or has no balance: $(head -c 300 "$file")"
    failures=$((failures + 1))
    return
  fi
  for u in 0 1 2 3 4 5; do levels+="$(stored_int "$flat" "Tarv\.Fleet\.$u"),"; done
  key="fleet=$levels route=$(stored_int "$flat" "Tarv\.LastRoute")"
  if [ -n "${balance_of[$key]:-}" ] && [ "${balance_of[$key]}" != "$money" ]; then
    echo "FAIL $1: purchases [$key] stored with $money coins, elsewhere with ${balance_of[$key]}"
    failures=$((failures + 1))
  fi
  balance_of[$key]=$money
  echo "$1: [$key] $money coins"
}

# Plays the script, killed at its K-th rename. The shell's own "Killed" line is not wanted.
run_killed_at() {
  (cd "$work" && exec strace -f -qq -o /dev/null -e trace=rename,renameat,renameat2 \
    -e inject=rename,renameat,renameat2:signal=SIGKILL:when="$1" \
    "$skycrew" --headless --prefs "$work/prefs" --script "$play" >"$work/out.txt" 2>"$work/err.txt")
} 2>/dev/null

seed
record "before any purchase"

export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy
k=1
while :; do
  seed
  rc=0
  run_killed_at "$k" || rc=$?
  if [ $rc -eq 0 ]; then
    record "finished unkilled"
    break
  fi
  if [ $rc -ne 137 ]; then
    echo "FAIL kill at save $k: the game ended with $rc instead of being killed"
    tail -5 "$work/err.txt"
    failures=$((failures + 1))
    break
  fi
  record "killed at save $k"
  k=$((k + 1))
  if [ $k -gt 200 ]; then
    echo "FAIL: more than 200 saves in the purchase script"
    failures=$((failures + 1))
    break
  fi
done

# Eight purchases: nine states in all, each left by some kill.
if [ ${#balance_of[@]} -lt 9 ]; then
  echo "FAIL: only ${#balance_of[@]} distinct purchase states were seen; the purchases did not happen"
  failures=$((failures + 1))
fi
if [ $failures -gt 0 ]; then
  echo "kill-purchase: $failures failure(s)"
  exit 1
fi
echo "kill-purchase: killed at each of $((k - 1)) saves; every stored set of purchases had one balance"
