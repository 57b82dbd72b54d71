#!/usr/bin/env bash
# Checks what the compiler does not: formatting (clang-format, the repository's .clang-format)
# and the include layers (an area includes only itself and the areas below it; SDL and GL
# headers only inside src/platform/host/). Exits non-zero on the first kind of failure found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

status=0

# Area ranks: an area may include areas of a lower rank, and itself. platform and iface sit at
# the bottom together (the contracts build on the base types); data and vm are siblings that do
# not include each other. The small engines (services) and the input engine sit beside the tools,
# just below app: only the composition root includes them, the other engines reach them through
# iface, and none of the three includes another.
declare -A rank=(
  [platform]=0 [iface]=0
  [data]=1 [vm]=1
  [graphics]=2 [sound]=2
  [movie]=3 [sprite]=3
  [parts]=4
  [adv]=5 [engine3d]=5
  [tools]=6 [services]=6 [input]=6
  [app]=7
)

# One pass over every include line (file:line:text); a loop per line took a minute.
ranks=$(for area in "${!rank[@]}"; do printf '%s=%s ' "$area" "${rank[$area]}"; done)
layer_errors=$(
  git ls-files -co --exclude-standard 'src/*.h' 'src/*.cpp' | {
    files=$(cat)
    for file in $files; do
      area=${file#src/}
      area=${area%%/*}
      [ -n "${rank[$area]:-}" ] || echo "$file: unknown area '$area'"
    done
    printf '%s\n' $files | xargs -r grep -nHE '^[[:space:]]*#[[:space:]]*include' |
      awk -v ranks="$ranks" '
        BEGIN { n = split(ranks, pairs, " "); for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] } }
        {
          file = $0; sub(/:.*/, "", file)
          rest = substr($0, length(file) + 2); number = rest; sub(/:.*/, "", number)
          text = substr(rest, length(number) + 2)
          area = file; sub(/^src\//, "", area); sub(/\/.*/, "", area)
          if (!(area in rank)) next
          if (text ~ /<(SDL|SDL2|GL|EGL|GLES[0-9]*|KHR)[\/.]/ || text ~ /"SDL/)
            if (file !~ /^src\/platform\/host\//)
              print file ":" number ": SDL or GL header outside src/platform/host/: " text
          if (match(text, /"[a-z0-9_]+\//)) {
            target = substr(text, RSTART + 1, RLENGTH - 2)
            if (!(target in rank) || target == area) next
            if (rank[target] + 0 >= rank[area] + 0 && !(rank[target] == 0 && rank[area] == 0))
              print file ":" number ": area '\''" area "'\'' includes '\''" target "'\'' (same or higher layer): " text
          }
        }'
  }
)
if [ -n "$layer_errors" ]; then
  echo "$layer_errors"
  echo "check: include layers broken" >&2
  status=1
fi

if command -v clang-format >/dev/null; then
  # Many files a process: clang-format names each file it would change in its error lines.
  unformatted=$(git ls-files -co --exclude-standard '*.h' '*.cpp' |
    { xargs -r -P "$(nproc)" -n 64 clang-format --dry-run -Werror 2>&1 || true; } |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u)
  if [ -n "$unformatted" ]; then
    echo "$unformatted" | sed 's/$/: not formatted (run clang-format -i)/'
    echo "check: formatting" >&2
    status=1
  fi
else
  echo "check: clang-format is not installed" >&2
  status=1
fi

[ $status -eq 0 ] && echo "check: formatting and include layers clean"
exit $status
