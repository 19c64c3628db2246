#!/usr/bin/env bash
# Runs every benchmark of a build directory and prints its figures. Run it inside the test
# desktop (make bench does). Benchmarks are executables named bench_* in BUILD_DIR/bench and
# scripts in bench/*.sh, which get the build directory as their argument.
set -uo pipefail
build=$(cd "${1:?usage: run-benchmarks.sh BUILD_DIR}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
for b in "$build"/bench/bench_*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" || status=1
done
for s in "$root"/bench/*.sh; do
    [ -f "$s" ] || continue
    echo "== $(basename "$s")"
    bash "$s" "$build" || status=1
done
exit $status
