#!/usr/bin/env bash
# The X server ends under the window program, as when the user logs out or
# the display server crashes: during a Start all session (while a test runs,
# and while one loads) and while the program is idle. Each time the program
# must end with status 1 within 30 s (never by a signal), say in its log that
# the display was lost, and leave a sound results database that still holds
# every result stored before; a last start on a new server reaches the main
# window. Each round runs on an X server of its own, which the script starts
# and kills. Prints "N passed, M failed"; exits non-zero on any failure.
#
#   scripts/e2e-display-lost.sh BUILD_DIR
#
# E2E_KEEP=1 keeps the work folder.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
for tool in Xvfb xdotool sqlcipher; do
  command -v $tool >/dev/null || { echo "e2e-display-lost: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-display-lost.XXXXXX")
mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export TOVIRA_SETTINGS=$work/tovira.json VISTREL_PLAY_MS=${VISTREL_PLAY_MS:-500}
appdata="$XDG_DATA_HOME/Brasmel Ltd/Vistrel GL"
pid=
xserver=
# A crash must show as a status, not leave a core file behind.
ulimit -c 0

cleanup() {
  [[ -n $pid ]] && kill -9 "$pid" 2>/dev/null
  [[ -n $xserver ]] && kill "$xserver" 2>/dev/null
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  [[ -n ${E2E_KEEP:-} ]] && echo "e2e-display-lost: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/e2e-lib.sh"

# An X server of the round's own; sets $xserver and $DISPLAY.
start_x_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xserver=$!
  wait_for 10 test -s "$work/display" || fatal "Xvfb did not start"
  export DISPLAY=:$(head -n 1 "$work/display")
}

stored_count() { stored_results | wc -l; }

serve_sync_tree 4

# NAME|what the log shows before the kill|how many times|seconds after it
rounds=(
  "the third test running|Executing runTest|3|0"
  "the third test running a while|Executing runTest|3|0.3"
  "the third test loading|Executing loadTest|3|0"
  "the second test near its end|Executing runTest|2|0.45"
  "idle, no session|-|0|0"
)
before=0
for round in "${rounds[@]}"; do
  IFS='|' read -r name line times delay <<<"$round"
  start_x_server
  start_program
  if [[ $line != - ]]; then
    start_all
    wait_for 90 eval '(($(logged_times "$line") >= times))' || fatal "$name: \"$line\" $times times"
  fi
  sleep "$delay"
  kill "$xserver"
  killed=$(date +%s%N)
  while running && (($(date +%s%N) - killed < 30000000000)); do sleep 0.05; done
  ended=$(date +%s%N)
  running && kill -9 "$pid"
  wait "$pid"
  status=$?
  pid=
  wait "$xserver" 2>/dev/null
  xserver=
  cp "$work/stdout.txt" "$work/stdout-${name// /-}.txt"
  echo "$name: status $status, $(((ended - killed) / 1000000)) ms after the X server was killed"
  check "$name: ends within 30 s" test $((ended - killed)) -lt 30000000000
  check "$name: exit status 1, not a signal" test "$status" -eq 1
  check "$name: the log says the display was lost" grep -q -F "The display was lost" "$appdata/vistrel_gl.log"
  check "$name: the results database passes integrity_check" test "$(integrity 2>&1 | tail -n 1)" = "ok"
  after=$(stored_count)
  check "$name: every result stored before is kept ($before before, $after now)" test "$after" -ge "$before"
  before=$after
done
check "results were stored before the display was lost" test "$before" -gt 0

# The next start works: its main window comes up, and it closes as usual.
start_x_server
start_program
check "the next start reaches the main window" true
close_program
check "the last start closes with status 0 (was $closed)" test "$closed" = 0
finish
