#!/usr/bin/env bash
# A message box of the real program as the user sees it, on an X server
# without and then with a compositing manager: the box's region of the screen
# must show its text and button. The screen is read from the virtual server's
# own framebuffer: a root-window capture (xwd -root) of this server answers
# black for a top-level window that lies wholly inside another one, although
# the screen shows it.
#
#   own-x-server.sh WxH scripts/dialog-on-screen.sh BUILD_DIR
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)
program=$build/bin/vistrel_gl
[[ -n ${DISPLAY:-} && -f ${XVFB_SCREEN:-} ]] || { echo "dialog-on-screen: run it through own-x-server.sh" >&2; exit 1; }
for tool in xdotool xwdtopnm pnmcut ppmhist xcompmgr; do
  command -v $tool >/dev/null || { echo "dialog-on-screen: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-dialog.XXXXXX")
pid=
compositor=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  [[ -n $compositor ]] && kill "$compositor" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export TOVIRA_SETTINGS=$work/tovira.json
# Nothing listens on the discard port: the download fails at once with a box.
echo '{"sync_hosts": ["http://127.0.0.1:9/index.json"]}' >"$TOVIRA_SETTINGS"

failed=0
# $1: what runs beside the program, for the messages.
check_box() {
  local box geometry x y w h i
  "$program" >"$work/out.txt" 2>&1 &
  pid=$!
  for ((i = 0; i < 150; i++)); do
    box=$(xdotool search --onlyvisible --name '^Download failed$' 2>/dev/null | head -n 1)
    [[ -n $box ]] && break
    sleep 0.2
  done
  if [[ -z $box ]]; then
    echo "FAILED: $1: no message box"
    tail -n 20 "$work/out.txt"
    failed=$((failed + 1))
  else
    sleep 1
    geometry=$(xdotool getwindowgeometry --shell "$box")
    x=$(sed -n 's/^X=//p' <<<"$geometry")
    y=$(sed -n 's/^Y=//p' <<<"$geometry")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
    h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    # The most common colour first: the box's background, then its text.
    xwdtopnm "$XVFB_SCREEN" 2>/dev/null | pnmcut -left "$x" -top "$y" -width "$w" -height "$h" |
      ppmhist -noheader >"$work/colours.txt"
    local colours background
    colours=$(wc -l <"$work/colours.txt")
    background=$(awk 'NR == 1 { print $1, $2, $3 }' "$work/colours.txt")
    if ((colours >= 8)) && [[ $background != "0 0 0" ]]; then
      echo "ok: $1: the box shows ($colours colours, background $background)"
    else
      echo "FAILED: $1: the box is not drawn ($colours colours, background $background)"
      failed=$((failed + 1))
    fi
  fi
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

check_box "without a compositing manager"
xcompmgr >/dev/null 2>&1 &
compositor=$!
sleep 0.5
check_box "with a compositing manager"
((failed == 0))
