#!/usr/bin/env bash
# Peak memory and responsiveness of the real program's compare page over a
# hostile sync tree: the program is started under /usr/bin/time -v on the X
# display in $DISPLAY, the download accepted and the compare page opened;
# then (at once, or SETTLE_SECONDS later) Esc is pressed PROBES times (20),
# half a second apart, and the close question answered No: the longest wait
# for the question is the GUI thread's worst answer time. Yes closes the
# program, and its peak resident memory is printed with the load average.
#
#   bench/compare_page_memory.sh BUILD_DIR CASE [SETTLE_SECONDS]
#
# CASE: plain (the tree as made), long-name (one device named 2 MiB, with a
# picture path as long, and 1,000 results of the test the page opens on),
# wide-name (200 KiB, 10,000 results), many-results (1,000,000 results of
# that test, from 1,000 devices), pictures (every device picture a PNG of
# 23000 x 23000 pixels, 2 MB on disk, but for one cut in half and one text
# file). A program still busy after 120 s is killed and reported so.
set -uo pipefail

build=$(cd "${1:?usage: $0 BUILD_DIR CASE [SETTLE_SECONDS]}" && pwd)
case=${2:?usage: $0 BUILD_DIR CASE [SETTLE_SECONDS]}
settle=${3:-0}
probes=${PROBES:-20}
root=$(cd "$(dirname "$0")/.." && pwd)
program=$build/bin/vistrel_gl
[[ -n ${DISPLAY:-} ]] || { echo "compare_page_memory: no DISPLAY" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vistrel-compare-memory.XXXXXX")
mkdir -p "$work/config"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
export TOVIRA_SETTINGS=$work/tovira.json
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null
  "$root/scripts/sync-server.sh" stop "$work/tree" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
source "$root/scripts/e2e-lib.sh"
logged() { grep -q -- "$1" "$work/stdout.txt"; }

"$build/bin/make-sync-tree" "$work/tree" 40 >/dev/null || fatal "make-sync-tree"
compare=$work/tree/content/compare/top-results.sqlite
pictures=$work/tree/content/image/device
# The test the compare page opens on: the first of the 4.0 test list.
opened="api = 'gl' AND test_base = '4' AND variant = 'on' AND sub_type = ''"
results() { # DEVICE_EXPRESSION COUNT
  echo "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $2)
        INSERT INTO result (device_id, score, fps, api, test_base, variant, sub_type)
        SELECT $1, 90000 - i * 0.01, 60, 'gl', '4', 'on', '' FROM n;"
}
case $case in
  plain) ;;
  long-name | wide-name)
    length=$((2 << 20)) count=1000
    [[ $case == wide-name ]] && length=$((200 << 10)) count=10000
    sqlite3 "$compare" "INSERT INTO device VALUES (100000, printf('%.*c', $length, 'W'),
                          'devices/' || printf('%.*c', $length, 'p') || '.png', 'phone');
                        $(results 100000 $count)" || fatal "crafting $case"
    ;;
  many-results)
    sqlite3 "$compare" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000)
                          INSERT INTO device SELECT 100000 + i, 'Bench Device ' || i, 'devices/bench.png', 'phone' FROM n;
                        $(results '100001 + i % 1000' 1000000)" || fatal "crafting $case"
    ;;
  pictures)
    python3 - "$work/bomb.png" <<'PY' || fatal "the picture bomb"
import struct, sys, zlib
side = 23000
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
deflate = zlib.compressobj(9)
row = bytes(1 + side * 4)
body = b"".join(deflate.compress(row) for _ in range(side)) + deflate.flush()
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0))
              + chunk(b"IDAT", body) + chunk(b"IEND", b""))
PY
    files=("$pictures"/*.png)
    head -c $(($(stat -c %s "${files[0]}") / 2)) "${files[0]}" >"$work/cut.png" && mv "$work/cut.png" "${files[0]}"
    echo "not a picture" >"${files[1]}"
    for file in "${files[@]:2}"; do cp "$work/bomb.png" "$file"; done
    ;;
  *) echo "compare_page_memory: unknown case $case" >&2; exit 2 ;;
esac
# The index lists each file's size and MD5: made again for what changed.
python3 - "$work/tree" <<'PY' || fatal "the index"
import hashlib, json, os, sys
tree = sys.argv[1]
with open(os.path.join(tree, "index.json")) as f:
    index = json.load(f)
for entry in index["files"]["required"]:
    path = os.path.join(tree, "content", entry["path"])
    entry["size"] = os.path.getsize(path)
    entry["md5"] = hashlib.md5(open(path, "rb").read()).hexdigest()
with open(os.path.join(tree, "index.json"), "w") as f:
    json.dump(index, f)
PY
echo "compare file: $(stat -c %s "$compare") bytes, $(sqlite3 "$compare" "SELECT count(*) FROM result WHERE $opened") results of the opened test"
index=$("$root/scripts/sync-server.sh" start "$work/tree" | tail -n 1) || fatal "sync server"
printf '{"sync_hosts": ["%s"]}\n' "$index" >"$TOVIRA_SETTINGS"

start_synced /usr/bin/time -v -o "$work/time.txt"
xdotool windowfocus --sync "$main" 2>/dev/null
# The compare button: the middle one of the bottom row.
xdotool mousemove $((wX + wWIDTH / 2)) $((wY + wHEIGHT - 40)) click 1
wait_for 30 logged "Executing getCompareResults" || fatal "the compare query"
sleep "$settle"
[[ -n ${SHOT:-} ]] && xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$SHOT"
# Esc asks whether to close, No goes back: the longest wait for the question
# over the first probes is the page's worst answer time.
worst=0
for ((probe = 0; probe < probes; probe++)); do
  start=$(date +%s.%N)
  xdotool windowfocus "$main" 2>/dev/null
  xdotool key Escape
  if ! wait_for 120 has_window "Close"; then
    worst="over 120 s"
    break
  fi
  took=$(echo "$(date +%s.%N) - $start" | bc)
  (($(echo "$took > $worst" | bc))) && worst=$took
  answer_box "Close" Escape
  wait_for 10 eval '! has_window Close'
  sleep 0.5
done
if [[ $worst != "over 120 s" ]]; then
  xdotool windowfocus "$main" 2>/dev/null
  xdotool key Escape
  answer_box "Close" Return
  wait_for 60 eval '! running'
else
  child=$(pgrep -P "$pid")
  [[ -n $child ]] && kill -KILL "$child"
fi
wait "$pid" 2>/dev/null
pid=
echo "case $case: longest answer to Esc over $probe probes: $worst s"
grep -E "Maximum resident|Elapsed" "$work/time.txt"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
