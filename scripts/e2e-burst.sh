#!/usr/bin/env bash
# Key bursts against the real program's test sessions, on the X display in
# $DISPLAY, driven with xdotool. Many rounds of Start all, every third one
# pressed with three Spaces at once; in each, while a test loads or runs, a
# burst of Space and Esc 10 to 200 ms apart, then Esc until the session has
# ended. The program must never die, every round must come back to the main
# window, every session the service started must end, Esc and Return must
# close it with exit code 0, and the results database must pass PRAGMA
# integrity_check. Last, a close during a start-up whose synchronisation
# host never answers must end the process within a second. Prints "N
# passed, M failed"; exits non-zero on any failure.
#
#   scripts/e2e-burst.sh BUILD_DIR [ROUNDS]
#
# ROUNDS defaults to 12. E2E_KEEP=1 keeps the work folder.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR [ROUNDS]}" && pwd)
rounds=${2:-12}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
[[ -n ${DISPLAY:-} ]] || { echo "e2e-burst: no DISPLAY" >&2; exit 1; }
for tool in xdotool sqlcipher perl; do
  command -v $tool >/dev/null || { echo "e2e-burst: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-burst.XXXXXX")
mkdir -p "$work/config"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export TOVIRA_SETTINGS=$work/tovira.json VISTREL_PLAY_MS=${VISTREL_PLAY_MS:-1500}
appdata="$XDG_DATA_HOME/Brasmel Ltd/Vistrel GL"
pid=
silent=

cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n $silent ]] && kill "$silent" 2>/dev/null
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  [[ -n ${E2E_KEEP:-} ]] && echo "e2e-burst: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/e2e-lib.sh"

# 10 to 200 ms, as xdotool's sleep takes it.
pause() { printf '0.%03d' $((10 + RANDOM % 191)); }

# A stray Esc that reached the main window once the page had gone asks
# whether to close the program: No.
decline_close() {
  has_window Close || return 0
  answer_box Close Escape
  wait_for 5 eval '! has_window Close'
}

# Start all pressed with three Spaces at once, the button focused by a press
# released away from it: the Spaces after the first may reach the main
# window while that start is handled, and the service refuses the second
# runAllTests they dispatch.
start_all_by_keys() {
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool mousemove $((wX + wWIDTH / 2 - 160)) $((wY + wHEIGHT - 40)) click 1
  sleep 0.3
  xdotool mousemove $((wX + 636)) $((wY + 364)) mousedown 1 mousemove $((wX + 100)) $((wY + 100)) mouseup 1
  sleep 0.3
  xdotool key --delay 0 space space space
}

# The sync tree and its server, the download accepted: the tests read their
# data from it.
serve_sync_tree 4
start_synced

ended_rounds=0
for ((round = 1; round <= rounds; round++)); do
  loads=$(logged_times "Executing loadTest")
  if ((round % 3 == 1)); then start_all_by_keys; else start_all; fi
  if ! wait_for 30 eval '(($(logged_times "Executing loadTest") > loads))'; then
    check "round $round: a test loads" false
    break
  fi
  # Into the load (2 s at least) or the run that follows it.
  sleep "$((RANDOM % 4)).$((RANDOM % 10))"
  # One xdotool call, so that the keys really go out 10 to 200 ms apart. Keys
  # after the session's end reach whatever window has the focus then, as
  # they would a user's: a Space on the main window may start all tests
  # again.
  burst=$((2 + RANDOM % 5))
  keys=()
  for ((k = 0; k < burst; k++)); do
    keys+=(key "$( ((RANDOM % 2)) && echo space || echo Escape)" sleep "$(pause)")
  done
  echo "round $round: ${keys[*]}"
  if page=$(benchmark_page); then
    xdotool windowfocus "$page" "${keys[@]}" 2>/dev/null
  fi
  # Esc until the session has ended: a stop after a skip of the same test
  # is ignored, and the next test may have begun meanwhile.
  for ((i = 0; i < 30; i++)); do
    running || break
    decline_close
    wait_for 3 main_window_back && break
    page_key Escape
  done
  decline_close
  running || break
  main_window_back && ended_rounds=$((ended_rounds + 1))
done
check "the program never died" running
check "every round came back to the main window ($ended_rounds of $rounds)" test "$ended_rounds" -eq "$rounds"
# A stray Space that reached the main window as the last round ended may
# have started one more session: it must end on Esc like the others. A
# Space that came while a session was starting dispatched a second
# runAllTests, which the service refused: no session began with it.
sessions_started() {
  echo $(($(logged_times "Executing runAllTests") - $(logged_times "Unexpected runAllTests")))
}
sessions_ended() {
  (($(logged_times "Executing runAllTests") == $(logged_times "Dispatching runAllTests"))) &&
    (($(logged_times "[INFO ]: finishSession") == $(sessions_started)))
}
for ((i = 0; i < 20; i++)); do
  sessions_ended && break
  page_key Escape
  decline_close
  sleep 0.5
done
started=$(sessions_started)
sessions=$(logged_times "[INFO ]: finishSession")
refused=$(logged_times "Unexpected runAllTests")
check "every session ended ($sessions of $started; $refused runAllTests refused)" sessions_ended
check "no command acted on a test no longer current" \
  eval '! grep -q -E "Dropped (loadTest|runTest)" "$work/stdout.txt"'
cp "$work/stdout.txt" "$work/bursts.txt"

if running; then
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key Escape
  check "close question answered Yes with Return" answer_box "Close" Return
  wait_for 60 eval '! running' || fatal "the program's end"
fi
wait "$pid"
status=$?
pid=
check "exit code 0" test "$status" -eq 0

check "results database passes integrity_check" test "$(integrity 2>&1 | tail -n 1)" = "ok"

# A synchronisation host that takes the connection and never answers: the
# start-up waits on its index until the user closes the program.
rm -rf "$XDG_CACHE_HOME"
exec {port_fd}< <(exec perl -MIO::Socket::INET -e '
  my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Listen => 8) or die;
  $| = 1; print $s->sockport, "\n"; sleep 600;')
silent=$!
read -r -u "$port_fd" port || fatal "a silent host"
printf '{"sync_hosts": ["http://127.0.0.1:%s/index.json"]}\n' "$port" >"$TOVIRA_SETTINGS"
"$program" >"$work/stdout.txt" 2>&1 &
pid=$!
wait_for 60 eval '(($(logged_times "Synchronizing from") > 0))' || fatal "the start-up reaching the silent host"
sleep 1
splash=$(xdotool search --onlyvisible --name "^Vistrel GL [0-9]" 2>/dev/null | head -n 1)
xdotool windowfocus --sync "$splash" 2>/dev/null
xdotool key Escape
wait_for 20 has_window "Close" || fatal "the close question on the splash screen"
box=$(window "Close")
xdotool windowfocus --sync "$box" 2>/dev/null
xdotool key Return
# From the moment the key has gone out: xdotool's own time is not the
# program's.
asked=$(date +%s%N)
while running && (($(date +%s%N) - asked < 20000000000)); do sleep 0.02; done
ended=$(date +%s%N)
wait "$pid"
status=$?
pid=
elapsed_ms=$(((ended - asked) / 1000000))
echo "closed during the stalled start-up in $elapsed_ms ms"
check "a close during a stalled start-up ends the process within 1 s" test "$elapsed_ms" -lt 1000
check "exit code 0 after the stalled start-up" test "$status" -eq 0
finish
