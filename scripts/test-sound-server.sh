#!/usr/bin/env bash
# Starts, stops or restarts the test desktop's sound server: a private server speaking the
# PulseAudio protocol whose default sink is a null sink named "speakers". It is PulseAudio, or
# with SONAVEK_SOUND_SERVER=pipewire PipeWire with WirePlumber and pipewire-pulse.
# with-test-desktop.sh starts and stops it; tests that need the server to go away and come back
# (a sound server restarted under a running program) call `restart` from inside the desktop,
# which brings it back as it first was.
#
# Usage: test-sound-server.sh start|stop|restart
# Needs the desktop's XDG_RUNTIME_DIR and SONAVEK_SOUND_SERVER (set by with-test-desktop.sh),
# and for PulseAudio its PULSE_RUNTIME_PATH.
set -euo pipefail

: "${XDG_RUNTIME_DIR:?run inside the test desktop}"
server=${SONAVEK_SOUND_SERVER:-pulseaudio}
pid_file="$XDG_RUNTIME_DIR/sound-server.pids"

# Wait until a condition holds, at most ~30 s (a loaded machine starts servers slowly).
wait_for() {
    for _ in $(seq 1 300); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "test sound server: timed out waiting for: $*" >&2
    return 1
}

not() { ! "$@"; }

# Gone, or ended and waiting for a parent to collect it.
gone() { ! kill -0 "$1" 2>/dev/null || [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = Z ]; }

start_pulseaudio() {
    : "${PULSE_RUNTIME_PATH:?run inside the test desktop}"
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 \
        --log-target="file:$XDG_RUNTIME_DIR/pulse.log" \
        -L module-native-protocol-unix -L "module-null-sink sink_name=speakers" \
        -L module-always-sink >/dev/null 2>&1
    wait_for pactl info
    pactl set-default-sink speakers
}

stop_pulseaudio() {
    pulseaudio -k >/dev/null 2>&1 || true
    # The daemon goes on a moment after the signal; a new one cannot start until it has.
    wait_for not pulseaudio --check
}

# What the three PipeWire servers said, for a start that failed.
pipewire_logs() {
    for log in pipewire wireplumber pipewire-pulse; do
        echo "--- $log.log" >&2
        tail -n 30 "$XDG_RUNTIME_DIR/$log.log" >&2 || true
    done
}

# The media graph, its session manager, and the PulseAudio protocol on top. The graph runs at
# the test sounds' rate, so what the sink's monitor records is what was played, sample for
# sample, with no resampler in between.
start_pipewire() {
    mkdir -p "$HOME/.config/pipewire/pipewire.conf.d"
    echo 'context.properties = { default.clock.rate = 44100 }' \
        >"$HOME/.config/pipewire/pipewire.conf.d/rate.conf"
    # On a desktop the graph runs with real-time priority (through RTKit); here it gets the
    # next best thing when allowed, so a busy machine breaks up what the sink plays less.
    local priority=()
    if [ "$(id -u)" = 0 ]; then priority=(nice -n -15); fi
    rm -f "$XDG_RUNTIME_DIR/pipewire-0"
    setsid "${priority[@]}" pipewire >>"$XDG_RUNTIME_DIR/pipewire.log" 2>&1 &
    echo $! >"$pid_file"
    wait_for test -S "$XDG_RUNTIME_DIR/pipewire-0"
    setsid wireplumber >>"$XDG_RUNTIME_DIR/wireplumber.log" 2>&1 &
    echo $! >>"$pid_file"
    # Made before the server starts: pactl, asking below whether the server answers yet,
    # makes it too, and pipewire-pulse gives up when that happens between its look and its
    # own mkdir ("mkdir() .../pulse failed: File exists").
    mkdir -p -m 700 "$XDG_RUNTIME_DIR/pulse"
    setsid "${priority[@]}" pipewire-pulse >>"$XDG_RUNTIME_DIR/pipewire-pulse.log" 2>&1 &
    echo $! >>"$pid_file"
    wait_for pactl info || { pipewire_logs; return 1; }
    pactl load-module module-null-sink sink_name=speakers rate=44100 >/dev/null
    wait_for pactl set-default-sink speakers
    pactl set-sink-volume speakers 100%
}

stop_pipewire() {
    [ -f "$pid_file" ] || return 0
    local pids
    pids=$(tac "$pid_file")
    for pid in $pids; do kill "$pid" >/dev/null 2>&1 || true; done
    for pid in $pids; do wait_for gone "$pid" || true; done
    rm -f "$pid_file"
}

case "${1:-}" in
start) "start_$server" ;;
stop) "stop_$server" ;;
restart) "stop_$server"; "start_$server" ;;
*) echo "usage: $0 start|stop|restart" >&2; exit 2 ;;
esac
