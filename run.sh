#!/usr/bin/env bash
# Installs what is missing, builds the program, serves the benchmark data
# from a local sync server and starts Vistrel GL on the user's display. With
# no display it runs the tests without a window instead (short play time,
# OpenGL on a virtual X display) and prints the results table.
#
#   ./run.sh            VISTREL_PLAY_MS=N caps each test's play time
set -euo pipefail
cd "$(dirname "$0")"
root=$(pwd)

scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
jobs=$(nproc)
targets=(vistrel_gl make-sync-tree)
if cmake --build build --target help | grep -q '^vistrel-headless:'; then
  targets+=(vistrel-headless)
fi
cmake --build build -j "$jobs" --target "${targets[@]}"

# The folder the sync server serves, made once.
tree=$root/build/sync-tree
if [[ ! -f $tree/index.json ]]; then
  build/bin/make-sync-tree "$tree"
fi
index=$(scripts/sync-server.sh start "$tree" | tail -n 1)
trap 'scripts/sync-server.sh stop "$tree" >/dev/null 2>&1 || true' EXIT
echo "Sync server: $index"

# The network services read their settings from the program's data folder.
# A relative XDG_DATA_HOME is invalid and passed over, as the programs do.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
appdata=$data_home/Brasmel\ Ltd/Vistrel\ GL
mkdir -p "$appdata"
export TOVIRA_SETTINGS=$appdata/tovira.json
printf '{"sync_hosts": ["%s"]}\n' "$index" >"$TOVIRA_SETTINGS"

if [[ -n ${DISPLAY:-} ]]; then
  build/bin/vistrel_gl "$@"
else
  echo "No DISPLAY: running the tests without a window."
  [[ -x build/bin/vistrel-headless ]] || { echo "run.sh: build/bin/vistrel-headless is not built" >&2; exit 1; }
  # The machine's OpenGL is probed through an X display: a virtual one
  # stands in, and nothing is shown.
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build/bin/vistrel-headless --play-ms "${VISTREL_PLAY_MS:-2000}"
fi
