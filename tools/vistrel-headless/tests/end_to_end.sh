#!/usr/bin/env bash
# End to end without a window: a synchronisation server of its own, a first
# run that synchronises into empty folders and runs two tests, a second run
# that reads the session back from the encrypted results database, and the
# exit status of each way a run can end.
#
#   end_to_end.sh HEADLESS MAKE_SYNC_TREE SYNC_SERVER_SCRIPT TESTS [GL_VERSION]
#
# GL_VERSION makes Mesa offer no more than that OpenGL version (and OpenGL
# ES 2.0), so the service picks the test list of such a machine: the tests
# must be in that list. The ways a run ends other than all OK are checked on
# the machine's own OpenGL only.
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

source "$(dirname "$0")/fixture.sh"
serve_sync_tree

# run NAME EXPECTED_STATUS ARGS...: runs the driver with its output in
# $work/NAME.out and .err, and checks its exit status and that standard
# output holds no log line. A driver that hangs is killed after a minute.
# The driver runs behind the command in run_prefix, if any.
run_prefix=()
run() {
  local name=$1 expected=$2 status=0
  shift 2
  timeout -s KILL 60 "${run_prefix[@]}" "$headless" "$@" >"$work/$name.out" 2>"$work/$name.err" || status=$?
  echo "--- $name (status $status)"
  cat "$work/$name.out"
  if ((status != expected)); then
    tail -n 20 "$work/$name.err" >&2
    fail "$name ended with status $status, expected $expected"
  fi
  if grep -En '^\[(ANY|TRACE|DEBUG|INFO |WARN |ERROR|FATAL)\]' "$work/$name.out" >&2; then
    fail "$name printed log lines on standard output"
  fi
}

# The lines "[i/n] <name> ... <score> <unit> (<fps> FPS)" of tests that
# ended OK with a score above 0.
ok_lines() {
  grep -E '^\[[0-9]+/[0-9]+\] .+ \.\.\. [0-9.]+ [^ ]+ \([0-9.]+ FPS\)$' "$1" |
    awk '{ for (i = 1; i < NF; ++i) if ($i == "...") { if ($(i + 1) + 0 > 0) print; break } }'
}
count=$(tr ',' '\n' <<<"$tests" | wc -l)

mkdir "$work/A" "$work/C"
run first 0 --appdata "$work/A" --cache "$work/C" --tests "$tests" --play-ms 2000
grep -q '^Benchmark data: downloading [0-9.]* [kM]B$' "$work/first.out" || fail "the first run did not start a download"
grep -q '^Benchmark data: [0-9.]* [kM]B fetched$' "$work/first.out" || fail "the first run did not report the download's end"
[[ -s $work/C/synchronized/compare/top-results.sqlite ]] || fail "nothing was synchronised"
[[ $(ok_lines "$work/first.out" | wc -l) == "$count" ]] || fail "expected $count OK test lines with scores above 0"
[[ $(grep -c "^\[[0-9]*/$count\] " "$work/first.out") == "$count" ]] || fail "expected one line per test, numbered of $count"
grep -q 'Executing' "$work/A/vistrel-headless.log" || fail "the log file holds no service log"
# The results database is encrypted: no plain SQLite header.
[[ $(head -c 15 "$work/A/results.sqlite") != "SQLite format 3" ]] || fail "the results database is plain"

# The session read back from the database prints the same table.
run second 0 --appdata "$work/A" --cache "$work/C" --list-sessions
grep -q '^Benchmark data: up to date$' "$work/second.out" || fail "the second run found something to download"
[[ $(grep -c '^Session ' "$work/second.out") == 1 ]] || fail "expected one stored session"
table() { sed -n '/^Session /,$p' "$1"; }
[[ $(table "$work/second.out") == "$(table "$work/first.out")" ]] || fail "the stored results differ"

[[ -z ${5:-} ]] || { echo "PASS"; exit 0; }

# The log goes to standard error with --verbose only.
run verbose 0 --appdata "$work/A" --cache "$work/C" --list-sessions --verbose
grep -q '^\[INFO \]: ' "$work/verbose.err" || fail "--verbose put no log on standard error"

