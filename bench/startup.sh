#!/usr/bin/env bash
# Start-up speed: the sample game run headless from start to exit, next to the bare SDL +
# OpenGL 3.3 window program (open, clear, swap, quit), both from the bench build. The two run
# in turn, so that both see the same load on the machine; prints every run, the medians and the
# ratio sample game / bare window.
# Usage: bench/startup.sh [runs (default 15)] [build folder (default build-bench)]
# Build first:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMR_BENCH=ON
#   cmake --build build-bench --target omrelrun omr_make_sample_game bench_bare_window
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
build=${2:-$root/build-bench}
runtime=$build/src/app/omrelrun
maker=$build/tests/app/omr_make_sample_game
bare=$build/bench/bench_bare_window
for program in "$runtime" "$maker" "$bare"; do
  [ -x "$program" ] || { echo "startup.sh: $program is not built" >&2; exit 2; }
done
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "startup.sh: runs must be a positive number" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" "$work/SampleGame" >/dev/null
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OMRELRUN_HEADLESS=1

# Seconds one run of the command takes, wall clock; fails when the command fails.
seconds() {
  local start=$EPOCHREALTIME
  "$@" >/dev/null 2>&1 || return 1
  local end=$EPOCHREALTIME
  echo "$start $end" | awk '{printf "%.4f\n", $2 - $1}'
}

median() {
  sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2];
                                   else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# One untimed run of each first: the page cache and the shader caches are then warm for both.
(cd "$work/SampleGame" && "$runtime" >/dev/null 2>&1) || { echo "startup.sh: the sample game failed" >&2; exit 1; }
"$bare" >/dev/null 2>&1 || { echo "startup.sh: the bare window program failed" >&2; exit 1; }

game_times=() bare_times=()
for ((i = 1; i <= runs; ++i)); do
  game=$(cd "$work/SampleGame" && seconds "$runtime") || { echo "startup.sh: run $i of the sample game failed" >&2; exit 1; }
  window=$(seconds "$bare") || { echo "startup.sh: run $i of the bare window failed" >&2; exit 1; }
  game_times+=("$game")
  bare_times+=("$window")
  printf 'run %2d  sample game %.3f s  bare window %.3f s\n' "$i" "$game" "$window"
done
game_median=$(printf '%s\n' "${game_times[@]}" | median)
bare_median=$(printf '%s\n' "${bare_times[@]}" | median)
printf 'median  sample game %.3f s  bare window %.3f s  ratio %.2f\n' "$game_median" "$bare_median" \
  "$(awk -v a="$game_median" -v b="$bare_median" 'BEGIN {print a / b}')"
