#!/usr/bin/env bash
# Mirror benchmark: libreplo against curl plus md5sum, over the system's nginx
# on 127.0.0.1, for one large file and for many small files, in stream and
# per-file mode. All data live in a temporary directory removed at the end.
#
#   bench/replo_mirror_bench.sh [build directory]   (default: build)
#   LARGE_MIB=512 SMALL_FILES=10000 to change the sizes.
set -euo pipefail
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
driver=$build/bench/replo_mirror_driver
nginx=/usr/sbin/nginx
large_mib=${LARGE_MIB:-512}
small_files=${SMALL_FILES:-10000}
per_dir=100

for tool in "$driver" "$nginx" curl md5sum split awk; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/replo-bench.XXXXXX")
nginx_pid=
cleanup() {
  if [[ -n $nginx_pid ]]; then
    kill "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

www=$work/www
mkdir -p "$www/large/content" "$www/small/content" "$work/nginx"

# An index of version 3 from "<md5> <size> <path>" lines; stream file name or
# nothing as $2.
write_index() {
  awk -v stream="$2" 'BEGIN { printf "{\"version\":3,"; if (stream != "") printf "\"stream\":\"%s\",", stream; printf "\"files\":{\"required\":[" }
       { printf "%s{\"path\":\"%s\",\"md5\":\"%s\",\"size\":%s}", (NR > 1 ? "," : ""), $3, $1, $2 }
       END { print "]}}" }' >"$1"
}

echo "generating ${large_mib} MiB and ${small_files} small files in $work ..." >&2
head -c "$((large_mib * 1024 * 1024))" /dev/urandom >"$www/large/content/big.bin"
echo "$(md5sum <"$www/large/content/big.bin" | cut -d' ' -f1) $((large_mib * 1024 * 1024)) big.bin" >"$work/large.list"
# One entry whose data are the stream file itself: the stream is that file.
write_index "$www/large/index-stream.json" content/big.bin <"$work/large.list"
write_index "$www/large/index-files.json" "" <"$work/large.list"

# Directories of $per_dir files each; file sizes differ from directory to
# directory (1 KiB to 8 KiB).
(
  cd "$www/small/content"
  dirs=$(((small_files + per_dir - 1) / per_dir))
  for ((d = 0; d < dirs; d++)); do
    size=$((1024 + (d * 613) % 7168))
    count=$((small_files - d * per_dir < per_dir ? small_files - d * per_dir : per_dir))
    name=$(printf 'd%03d' "$d")
    mkdir "$name"
    head -c "$((size * count))" /dev/urandom | split -b "$size" -a 3 -d - "$name/f"
  done
  find . -type f -printf '%P\n' | sort >"$work/small.paths"
  xargs -a "$work/small.paths" md5sum | sort -k2 >"$work/small.md5"
  xargs -a "$work/small.paths" stat -c '%s %n' | sort -k2 >"$work/small.size"
  join -1 2 -2 2 -o 1.1,2.1,0 "$work/small.md5" "$work/small.size" >"$work/small.list"
  xargs -a "$work/small.paths" cat >"$www/small/stream.bin"
)
write_index "$www/small/index-stream.json" stream.bin <"$work/small.list"
write_index "$www/small/index-files.json" "" <"$work/small.list"

# A free port: nothing answers on it.
port=
for _ in $(seq 1 50); do
  candidate=$((20000 + RANDOM % 40000))
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$candidate") 2>/dev/null; then
    port=$candidate
    break
  fi
done
[[ -n $port ]] || { echo "no free port" >&2; exit 1; }

cat >"$work/nginx/nginx.conf" <<EOF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log warn;
events { worker_connections 1024; }
http {
    access_log off;
    client_body_temp_path $work/nginx/client_body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    default_type application/octet-stream;
    sendfile on;
    keepalive_requests 100000;
    server {
        listen 127.0.0.1:$port;
        root $www;
    }
}
EOF
"$nginx" -p "$work/nginx/" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 1 250); do
  curl -s -o /dev/null "http://127.0.0.1:$port/large/index-files.json" && break
  sleep 0.02
done
base=http://127.0.0.1:$port

now() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }

declare -A took
run_case() {
  local name=$1
  shift
  local target=$work/target
  rm -rf "$target"
  mkdir -p "$target"
  local start end
  start=$(now)
  "$@" "$target" >/dev/null
  end=$(now)
  took[$name]=$((end - start))
}

mirror() { "$driver" "$1" "$2"; }
curl_large() { curl -sf -o "$1/big.bin" "$base/large/content/big.bin" && md5sum "$1/big.bin"; }
curl_small() {
  awk -v base="$base/small/content/" -v out="$1/" '{ printf "url = \"%s%s\"\noutput = \"%s%s\"\n", base, $0, out, $0 }' \
    "$work/small.paths" >"$work/small.curl"
  curl -sf --create-dirs --config "$work/small.curl" && (cd "$1" && xargs -a "$work/small.paths" md5sum)
}

verify_large() { cmp -s "$work/target/big.bin" "$www/large/content/big.bin" || { echo "large mirror differs" >&2; exit 1; }; }
verify_small() { diff -rq "$work/target" "$www/small/content" >/dev/null || { echo "small mirror differs" >&2; exit 1; }; }

echo "running ..." >&2
run_case large_curl curl_large
verify_large
run_case large_stream mirror "$base/large/index-stream.json"
verify_large
run_case large_perfile mirror "$base/large/index-files.json"
verify_large
run_case small_curl curl_small
verify_small
run_case small_stream mirror "$base/small/index-stream.json"
verify_small
run_case small_perfile mirror "$base/small/index-files.json"
verify_small

large_bytes=$((large_mib * 1024 * 1024))
small_bytes=$(awk '{ s += $2 } END { print s }' "$work/small.list")
row() {
  local label=$1 key=$2 bytes=$3 base_key=$4
  awk -v label="$label" -v ns="${took[$key]}" -v bytes="$bytes" -v base="${took[$base_key]}" \
    'BEGIN { printf "%-38s %9.3f %10.1f %8.2f\n", label, ns / 1e9, bytes / 1048576 / (ns / 1e9), ns / base }'
}
printf '%-38s %9s %10s %8s\n' "case" "seconds" "MiB/s" "ratio"
row "${large_mib} MiB: curl + md5sum" large_curl "$large_bytes" large_curl
row "${large_mib} MiB: replo stream mode" large_stream "$large_bytes" large_curl
row "${large_mib} MiB: replo per-file mode" large_perfile "$large_bytes" large_curl
row "${small_files} files: curl + md5sum" small_curl "$small_bytes" small_curl
row "${small_files} files: replo stream mode" small_stream "$small_bytes" small_curl
row "${small_files} files: replo per-file mode" small_perfile "$small_bytes" small_curl
echo "(ratio: time over curl + md5sum on the same data; below 1 is faster)"
