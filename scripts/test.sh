#!/usr/bin/env bash
# Installs what the runtime needs, builds everything and runs every test, headless.
# Usage: bash scripts/test.sh [suite...] — with suite names (test executables such as
# omr_vm_tests; not the x11 one) only those suites are built and run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OMR_BUILD_DIR:-$root/build}
suites=("$@")
bash "$root/scripts/install-deps.sh"
if [ ${#suites[@]} -gt 0 ]; then
  bash "$root/scripts/build.sh" --target "${suites[@]}"
else
  bash "$root/scripts/build.sh"
fi
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
# install-deps.sh has put in the fonts and the GL drivers: a test that finds one missing fails,
# naming it, where run by hand it would skip (tests/support/required_deps.h).
export OMR_TEST_DEPS_REQUIRED=1
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OMRELRUN_HEADLESS=1 XDG_RUNTIME_DIR=$runtime
# The runtime's own processes started by the tests skip LeakSanitizer's record of loaded
# libraries' thread-local blocks as the test processes do (tests/support/leak_check.cpp says why).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:intercept_tls_get_addr=0} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
# A failed test fails the run: nothing is retried. A suite or label that selects no test fails
# it too (ctest passes an empty selection), so a suite cannot drop out unseen.
require_tests() {  # <what> <ctest selection...>
  local what=$1 listed
  shift
  listed=$(ctest --test-dir "$build" -N "$@")
  if ! grep -q '^Total Tests: [1-9]' <<<"$listed"; then
    echo "test.sh: no test $what" >&2
    exit 1
  fi
}
if [ ${#suites[@]} -gt 0 ]; then
  for suite in "${suites[@]}"; do
    require_tests "carries the label $suite" -L "^$suite\$"
  done
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" \
    -L "^($(IFS='|'; echo "${suites[*]}"))\$"
  exit
fi
# The suites of the headless run below. Each must select tests there, and the build may register
# no suite that is not named here, so that none drops out of the run unseen.
headless_suites=(omr_platform_tests omr_data_tests omr_vm_tests omr_graphics_tests omr_sound_tests
  omr_movie_tests omr_sprite_tests omr_parts_tests omr_engine3d_tests omr_adv_tests omr_tools_tests
  omr_app_tests omr_run_end_tests)
for suite in "${headless_suites[@]}"; do
  require_tests "of the suite $suite runs without the label x11" -L "^$suite\$" -LE x11
done
require_tests "carries the label x11" -L x11
while read -r label; do
  [ "$label" = x11 ] && continue
  case " ${headless_suites[*]} " in
    *" $label "*) ;;
    *)
      echo "test.sh: the suite $label is not among the suites scripts/test.sh runs" >&2
      exit 1
      ;;
  esac
done < <(ctest --test-dir "$build" --print-labels | sed -n 's/^  *//p')
# The few tests that need a real X11 window run on a virtual X server, first, so that the
# summary of the whole suite comes last. The server never resets: by default it does so each time
# its last client leaves, between two tests, and refuses the next test's connection meanwhile.
SDL_VIDEODRIVER=x11 OMRELRUN_HEADLESS=0 xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -L x11
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" -LE x11
