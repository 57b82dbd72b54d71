#!/usr/bin/env bash
# Builds the fuzz targets with clang and the sanitizers into build-fuzz/, writes the seed corpus
# and runs each target for SECONDS from its working corpus build-fuzz/corpus/<target> (kept
# between runs, seeded from build-fuzz/seeds/<target>). Prints one figure line per target. Every
# crash, leak, timeout or out-of-memory input is copied to tests/<area>/fuzz_cases/<target>/,
# where the replay tests of the normal build run it; the script then exits 1.
#   scripts/fuzz.sh SECONDS [target...]   targets: zpk ex_binary ex_text program start_ini stores
#                                         qnt bmp png tga slk wav ogg parts parts_tree parts_state
#                                         parts_calls murl_calls parts_construction parts_markup text_edit flat flat_play resume
#                                         group_file ivex movie_picture dcf font_pack vm_run litp
#                                         adv_log adv_scenes adv_source vqr prp pol debug_a
#                                         bone mot motion_state back_cg scene_state condition
#                                         debug_v registry_store ide_open_source effect_3de
#                                         log_viewer_position
# OMR_FUZZ_JOBS targets run at a time (default 3). OMR_FUZZ_KEEP_GOING=1 runs each target in
# libFuzzer's fork mode past its crashes, leaks, timeouts and out-of-memory inputs (each still
# kept), so that a fault found early does not end the campaign.
set -euo pipefail
usage="usage: scripts/fuzz.sh SECONDS [target...]"
[ $# -ge 1 ] && [[ $1 =~ ^[0-9]+$ ]] || { echo "$usage" >&2; exit 2; }
seconds=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
jobs=${OMR_FUZZ_JOBS:-3}

# The area whose tests replay a target's cases.
area_of() {
  case $1 in
    zpk | ex_binary | ex_text | stores | debug_a) echo data ;;
    program | resume | group_file | vm_run) echo vm ;;
    start_ini) echo app ;;
    qnt | bmp | png | tga | slk | dcf) echo graphics ;;
    font_pack) echo sprite ;;
    wav | ogg) echo sound ;;
    parts) echo parts ;;
    ivex | movie_picture) echo movie ;;
    parts | parts_tree | parts_state | flat | parts_calls | parts_markup | parts_construction | flat_play | text_edit) echo parts ;;
    litp | vqr | prp | pol | bone | mot | motion_state | back_cg | effect_3de | scene_state | murl_calls) echo engine3d ;;
    adv_log | adv_scenes | adv_source) echo adv ;;
    condition | debug_v | log_viewer_position) echo tools ;;
    registry_store | ide_open_source) echo platform ;;
    *) return 1 ;;
  esac
}

all=(zpk ex_binary ex_text program start_ini stores qnt bmp png tga slk wav ogg parts parts_tree parts_state
  parts_calls murl_calls parts_construction parts_markup text_edit flat flat_play resume
  group_file ivex movie_picture dcf font_pack vm_run litp adv_log adv_scenes adv_source vqr prp pol
  debug_a bone mot motion_state back_cg scene_state condition debug_v registry_store ide_open_source effect_3de log_viewer_position)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  area_of "$t" >/dev/null || { echo "unknown target: $t ($usage)" >&2; exit 2; }
done

bash "$root/scripts/install-deps.sh" fuzz
export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOMR_FUZZ=ON -DOMR_SANITIZE=ON -DOMR_TESTS=ON -DOMR_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target omr_fuzz_seeds "${targets[@]/#/fuzz_}"

# The seed maker runs the engines too: it needs the same headless setting as the targets.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OMRELRUN_HEADLESS=1 XDG_RUNTIME_DIR=$runtime
export HOME=$runtime
# The harnesses write each input as a file and the stores save through synced writes: a folder
# in memory keeps the disk out of the loop.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

"$build/fuzz/omr_fuzz_seeds" "$build/seeds"
for t in "${targets[@]}"; do mkdir -p "$build/seeds/$t"; done

# Runs one target; its log and artifacts go under build-fuzz/logs and build-fuzz/artifacts.
run_target() {
  local t=$1
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t" "$build/logs"
  rm -f "$build/artifacts/$t"/*
  # Standard output and error of the code under test are closed (the readers report every
  # damaged input); libFuzzer and the sanitizers still report on their own copy of stderr.
  local going=()
  [ "${OMR_FUZZ_KEEP_GOING:-0}" = 1 ] &&
    going=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" "${going[@]}" \
    "$build/corpus/$t" "$build/seeds/$t" >"$build/logs/$t.log" 2>&1 || true
}

running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
wait

crashed=0
for t in "${targets[@]}"; do
  log=$build/logs/$t.log
  # Fork mode writes "#runs: cov: ..." and no final stats.
  status=$(grep -E '^#[0-9]+:?[[:space:]].*cov: ' "$log" | tail -1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' <<<"$status")
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
  corpus=$(find "$build/corpus/$t" -type f | wc -l)
  seeds=$(find "$build/seeds/$t" -type f | wc -l)
  line="$t: runs ${runs:-?}, cov ${cov:-?}, ft ${ft:-?}, corpus $corpus (seeds $seeds)"
  shopt -s nullglob
  found=("$build/artifacts/$t"/*)
  shopt -u nullglob
  if [ ${#found[@]} -gt 0 ]; then
    cases=$root/tests/$(area_of "$t")/fuzz_cases/$t
    mkdir -p "$cases"
    cp "${found[@]}" "$cases/"
    line="$line, CRASHED: ${#found[@]} input(s) kept in ${cases#"$root"/} (log: ${log#"$root"/})"
    crashed=1
  fi
  echo "$line"
done
exit $crashed