# A key file that is a FIFO is an unusable key: the database is kept aside
# with it, the user told once, and a fresh store made; nothing waits on it.
cp -a "$work/A" "$work/F"
rm "$work/F/results.key"
mkfifo "$work/F/results.key"
run fifo_key 0 --appdata "$work/F" --cache "$work/C" --list-sessions
[[ $(grep -c '^vistrel-headless: Results database damaged: .*/results-unreadable-.*\.sqlite$' "$work/fifo_key.err") == 1 ]] ||
  fail "the unusable key file was not reported once"
[[ -p $(echo "$work"/F/results-unreadable-*.key) ]] || fail "the FIFO was not kept aside with its database"
[[ -f $work/F/results.key && $(stat -c %s "$work/F/results.key") == 32 ]] || fail "no fresh key was made"
run fifo_key_again 0 --appdata "$work/F" --cache "$work/C" --list-sessions
! grep -q 'damaged' "$work/fifo_key_again.err" || fail "the fresh store was reported again"

# So is a results database that is a FIFO, with its key or without one.
for keep_key in yes no; do
  rm -rf "$work/G"
  cp -a "$work/A" "$work/G"
  rm "$work/G/results.sqlite"
  mkfifo "$work/G/results.sqlite"
  [[ $keep_key == yes ]] || rm "$work/G/results.key"
  run "fifo_database_$keep_key" 0 --appdata "$work/G" --cache "$work/C" --list-sessions
  [[ $(grep -c '^vistrel-headless: Results database damaged: ' "$work/fifo_database_$keep_key.err") == 1 ]] ||
    fail "the FIFO in place of the database was not reported once"
  [[ -f $work/G/results.sqlite ]] || fail "no fresh database was made beside the FIFO"
done

# interrupted NAME SIGNAL...: runs the tests for play_ms each, sends the
# signals one after the other once the first test runs, and waits for the
# driver's end. The driver starts behind the command in start_prefix: a job
# of this script, which has no job control, would start with SIGINT
# ignored, so by default it starts with SIGINT as a terminal's foreground
# job has it.
start_prefix=(env --default-signal=INT)
play_ms=30000
interrupted() {
  local name=$1 status=0 log=$work/A/vistrel-headless.log
  shift
  rm -f "$log"
  # Started without timeout(1), which would pass each signal on twice.
  "${start_prefix[@]}" "$headless" --appdata "$work/A" --cache "$work/C" --tests "$tests" --play-ms "$play_ms" \
    >"$work/$name.out" 2>"$work/$name.err" &
  local pid=$!
  (sleep 60 && kill -s KILL "$pid") >/dev/null 2>&1 &
  local watchdog=$!
  for _ in $(seq 600); do
    grep -q '^\[INFO \]: Executing runTest$' "$log" 2>/dev/null && break
    sleep 0.1
  done
  local start
  start=$(date +%s%N)
  for signal in "$@"; do
    kill -s "$signal" "$pid"
  done
  wait "$pid" || status=$?
  kill "$watchdog" 2>/dev/null || true
  echo "--- $name (status $status, ended $((($(date +%s%N) - start) / 1000000)) ms after the signal)"
  cat "$work/$name.out"
  last_status=$status
}

# The first SIGINT, SIGTERM or SIGHUP (a closed terminal) stops the session
# as the window's stop does: the running test ends CANCELLED and is stored,
# the session is finished and its table printed, and the status tells the
# signal.
for signal in INT TERM HUP; do
  interrupted "sig$signal" "$signal"
  expected=$((128 + $(kill -l "$signal")))
  ((last_status == expected)) || fail "SIG$signal ended the driver with $last_status, expected $expected"
  grep -q '^\[1/2\] .* \.\.\. CANCELLED$' "$work/sig$signal.out" || fail "SIG$signal did not cancel the running test"
  ! grep -q '^\[2/2\]' "$work/sig$signal.out" || fail "the next test started after SIG$signal"
  grep -q '^  .*  CANCELLED$' "$work/sig$signal.out" || fail "no table was printed after SIG$signal"
  run "after_sig$signal" 0 --appdata "$work/A" --cache "$work/C" --list-sessions
  last_session=$(awk '/^Session /{block = ""} {block = block $0 "\n"} END {printf "%s", block}' \
    "$work/after_sig$signal.out")
  [[ $last_session == *"  CANCELLED"* ]] ||
    fail "the session stopped by SIG$signal was not stored with its cancelled test: $last_session"
  [[ $last_session != *" not finished"* ]] || fail "the session stopped by SIG$signal was left unfinished"
done

