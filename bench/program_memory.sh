#!/usr/bin/env bash
# Peak memory (RSS) of the whole program while it plays: the real program, started as a user
# starts it, a list of real files added through its file dialog, and Play pressed.
# Run inside the test desktop (make bench does); $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
target_mb=40
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$root/tests/support/make-audio-fixtures.sh" "$work/music" >/dev/null

"$build/sonavek" >"$work/log" 2>&1 &
pid=$!
sleep 2
# Add the files: Ctrl+A opens the dialog; type the folder, then the names.
xdotool key --clearmodifiers ctrl+a
sleep 1
xdotool type --delay 2 "$work/music/"
xdotool key Return
sleep 0.5
xdotool type --delay 2 '"cbr-440.mp3" "vbr-660.mp3" "layer2-990.mp2"'
xdotool key Return
sleep 1
xdotool key --clearmodifiers ctrl+p
sleep 1.5
peak_kb=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
now_kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
peak_mb=$(echo "scale=1; $peak_kb / 1024" | bc)
now_mb=$(echo "scale=1; $now_kb / 1024" | bc)
verdict=ok
[ "$(echo "$peak_mb > $target_mb" | bc)" = 1 ] && verdict="OVER TARGET"
echo "peak RSS of the whole program while playing: $peak_mb MB (now $now_mb MB; target <= $target_mb MB: $verdict)"
