#!/usr/bin/env bash
# Helpers the end-to-end scripts share; sourced, not run. The sourcing
# script sets $work (its work folder, with the program's stdout.txt), $pid
# (the program's process), $build and $root before it calls them, and $main
# (the main window's id) once it is known.

passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
  fi
}
finish() {
  echo "$passed passed, $failed failed"
  ((failed == 0))
  exit $?
}
fatal() {
  failed=$((failed + 1))
  echo "FAILED: $1"
  [[ -f $work/stdout.txt ]] && tail -20 "$work/stdout.txt"
  finish
}

# Polls the command every 0.1 s for up to $1 seconds.
wait_for() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
running() { kill -0 "$pid" 2>/dev/null; }

# The visible top-level window named exactly $1, wider than $2 pixels when
# given; prints its id.
window() {
  local id
  for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
    if [[ -z ${2:-} ]] || (($(xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p') > $2)); then
      echo "$id"
      return 0
    fi
  done
  return 1
}
has_window() { window "$@" >/dev/null; }

# The main window, once the sourcing script has set $main to its id, and the
# running test's window, named like it but another window; the latter
# prints its id.
main_window_shown() { xdotool search --onlyvisible --name "^Vistrel GL\$" 2>/dev/null | grep -qx "$main"; }
benchmark_page() {
  local id
  for id in $(xdotool search --onlyvisible --name "^Vistrel GL\$" 2>/dev/null); do
    [[ $id != "$main" ]] && echo "$id" && return 0
  done
  return 1
}

# Focuses the window named exactly $1 and presses the key $2 there.
answer_box() {
  local title=$1 key=$2 box
  wait_for 20 has_window "$title" || return 1
  box=$(window "$title") || return 1
  xdotool windowfocus --sync "$box" 2>/dev/null
  xdotool key "$key"
}

# A sync tree of $1 devices in $work/tree, served, and the network services
# pointed at it.
serve_sync_tree() {
  local index
  "$build/bin/make-sync-tree" "$work/tree" "$1" >"$work/make-sync-tree.txt" 2>&1 || fatal "make-sync-tree"
  index=$("$root/scripts/sync-server.sh" start "$work/tree" | tail -n 1) || fatal "sync server"
  printf '{"sync_hosts": ["%s"]}\n' "$index" >"$TOVIRA_SETTINGS"
}