# A stop signal the caller ignored stays ignored and the session runs to its
# end: SIGHUP under nohup (a logout), SIGINT for a background job of a shell
# without job control (as this script starts one).
play_ms=3000
for ignored in "HUP nohup" "INT"; do
  read -r signal prefix <<<"$ignored"
  start_prefix=()
  [[ -z $prefix ]] || start_prefix=("$prefix")
  interrupted "ignored_sig$signal" "$signal"
  ((last_status == 0)) || fail "SIG$signal ignored at the start ended the driver with $last_status, expected 0"
  [[ $(ok_lines "$work/ignored_sig$signal.out" | wc -l) == "$count" ]] ||
    fail "SIG$signal ignored at the start stopped a test"
done
start_prefix=(env --default-signal=INT)
play_ms=30000

# A driver killed outright leaves its session unfinished, and the listing
# says so.
interrupted killed KILL
((last_status == 137)) || fail "SIGKILL ended the driver with $last_status"
run after_kill 0 --appdata "$work/A" --cache "$work/C" --list-sessions
[[ $(grep '^Session ' "$work/after_kill.out" | tail -n 1) == *") not finished" ]] ||
  fail "the killed session was not listed as not finished"
[[ $(grep -c ' not finished$' "$work/after_kill.out") == 1 ]] || fail "a finished session was listed as not finished"

# A second signal ends the driver at once.
interrupted twice INT INT
((last_status == 130)) || fail "a second SIGINT ended the driver with $last_status, expected 130"

# One test without its engine: FAILED, saying why.
first_test=${tests%%,*}
mkdir "$work/no-plugins"
run failed 1 --appdata "$work/A" --cache "$work/C" --tests "$first_test" --basepath "$work/no-plugins"
grep -q '^\[1/1\] .* \.\.\. FAILED: Could not start$' "$work/failed.out" || fail "no FAILED line for $first_test"

# Refused before anything runs, with the reason.
run unknown_test 2 --appdata "$work/A" --cache "$work/C" --tests "$first_test,no_such_test"
grep -q "no_such_test is not in this machine's test list" "$work/unknown_test.err" || fail "an unknown test was not named"
run with_battery 2 --appdata "$work/A" --cache "$work/C" --tests "gl_fernwood_battery,$first_test"
grep -q 'gl_fernwood_battery runs alone' "$work/with_battery.err" || fail "a run-alone test with others was not refused"
for refused in unknown_test with_battery; do
  ! grep -q '^\[' "$work/$refused.out" || fail "$refused ran a test"
done

# The command line.
run unknown_option 2 --no-such-option
grep -q 'unknown option --no-such-option' "$work/unknown_option.err" || fail "an unknown option was not named"
grep -q '^usage: ' "$work/unknown_option.err" || fail "an unknown option did not print the usage"
run help 0 --help
for option in --basepath --appdata --cache --tests --play-ms --decline-sync --list-sessions --verbose --help; do
  grep -q -- "$option" "$work/help.out" || fail "--help does not list $option"
done
grep -q '^Exit status:' "$work/help.out" || fail "--help does not list the exit statuses"

# Unusable values end the driver before it writes anything: a message that
# names the option or variable and what it takes, and status 2.
# NAME|VISTREL_PLAY_MS (- unset)|ARGS (| separated)|what stderr says
bad_values=(
  "empty_appdata|-|--appdata||--appdata takes a folder, not an empty value"
  "empty_cache|-|--cache||--cache takes a folder, not an empty value"
  "empty_basepath|-|--basepath||--basepath takes a folder, not an empty value"
  "empty_b|-|-b||-b takes a folder, not an empty value"
  "play_ms_zero|-|--play-ms|0|--play-ms takes a whole number from 1 to 86400000, not \"0\""
  "play_env_nan|nan|||VISTREL_PLAY_MS takes a whole number from 1 to 86400000, not \"nan\""
  "play_env_negative|-5|||VISTREL_PLAY_MS takes a whole number from 1 to 86400000, not \"-5\""
  "play_env_word|abc|||VISTREL_PLAY_MS takes a whole number from 1 to 86400000, not \"abc\""
)
for case in "${bad_values[@]}"; do
  IFS='|' read -r name play option value message <<<"$case"
  args=(--appdata "$work/never" --cache "$work/never-cache")
  [[ -z $option ]] || args=("$option" "$value" "${args[@]}")
  if [[ $play == - ]]; then
    run "$name" 2 "${args[@]}"
  else
    VISTREL_PLAY_MS=$play run "$name" 2 "${args[@]}"
  fi
  grep -qxF "vistrel-headless: $message" "$work/$name.err" || fail "$name: not told \"$message\""
  [[ ! -e $work/never && ! -e $work/never-cache ]] || fail "$name wrote a data or cache folder"
