#!/usr/bin/env bash
# Both programs under environments a user's shell can hand them, on the X
# display in $DISPLAY: closed standard descriptors (nothing they print may
# land in a file or connection they open later, and the window program must
# not hang on its own X connection), and relative XDG_DATA_HOME and
# XDG_CACHE_HOME (invalid by the XDG base-directory rules: both programs use
# $HOME/.local/share and $HOME/.cache instead, never the working folder),
# and XDG folders that put the data folder inside the synchronised folder.
# Prints "N passed, M failed"; exits non-zero on any failure.
#
#   scripts/e2e-environment.sh BUILD_DIR
#
# E2E_KEEP=1 keeps the work folder.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
headless=$build/bin/vistrel-headless
[[ -n ${DISPLAY:-} ]] || { echo "e2e-environment: no DISPLAY" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "e2e-environment: xdotool is missing (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-environment.XXXXXX")
mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config TOVIRA_SETTINGS=$work/tovira.json VISTREL_PLAY_MS=300
pid=

cleanup() {
  stop_program
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  [[ -n ${E2E_KEEP:-} ]] && echo "e2e-environment: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/e2e-lib.sh"

stop_program() {
  [[ -n $pid ]] || return 0
  kill "$pid" 2>/dev/null
  wait_for 10 eval '! running' || kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

empty_file() { [[ -f $1 && ! -s $1 ]]; }
# The driver's output lines anywhere, its log lines outside its log file.
no_output_in() {
  ! grep -r -a -q '^Benchmark data: ' "$1" && ! grep -r -a -q --exclude=vistrel-headless.log '^\[INFO \]: ' "$1"
}
ours_absent() { [[ ! -e $1/reldata && ! -e $1/relcache/Brasmel\ Ltd ]]; }
logged_in() { [[ -f $1 ]] && grep -q -F -- "$2" "$1"; }

serve_sync_tree 4

# The driver with descriptors closed: its output and its log on standard
# error go nowhere, neither into the lock file (the first file it opens) nor
# any other file of its data folder.
headless_closed() {
  local name=$1 redirections=$2 folder=$work/headless-$1 status=0
  mkdir -p "$folder/data" "$folder/cache"
  eval '"$headless" --appdata "$folder/data" --cache "$folder/cache" --tests gl_alu2_off --play-ms 300 \
    --verbose '"$redirections" || status=$?
  check "driver, $name: exit status 0 (was $status)" test "$status" = 0
  check "driver, $name: the lock file stays empty" empty_file "$folder/data/vistrel_gl.lock"
  check "driver, $name: no output in its data folder" no_output_in "$folder/data"
  check "driver, $name: the test ran" logged_in "$folder/data/vistrel-headless.log" "Executing runTest"
}
headless_closed "standard output closed" '>&- 2>"$folder/stderr.txt"'
headless_closed "standard error closed" '>/dev/null 2>&-'
headless_closed "all three closed" '<&- >&- 2>&-'

# The window program with descriptors closed: the download question and the
# main window come up; its log lines never go into the X connection.
window_closed() {
  local name=$1 prefix=$2 redirections=$3 folder=$work/window-$1
  local appdata=$folder/data/Brasmel\ Ltd/Vistrel\ GL
  eval 'XDG_DATA_HOME="$folder/data" XDG_CACHE_HOME="$folder/cache" '"$prefix"' "$program" '"$redirections"' &'
  pid=$!
  if wait_for 60 logged_in "$appdata/vistrel_gl.log" askSync && answer_box "Vistrel GL" Return &&
    wait_for 120 has_window "Vistrel GL" 1000; then
    check "window, $name: the main window is shown" true
  else
    check "window, $name: the main window is shown" false
    tail -n 5 "$appdata/vistrel_gl.log"
  fi
  check "window, $name: the lock file stays empty" empty_file "$appdata/vistrel_gl.lock"
  stop_program
}
window_closed "standard output closed" "" '>&-'
window_closed "standard error closed, no XDG_RUNTIME_DIR" "env -u XDG_RUNTIME_DIR" '>/dev/null 2>&-'

# Relative XDG_DATA_HOME and XDG_CACHE_HOME are passed over: both programs
# keep their files below $HOME, none below the working folder. (The OpenCL
# and Mesa libraries keep their own caches there: their business.)
mkdir -p "$work/home" "$work/cwd"
relative() { (cd "$work/cwd" && HOME=$work/home XDG_DATA_HOME=reldata XDG_CACHE_HOME=relcache "$@"); }
home_data="$work/home/.local/share/Brasmel Ltd/Vistrel GL"
home_cache="$work/home/.cache/Brasmel Ltd/Vistrel GL"
status=0
relative "$headless" --list-sessions >"$work/relative.out" 2>&1 || status=$?
check "driver, relative XDG folders: exit status 0 (was $status)" test "$status" = 0
check "driver, relative XDG folders: its log below \$HOME/.local/share" test -s "$home_data/vistrel-headless.log"
check "driver, relative XDG folders: the download below \$HOME/.cache" test -d "$home_cache/synchronized"
check "driver, relative XDG folders: none of its folders below the working folder" ours_absent "$work/cwd"

relative "$program" >"$work/relative-window.out" 2>&1 &
pid=$!
check "window, relative XDG folders: its log below \$HOME/.local/share" \
  wait_for 60 logged_in "$home_data/vistrel_gl.log" "Application started"
check "window, relative XDG folders: the data folder named in the log" \
  logged_in "$work/relative-window.out" "$home_data"
stop_program
check "window, relative XDG folders: none of its folders below the working folder" ours_absent "$work/cwd"

# A data folder inside the synchronised folder: the window program says so
# in its start-up error box, naming both folders, and exits 2 before it
# makes, locks or logs anything there.
overlap_cache=$work/overlap-cache
overlap_sync="$overlap_cache/Brasmel Ltd/Vistrel GL/synchronized"
overlap_data="$overlap_sync/Brasmel Ltd/Vistrel GL"
XDG_DATA_HOME=$overlap_sync XDG_CACHE_HOME=$overlap_cache "$program" >"$work/overlap.out" 2>&1 &
pid=$!
check "window, data folder in the synchronised folder: the error box" \
  answer_box "Data folder in the synchronized folder" Return
status=0
if wait_for 20 eval '! running'; then
  wait "$pid" || status=$?
  pid=
else
  status="still running"
  stop_program
fi
check "window, data folder in the synchronised folder: exit status 2 (was $status)" test "$status" = 2
check "window, data folder in the synchronised folder: both folders named" logged_in "$work/overlap.out" \
  "the data folder $overlap_data lies in the synchronized folder $overlap_sync"
check "window, data folder in the synchronised folder: nothing made there" test ! -e "$overlap_sync"

finish
