#!/usr/bin/env bash
# Idle costs nothing: how often the real program wakes up while it has nothing to do. For
# 10 s in each idle state (stopped or paused, shown or hidden in the tray) it counts the
# context switches of all its threads (/proc/<pid>/task/*/status); timers and polling would
# show up here as a steady count. Goal: none. Prints the count per state and, for any state
# that woke, per thread.
# Run inside the test desktop (make bench does); $1 is the build directory.
set -euo pipefail
build=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${IDLE_SECONDS:-10}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

"$root/tests/support/make-audio-fixtures.sh" "$work/music" >/dev/null

# Context switches of each thread, as "tid name count" lines.
switches() {
    for task in /proc/"$pid"/task/*; do
        [ -r "$task/status" ] || continue
        awk -v tid="${task##*/}" '
            /^Name:/ { name = $2 }
            /^voluntary_ctxt_switches/ { n += $2 }
            END { print tid, name, n }' "$task/status"
    done
}

# Waits until the window named $1 has the keyboard focus (at most 30 s).
wait_focus() {
    for _ in $(seq 300); do
        [ "$(xdotool getwindowfocus getwindowname 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    echo "idle_wakeups: '$1' never had the focus" >&2
    return 1
}

# Waits until the main window is shown (1) or hidden (0).
wait_shown() {
    for _ in $(seq 300); do
        if xwininfo -id "$main_window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
            [ "$1" = 1 ] && return 0
        else
            [ "$1" = 0 ] && return 0
        fi
        sleep 0.1
    done
    echo "idle_wakeups: the main window did not become $([ "$1" = 1 ] && echo shown || echo hidden)" >&2
    return 1
}

# The test desktop has no window manager: when a dialog closes, or the window comes back
# from the tray, nobody gives it the focus, so this does what a user's click would.
focus_main() {
    xdotool windowfocus "$main_window"
    wait_focus 'Brumo Sonavek'
}

# The program's stream on the sound server: none, corked (held still) or running.
stream_state() {
    pactl list sink-inputs 2>/dev/null | awk '
        /^Sink Input/ { n++ }
        /Corked: yes/ { corked++ }
        END { if (!n) print "none"; else if (corked == n) print "corked"; else print "running" }'
}

measure() {
    local state=$1 before after
    sleep 1 # what the last step set going (a repaint, the tray) has settled
    before=$(switches)
    sleep "$seconds"
    after=$(switches)
    local woke
    woke=$(join <(sort <<<"$before") <(sort <<<"$after") |
        awk '{ d = $5 - $3; if (d > 0) printf "    %s (%s): %d\n", $2, $1, d }')
    local sum
    sum=$(awk -F': ' '{ s += $2 } END { print s + 0 }' <<<"$woke")
    printf 'idle %-38s %4d context switches in %d s (goal: 0); sound stream: %s\n' "$state:" \
        "$sum" "$seconds" "$(stream_state)"
    [ -n "$woke" ] && echo "$woke"
    return 0
}

"$build/sonavek" >"$work/log" 2>&1 &
pid=$!
wait_focus 'Brumo Sonavek'
main_window=$(xdotool getwindowfocus)
measure 'stopped, window shown'

xdotool key --clearmodifiers F5
wait_shown 0
measure 'stopped, hidden in the tray'

# Back, and a list to play: Ctrl+A opens the dialog; the folder, then the name.
xdotool keydown ctrl+alt r keyup r keyup ctrl+alt
wait_shown 1
focus_main
xdotool key --clearmodifiers ctrl+a
wait_focus 'Select the Files to Add...'
xdotool type --delay 2 "$work/music/"
xdotool key Return
sleep 0.5
xdotool type --delay 2 '"steady-600.mp3"'
xdotool key Return
sleep 1
focus_main

# Play hides the window; pause at once, while the file has seconds to go.
xdotool key --clearmodifiers ctrl+p
wait_shown 0
xdotool keydown ctrl+alt p keyup p keyup ctrl+alt
measure 'paused, hidden in the tray'

xdotool keydown ctrl+alt r keyup r keyup ctrl+alt
wait_shown 1
measure 'paused, window shown'

xdotool keydown ctrl+alt s keyup s keyup ctrl+alt
measure 'stopped after playing, window shown'

focus_main
xdotool key --clearmodifiers F5
wait_shown 0
measure 'stopped after playing, hidden'

# With the sound server gone, the mixer waits for it to come back.
"$root/scripts/test-sound-server.sh" stop >/dev/null
measure 'stopped, hidden, no sound server'
"$root/scripts/test-sound-server.sh" start >/dev/null
