#!/usr/bin/env bash
# A long run of a game that changes a text part's and a button's text every frame and makes and
# deletes about 50 parts a second (written by bench_text_soak_game), headless. Once a minute it
# prints the process's resident memory (VmRSS), the anonymous part of it (RssAnon: the heap and
# the driver's buffers, without the mapped libraries), its CPU time and the frames run so far;
# at the end, from minute 3 on (the caches are full by then), the least and most of both and
# their trend (the least-squares slope, which a driver's sawtooth does not tilt as a difference
# of two samples would). A game whose texts change every frame should stay flat after its first
# minutes.
# Usage: bench/soak_text_changes.sh <build folder> [minutes (default 30)] [game options...]
#   game options: unpaced unique large madetext 3d sound (see bench/bench_text_soak_game.cpp)
# Build first: cmake --build <build folder> --target omrelrun bench_text_soak_game
set -euo pipefail
[ $# -ge 1 ] || {
  echo "usage: bench/soak_text_changes.sh <build folder> [minutes] [game options...]" >&2
  exit 2
}
build=$(cd "$1" && pwd)
minutes=${2:-30}
shift $(($# >= 2 ? 2 : 1))
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ] && kill "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
"$build/bench/bench_text_soak_game" "$work/game" "$@"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_RUNTIME_DIR=$work/runtime SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export OMRELRUN_HEADLESS=1
(cd "$work/game" && exec "$build/src/app/omrelrun" >/dev/null 2>"$work/stderr.txt") &
pid=$!
field() { sed -n "s/^$1:[[:space:]]*\\([0-9]*\\) kB/\\1/p" "/proc/$pid/status" 2>/dev/null; }
cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null; }
rounds() { grep -c round "$work/stderr.txt" || true; }
ticks=$(getconf CLK_TCK)
echo "game options: ${*:-none}"
echo "minute  VmRSS(KiB)  RssAnon(KiB)  CPU(s)   frames"
from=$((minutes < 4 ? 1 : 3))
for ((m = 1; m <= minutes; ++m)); do
  sleep 60
  rss=$(field VmRSS)
  anon=$(field RssAnon)
  [ -n "$rss" ] || {
    echo "the game ended early:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  }
  printf '%6d  %10d  %12d  %6d  %7d\n' "$m" "$rss" "$anon" $(($(cpu) / ticks)) \
    $(($(rounds) * 100))
  if [ "$m" -ge "$from" ]; then echo "$m $rss $anon" >>"$work/samples.txt"; fi
done
if [ "$minutes" -gt "$from" ]; then
  awk -v from="$from" '
  { n++; x += $1; xx += $1 * $1
    for (i = 2; i <= 3; ++i) {
      y[i] += $i; xy[i] += $1 * $i
      if (n == 1 || $i < lo[i]) lo[i] = $i
      if (n == 1 || $i > hi[i]) hi[i] = $i
    } }
  END {
    split("VmRSS RssAnon", name)
    for (i = 2; i <= 3; ++i)
      printf "from minute %d: %s %d..%d KiB, trend %+.0f KiB/min\n", from, name[i - 1], lo[i],
        hi[i], (n * xy[i] - x * y[i]) / (n * xx - x * x)
  }' "$work/samples.txt"
fi
