#!/bin/sh
# own-x-server.sh WIDTHxHEIGHT COMMAND [ARG...]
# Runs the command on an X server of its own whose one screen has the given
# size. The server picks a free display number itself, so tests running in
# parallel never race for one. XVFB_SCREEN names the file that holds the
# screen as it is shown (XWD format), for tests that must see what a user
# sees rather than what a root-window capture answers.
set -eu
size=$1
shift
dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir "$dir/screen"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -fbdir "$dir/screen" 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
tries=0
while [ ! -s "$dir/display" ]; do
  if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 200 ]; then
    echo "own-x-server: Xvfb did not start" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done
DISPLAY=:$(head -n 1 "$dir/display")
XVFB_SCREEN=$dir/screen/Xvfb_screen0
export DISPLAY XVFB_SCREEN
"$@"
