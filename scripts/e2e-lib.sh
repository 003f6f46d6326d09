#!/usr/bin/env bash
# Helpers the end-to-end scripts share; sourced, not run. The sourcing
# script sets $work (its work folder, with the program's stdout.txt), $pid
# (the program's process), $build and $root before it calls them, and $main
# (the main window's id) once it is known; start_synced needs $program and
# sets $pid and $main itself, integrity needs $appdata.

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
  # What was on the screen, for a failure that only a busy machine shows.
  local id
  for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    echo "window $id \"$(xdotool getwindowname "$id" 2>/dev/null)\"" \
      $(xdotool getwindowgeometry --shell "$id" 2>/dev/null | grep -E '^(X|Y|WIDTH|HEIGHT)=')
  done
  echo "focus: $(xdotool getwindowfocus 2>/dev/null)"
  [[ -n ${XVFB_SCREEN:-} && -f $XVFB_SCREEN ]] && cp "$XVFB_SCREEN" "$work/screen.xwd"
  if [[ -n ${pid:-} ]] && running && command -v gdb >/dev/null; then
    gdb -batch -p "$pid" -ex "thread apply all bt 12" 2>/dev/null | grep -E '^(Thread|#)'
  fi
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

logged_times() { grep -c -F -- "$1" "$work/stdout.txt"; }

# Starts $program on the served tree (behind the command given, if any:
# start_synced /usr/bin/time -v -o FILE), accepts the download with Return
# and waits for the main window: sets $pid, $main and its geometry wX, wY,
# wWIDTH and wHEIGHT.
start_synced() {
  "$@" "$program" >"$work/stdout.txt" 2>&1 &
  pid=$!
  wait_for 60 eval '(($(logged_times askSync) > 0))' || fatal "the download question"
  answer_box "Vistrel GL" Return || fatal "the download accepted"
  # The main window is never narrower than 1000 pixels, the question is.
  wait_for 120 has_window "Vistrel GL" 999 || fatal "the main window after the download"
  main=$(window "Vistrel GL" 999)
  eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/w/')"
}

# Starts $program on the served tree, accepts the download if it asks (a
# start with nothing to fetch does not), and waits for the main window: sets
# $pid, $main and its geometry wX, wY, wWIDTH and wHEIGHT. Its output goes to
# $work/stdout.txt.
start_program() {
  # Off every window: focus events Qt gets while the pointer lies over the
  # question are the kind it passes over.
  xdotool mousemove 0 0 2>/dev/null
  "$program" >"$work/stdout.txt" 2>&1 &
  pid=$!
  wait_for 60 eval '(($(logged_times askSync) > 0)) || has_window "Vistrel GL" 999' ||
    fatal "the download question or the main window"
  # Without a window manager Qt can miss the question's focus and send the
  # key to the splash screen, though the X server gives it to the question:
  # it is answered again, the focus first moved to the splash screen and back
  # so that Qt hears of it anew.
  local try splash
  if (($(logged_times askSync) > 0)); then
    for ((try = 0; try < 5; try++)); do
      if ((try > 0)) && splash=$(xdotool search --onlyvisible --name '^Vistrel GL [0-9]' 2>/dev/null | head -n 1); then
        xdotool windowfocus --sync "$splash" 2>/dev/null
      fi
      answer_box "Vistrel GL" Return || fatal "the download accepted"
      wait_for 5 eval '(($(logged_times "Dispatching acceptSynchronization") > 0))' && break
    done
  fi
  wait_for 120 has_window "Vistrel GL" 999 || fatal "the main window"
  main=$(window "Vistrel GL" 999)
  eval "$(xdotool getwindowgeometry --shell "$main" | sed 's/^/w/')"
}

# Closes the main window with Esc and a Yes to the close question; sets
# $closed to the program's exit status, or to "still running" when it did not
# end (it is killed then).
close_program() {
  local try
  closed=0
  # A key lost to a busy machine is pressed again.
  for ((try = 0; try < 3; try++)); do
    has_window "Close" || { xdotool windowfocus --sync "$main" 2>/dev/null; xdotool key Escape; }
    answer_box "Close" Return
    wait_for 20 eval '! running' && break
  done
  if ! running; then
    wait "$pid" || closed=$?
  else
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    closed="still running"
  fi
  pid=
}

# Start all: the large round button in the middle of the home page, which
# the first menu button brings back after a session's results.
start_all() {
  xdotool windowfocus --sync "$main" 2>/dev/null
  xdotool mousemove $((wX + wWIDTH / 2 - 160)) $((wY + wHEIGHT - 40)) click 1
  sleep 0.3
  xdotool mousemove $((wX + 636)) $((wY + 364)) click 1
}

main_window_back() { main_window_shown && ! benchmark_page >/dev/null; }

# A key to the benchmark page, when it is up.
page_key() {
  local page
  page=$(benchmark_page) || return 0
  xdotool windowfocus "$page" 2>/dev/null
  xdotool key "$1" 2>/dev/null
}

# The SQL statement $1 on the results database in $appdata; prints its rows
# as sqlcipher does, columns apart by "|".
results_sql() {
  local key
  key=$(od -An -v -tx1 "$appdata/results.key" | tr -d ' \n')
  sqlcipher "$appdata/results.sqlite" <<SQL
PRAGMA key = "x'$key'";
PRAGMA cipher_page_size = 1024;
PRAGMA kdf_iter = 64000;
PRAGMA cipher_hmac_algorithm = HMAC_SHA1;
PRAGMA cipher_kdf_algorithm = PBKDF2_HMAC_SHA1;
PRAGMA cipher_use_hmac = ON;
$1
SQL
}

# Every result stored, one a line: "TEST STATUS SCREENMODE QUALITY W x H".
stored_results() {
  results_sql "SELECT result_id, raw FROM Results ORDER BY rowid;" | awk -F'|' '
    /^[a-z0-9_]+\|/ { id = $1 }
    { gsub(/[ ",]/, "") }
    /^quality:/ { split($0, a, ":"); quality = a[2] }
    /^screenmode:/ { split($0, a, ":"); mode = a[2] }
    /^surface_height:/ { split($0, a, ":"); height = a[2] }
    /^surface_width:/ { split($0, a, ":"); width = a[2] }
    /^status:/ { split($0, a, ":"); print id, a[2], mode, quality, width " x " height }'
}

# PRAGMA integrity_check of the results database in $appdata; its last line
# is "ok" when the file is sound.
integrity() { results_sql "PRAGMA integrity_check;"; }
