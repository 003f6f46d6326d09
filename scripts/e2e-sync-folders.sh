#!/usr/bin/env bash
# Both programs start whatever stands where they keep the synchronised
# folder's "localization" folder: a file or an empty file a server once
# listed under that name, a link put there by hand (removed, never
# followed), a server that lists such a file now (they start on their
# built-in texts) and the server going back (the folder comes back). Every
# start of the driver ends with 0, every start of the window program shows
# its main window and closes with 0, and the stored session stays. Runs on
# the X display in $DISPLAY. Prints "N passed, M failed"; exits non-zero on
# any failure.
#
#   scripts/e2e-sync-folders.sh BUILD_DIR
#
# E2E_KEEP=1 keeps the work folder.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
headless=$build/bin/vistrel-headless
[[ -n ${DISPLAY:-} ]] || { echo "e2e-sync-folders: no DISPLAY" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "e2e-sync-folders: xdotool is missing (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-sync-folders.XXXXXX")
mkdir -p "$work/config"
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export TOVIRA_SETTINGS=$work/tovira.json VISTREL_PLAY_MS=300
appdata="$XDG_DATA_HOME/Brasmel Ltd/Vistrel GL"
cachedir="$XDG_CACHE_HOME/Brasmel Ltd/Vistrel GL"
localization="$cachedir/synchronized/localization"
pid=

cleanup() {
  [[ -n $pid ]] && kill -9 "$pid" 2>/dev/null
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  [[ -n ${E2E_KEEP:-} ]] && echo "e2e-sync-folders: kept $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$root/scripts/e2e-lib.sh"

headless_run() {
  local name=$1 status=0
  shift
  timeout -s KILL 120 "$headless" --appdata "$appdata" --cache "$cachedir" "$@" \
    >"$work/$name.out" 2>"$work/$name.err" || status=$?
  check "driver, $name: exit status 0 (was $status)" test "$status" = 0
  [[ $status == 0 ]] || tail -n 5 "$work/$name.err"
}
window_start() {
  start_program
  check "window, $1: the main window is shown" true
  check "window, $1: no unexpected problem" eval '! grep -q -F "unexpected problem" "$work/stdout.txt"'
  close_program
  check "window, $1: closes with status 0 (was $closed)" test "$closed" = 0
}
one_session() { [[ $(grep -c '^Session ' "$work/sessions.out") == 1 ]]; }
real_folder() { [[ -d $1 && ! -L $1 ]]; }

serve_sync_tree 4
mkdir "$work/as-served"
cp -a "$work/tree/index.json" "$work/tree/content/localization" "$work/as-served/"
headless_run first --tests gl_alu2_off

mkdir -p "$work/outside"
echo "kept" >"$work/outside/strings_en.xml"
# NAME|how it is put in the folder's place
cases=(
  "a file|printf 'not a folder\n' >\"\$localization\""
  "an empty file|: >\"\$localization\""
  "a link to a folder outside|ln -s \"\$work/outside\" \"\$localization\""
)
for case in "${cases[@]}"; do
  IFS='|' read -r name plant <<<"$case"
  for who in driver window; do
    rm -rf "$localization"
    eval "$plant"
    if [[ $who == driver ]]; then
      headless_run "$name" --list-sessions
    else
      window_start "$name"
    fi
    check "$who, $name: the localization folder is back, a real folder" real_folder "$localization"
    check "$who, $name: its texts are back" test -s "$localization/strings_en.xml"
  done
done
check "the folder a link pointed to is untouched" \
  eval '[[ $(ls -A "$work/outside") == strings_en.xml && $(cat "$work/outside/strings_en.xml") == kept ]]'

# The server lists a file named "localization" in place of the folder.
rm -rf "$work/tree/content/localization"
printf 'a file the server lists\n' >"$work/tree/content/localization"
entries=$(paste -d, <(grep -o '"md5": *"[0-9a-f]*"' "$work/tree/index.json") \
  <(grep -o '"path": *"[^"]*"' "$work/tree/index.json") <(grep -o '"size": *[0-9]*' "$work/tree/index.json") |
  grep -v '"path": *"localization/' | sed 's/.*/{&}/' | paste -sd,)
listed=$(printf '{"md5": "%s", "path": "localization", "size": %s}' \
  "$(md5sum <"$work/tree/content/localization" | cut -d' ' -f1)" "$(stat -c %s "$work/tree/content/localization")")
printf '{"version": 3, "files": {"required": [%s,%s]}}\n' "$entries" "$listed" >"$work/tree/index.json.new"
mv "$work/tree/index.json.new" "$work/tree/index.json"
for run in 1 2; do
  headless_run "the server lists a file, run $run" --list-sessions
  check "driver, the server lists a file, run $run: the file is fetched" test -f "$localization"
done
window_start "the server lists a file"
check "window, the server lists a file: the file is fetched" test -f "$localization"

# The server goes back.
rm -f "$work/tree/content/localization"
cp -a "$work/as-served/localization" "$work/tree/content/"
cp "$work/as-served/index.json" "$work/tree/index.json.new"
mv "$work/tree/index.json.new" "$work/tree/index.json"
window_start "the server went back"
check "window, the server went back: the folder is fetched" test -s "$localization/strings_en.xml"
rm -rf "$localization"
printf 'a file the server listed\n' >"$localization"
headless_run "the server went back" --list-sessions
check "driver, the server went back: the folder is fetched" test -s "$localization/strings_en.xml"
headless_run "sessions" --list-sessions
check "the stored session is kept" one_session
finish
