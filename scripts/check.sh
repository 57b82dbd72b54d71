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
# not include each other.
declare -A rank=(
  [platform]=0 [iface]=0
  [data]=1 [vm]=1
  [graphics]=2 [sound]=2
  [movie]=3 [sprite]=3
  [parts]=4
  [adv]=5 [engine3d]=5
  [tools]=6
  [app]=7
)

layer_errors=$(
  git ls-files -co --exclude-standard 'src/*.h' 'src/*.cpp' | while read -r file; do
    area=${file#src/}
    area=${area%%/*}
    [ -n "${rank[$area]:-}" ] || { echo "$file: unknown area '$area'"; continue; }
    grep -nE '^[[:space:]]*#[[:space:]]*include' "$file" | while IFS= read -r line; do
      number=${line%%:*}
      text=${line#*:}
      if [[ $text =~ \<(SDL|SDL2|GL|EGL|GLES[0-9]*|KHR)[/.] ]] || [[ $text =~ \"SDL ]]; then
        case $file in
          src/platform/host/*) ;;
          *) echo "$file:$number: SDL or GL header outside src/platform/host/: $text" ;;
        esac
      fi
      if [[ $text =~ \"([a-z0-9_]+)/ ]]; then
        target=${BASH_REMATCH[1]}
        [ -n "${rank[$target]:-}" ] || continue
        [ "$target" = "$area" ] && continue
        if (( rank[$target] >= rank[$area] )) && ! (( rank[$target] == 0 && rank[$area] == 0 )); then
          echo "$file:$number: area '$area' includes '$target' (same or higher layer): $text"
        fi
      fi
    done
  done
)
if [ -n "$layer_errors" ]; then
  echo "$layer_errors"
  echo "check: include layers broken" >&2
  status=1
fi

if command -v clang-format >/dev/null; then
  unformatted=$(git ls-files -co --exclude-standard '*.h' '*.cpp' |
    xargs -r -P "$(nproc)" -n 16 sh -c 'for f; do clang-format --dry-run -Werror "$f" \
      >/dev/null 2>&1 || echo "$f"; done' sh | sort)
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
