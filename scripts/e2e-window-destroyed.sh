#!/usr/bin/env bash
# The main window destroyed by another X client (`xdotool windowclose`), on
# the X display in $DISPLAY. After one session stopped with Esc, the window
# is destroyed: the program must end within a few seconds as after a
# confirmed close (the service stopped, exit code 0), keep its results in a
# sound database, and let a second start open its window instead of telling
# that it is already running. Prints "N passed, M failed"; exits non-zero on
# any failure.
#
#   scripts/e2e-window-destroyed.sh BUILD_DIR
#
# E2E_KEEP=1 keeps the work folder.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
headless=$build/bin/vistrel-headless
[[ -n ${DISPLAY:-} ]] || { echo "e2e-window-destroyed: no DISPLAY" >&2; exit 1; }
for tool in xdotool sqlcipher; do
  command -v $tool >/dev/null || { echo "e2e-window-destroyed: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-destroyed.XXXXXX")
mkdir -p "$work/config"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export TOVIRA_SETTINGS=$work/tovira.json VISTREL_PLAY_MS=${VISTREL_PLAY_MS:-1000}
appdata="$XDG_DATA_HOME/Brasmel Ltd/Vistrel GL"
cachedir="$XDG_CACHE_HOME/Brasmel Ltd/Vistrel GL"
pid=

cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  [[ -n ${E2E_KEEP:-} ]] && echo "e2e-window-destroyed: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/e2e-lib.sh"

sessions() { "$headless" --appdata "$appdata" --cache "$cachedir" --list-sessions 2>&1; }

serve_sync_tree 4
start_synced

# A session whose first test has run and been stored, stopped with Esc
# while the second one loads.
start_all
wait_for 60 eval '(($(logged_times "Executing loadTest") > 1))' || fatal "the second test of the session"
page_key Escape
wait_for 60 main_window_back || fatal "the main window after the stopped session"
stored=$(sessions)

xdotool windowclose "$main"
# From the moment the window is gone: xdotool's own time is not the
# program's.
destroyed=$(date +%s%N)
while running && (($(date +%s%N) - destroyed < 20000000000)); do sleep 0.02; done
ended=$(date +%s%N)
# A program that runs on without its window fails here, and is ended so
# that the lock check below still has its say.
running && kill "$pid"
wait "$pid"
status=$?
pid=
elapsed_ms=$(((ended - destroyed) / 1000000))
echo "ended $elapsed_ms ms after its window was destroyed"
check "the program ends within 5 s of its window's destruction" test "$elapsed_ms" -lt 5000
check "exit code 0" test "$status" -eq 0
check "the service was stopped" grep -q -F "Executing stop" "$work/stdout.txt"
check "results database passes integrity_check" test "$(integrity 2>&1 | tail -n 1)" = "ok"
check "the stopped session is kept with its result" \
  eval '[[ $(sessions) == "$stored" ]] && (($(grep -c "^Session " <<<"$stored") == 1)) && grep -q "Frames" <<<"$stored"'

# The data folder's lock went with the process.
"$program" >"$work/stdout.txt" 2>&1 &
pid=$!
check "a second start opens its window" wait_for 60 has_window "Vistrel GL" 1000
check "a second start is not told the program is already running" \
  eval '! grep -q "already running" "$work/stdout.txt"'
main=$(window "Vistrel GL" 1000) || fatal "the main window of the second start"
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key Escape
check "close question answered Yes with Return" answer_box "Close" Return
wait_for 60 eval '! running' || fatal "the second start's end"
wait "$pid"
status=$?
pid=
check "exit code 0 after the second start" test "$status" -eq 0
finish
