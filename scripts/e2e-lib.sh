#!/usr/bin/env bash
# Helpers the end-to-end scripts share; sourced, not run. The sourcing
# script sets $work (its work folder, with the program's stdout.txt) and
# $pid (the program's process) before it calls them.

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