done
# A relative data folder from a working directory that was deleted.
mkdir "$work/gone"
(cd "$work/gone" && rmdir "$work/gone" && run relative_in_deleted_directory 2 --appdata rel --cache "$work/C")
grep -q '^vistrel-headless: --appdata rel: the working directory to find it in cannot be read' \
  "$work/relative_in_deleted_directory.err" || fail "the relative folder without a working directory was not named"

# Output that cannot be written: said on standard error, status 2; the
# session is stored all the same.
run_to_full() {
  local name=$1 status=0
  shift
  timeout -s KILL 60 "$headless" "$@" >/dev/full 2>"$work/$name.err" || status=$?
  echo "--- $name to /dev/full (status $status)"
  ((status == 2)) || { tail -n 20 "$work/$name.err" >&2; fail "$name to /dev/full ended with $status, expected 2"; }
  grep -qx 'vistrel-headless: cannot write to standard output: No space left on device' "$work/$name.err" ||
    fail "$name did not say its output could not be written"
}
run before_full 0 --appdata "$work/A" --cache "$work/C" --list-sessions
sessions_before=$(grep -c '^Session ' "$work/before_full.out")
run_to_full full_run --appdata "$work/A" --cache "$work/C" --tests "$first_test" --play-ms 300
run_to_full full_list --appdata "$work/A" --cache "$work/C" --list-sessions
run_to_full full_help --help
run after_full 0 --appdata "$work/A" --cache "$work/C" --list-sessions
[[ $(grep -c '^Session ' "$work/after_full.out") == $((sessions_before + 1)) ]] ||
  fail "the session whose output could not be written was not stored"

# The driver reports the session it started, whatever its clock says: here
# one dated before every stored session (a clock set back).
if command -v faketime >/dev/null; then
  run_prefix=(faketime -f -200d)
  day=$("${run_prefix[@]}" date +%F)
  run clock_set_back 0 --appdata "$work/A" --cache "$work/C" --tests "$first_test" --play-ms 300
  run_prefix=()
  grep -q "^Session $day " "$work/clock_set_back.out" || fail "the run 200 days back did not report its own session"
  [[ $(ok_lines "$work/clock_set_back.out" | wc -l) == 1 ]] || fail "the run 200 days back did not report its result"
  run after_clock_set_back 0 --appdata "$work/A" --cache "$work/C" --list-sessions
  grep -q "^Session $day " "$work/after_clock_set_back.out" || fail "the session 200 days back was not listed"
else
  echo "SKIP: the clock set back needs faketime"
fi

# Start-up errors about a file or folder name it, under a title in words.
# NAME|XDG_DATA_HOME|XDG_CACHE_HOME|--cache|what stderr ends with
touch "$work/a-file"
ln -s "$work/loop" "$work/loop"
long_folder=$work/long/$(printf 'd%.0s' {1..200})/$(printf 'd%.0s' {1..200})/$(printf 'd%.0s' {1..100})
mkdir -p "$long_folder"
startup_errors=(
  "cache_home_on_file|$work/A-home||-|: $work/a-file/Brasmel Ltd"
  "cache_in_proc|$work/A-home||/proc/1|: /proc/1/synchronized"
  "cache_in_sys|$work/A-home||/sys|: /sys/synchronized"
  "data_home_on_file|$work/a-file|$work/C-home|-|: $work/a-file/Brasmel Ltd"
  "data_home_loop|$work/loop|$work/C-home|-|Too many levels of symbolic links: $work/loop/Brasmel Ltd"
  "long_data_folder|$long_folder|$work/C-home|-|/results.sqlite: the path is too long"
)
for case in "${startup_errors[@]}"; do
  IFS='|' read -r name data cache cache_option ending <<<"$case"
  args=(--list-sessions)
  [[ $cache_option == - ]] || args+=(--cache "$cache_option")
  [[ -n $cache ]] || cache=$work/a-file
  XDG_DATA_HOME=$data XDG_CACHE_HOME=$cache run "$name" 2 "${args[@]}"
  grep -q "^vistrel-headless: Internal error: .*$ending" "$work/$name.err" ||
    fail "$name: the error does not end with \"$ending\": $(cat "$work/$name.err")"
  ! grep -q 'ErrorTitle' "$work/$name.err" || fail "$name showed a dictionary key"
