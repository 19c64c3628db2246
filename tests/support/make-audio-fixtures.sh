#!/usr/bin/env bash
# Makes the audio files the player's tests and benchmarks play, with real encoders
# (sox, lame, twolame). Each tone has its own frequency and length, so a recording of the
# test desktop's sink shows which file played and for how long.
#
# Usage: make-audio-fixtures.sh [--long] OUTDIR
#   --long  also make long-128k.mp3, a 60 s 128 kbps tone (for benchmarks)
#
# The same files every run (no dither). Files (frequency in Hz, length in seconds; all tones
# at half scale):
#   cbr-440.mp3         440, 1.0   CBR 128 kbps, 44.1 kHz stereo
#   vbr-660.mp3         660, 0.8   VBR, 44.1 kHz stereo
#   mono-22k-880.mp3    880, 0.6   mono, 22.05 kHz
#   rate-48k-550.mp3    550, 0.7   48 kHz stereo
#   layer2-990.mp2      990, 0.9   MPEG-1 Layer II, 44.1 kHz stereo
#   big-tag-770.mp3     770, 0.5   behind a 200 kB ID3v2 tag
#   corrupt-1100.mp3    1100, 1.5  4 kB of garbage in the middle
#   truncated-1320.mp3  1320, 2.0  cut off after about half of its bytes
#   empty.mp3           zero bytes
#   notes.txt           plain text
#   halves-1.mp3/-2.mp3 one 2.0 s tone of 500 Hz split at frame 44223 (mid-cycle),
#   halves-1.mp2/-2.mp2 each half encoded on its own (LAME tags carry delay and padding)
#   halves.wav          the unsplit 2.0 s tone, for comparison
#   steady-600.mp3      600, 8.0   CBR 128 kbps: long enough to act on while it plays, even
#                                  on a loaded machine
#   format-change.mp3   880, 0.08  22.05 kHz mono, then in the same file 440, 0.3 44.1 kHz
#                                  stereo (no LAME tags, which would give one length for both)
set -euo pipefail

long=0
if [ "${1:-}" = "--long" ]; then
    long=1
    shift
fi
out=${1:?usage: make-audio-fixtures.sh [--long] OUTDIR}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# tone FILE.wav RATE CHANNELS FREQUENCY SECONDS
tone() {
    sox -D -n -r "$2" -c "$3" -b 16 "$work/$1" synth "$5" sine "$4" vol 0.5
}

mp3() { lame --quiet "$@"; }

tone cbr.wav 44100 2 440 1.0
mp3 -b 128 "$work/cbr.wav" "$out/cbr-440.mp3"

tone vbr.wav 44100 2 660 0.8
mp3 -V 4 "$work/vbr.wav" "$out/vbr-660.mp3"

tone mono.wav 22050 1 880 0.6
mp3 -m m -b 64 "$work/mono.wav" "$out/mono-22k-880.mp3"

tone r48.wav 48000 2 550 0.7
mp3 -b 128 "$work/r48.wav" "$out/rate-48k-550.mp3"

tone layer2.wav 44100 2 990 0.9
twolame --quiet -b 192 "$work/layer2.wav" "$out/layer2-990.mp2"

# An ID3v2.3 tag of 200 kB (204800 = 0x0c 0x40 0x00 in 7-bit groups), all of it padding, as
# large pictures make it.
tone tag.wav 44100 2 770 0.5
mp3 -b 128 "$work/tag.wav" "$work/tag.mp3"
{
    printf 'ID3\003\000\000\000\014\100\000'
    head -c 204800 /dev/zero
    cat "$work/tag.mp3"
} >"$out/big-tag-770.mp3"

tone corrupt.wav 44100 2 1100 1.5
mp3 -b 128 "$work/corrupt.wav" "$out/corrupt-1100.mp3"
size=$(stat -c %s "$out/corrupt-1100.mp3")
# Fixed pseudo-random bytes, so every run breaks the file the same way. No 0xff byte, so no
# frame header can start inside the garbage: the decoder resyncs after it.
LC_ALL=C awk 'BEGIN { srand(7); for (i = 0; i < 4096; i++) printf "%c", int(rand() * 255) }' \
    >"$work/garbage"
dd if="$work/garbage" of="$out/corrupt-1100.mp3" bs=1 seek=$((size / 2)) conv=notrunc \
    status=none

tone truncated.wav 44100 2 1320 2.0
mp3 -b 128 "$work/truncated.wav" "$work/whole.mp3"
head -c $(($(stat -c %s "$work/whole.mp3") * 55 / 100)) "$work/whole.mp3" \
    >"$out/truncated-1320.mp3"

: >"$out/empty.mp3"
printf 'Not audio at all.\nJust a few lines of text.\n' >"$out/notes.txt"

# The split falls mid-cycle, so a gap or a jump at the junction cannot hide in a zero crossing.
tone halves.wav 44100 2 500 2.0
cp "$work/halves.wav" "$out/halves.wav"
sox -D "$work/halves.wav" "$work/half-1.wav" trim 0 44223s
sox -D "$work/halves.wav" "$work/half-2.wav" trim 44223s
mp3 -b 128 "$work/half-1.wav" "$out/halves-1.mp3"
mp3 -b 128 "$work/half-2.wav" "$out/halves-2.mp3"
twolame --quiet -b 192 "$work/half-1.wav" "$out/halves-1.mp2"
twolame --quiet -b 192 "$work/half-2.wav" "$out/halves-2.mp2"

tone steady.wav 44100 2 600 8.0
mp3 -b 128 "$work/steady.wav" "$out/steady-600.mp3"

tone change-1.wav 22050 1 880 0.08
mp3 -t -m m -b 64 "$work/change-1.wav" "$work/change-1.mp3"
tone change-2.wav 44100 2 440 0.3
mp3 -t -b 128 "$work/change-2.wav" "$work/change-2.mp3"
cat "$work/change-1.mp3" "$work/change-2.mp3" >"$out/format-change.mp3"

if [ "$long" = 1 ]; then
    tone long.wav 44100 2 440 60
    mp3 -b 128 "$work/long.wav" "$out/long-128k.mp3"
fi
