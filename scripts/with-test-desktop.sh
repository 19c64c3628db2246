#!/usr/bin/env bash
# Runs a command inside a private test desktop and tears the desktop down afterwards:
#   an X server (Xvfb) on a free display, a tray host (trayer, or a StatusNotifier tray on the
#   session bus), a D-Bus session bus,
#   and a sound server speaking the PulseAudio protocol (PulseAudio itself, or PipeWire's
#   pipewire-pulse) whose default sink is a null sink named "speakers".
# Everything lives in a private XDG_RUNTIME_DIR, so several desktops can run side by side.
# The sound server is test-sound-server.sh's, which a test may call to restart it.
#
# Usage: with-test-desktop.sh [--no-tray] [--sni-tray] [--xfce-panel] [--lxqt-panel] [--no-sound]
#                             [--pipewire] [--no-x] [--portal FILE] COMMAND [ARGS...]
#   --no-tray   no tray host (the program must cope without one)
#   --sni-tray  a StatusNotifier watcher and host on the session bus instead of trayer, as KDE,
#               XFCE and GNOME's AppIndicator extension run: the program $SONAVEK_SNI_TRAY_HOST
#               (tests/support/sni), which tests drive over the bus
#   --xfce-panel  XFCE's own panel (xfce4-panel) with its status tray instead of trayer: a
#               StatusNotifier watcher and host that reads items' exported menus, and an
#               XEmbed tray, driven by clicks like a user's
#   --lxqt-panel  LXQt's own panel (lxqt-panel) with its status notifier instead of trayer: a
#               StatusNotifier watcher and host that reads items' exported menus
#   --no-sound  no sound server (the program must cope without one)
#   --pipewire  PipeWire with WirePlumber and pipewire-pulse as the sound server
#   --no-x      no X server at all (as on a session without X11)
#   --portal FILE  a Wayland session's desktop portal: the session says it is Wayland
#               (XDG_SESSION_TYPE) and FILE, the stand-in global-shortcuts portal of
#               tests/support/portal, serves the portal's name on the session bus
set -euo pipefail

with_tray=1 with_sound=1 with_x=1 sound_server=pulseaudio portal= tray_kind=xembed
while [ $# -gt 0 ]; do
    case "$1" in
    --no-tray) with_tray=0 ;;
    --sni-tray) tray_kind=sni ;;
    --xfce-panel) tray_kind=xfce ;;
    --lxqt-panel) tray_kind=lxqt ;;
    --no-sound) with_sound=0 ;;
    --pipewire) sound_server=pipewire ;;
    --no-x) with_x=0 with_tray=0 ;;
    --portal)
        [ $# -ge 2 ] || { echo "--portal needs the stand-in portal's file" >&2; exit 2; }
        portal=$2
        shift
        ;;
    --) shift; break ;;
    -*) echo "unknown option: $1" >&2; exit 2 ;;
    *) break ;;
    esac
    shift
done
[ $# -gt 0 ] || {
    echo "usage: $0 [--no-tray] [--sni-tray] [--xfce-panel] [--lxqt-panel] [--no-sound] [--pipewire] [--no-x] [--portal FILE] COMMAND..." >&2
    exit 2
}

here=$(cd "$(dirname "$0")" && pwd)
runtime=$(mktemp -d /tmp/sonavek-desktop.XXXXXX)
chmod 700 "$runtime"
pids=()

cleanup() {
    local rc=$?
    if [ -n "${SONAVEK_SOUND_SERVER:-}" ]; then
        "$here/test-sound-server.sh" stop >/dev/null 2>&1 || true
    fi
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill "${pids[$i]}" >/dev/null 2>&1 || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" >/dev/null 2>&1 || true
    done
    rm -rf "$runtime"
    exit "$rc"
}
trap cleanup EXIT INT TERM

export XDG_RUNTIME_DIR="$runtime"
export HOME="$runtime/home"
# What the desktop's programs remember (WirePlumber's default sink and volumes among it) stays
# inside this run.
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" \
    XDG_STATE_HOME="$HOME/.local/state" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME" "$XDG_CACHE_HOME"
# Nothing of the caller's desktop leaks in: no other display, sound server or browser.
unset WAYLAND_DISPLAY PULSE_SERVER PULSE_RUNTIME_PATH SONAVEK_SOUND_SERVER BROWSER \
    XDG_SESSION_TYPE XDG_CURRENT_DESKTOP DESKTOP_SESSION GTK_MODULES QT_QPA_PLATFORMTHEME \
    DBUS_SESSION_BUS_ADDRESS
export QT_QPA_PLATFORM=xcb

# Wait until a condition holds, at most ~30 s (a loaded machine starts servers slowly).
wait_for() {
    for _ in $(seq 1 300); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "test desktop: timed out waiting for: $*" >&2
    return 1
}

if [ "$with_x" = 1 ]; then
    exec 3>"$runtime/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -ac >"$runtime/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    wait_for test -s "$runtime/display"
    export DISPLAY=":$(head -n1 "$runtime/display")"
    wait_for xdpyinfo
