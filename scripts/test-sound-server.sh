#!/usr/bin/env bash
# Starts, stops or restarts the test desktop's PulseAudio server: a private server whose
# default sink is a null sink named "speakers". with-test-desktop.sh starts it; tests that
# need the server to go away and come back (a sound server restarted under a running
# program) call `restart` from inside the desktop, which brings it back as it first was.
#
# Usage: test-sound-server.sh start|stop|restart
# Needs the desktop's XDG_RUNTIME_DIR and PULSE_RUNTIME_PATH (set by with-test-desktop.sh).
set -euo pipefail

: "${XDG_RUNTIME_DIR:?run inside the test desktop}"
: "${PULSE_RUNTIME_PATH:?run inside the test desktop}"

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

start() {
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 \
        --log-target="file:$XDG_RUNTIME_DIR/pulse.log" \
        -L module-native-protocol-unix -L "module-null-sink sink_name=speakers" \
        -L module-always-sink >/dev/null 2>&1
    wait_for pactl info
    pactl set-default-sink speakers
}

stop() {
    pulseaudio -k >/dev/null 2>&1 || true
    # The daemon goes on a moment after the signal; a new one cannot start until it has.
    wait_for not pulseaudio --check
}

case "${1:-}" in
start) start ;;
stop) stop ;;
restart) stop; start ;;
*) echo "usage: $0 start|stop|restart" >&2; exit 2 ;;
esac
