#!/usr/bin/env bash
# The built program driven from outside for SOAK_MINUTES, as a user drives it: xdotool types the
# seven Ctrl+Alt hot keys (held, then released), Ctrl+P, Ctrl+C, F5 and Ctrl+K into the window,
# and Return or Escape into whatever box is open, over a list of short MP3 and MP2 files, an
# empty file and a junk file. Every minute it reads the program's memory by mapping from
# /proc/PID/smaps: the heap, the X server's shared image memory (memfd:xorg, MIT-SHM), other
# anonymous memory, files.
#
# Fails when the program ends or stops answering (a call on its media-controls bus name gets no
# reply, or a box does not go when answered), or when its resident memory at a minute's reading
# is SOAK_LIMIT_KB (2048) or more above the reading after the first minute. A reading counts
# the boxes open at the moment: each holds its window's image while it shows.
#
# Usage (inside the test desktop): soak_real_binary.sh PROGRAM
# Environment: SOAK_MINUTES (30), SOAK_SEED (replays the choices of a run that printed it; the
# desktop's timing may still differ), SOAK_LIMIT_KB (2048).
# Run it with `make soak-real`.
set -uo pipefail

program=${1:?usage: soak_real_binary.sh PROGRAM}
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
here=$(cd "$(dirname "$0")" && pwd)
minutes=${SOAK_MINUTES:-30}
limit_kb=${SOAK_LIMIT_KB:-2048}
seed=${SOAK_SEED:-$(((RANDOM << 15 | RANDOM) % 1000000000))}
RANDOM=$seed

say() { printf 'soak-real: %s\n' "$*"; }
fail() {
    say "FAILED: $*"
    say "the last commands before it:"
    printf 'soak-real:   %s\n' "${recent[@]}"
    exit 1
}

[ -n "${SONAVEK_TEST_DESKTOP:-}" ] || {
    say "run it in the test desktop: scripts/with-test-desktop.sh $0 PROGRAM (make soak-real)"
    exit 2
}
[ -x "$program" ] || { say "no program at $program"; exit 2; }
say "seed $seed, $minutes min (replay with SOAK_SEED=$seed)"

work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

"$here/../support/make-audio-fixtures.sh" "$work/audio" >/dev/null || { say "FAILED: no fixtures"; exit 1; }
cp "$work/audio/notes.txt" "$work/audio/junk.mp3"
files=(cbr-440.mp3 layer2-990.mp2 empty.mp3 rate-48k-550.mp3 junk.mp3 mono-22k-880.mp3 vbr-660.mp3)

pactl set-sink-volume speakers 100% >/dev/null 2>&1
pactl set-sink-mute speakers 0 >/dev/null 2>&1

# The file dialog opens in the program's working folder: the files' folder.
(cd "$work/audio" && exec "$program") >"$work/program.log" 2>&1 &
pid=$!

recent=()
remember() {
    [ -z "${SOAK_VERBOSE:-}" ] || say "$(date +%T) $*"
    recent+=("$*")
    [ ${#recent[@]} -le 12 ] || recent=("${recent[@]:1}")
}

alive() { kill -0 "$pid" 2>/dev/null; }

# The program answers: its user-interface thread replies on the session bus.
answers() {
    dbus-send --session --print-reply --reply-timeout=20000 --dest=org.mpris.MediaPlayer2.sonavek \
        /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties.Get \
        string:org.mpris.MediaPlayer2.Player string:PlaybackStatus >/dev/null 2>&1
}

# Polls a condition every 50 ms until it holds or SECONDS pass.
wait_until() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        alive || return 1
        sleep 0.05
    done
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
hidden() { ! viewable "$1"; }

# The program's shown boxes: its viewable dialog windows (message boxes, file dialogs).
boxes() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo "$w"
    done
}
# The box on top: the newest.
top_box() { boxes | sort -n | tail -n1; }
no_box() { [ -z "$(boxes)" ]; }
box_other_than() {
    local w
    for w in $(boxes); do
        case " $1 " in *" $w "*) ;; *) echo "$w"; return 0 ;; esac
    done
    return 1
}
has_new_box() { box_other_than "$1" >/dev/null; }

main_window=
find_main_window() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_NORMAL; then
            main_window=$w
            return 0
        fi
    done
    return 1
}

focus() { xdotool windowfocus --sync "$1" >/dev/null 2>&1; }

# Keys typed into the focused window, pressed and released.
type_keys() { xdotool key --clearmodifiers "$@" >/dev/null 2>&1; }

# A hot key as a hand types it: Ctrl and Alt down, the key held a moment, then all released.
hot_key() {
    local hold_ms=$((20 + RANDOM % 200))
    xdotool keydown ctrl+alt keydown "$1" sleep "0.$(printf '%03d' "$hold_ms")" keyup "$1" \
        keyup ctrl+alt >/dev/null 2>&1
}

# Answers a box with KEY and waits until it goes.
answer_box() {
    local box=$1 key=$2
    remember "$key on box $box"
    focus "$box"
    type_keys "$key"
    wait_until 30 hidden "$box" || {
        alive || fail "the program ended"
        fail "the box $box did not go after $key"
    }
}

wait_until 60 find_main_window || fail "no main window within 60 s: $(cat "$work/program.log")"
say "program $pid, main window $main_window"
# Boxes at start-up (a hot key taken, no tray) are answered first.
while box=$(top_box) && [ -n "$box" ]; do answer_box "$box" Return; done