done

# A data folder that is the synchronised folder or lies in it, however it is
# spelt, is refused before anything is written: a synchronisation would
# delete the results database and the settings there. Each cache is a copy
# of C that lacks a file, so that a start would download; each data folder
# holds A's sessions and the settings file that points at the server.
# NAME|--cache|--appdata|what the data folder is called in the message|status
ln -s "$work/O-link/synchronized" "$work/O-to-sync"
overlaps=(
  "overlap_same|$work/O-same|$work/O-same/synchronized|$work/O-same/synchronized is|2"
  "overlap_inside|$work/O-in|$work/O-in/synchronized/data|$work/O-in/synchronized/data lies in|2"
  "overlap_spelt|$work/O-spelt|$work/O-spelt/synchronized/../synchronized/d/|$work/O-spelt/synchronized/d lies in|2"
  "overlap_link|$work/O-link|$work/O-to-sync/data|$work/O-to-sync/data lies in|2"
  "overlap_prefix|$work/O-prefix|$work/O-prefix/synchronized2|-|0"
)
run before_overlap 0 --appdata "$work/A" --cache "$work/C" --list-sessions
for case in "${overlaps[@]}"; do
  IFS='|' read -r name cache data named expected <<<"$case"
  cp -a "$work/C" "$cache"
  rm "$cache/synchronized/compare/top-results.sqlite"
  mkdir -p "$data"
  cp "$work/A/results.sqlite" "$work/A/results.key" "$data/"
  cp "$work/tovira.json" "$data/tovira.json"
  snapshot=$(find "$cache" "$data" -printf '%p %s %T@\n' | sort)
  run_prefix=(env -u TOVIRA_SETTINGS)
  run "$name" "$expected" --appdata "$data" --cache "$cache" --list-sessions
  run_prefix=()
  if [[ $named == - ]]; then
    [[ -s $cache/synchronized/compare/top-results.sqlite ]] || fail "$name did not synchronise"
    [[ $(table "$work/$name.out") == "$(table "$work/before_overlap.out")" ]] || fail "$name: the stored sessions differ"
    continue
  fi
  refusal="Data folder in the synchronized folder: the data folder $named the synchronized folder $cache/synchronized"
  grep -qxF "vistrel-headless: $refusal" "$work/$name.err" ||
    fail "$name: the refusal does not name both folders: $(cat "$work/$name.err")"
  [[ $(find "$cache" "$data" -printf '%p %s %T@\n' | sort) == "$snapshot" ]] ||
    fail "$name changed the data or the cache folder: $(diff <(echo "$snapshot") <(find "$cache" "$data" -printf '%p %s %T@\n' | sort))"
  # The sessions stored before are all there.
  mkdir "$work/$name-copy"
  cp "$data/results.sqlite" "$data/results.key" "$work/$name-copy/"
  run "${name}_copy" 0 --appdata "$work/$name-copy" --cache "$work/C" --list-sessions
  [[ $(table "$work/${name}_copy.out") == "$(table "$work/before_overlap.out")" ]] || fail "$name: sessions were lost"
done
# Nothing is made in place of a data folder that does not exist yet.
run overlap_new 2 --appdata "$work/O-same/synchronized/new" --cache "$work/O-same"
grep -q 'the data folder .* lies in the synchronized folder ' "$work/overlap_new.err" || fail "overlap_new was not refused"
[[ ! -e $work/O-same/synchronized/new ]] || fail "the refused data folder was made"

# A declined download runs nothing.
mkdir "$work/B" "$work/D"
run declined 1 --appdata "$work/B" --cache "$work/D" --tests "$tests" --decline-sync
grep -q 'declined' "$work/declined.out" || fail "the declined download was not reported"
! grep -q '^\[' "$work/declined.out" || fail "a test ran after the download was declined"

# A server that refuses this version at the handshake: fatal.
printf '{"sync_hosts": ["%s"], "handshake": {"code": 2, "text": "version 4.0.13 is retired"}}\n' \
  "$address" >"$work/outdated.json"
