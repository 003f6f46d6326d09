#!/usr/bin/env bash
# A whole Start all session on the X display in $DISPLAY, at the
# QT_SCALE_FACTOR given: the test window is never wider or taller than the
# screen, whatever the loading screen of a test shows, and every on-screen
# result is stored OK with the screen's size in physical pixels as its
# surface (the offscreen and quality tests render at sizes of their own).
# Prints "N passed, M failed"; exits non-zero on any failure.
#
#   scripts/e2e-screen-size.sh BUILD_DIR [FACTOR]
#
# The factor defaults to 1. E2E_KEEP=1 keeps the work folder.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR [FACTOR]}" && pwd)
factor=${2:-1}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
[[ -n ${DISPLAY:-} ]] || { echo "e2e-screen-size: no DISPLAY" >&2; exit 1; }
for tool in xdotool sqlcipher; do
  command -v $tool >/dev/null || { echo "e2e-screen-size: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-screen-size.XXXXXX")
mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export TOVIRA_SETTINGS=$work/tovira.json VISTREL_PLAY_MS=${VISTREL_PLAY_MS:-500}
appdata="$XDG_DATA_HOME/Brasmel Ltd/Vistrel GL"
pid=

cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  [[ -n ${E2E_KEEP:-} ]] && echo "e2e-screen-size: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/e2e-lib.sh"

read -r screen_width screen_height < <(xdotool getdisplaygeometry)

serve_sync_tree 4
start_synced env QT_SCALE_FACTOR="$factor"

# Start all lies over the middle of the home page at any scale.
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool mousemove $((wX + wWIDTH / 2)) $((wY + wHEIGHT / 2)) click 1

# The test window's size, as the X server has it, through the session.
widest=0 tallest=0 seen=0
for ((i = 0; i < 6000; i++)); do
  if page=$(benchmark_page); then
    eval "$(xdotool getwindowgeometry --shell "$page" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    seen=1
    ((${WIDTH:-0} > widest)) && widest=$WIDTH
    ((${HEIGHT:-0} > tallest)) && tallest=$HEIGHT
  fi
  (($(logged_times "finishSession") > 0)) && break
  running || fatal "the program ended during the session"
  sleep 0.05
done
check "the session ends" eval '(($(logged_times "finishSession") > 0))'
check "the test window was seen" test "$seen" -eq 1
check "the test window is never larger than the ${screen_width}x$screen_height screen (${widest}x$tallest)" \
  eval '((widest <= screen_width && tallest <= screen_height))'

wait_for 30 main_window_shown || fatal "the main window after the session"
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key Escape
answer_box "Close" Return || fatal "the close question"
wait_for 60 eval '! running' || fatal "the program's end"
wait "$pid"
status=$?
pid=
check "exit code 0" test "$status" -eq 0

onscreen=0
while read -r test result mode quality size; do
  [[ $mode == 0 && $quality == false ]] || continue
  onscreen=$((onscreen + 1))
  check "$test is stored OK with the screen's size ($result $size)" \
    test "$result $size" = "OK $screen_width x $screen_height"
done < <(stored_results)
check "on-screen results stored ($onscreen)" test "$onscreen" -gt 0
finish
