#!/usr/bin/env bash
# Runs one Windows program under wine (its 64-bit side for a 64-bit program) and exits with its exit code: the emulator CTest puts
# before each test of the Windows build. Run inside with-wine.sh, which gives the prefix, a
# warm wine server and WINEPATH.
# Under wine QtTest's plain-text log goes to the Windows debugger channel whenever standard
# output is not a console; asked for TAP on standard output, it writes there as usual.
set -uo pipefail
program=${1:?usage: wine-run.sh PROGRAM [ARGS...]}
shift
args=("$@")
case "$(basename "$program")" in
test_*.exe)
    has_output=0
    for a in "${args[@]}"; do [ "$a" = -o ] && has_output=1; done
    [ "$has_output" = 1 ] || args+=(-o -,tap)
    ;;
esac
wine "$program" "${args[@]}"
