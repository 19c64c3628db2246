#!/usr/bin/env bash
# Starts the player from a build directory, if there is a display to show it on.
set -euo pipefail
build=${1:-build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display is available: Sonavek is a desktop program and needs an X11 or Wayland" >&2
    echo "session (DISPLAY or WAYLAND_DISPLAY is not set). 'make test' runs headless." >&2
    exit 1
fi
exec "$build/sonavek"