TOVIRA_SETTINGS=$work/outdated.json run outdated 2 --appdata "$work/B" --cache "$work/D" --tests "$tests"
grep -q 'Update required' "$work/outdated.err" || fail "the fatal handshake was not reported"

# What follows edits the results database as an outside program would.
command -v sqlcipher >/dev/null || { echo "SKIP: the rest needs the sqlcipher shell"; exit 77; }

# Texts from outside reach the terminal without their control characters: a
# dictionary text served with a C1 control, a line break and a bidi override,
# and a configuration name stored with escape sequences. Stored results of a
# test this machine's list lacks are listed by their test id, and rows that
# cannot be read are counted. A session stored by a clock before 1970 (a
# negative id) is listed as any other.
cp -a "$work/A" "$work/H"
key=$(od -An -v -tx1 "$work/H/results.key" | tr -d ' \n')
sqlcipher "$work/H/results.sqlite" >/dev/null <<SQL
PRAGMA key = "x'$key'";
UPDATE Sessions SET configuration_name = 'GPU' || char(27) || '[31m red' || char(27) || ']0;title' ||
  char(7) || char(155) || '31m' || char(8238) || 'end';
INSERT INTO Results SELECT 'gl_gone_off', session_id, score, replace(raw, 'gl_alu2_off', 'gl_gone_off')
  FROM Results WHERE result_id = 'gl_alu2_off';
INSERT INTO Sessions VALUES (-43182207, 1, 'before 1970');
INSERT INTO Results SELECT 'unreadable', session_id, 0, 'not JSON' FROM Sessions;
INSERT INTO Results SELECT 'truncated', session_id, 0, '{"results": [' FROM Sessions;
SQL
served=$work/tree/content/localization/strings_en.xml
sed -i 's|name="gl_alu2">ALU 2<|name="gl_alu2">ALU\&#x9B;31m 2\&#10;\&#x202E;x<|' "$served"
index_line=$(grep -n '"path": "localization/strings_en.xml"' "$work/tree/index.json" | cut -d: -f1)
sed -i -e "$((index_line - 1))s/\"md5\": \"[0-9a-f]*\"/\"md5\": \"$(md5sum <"$served" | cut -d' ' -f1)\"/" \
  -e "$((index_line + 1))s/\"size\": [0-9]*/\"size\": $(stat -c %s "$served")/" "$work/tree/index.json"
# Any C0 control but tab and line end, DEL, C1 control or bidi control.
raw_controls() {
  LC_ALL=C grep -naP '[\x00-\x08\x0b-\x1f\x7f]|\xc2[\x80-\x9f]|\xe2\x80[\xaa-\xae]|\xe2\x81[\xa6-\xa9]' "$@"
}
TZ=UTC run hostile 0 --appdata "$work/H" --cache "$work/C" --list-sessions
grep -qx 'Session 1969-12-31 12:00:1[78] (before 1970)' "$work/hostile.out" || fail "the session before 1970 was not listed"
! raw_controls "$work/hostile.out" "$work/hostile.err" >&2 || fail "control characters reached the terminal"
grep -q $'^Session .* (GPU\uFFFD\\[31m red\uFFFD]0;title\uFFFD\uFFFD31m\uFFFDend)$' "$work/hostile.out" ||
  fail "the configuration name was not shown with its controls replaced"
grep -q $'^  ALU\uFFFD31m 2\uFFFD\uFFFDx ' "$work/hostile.out" || fail "the test name was not shown with its controls replaced"
grep -q '^  gl_gone_off  *[0-9]' "$work/hostile.out" || fail "the result of a test the list lacks was not listed"
grep -qx '2 stored results could not be read' "$work/hostile.out" || fail "the unreadable rows were not counted"
run hostile_verbose 0 --appdata "$work/H" --cache "$work/C" --list-sessions --verbose
! raw_controls "$work/hostile_verbose.err" >&2 || fail "control characters reached the terminal through the log"

# Without a display every test is incompatible; the stored results are still
# listed, by their test ids.
DISPLAY= run no_display 0 --appdata "$work/H" --cache "$work/C" --list-sessions
for id in gl_alu2_off gl_fill2_off gl_gone_off; do
  grep -q "^  $id  *[0-9]" "$work/no_display.out" || fail "without a display $id was not listed"
done
grep -qx '2 stored results could not be read' "$work/no_display.out" || fail "the unreadable rows were not counted"
echo "PASS"
