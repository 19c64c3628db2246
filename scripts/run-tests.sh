#!/usr/bin/env bash
# Runs every test of a build directory inside a private test desktop.
# Usage: run-tests.sh BUILD_DIR [extra ctest arguments]
set -euo pipefail
build=${1:?usage: run-tests.sh BUILD_DIR [ctest args]}
shift
here=$(cd "$(dirname "$0")" && pwd)

# Sanitizer runs: leaks in the desktop's own libraries (fontconfig, the X client library)
# are not ours to fix; everything else stops the test.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# ThreadSanitizer runs: a test with any report fails (exit code 66); tsan.supp lists the
# reports about system libraries that are known to be false. QProcess starts its children
# with vfork(), whose child shares the parent's memory until it runs the program: the
# sanitizer then takes the parent for a forked child and would refuse it new threads.
export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$here/tsan.supp:second_deadlock_stack=1:die_after_fork=0}

exec "$here/with-test-desktop.sh" ctest --test-dir "$build" --output-on-failure \
    --no-tests=error -j 2 "$@"
