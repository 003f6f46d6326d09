#!/usr/bin/env bash
# Two programs on one data folder, and an outside reader of the results
# database: a second start is refused with its message and exit status 2
# while listing the sessions may share the folder; a reader that holds a
# transaction while the first program stores its result only delays it.
#
#   shared_folder.sh HEADLESS MAKE_SYNC_TREE SYNC_SERVER_SCRIPT TEST
set -euo pipefail

headless=$1
make_sync_tree=$2
sync_server=$3
test_id=$4

if [[ -z ${DISPLAY:-} ]]; then
  echo "SKIP: needs an X display (DISPLAY)"
  exit 77
fi
command -v sqlcipher >/dev/null || { echo "SKIP: needs the sqlcipher shell"; exit 77; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-shared.XXXXXX")
first_pid=
cleanup() {
  [[ -n $first_pid ]] && kill "$first_pid" 2>/dev/null || true
  "$sync_server" stop "$work/tree" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/fixture.sh"
serve_sync_tree
mkdir "$work/A" "$work/C"
run() {
  "$headless" --appdata "$work/A" --cache "$work/C" "$@"
}

# A first session makes the database and its key.
run --tests "$test_id" --play-ms 500 >"$work/setup.out" 2>"$work/setup.err" ||
  { tail -n 30 "$work/setup.err" >&2; fail "the first session failed"; }

# Waits until the file has a line matching the pattern.
wait_for() {
  for _ in $(seq 600); do
    grep -q "$2" "$1" && return 0
    kill -0 "$first_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The log file tells when the first program runs its test.
log=$work/A/vistrel-headless.log
rm -f "$log"
run --tests "$test_id" --play-ms 3000 >"$work/first.out" 2>"$work/first.err" &
first_pid=$!
wait_for "$log" '^\[INFO \]: Executing runTest$' || { tail -n 30 "$work/first.err" >&2; fail "the first program never ran its test"; }

# An outside reader holds a read transaction for 4 s while the test ends.
key=$(od -An -v -tx1 "$work/A/results.key" | tr -d ' \n')
{
  echo "PRAGMA key = \"x'$key'\"; BEGIN; SELECT 'reading ' || count(*) FROM Sessions;"
  sleep 4
  echo "COMMIT;"
} | sqlcipher "$work/A/results.sqlite" >"$work/reader.out" 2>&1 &
reader_pid=$!

# A second program on the same folder is refused before its service starts.
status=0
run --tests "$test_id" --play-ms 500 >"$work/second.out" 2>"$work/second.err" || status=$?
((status == 2)) || fail "the second program ended with status $status"
grep -qx 'vistrel-headless: Vistrel GL is already running' "$work/second.err" ||
  fail "the second program did not say why: $(cat "$work/second.err")"
[[ ! -s $work/second.out ]] || fail "the second program started its service"

# Listing the sessions may share the folder.
status=0
run --list-sessions >"$work/list.out" 2>"$work/list.err" || status=$?
((status == 0)) || { tail -n 30 "$work/list.err" >&2; fail "listing beside a running program ended with $status"; }
grep -q '^Session ' "$work/list.out" || fail "listing beside a running program showed no session"

wait "$reader_pid"
grep -q '^reading 2$' "$work/reader.out" || fail "the reader did not read: $(cat "$work/reader.out")"
status=0
wait "$first_pid" || status=$?
first_pid=
((status == 0)) || { tail -n 30 "$work/first.err" >&2; fail "the first program ended with status $status"; }
grep -q '^\[1/1\] .* \.\.\. .* Frames' "$work/first.out" || fail "the first program's session did not end"

# Both sessions, each with its result, are stored.
run --list-sessions >"$work/after.out" 2>"$work/after.err" || fail "listing afterwards failed"
[[ $(grep -c '^Session ' "$work/after.out") == 2 ]] || fail "expected two stored sessions: $(cat "$work/after.out")"
[[ $(grep -c ' Frames ' "$work/after.out") == 2 ]] || fail "expected a score in each session: $(cat "$work/after.out")"
grep -qi 'error\|failed' "$work/first.out" "$work/after.out" && fail "a program showed an error"
echo "PASS"
