#!/usr/bin/env bash
# Runs each libFuzzer target of a fuzzing build for a set time and prints how many inputs each
# tried. Any input that crashes a target, breaks one of its properties or hangs it is kept
# under BUILD_DIR/fuzz-findings/<target>/ and makes this script fail.
#
# Usage: run-fuzzers.sh BUILD_DIR [TARGET...]   (default: every target)
#   FUZZ_SECONDS  how long each target runs (default 600)
#   FUZZ_JOBS     how many run at once (default 2), each at a low priority
# Seeds: tests/fuzz/corpus/<target>, and for the player short audio files made here. What a
# target learns is kept in BUILD_DIR/fuzz-corpus/<target> for the next run.
set -euo pipefail
build=$(cd "${1:?usage: run-fuzzers.sh BUILD_DIR [TARGET...]}" && pwd)
shift
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-600}
jobs=${FUZZ_JOBS:-2}
targets=("$@")
[ ${#targets[@]} -gt 0 ] ||
    targets=(fuzz_play_list_file fuzz_path_parts fuzz_key_release_filter fuzz_player)

# The player's seeds: a few short files of each kind it plays, one that changes its format
# part-way, and one behind a tag.
make_player_seeds() {
    local out=$1 work
    work=$(mktemp -d)
    sox -D -n -r 44100 -c 2 -b 16 "$work/st.wav" synth 0.08 sine 440 vol 0.5
    sox -D -n -r 22050 -c 1 -b 16 "$work/mono.wav" synth 0.08 sine 880 vol 0.5
    sox -D -n -r 48000 -c 2 -b 16 "$work/r48.wav" synth 0.05 sine 550 vol 0.5
    lame --quiet -b 128 "$work/st.wav" "$out/stereo-44k.mp3"
    lame --quiet -V 6 "$work/st.wav" "$out/vbr-44k.mp3"
    lame --quiet -m m -b 8 "$work/mono.wav" "$out/mono-22k.mp3"
    lame --quiet -b 64 "$work/r48.wav" "$out/stereo-48k.mp3"
    twolame --quiet -b 192 "$work/st.wav" "$out/layer2.mp2"
    cat "$out/mono-22k.mp3" "$out/stereo-44k.mp3" >"$out/format-change.mp3"
    lame --quiet -b 32 --tt title --ta artist --add-id3v2 "$work/mono.wav" "$out/tagged.mp3"
    rm -rf "$work"
}

run_one() {
    local target=$1 exe="$build/tests/fuzz/$1"
    local corpus="$build/fuzz-corpus/$target" findings="$build/fuzz-findings/$target/"
    local seeds="$build/fuzz-seeds/$target"
    mkdir -p "$corpus" "$findings" "$seeds" "$build/fuzz-logs"
    [ -d "$root/tests/fuzz/corpus/$target" ] && cp -n "$root/tests/fuzz/corpus/$target"/* "$seeds"/
    [ "$target" = fuzz_player ] && make_player_seeds "$seeds"
    # -timeout: an input that takes this long hangs the target, and counts as a finding.
    nice -n 10 "$exe" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
        -artifact_prefix="$findings" "$corpus" "$seeds" >"$build/fuzz-logs/$target.log" 2>&1
}

status=0
pids=()
names=()
for target in "${targets[@]}"; do
    [ -x "$build/tests/fuzz/$target" ] || { echo "no such fuzz target: $target" >&2; exit 2; }
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    echo "fuzzing $target for $seconds s"
    run_one "$target" &
    pids+=($!)
    names+=("$target")
done
for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
        status=1
        echo "${names[$i]}: FOUND SOMETHING, see $build/fuzz-logs/${names[$i]}.log and" \
            "$build/fuzz-findings/${names[$i]}/" >&2
    fi
done

echo "== executions per target (libFuzzer's final line)"
for target in "${names[@]}"; do
    printf '%s: %s\n' "$target" \
        "$(grep -E '^#[0-9]+[[:space:]]+DONE' "$build/fuzz-logs/$target.log" | tail -n1 || echo 'no DONE line')"
done
exit $status
