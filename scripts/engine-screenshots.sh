#!/bin/bash
# Writes one screenshot of each workload of the engine plug-in: the last frame
# of a short run of a representative test, as OUTDIR/<test id>.png.
#
# usage: scripts/engine-screenshots.sh [OUTDIR] [BUILD_DIR]
#   OUTDIR     where the pictures go (default: engine-screenshots)
#   BUILD_DIR  the build tree with bin/run-engine and plugins/ (default: build)
# Without an X display the runs go through xvfb-run.
set -euo pipefail

out=${1:-engine-screenshots}
build=${2:-build}
run_engine=$build/bin/run-engine
if [ ! -x "$run_engine" ]; then
    echo "engine-screenshots: $run_engine is not built" >&2
    exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

wrap=()
if [ -z "${DISPLAY:-}" ]; then
    wrap=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")
fi

# Scene tiers, the quality frame, then the synthetic families.
tests=(gl_fernwood_off gl_nightgrid_off gl_nightgrid31_off gl_4_off gl_fernwood_qmatch
       gl_alu_off gl_alu2_off gl_blending_off gl_driver_off gl_driver2_off
       gl_fill_off gl_fill2_off gl_tess_off)

failed=0
for id in "${tests[@]}"; do
    if VISTREL_SCREENSHOT="$out/$id.png" VISTREL_PLAY_MS=1000 \
        "${wrap[@]}" "$run_engine" "$id" > /dev/null 2> "$out/$id.log" && [ -s "$out/$id.png" ]; then
        rm -f "$out/$id.log"
        echo "$out/$id.png"
    else
        echo "engine-screenshots: $id failed, see $out/$id.log" >&2
        failed=1
    fi
done
exit $failed
