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
if [ ${#suites[@]} -gt 0 ]; then
  for suite in "${suites[@]}"; do
    if ! ctest --test-dir "$build" -N -L "^$suite\$" | grep -q '^Total Tests: [1-9]'; then
      echo "test.sh: no test carries the label $suite" >&2
      exit 1
    fi
  done
  ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" \
    -L "^($(IFS='|'; echo "${suites[*]}"))\$"
  exit
fi
# The few tests that need a real X11 window run on a virtual X server, first, so that the
# summary of the whole suite comes last.
SDL_VIDEODRIVER=x11 OMRELRUN_HEADLESS=0 xvfb-run -a -s "-screen 0 1920x1080x24" \
  ctest --test-dir "$build" --output-on-failure --no-tests=error -L x11
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" -LE x11
