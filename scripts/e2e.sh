#!/usr/bin/env bash
# End-to-end run of the real program on the X display in $DISPLAY, driven
# with xdotool: a sync server with a fresh tree, empty data and cache
# folders, the download accepted with the keyboard, two tests run to the
# results page, a login and logout on the options page, a screenshot of every
# page, Esc and Yes to close. Prints "N passed, M failed"; exits non-zero on
# any failure.
#
#   scripts/e2e.sh BUILD_DIR
#
# E2E_SCREENSHOTS=DIR keeps the screenshots there (PNG), from tests that play
# 30 s each so the results look like real ones (the README's pictures come
# from such a run); E2E_KEEP=1 keeps the work folder. VISTREL_PLAY_MS sets
# the play time either way.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
headless=$build/bin/vistrel-headless
[[ -n ${DISPLAY:-} ]] || { echo "e2e: no DISPLAY" >&2; exit 1; }
for tool in xdotool xwd xwdtopnm pnmtopng; do
  command -v $tool >/dev/null || { echo "e2e: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-e2e.XXXXXX")
shots=${E2E_SCREENSHOTS:-$work/screenshots}
mkdir -p "$shots" "$work/config"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
default_play_ms=1000
[[ -n ${E2E_SCREENSHOTS:-} ]] && default_play_ms=30000
export TOVIRA_SETTINGS=$work/tovira.json VISTREL_PLAY_MS=${VISTREL_PLAY_MS:-$default_play_ms}
appdata="$XDG_DATA_HOME/Brasmel Ltd/Vistrel GL"
cachedir="$XDG_CACHE_HOME/Brasmel Ltd/Vistrel GL"
user=e2e-tester
password="Pw-$(od -An -N8 -tx1 /dev/urandom | tr -d ' \n')"
pid=

cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  [[ -n ${E2E_KEEP:-} ]] && echo "e2e: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/e2e-lib.sh"

logged() { grep -q -- "$1" "$work/stdout.txt"; }

# A PNG of the screen, or of the main window alone once it is known.
shot() {
  local crop=(cat)
  [[ -n ${ww:-} && ${2:-} != screen ]] && crop=(pnmcut -left "$wx" -top "$wy" -width "$ww" -height "$wh")
  local try
  sleep 0.7
  # A window being mapped meanwhile can fail the capture: try again. On a
  # server of our own the screen is read as shown: a root-window capture of
  # it answers black for a box that lies wholly inside the main window.
  local screen=(xwd -root -silent)
  [[ -f ${XVFB_SCREEN:-} ]] && screen=(cat "$XVFB_SCREEN")
  for try in 1 2 3 4 5; do
    "${screen[@]}" 2>/dev/null | xwdtopnm 2>/dev/null | "${crop[@]}" | pnmtopng >"$shots/$1.png" 2>/dev/null
    [[ -s $shots/$1.png ]] && return 0
    sleep 0.5
  done
  echo "e2e: no screenshot $1" >&2
}

# Clicks at a point of the main window, relative to its top-left corner.
click() {
  xdotool mousemove $((wx + $1)) $((wy + $2)) click 1
  sleep 0.4
}
wheel() {
  local i
  xdotool mousemove $((wx + 900)) $((wy + 450))
  for ((i = 0; i < $2; i++)); do xdotool click "$1"; done
  sleep 0.4
}
# The menu buttons: 80 px wide, centred in the 80 px row at the bottom.
menu() {
  local index
  case $1 in
    home) index=0 ;; results) index=1 ;; compare) index=2 ;; info) index=3 ;; settings) index=4 ;;
  esac
  click $((ww / 2 - 160 + 80 * index)) $((wh - 40))
}

# The sync tree and its server, the network services pointed at it.
serve_sync_tree 40

"$program" >"$work/stdout.txt" 2>&1 &
pid=$!

# Start-up: the splash screen, then the download question, answered with
# the keyboard.
wait_for 60 logged "askSync" || fatal "the download question"
check "download question accepted with Return" answer_box "Vistrel GL" Return
shot splash-sync screen
wait_for 120 has_window "Vistrel GL" 1000 || fatal "the main window after the download"
main=$(window "Vistrel GL" 1000)
eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/w/')"
wx=$wX wy=$wY ww=$wWIDTH wh=$wHEIGHT
check "main window centred at 1280x768" test "$ww x $wh" = "1280 x 768"
xdotool windowfocus --sync "$main" 2>/dev/null
shot home

# Every page once.
for page in results compare info settings; do
  menu $page
  shot "$page"
done
menu home

# Two tests: the test selection with every group off but ALU 2 on and off
# screen.
click 733 460
shot test-select
click 1220 114             # high-level group off
wheel 5 10
click 1220 225             # low-level group off
click 1170 429             # ALU 2
click 1170 505             # ALU 2 offscreen
wheel 5 40
click 1220 332             # special group off
wheel 4 40
wheel 5 10
shot test-select-two
click 1244 22              # Start
wait_for 30 logged "Executing loadTest" || fatal "a test loading"
check "the running test's window carries the program's name" wait_for 10 eval 'benchmark_page >/dev/null'
shot benchmark-loading screen
wait_for 180 logged "finishSession" || fatal "the session's end"
check "two tests stored" test "$(grep -c 'Executing runTest' "$work/stdout.txt")" -eq 2
wait_for 20 eval 'main_window_shown && ! benchmark_page >/dev/null' || fatal "the main window after the session"
check "results page shown after the session" main_window_shown
shot results-session
click 900 150              # the first result of the session
shot result-detail

# Log in and out on the options page.
menu settings
click 320 114
xdotool type --delay 20 "$user"
click 320 166
xdotool type --delay 20 "$password"
click 185 216              # Log in
wait_for 20 logged "Executing login" || fatal "the login"
check "logged in" logged "loggedIn"
shot settings-logged-in
click 320 165              # Log out
wait_for 20 logged "Executing logout" || fatal "the logout"
check "logged out" wait_for 10 logged "loggedOut"
shot settings-logged-out

# Esc and Yes close the program.
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key Escape
check "close question answered Yes with Return" answer_box "Close" Return
wait_for 60 eval '! running' || fatal "the program's end"
wait "$pid"
status=$?
pid=
check "exit code 0" test "$status" -eq 0

log="$appdata/vistrel_gl.log"
check "log starts with Application started" test "$(head -n 1 "$log")" = "[INFO ]: Application started"
check "no password in the log or the data folders" \
  eval '! grep -r -a -q -F -- "$password" "$log" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"'
check "results database encrypted" eval '[[ -s $appdata/results.sqlite ]] && ! head -c 16 "$appdata/results.sqlite" | grep -q -a "SQLite format"'
if [[ -x $headless ]]; then
  "$headless" --appdata "$appdata" --cache "$cachedir" --list-sessions >"$work/sessions.txt" 2>&1
  # One session whose table has the ALU 2 row with a result on screen and one
  # offscreen.
  check "session stored with both tests" test "$(grep -c '^Session ' "$work/sessions.txt")" -eq 1
  check "ALU 2 stored" grep -qE '^  ALU 2 +[0-9.]+ Frames \([0-9.]+ FPS\) +[0-9.]+ Frames \([0-9.]+ FPS\)$' \
    "$work/sessions.txt"
else
  check "vistrel-headless built to read the results database" false
fi
finish
