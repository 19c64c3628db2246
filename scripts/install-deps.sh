#!/usr/bin/env bash
# Installs the Debian packages the build and the test desktop need, only those missing.
set -euo pipefail

packages=(
    # build
    cmake g++ make pkg-config clang-format ccache
    qt6-base-dev qt6-base-dev-tools libqt6svg6
    libmpg123-dev mpg123 libpulse-dev libasound2-dev
    libxcb1-dev libxcb-keysyms1-dev libx11-dev libx11-xcb-dev libxcb-xinput-dev libxcb-xfixes0-dev
    libxcb-xkb-dev
    # Qt's Wayland platform: without it a Wayland session runs the program through XWayland
    qt6-wayland
    # the desktop's URL handler launcher
    xdg-utils
    # test desktop: X server, tray host, session bus, sound server, key injection, keyboard layouts
    xvfb xauth xdotool x11-xkb-utils trayer dbus dbus-x11 pulseaudio pulseaudio-utils x11-utils
    # the desktop's media controls, as a media-key daemon or applet drives them
    playerctl
    # the same sound tests on PipeWire, the sound server of most desktops today
    pipewire pipewire-pulse wireplumber
    # test fixtures and analysis
    sox libsox-fmt-mp3 lame twolame imagemagick
    # a busy machine for proving the suite holds under load
    stress-ng
    # make fuzz: libFuzzer and the sanitizers' runtime come with clang
    clang libclang-rt-dev
    # the program's pictures: resources/render.sh renders them from SVG, and the build renders
    # the desktop's icons
    librsvg2-bin
    # checks of the installed tree: desktop entry, AppStream metadata, man page
    desktop-file-utils appstream groff-base man-db
    # real StatusNotifier trays that read an item's exported menu (XFCE's and LXQt's panels)
    xfce4-panel lxqt-panel
    # the accessibility bus and a client that reads the window as a screen reader does
    at-spi2-core python3-pyatspi
    # fonts so widgets have text to draw under Xvfb
    fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