else
    unset DISPLAY
    export QT_QPA_PLATFORM=offscreen
fi

# The session bus: the tray protocol (StatusNotifierItem) and accessibility look for one. It
# has a configuration of its own that activates nothing: the machine's desktop services (a
# portal, a StatusNotifier watcher, a key daemon) would otherwise start on it when something
# asks for their names, and step in for the tests' own stand-ins.
cat >"$runtime/session-bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
eval "$(dbus-launch --sh-syntax --config-file="$runtime/session-bus.conf")"
pids+=("$DBUS_SESSION_BUS_PID")

if [ -n "$portal" ]; then
    export XDG_SESSION_TYPE=wayland
    "$portal" >"$runtime/portal.log" 2>&1 &
    pids+=($!)
    # It says "ready" once it owns the portal's name.
    wait_for grep -qx ready "$runtime/portal.log" || { cat "$runtime/portal.log" >&2; exit 1; }
fi

on_bus() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q 'boolean true'
}

if [ "$with_tray" = 1 ] && [ "$tray_kind" = sni ]; then
    [ -x "${SONAVEK_SNI_TRAY_HOST:-}" ] || {
        echo "test desktop: --sni-tray needs SONAVEK_SNI_TRAY_HOST, the tray host program" >&2
        exit 2
    }
    "$SONAVEK_SNI_TRAY_HOST" --ready-file "$runtime/sni-ready" >"$runtime/sni-tray.log" 2>&1 &
    pids+=($!)
    wait_for test -e "$runtime/sni-ready"
elif [ "$with_tray" = 1 ] && [ "$tray_kind" = xfce ]; then
    # The panel's layout lives in xfconf, whose daemon reads it from XDG_CONFIG_HOME. Both are
    # started here, not left to the bus to start.
    xfce_config="$runtime/xfce-config"
    mkdir -p "$xfce_config/xfce4/xfconf/xfce-perchannel-xml"
    cp "$here/../tests/support/xfce/xfce4-panel.xml" "$xfce_config/xfce4/xfconf/xfce-perchannel-xml/"
    xfconfd=$(ls /usr/lib/*/xfce4/xfconf/xfconfd 2>/dev/null | head -n1)
    [ -x "$xfconfd" ] || { echo "test desktop: --xfce-panel needs xfconfd (xfconf)" >&2; exit 2; }
    XDG_CONFIG_HOME="$xfce_config" "$xfconfd" >"$runtime/xfconfd.log" 2>&1 &
    pids+=($!)
    wait_for on_bus org.xfce.Xfconf
    # No window manager runs here: the panel would wait for one.
    XDG_CONFIG_HOME="$xfce_config" xfce4-panel --disable-wm-check >"$runtime/xfce4-panel.log" 2>&1 &
    pids+=($!)
    # Its status tray runs in a process of its own, which registers the watcher once ready.
    wait_for on_bus org.kde.StatusNotifierWatcher || { cat "$runtime/xfce4-panel.log" >&2; exit 1; }
elif [ "$with_tray" = 1 ] && [ "$tray_kind" = lxqt ]; then
    # The panel reads its layout from XDG_CONFIG_HOME; its status notifier takes the watcher's
    # name once ready.
    lxqt_config="$runtime/lxqt-config"
    mkdir -p "$lxqt_config/lxqt"
    cp "$here/../tests/support/lxqt/panel.conf" "$lxqt_config/lxqt/"
    XDG_CONFIG_HOME="$lxqt_config" lxqt-panel >"$runtime/lxqt-panel.log" 2>&1 &
    pids+=($!)
    wait_for on_bus org.kde.StatusNotifierWatcher || { cat "$runtime/lxqt-panel.log" >&2; exit 1; }
elif [ "$with_tray" = 1 ]; then
    # trayer has a window once it is ready to embed icons. It now and then exits at once
    # when started right after the X server; start it again then.
    for attempt in 1 2 3; do
        trayer --edge bottom --align right --widthtype pixel --width 100 --height 32 \
            >"$runtime/trayer.log" 2>&1 &
        trayer_pid=$!
        for _ in $(seq 1 100); do
            if xdotool search --class trayer >/dev/null 2>&1; then break 2; fi
            kill -0 "$trayer_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$trayer_pid" 2>/dev/null || true
        echo "test desktop: trayer did not start (attempt $attempt):" >&2
        cat "$runtime/trayer.log" >&2
    done
    pids+=("$trayer_pid")
    xdotool search --class trayer >/dev/null 2>&1 || { echo "test desktop: no tray host" >&2; exit 1; }
fi

if [ "$with_sound" = 1 ]; then
    export SONAVEK_SOUND_SERVER="$sound_server"
    if [ "$sound_server" = pulseaudio ]; then export PULSE_RUNTIME_PATH="$runtime/pulse"; fi
    "$here/test-sound-server.sh" start
else
    # Point clients at a server that is not there, so none autospawns or finds another.
    export PULSE_SERVER="unix:$runtime/no-such-server"
fi

export SONAVEK_TEST_DESKTOP="$runtime"
set +e
"$@"
rc=$?
set -e
exit $rc