# The list: Add in the file dialog, every file typed by name. A list never loaded from a file
# always asks before it closes, so Ctrl+Alt+X brings the question instead of ending the program.
focus "$main_window"
type_keys ctrl+a
wait_until 30 has_new_box "" || fail "the Add dialog did not open"
dialog=$(top_box)
focus "$dialog"
names=$(printf '"%s" ' "${files[@]}")
xdotool type --delay 5 "$names" >/dev/null 2>&1
type_keys Return
wait_until 30 hidden "$dialog" || fail "the Add dialog did not take the files"
say "list: ${files[*]}"

# Memory by mapping, in kB of resident memory: total heap xshm anon file, and the X shared
# image segments' count.
memory() {
    awk '
        /^[0-9a-f]+-[0-9a-f]+ / {
            name = $6
            for (i = 7; i <= NF; i++) name = name " " $i
            if (name == "[heap]") kind = "heap"
            else if (name ~ /memfd:xorg|^\/SYSV/) { kind = "xshm"; segments++ }
            else if (name ~ /memfd:pulseaudio|^\/dev\/shm/) kind = "sound"
            else if (name == "" || name ~ /^\[anon/) kind = "anon"
            else if (name ~ /^\[/) kind = "other"
            else kind = "file"
            next
        }
        /^Rss:/ { rss[kind] += $2; total += $2 }
        END { printf "%d %d %d %d %d %d %d\n", total, rss["heap"], rss["xshm"], rss["anon"], rss["file"], segments, rss["sound"] }
    ' "/proc/$pid/smaps"
}

mb() { awk -v kb="$1" 'BEGIN { printf "%.2f MB", kb / 1024 }'; }
report() {
    local m=$1 t h x a f s p
    read -r t h x a f s p <<<"$2"
    say "minute $m: total $(mb "$t"), heap $(mb "$h"), X shared images $(mb "$x") in $s segments, sound server's shared memory $(mb "$p"), other anon $(mb "$a"), files $(mb "$f"); $commands commands"
}

# The commands, each as likely as the others, chosen with the seed's generator: a hot key,
# pressed one to three times in a row as a hand does; a key of the window's, typed into the
# window when it shows, else into the box on top; Return or Escape on the box on top. The
# closing question is answered with Escape (Cancel), and asked only while it is not open.
exit_questions=
one_command() {
    local choices=(p s m KP_Add KP_Subtract r x ctrl+p ctrl+c F5 ctrl+k Return Escape)
    local command=${choices[RANDOM % ${#choices[@]}]}
    local box
    box=$(top_box)
    case $command in
    ctrl+* | F5)
        if [ -n "$box" ]; then
            remember "$command on box $box"
            focus "$box"
            type_keys "$command"
        elif viewable "$main_window"; then
            remember "$command in the window"
            focus "$main_window"
            type_keys "$command"
            case $command in
            F5) wait_until 30 hidden "$main_window" || fail "F5 did not hide the window" ;;
            ctrl+k) wait_until 30 has_new_box "" || fail "Ctrl+K showed no box" ;;
            esac
        fi
        ;;
    Return | Escape)
        if [ -n "$box" ]; then
            case " $exit_questions " in *" $box "*) command=Escape ;; esac
            answer_box "$box" "$command"
        fi
        ;;
    x)
        local question
        for question in $exit_questions; do
            viewable "$question" && return
        done
        local before
        before=$(boxes | tr '\n' ' ')
        remember "Ctrl+Alt+x"
        hot_key x
        wait_until 30 has_new_box "$before" || fail "Ctrl+Alt+X asked nothing"
        exit_questions="$(box_other_than "$before")"
        ;;
    *)
        local times=$((1 + RANDOM % 3)) i
        remember "Ctrl+Alt+$command x$times"
        for ((i = 0; i < times; i++)); do hot_key "$command"; done
        if [ "$command" = r ] && [ -z "$box" ]; then
            wait_until 30 viewable "$main_window" || fail "Ctrl+Alt+R did not bring the window back"
        fi
        ;;
    esac
}

commands=0
start=$SECONDS
next_sample=$((start + 60))
minute=0
first=
last=
while :; do
    alive || fail "the program ended"
    if [ $SECONDS -ge $next_sample ]; then
        answers || fail "the program does not answer on the session bus"
        minute=$((minute + 1))
        last=$(memory)
        [ -n "$first" ] || first=$last
        report "$minute" "$last"
        # What shows at the moment counts: a box left open holds its image as long as it shows.
        if [ $(($(cut -d' ' -f1 <<<"$last") - $(cut -d' ' -f1 <<<"$first"))) -ge "$limit_kb" ]; then
            break
        fi
        next_sample=$((next_sample + 60))
        [ $minute -lt "$minutes" ] || break
    fi
    one_command
    commands=$((commands + 1))
done

read -r t0 h0 x0 a0 f0 _ p0 <<<"$first"
read -r t1 h1 x1 a1 f1 _ p1 <<<"$last"
growth=$((t1 - t0))
say "growth since the first minute: total $(mb $growth), heap $(mb $((h1 - h0))), X shared images $(mb $((x1 - x0))), sound server's shared memory $(mb $((p1 - p0))), other anon $(mb $((a1 - a0))), files $(mb $((f1 - f0))) over $((minute - 1)) min"
if [ $growth -ge "$limit_kb" ]; then
    say "FAILED: grew by $(mb $growth), the limit is $(mb "$limit_kb")"
    exit 1
fi
say "passed: $commands commands"
