#!/usr/bin/env bash
# Records what the test desktop's null sink "speakers" plays while a command runs: for a
# Windows test under wine, which cannot start the Linux side's recorder itself. The recording
# (raw, signed 16-bit little-endian, 44.1 kHz mono, as parec delivers it every 10 ms) grows in
# a file whose Windows path the command finds in SONAVEK_SINK_RECORDING.
#
# Usage: record-sink-while.sh COMMAND [ARGS...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

work=$(mktemp -d /tmp/sonavek-sink.XXXXXX)
recorder=
cleanup() {
    local rc=$?
    [ -n "$recorder" ] && kill "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null
    rm -rf "$work"
    exit "$rc"
}
trap cleanup EXIT INT TERM

# Other tests change the sink's volume.
pactl set-sink-volume speakers 100%
pactl set-sink-mute speakers 0
raw="$work/speakers.raw"
parec --device=speakers.monitor --format=s16le --rate=44100 --channels=1 --raw \
    --latency-msec=10 >"$raw" &
recorder=$!
# A monitor delivers silence too: once bytes come, the recording runs.
for _ in $(seq 100); do
    [ -s "$raw" ] && break
    kill -0 "$recorder" 2>/dev/null || { echo "parec stopped" >&2; exit 1; }
    sleep 0.1
done
[ -s "$raw" ] || { echo "parec recorded nothing from speakers.monitor" >&2; exit 1; }

SONAVEK_SINK_RECORDING=$(winepath -w "$raw")
export SONAVEK_SINK_RECORDING
set +e
"$@"
rc=$?
set -e
exit $rc
