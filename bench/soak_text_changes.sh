#!/usr/bin/env bash
# A long run of two games side by side, headless, each sampled once a minute: the parts game
# (written by bench_parts_soak_game: a 3-D layer, a FLAT, a text part, a button, a check box and a
# gauge changing every frame, CG parts made and deleted, sound channels played, and parts
# messages never read) and the text game (written by bench_text_soak_game: a text part's and a
# button's text changing every frame and about 50 parts a second made and deleted). Once a minute
# it prints, for each game, the process's resident memory (VmRSS), the anonymous part of it
# (RssAnon: the heap and the driver's buffers, without the mapped libraries), its CPU time and
# the frames run so far; at the end, from minute 3 on (the caches are full by then), the least
# and most of both and their trend (the least-squares slope, which a driver's sawtooth does not
# tilt as a difference of two samples would). Games whose parts change every frame should stay
# flat after their first minutes: a trend within ±512 KiB a minute.
# Usage: bench/soak_text_changes.sh <build folder> [minutes (default 30)] [text game options...]
#   text game options: unpaced unique large madetext 3d sound (see bench/bench_text_soak_game.cpp)
# Build first: cmake --build <build folder> --target omrelrun bench_text_soak_game \
#   bench_parts_soak_game
set -euo pipefail
[ $# -ge 1 ] || {
  echo "usage: bench/soak_text_changes.sh <build folder> [minutes] [text game options...]" >&2
  exit 2
}
build=$(cd "$1" && pwd)
minutes=${2:-30}
shift $(($# >= 2 ? 2 : 1))
games=(parts text)
work=$(mktemp -d)
declare -A pid=()
cleanup() {
  for game in "${!pid[@]}"; do
    if kill "${pid[$game]}" 2>/dev/null; then wait "${pid[$game]}" 2>/dev/null || true; fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
"$build/bench/bench_parts_soak_game" "$work/parts/game"
"$build/bench/bench_text_soak_game" "$work/text/game" "$@"
for game in "${games[@]}"; do
  mkdir -p "$work/$game/home" "$work/$game/runtime"
  chmod 700 "$work/$game/runtime"
  (
    cd "$work/$game/game"
    export HOME=$work/$game/home XDG_CONFIG_HOME=$work/$game/home/.config
    export XDG_DATA_HOME=$work/$game/home/.local/share XDG_RUNTIME_DIR=$work/$game/runtime
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OMRELRUN_HEADLESS=1
    exec "$build/src/app/omrelrun" >/dev/null 2>"$work/$game/stderr.txt"
  ) &
  pid[$game]=$!
done
field() { sed -n "s/^$2:[[:space:]]*\\([0-9]*\\) kB/\\1/p" "/proc/${pid[$1]}/status" 2>/dev/null; }
cpu() { awk '{ print $14 + $15 }' "/proc/${pid[$1]}/stat" 2>/dev/null; }
rounds() { grep -c round "$work/$1/stderr.txt" || true; }
ticks=$(getconf CLK_TCK)
echo "text game options: ${*:-none}"
printf 'minute'
for game in "${games[@]}"; do printf '  %-5s VmRSS(KiB)  RssAnon(KiB)  CPU(s)   frames' "$game"; done
echo
from=$((minutes < 4 ? 1 : 3))
for ((m = 1; m <= minutes; ++m)); do
  sleep 60
  printf '%6d' "$m"
  for game in "${games[@]}"; do
    rss=$(field "$game" VmRSS)
    anon=$(field "$game" RssAnon)
    [ -n "$rss" ] || {
      echo
      echo "the $game game ended early:" >&2
      cat "$work/$game/stderr.txt" >&2
      exit 1
    }
    printf '  %-5s %10d  %12d  %6d  %7d' "" "$rss" "$anon" $(($(cpu "$game") / ticks)) \
      $(($(rounds "$game") * 100))
    if [ "$m" -ge "$from" ]; then echo "$m $rss $anon" >>"$work/$game/samples.txt"; fi
  done
  echo
done
if [ "$minutes" -gt "$from" ]; then
  for game in "${games[@]}"; do
    awk -v from="$from" -v game="$game" '
    { n++; x += $1; xx += $1 * $1
      for (i = 2; i <= 3; ++i) {
        y[i] += $i; xy[i] += $1 * $i
        if (n == 1 || $i < lo[i]) lo[i] = $i
        if (n == 1 || $i > hi[i]) hi[i] = $i
      } }
    END {
      split("VmRSS RssAnon", name)
      for (i = 2; i <= 3; ++i) {
        trend = (n * xy[i] - x * y[i]) / (n * xx - x * x)
        printf "%s game from minute %d: %s %d..%d KiB, trend %+.0f KiB/min (%s)\n", game, from,
          name[i - 1], lo[i], hi[i], trend, ((trend >= -512 && trend <= 512) ? "flat" : "not flat")
      }
    }' "$work/$game/samples.txt"
  done
fi
