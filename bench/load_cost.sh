#!/usr/bin/env bash
# What one large 3-D input costs through MurlEngine.LoadInstance in a whole headless run: a game
# written by omr_make_load_game loads one generated instance and exits; prints the archive's
# size, the run's wall time and its peak resident memory (/usr/bin/time). A run of "roots 1"
# gives the runtime's own start-up cost to set beside the others.
# Usage: bench/load_cost.sh <build folder> <kind> <count>
#   kinds: chain | childfirst | roots (bones), longlist | defines (property text), emitters |
#   keyedemitters (effects)
# Build first: cmake --build <build folder> --target omrelrun omr_make_load_game
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: bench/load_cost.sh <build folder> <kind> <count>" >&2; exit 2; }
build=$(cd "$1" && pwd)
kind=$2
count=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/app/omr_make_load_game" "$work/game" "$kind" "$count"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export OMRELRUN_HEADLESS=1 LIBGL_ALWAYS_SOFTWARE=1
size=$(stat -c %s "$work/game/Data/3DData.qzr")
status=0
(cd "$work/game" && /usr/bin/time -v -o "$work/time.txt" timeout -k 5 300 \
  "$build/src/app/omrelrun" >/dev/null 2>"$work/stderr.txt") || status=$?
elapsed=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time.txt")
peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
echo "$kind $count: archive $size bytes, exit $status, wall $elapsed, peak ${peak} KB"
