#!/usr/bin/env bash
# Start-up speed: the sample game run headless, next to the bare SDL + OpenGL 3.3 window program
# (open, clear, swap, quit), both from the bench build: the time from start to the first
# presented frame (a preloaded probe notes the first SDL_GL_SwapWindow) and from start to exit.
# The two run in turn, so that both see the same load on the machine; prints every run, the
# medians and the ratios sample game / bare window, and the work the bare window does not do (the
# game's program, engines and script, and the settings files the game saves at exit, each flushed
# to disk with its folder).
# Usage: bench/startup.sh [runs (default 15)] [build folder (default build-bench)]
# Build first:
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DOMR_BENCH=ON
#   cmake --build build-bench --target omrelrun omr_make_sample_game bench_bare_window \
#     bench_first_frame_probe
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
build=$(cd "${2:-$root/build-bench}" && pwd)  # the runs start from the game folder
runtime=$build/src/app/omrelrun
maker=$build/tests/app/omr_make_sample_game
bare=$build/bench/bench_bare_window
probe=$build/bench/libbench_first_frame_probe.so
for program in "$runtime" "$maker" "$bare" "$probe"; do
  [ -f "$program" ] || { echo "startup.sh: $program is not built" >&2; exit 2; }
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

# One run of the command: "seconds-to-first-frame seconds-to-exit", wall clock, the first "-"
# when the program presented no frame; fails when the command fails.
seconds() {
  local mark=$work/first-frame
  rm -f "$mark"
  local start=$EPOCHREALTIME
  OMR_FIRST_FRAME_FILE=$mark LD_PRELOAD=$probe "$@" >/dev/null 2>&1 || return 1
  local end=$EPOCHREALTIME
  local frame=-
  [ -s "$mark" ] && frame=$(cat "$mark")
  echo "$start $frame $end" |
    awk '{printf "%s %.4f\n", ($2 == "-" ? "-" : sprintf("%.4f", $2 - $1)), $3 - $1}'
}

median() {
  sort -g | awk '{v[NR] = $1} END {if (NR % 2) print v[(NR + 1) / 2];
                                   else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

# One untimed run of each first: the page cache and the shader caches are then warm for both.
(cd "$work/SampleGame" && "$runtime" >/dev/null 2>&1) || { echo "startup.sh: the sample game failed" >&2; exit 1; }
"$bare" >/dev/null 2>&1 || { echo "startup.sh: the bare window program failed" >&2; exit 1; }

# What the untimed run of the game saved: every timed run saves the same at its exit.
saved=$(cd "$work/home" && find . -type f -name '*.sav' -printf '%f\n' | sort | paste -sd ' ' -)

game_frame=() game_exit=() bare_frame=() bare_exit=()
for ((i = 1; i <= runs; ++i)); do
  read -r gf ge < <(cd "$work/SampleGame" && seconds "$runtime") ||
    { echo "startup.sh: run $i of the sample game failed" >&2; exit 1; }
  read -r bf be < <(seconds "$bare") || { echo "startup.sh: run $i of the bare window failed" >&2; exit 1; }
  game_frame+=("$gf") game_exit+=("$ge") bare_frame+=("$bf") bare_exit+=("$be")
  printf 'run %2d  first frame: sample game %s s  bare window %s s   exit: sample game %s s  bare window %s s\n' \
    "$i" "$gf" "$bf" "$ge" "$be"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
for what in frame exit; do
  game_name=game_$what[@] bare_name=bare_$what[@]
  label=$([ "$what" = frame ] && echo "first frame" || echo "exit       ")
  if printf '%s\n' "${!game_name}" "${!bare_name}" | grep -qx -- -; then
    printf 'median %s  (a program presented no frame: the sample game shows its greeting in a box and ends)\n' "$label"
    continue
  fi
  gm=$(printf '%s\n' "${!game_name}" | median)
  bm=$(printf '%s\n' "${!bare_name}" | median)
  printf 'median %s  sample game %.3f s  bare window %.3f s  ratio %s\n' "$label" "$gm" "$bm" "$(ratio "$gm" "$bm")"
done
echo "Work in the sample game's times that the bare window does not do: loading the program, the"
echo "engines and their data, running the script, and at exit saving ${saved:-no settings files}"
echo "(each written once: a temporary file flushed to disk and renamed, then its folder flushed)."
