#!/usr/bin/env bash
# On-screen tests at the screen scales desktops use, on the X display in
# $DISPLAY: for each QT_SCALE_FACTOR the program starts on fresh folders,
# a click on Start all starts all tests, the screen is captured while
# the first (on-screen) test runs and the session is stopped once that test
# is stored. The test must draw over the whole screen (neither the band
# along the top nor the one along the right nor the lower-left corner all
# black) and its result must be stored with the screen's size as its
# surface. Prints "N passed, M failed"; exits non-zero on any failure.
#
#   scripts/e2e-scale.sh BUILD_DIR [FACTOR...]
#
# The factors default to 1 1.25 1.5 2. E2E_KEEP=1 keeps the work folder
# with the captures (scale-FACTOR.png).
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR [FACTOR...]}" && pwd)
shift
factors=("$@")
((${#factors[@]} > 0)) || factors=(1 1.25 1.5 2)
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
[[ -n ${DISPLAY:-} ]] || { echo "e2e-scale: no DISPLAY" >&2; exit 1; }
for tool in xdotool sqlcipher xwd xwdtopnm pnmtopng pamcut pamsumm; do
  command -v $tool >/dev/null || { echo "e2e-scale: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-scale.XXXXXX")
mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config
export TOVIRA_SETTINGS=$work/tovira.json VISTREL_PLAY_MS=${VISTREL_PLAY_MS:-3000}
pid=

cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  [[ -n ${E2E_KEEP:-} ]] && echo "e2e-scale: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/e2e-lib.sh"

read -r screen_width screen_height < <(xdotool getdisplaygeometry)

# The screen as shown, in PNM. On a server of our own the screen file is
# read: a root-window capture answers black for what a GL window shows.
capture() {
  local screen=(xwd -root -silent)
  [[ -f ${XVFB_SCREEN:-} ]] && screen=(cat "$XVFB_SCREEN")
  "${screen[@]}" 2>/dev/null | xwdtopnm 2>/dev/null
}

# Whether the area LEFT TOP WIDTH HEIGHT of the PNM file $1 has any pixel
# that is not black.
lit() {
  local file=$1 max
  max=$(pamcut -left "$2" -top "$3" -width "$4" -height "$5" "$file" | pamsumm -max -brief) || return 1
  ((${max%.*} > 0))
}

serve_sync_tree 4

for factor in "${factors[@]}"; do
  echo "QT_SCALE_FACTOR=$factor"
  export XDG_DATA_HOME=$work/$factor/data XDG_CACHE_HOME=$work/$factor/cache
  appdata="$XDG_DATA_HOME/Brasmel Ltd/Vistrel GL"
  start_synced env QT_SCALE_FACTOR="$factor"

  # Start all lies over the middle of the home page at any scale.
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool mousemove $((wX + wWIDTH / 2)) $((wY + wHEIGHT / 2)) click 1
  wait_for 60 eval '(($(logged_times "Executing runTest") > 0))' || fatal "the first test running at $factor"
  sleep 1
  capture >"$work/scale-$factor.pnm"
  # Still the first test's run: not its loading screen, nor the next test's.
  check "captured during the first test's run at $factor" \
    eval '(($(logged_times "Executing loadTest") == 1)) && benchmark_page >/dev/null'
  pnmtopng "$work/scale-$factor.pnm" >"$work/scale-$factor.png" 2>/dev/null
  band=$((screen_height / 10)) side=$((screen_width / 10))
  check "the band along the top is drawn at $factor" \
    lit "$work/scale-$factor.pnm" 0 0 "$screen_width" "$band"
  check "the band along the right is drawn at $factor" \
    lit "$work/scale-$factor.pnm" $((screen_width - side)) 0 "$side" "$screen_height"
  check "the lower-left corner is drawn at $factor" \
    lit "$work/scale-$factor.pnm" 0 $((screen_height - band)) "$side" "$band"
  # A size rounded otherwise than the toolkit rounds leaves a line black.
  check "the top row and the rightmost column are drawn at $factor" \
    eval 'lit "$work/scale-$factor.pnm" 0 0 "$screen_width" 1 &&
      lit "$work/scale-$factor.pnm" $((screen_width - 1)) 0 1 "$screen_height"'

  # Once the first test is stored, the next one loads: Esc stops it.
  wait_for 60 eval '(($(logged_times "Executing loadTest") > 1)) || (($(logged_times "finishSession") > 0))' ||
    fatal "the first test's end at $factor"
  for ((i = 0; i < 20; i++)); do
    page_key Escape
    wait_for 3 main_window_back && break
  done
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool key Escape
  answer_box "Close" Return || fatal "the close question at $factor"
  wait_for 60 eval '! running' || fatal "the program's end at $factor"
  wait "$pid"
  status=$?
  pid=
  check "exit code 0 at $factor" test "$status" -eq 0

  # The first result stored is the on-screen test's.
  result=$(stored_results | head -n 1)
  check "the first result at $factor is stored OK with the screen's size ($result)" \
    eval '[[ $result =~ ^[a-z0-9_]+\ OK\ 0\ false\ $screen_width\ x\ $screen_height$ ]]'
done
finish
