#!/usr/bin/env bash
# End to end without a window: a synchronisation server of its own, a first
# run that synchronises into empty folders and runs two tests, and a second
# run that reads the session back from the encrypted results database.
#
#   end_to_end.sh HEADLESS MAKE_SYNC_TREE SYNC_SERVER_SCRIPT TESTS [GL_VERSION]
#
# GL_VERSION makes Mesa offer no more than that OpenGL version (and OpenGL
# ES 2.0), so the service picks the test list of such a machine: the tests
# must be in that list.
set -euo pipefail

headless=$1
make_sync_tree=$2
sync_server=$3
tests=$4
if [[ -n ${5:-} ]]; then
  export MESA_GL_VERSION_OVERRIDE=$5 MESA_GLES_VERSION_OVERRIDE=2.0
fi

if [[ -z ${DISPLAY:-} ]]; then
  echo "SKIP: needs an X display (DISPLAY)"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-headless.XXXXXX")
cleanup() {
  "$sync_server" stop "$work/tree" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$make_sync_tree" "$work/tree" 20
address=$("$sync_server" start "$work/tree" | tail -n 1)
printf '{"sync_hosts": ["%s"]}\n' "$address" >"$work/tovira.json"
export TOVIRA_SETTINGS=$work/tovira.json
mkdir "$work/A" "$work/C"

# Lines "  OK  <test> <score> ..." of the session printed last, as "test score".
ok_rows() {
  awk '$1 == "OK" && $3 + 0 > 0 { print $2, $3 }' "$1"
}

status=0
"$headless" --appdata "$work/A" --cache "$work/C" --tests "$tests" --play-ms 2000 \
  >"$work/first.out" 2>"$work/first.err" || status=$?
cat "$work/first.out"
((status == 0)) || { tail -n 30 "$work/first.err" >&2; fail "first run ended with status $status"; }
grep -q '^askSync [1-9][0-9]* accepted$' "$work/first.out" || fail "the first run did not synchronise"
[[ -s $work/C/synchronized/compare/top-results.sqlite ]] || fail "nothing was synchronised"
grep -q '^serviceReady$' "$work/first.out" || fail "the service never became ready"
first_rows=$(ok_rows "$work/first.out" | sort)
[[ $(wc -l <<<"$first_rows") == 2 ]] || fail "expected two OK rows with scores above 0, got: $first_rows"
for test in ${tests//,/ }; do
  grep -q "^$test " <<<"$first_rows" || fail "no OK row for $test"
done

# The results database is encrypted: no plain SQLite header.
[[ $(head -c 15 "$work/A/results.sqlite") != "SQLite format 3" ]] || fail "the results database is plain"

status=0
"$headless" --appdata "$work/A" --cache "$work/C" --list-sessions \
  >"$work/second.out" 2>"$work/second.err" || status=$?
cat "$work/second.out"
((status == 0)) || { tail -n 30 "$work/second.err" >&2; fail "second run ended with status $status"; }
grep -q '^askSync' "$work/second.out" && fail "the second run found something to download"
session=$(grep '^session ' "$work/first.out")
[[ $(grep -c '^session ' "$work/second.out") == 1 ]] || fail "expected one stored session"
grep -qxF "$session" "$work/second.out" || fail "the stored session differs: $session"
[[ $(ok_rows "$work/second.out" | sort) == "$first_rows" ]] || fail "the stored results differ"
echo "PASS"
