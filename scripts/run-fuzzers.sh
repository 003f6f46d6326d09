#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a fixed time each, starting
# from its checked-in corpus. Inputs that ever broke a target live in the
# corpus and in the unit tests.
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
for target in "$build"/fuzz/fuzz_*; do
  [[ -x "$target" && -f "$target" ]] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  if [[ -d "$root/fuzz/corpus/$name" ]]; then
    cp -r "$root/fuzz/corpus/$name/." "$corpus/"
  fi
  log=$(mktemp)
  echo "Fuzzing $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      "$corpus" >"$log" 2>&1; then
    cat "$log"
    echo "$name failed: the input that broke it is named above (crash-*, leak-* or timeout-*)"
    exit 1
  fi
  tail -n 12 "$log"
  rm -rf "$corpus" "$log"
done
