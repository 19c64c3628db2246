#!/usr/bin/env bash
# Brings what the Windows build and its tests need:
#   - from the machine's packages: the mingw-w64 compilers (posix threads), wine64, wine's fonts,
#     NSIS, ninja, and Qt's host tools (moc, rcc, uic: the same version as the Qt built here);
#   - built from Debian's own source packages, as DLLs: Qt (Core, Gui, Widgets, Test, the windows
#     platform plugin and the windowsvista style) and libmpg123. Both are LGPL: shipped as DLLs
#     beside the program, a user can replace them.
# What is built is kept in a cache outside the clone, one folder per source version and options,
# so a machine builds it once. The machine's apt sources are never changed: the source packages
# come through an apt configuration of the cache's own.
#
# Usage: windows-deps.sh            prints the cache folder's prefix (bin/, lib/, include/)
#        windows-deps.sh --background   does the same work in the background, at the lowest
#                                       priority, and returns at once; a later call waits for it
# SONAVEK_WINDOWS_CACHE overrides where the cache lives.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"

if [ -n "${SONAVEK_WINDOWS_CACHE:-}" ]; then
    cache=$SONAVEK_WINDOWS_CACHE
elif [ "$(id -u)" = 0 ]; then
    cache=/var/cache/sonavek
else
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/sonavek
fi
mkdir -p "$cache"
log() { echo "windows-deps: $*" >&2; }

if [ "${1:-}" = --background ]; then
    log "preparing Qt and libmpg123 for Windows in the background (log: $cache/background.log)"
    nohup nice -n 19 "$0" >"$cache/background.log" 2>&1 </dev/null &
    exit 0
fi
# One run at a time: a second waits for the first (the background one) and finds its work done.
exec 9>"$cache/lock"
flock 9

# --- the machine's packages --------------------------------------------------------------------
packages=(
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    wine wine64 fonts-wine nsis ninja-build xz-utils bzip2 patch
    # the end-to-end test under wine gives the system's file dialog names xdotool cannot type
    # into wine (Cyrillic, CJK) through the X clipboard, which wine shares
    xclip
    qt6-base-dev qt6-base-dev-tools libmpg123-dev
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    log "installing ${missing[*]}"
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
        "${missing[@]}" >&2
fi

# --- Debian's source packages, through an apt configuration of the cache's own -----------------
apt_dir="$cache/apt"
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Get::Only-Source=true" -o "APT::Sandbox::User=root")

fetch_source() { # package version folder
    local package=$1 version=$2 into=$3
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$into"
    if [ ! -s "$apt_dir/sources.list" ] || [ -z "$(ls "$apt_dir/lists" | grep -i sources)" ]; then
        # The same mirrors and suites as the machine's own sources, for source packages.
        {
            for f in /etc/apt/sources.list.d/*.sources; do
                [ -e "$f" ] || continue
                awk '/^URIs:/ {u = $2} /^Suites:/ {for (i = 2; i <= NF; i++) print "deb-src", u, $i, "main"}' "$f"
            done
            if [ -f /etc/apt/sources.list ]; then
                awk '$1 == "deb" {$1 = "deb-src"; print}' /etc/apt/sources.list
            fi
        } >"$apt_dir/sources.list"
        apt-get "${apt_options[@]}" update -qq >&2
    fi
    # Upstream's signature of a tarball (.asc) is not on every mirror; the tarballs themselves
    # are checked against the .dsc's checksums by apt all the same.
    (cd "$into" && apt-get "${apt_options[@]}" source --download-only -qq "$package=$version" >&2) ||
        true
    ls "$into"/*.dsc "$into"/*.orig.tar.* "$into"/*.debian.tar.* >/dev/null 2>&1 || {
        log "could not fetch the source of $package $version"
        return 1
    }
}

# Unpacks a fetched source package into folder src with Debian's patches applied, as
# dpkg-source -x does (which refuses a package whose upstream signature is missing).
unpack_source() { # folder
    local work=$1
    mkdir -p "$work/src"
    tar -xf "$work"/*.orig.tar.* -C "$work/src" --strip-components=1
    tar -xf "$work"/*.debian.tar.* -C "$work/src"
    if [ -f "$work/src/debian/patches/series" ]; then
        local patch
        while read -r patch _; do
            case "$patch" in '' | '#'*) continue ;; esac
            patch -d "$work/src" -p1 -s -N <"$work/src/debian/patches/$patch" >&2
        done <"$work/src/debian/patches/series"
    fi
}

# The version of a package the machine has installed (the Qt host tools must match the Qt built).
installed_version() { dpkg-query -W -f='${Version}' "$1"; }

jobs=$(nproc)

# --- Qt --------------------------------------------------------------------------------------
qt_version=$(installed_version qt6-base-dev)
qt_options=(
    -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Release
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DINPUT_opengl=no -DFEATURE_tabletevent=OFF
    # The DirectWrite 3 font database is built into Gui only along with Direct2D, yet the
    # windows plugin asks for it whenever DirectWrite 3 is there: both off, or the plugin
    # does not link as a DLL.
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_imageformatplugin=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_sql=OFF
    -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
)
qt_key=$(printf '%s\n' "qt6-base=$qt_version" "${qt_options[@]}" "$(cat "$toolchain")" |
    sha256sum | cut -c1-12)
qt_prefix="$cache/qt-$qt_key"

build_qt() {
    local work="$cache/work-qt"
    # A build cut off part-way goes on where it stopped.
    if [ ! -f "$work/unpacked-$qt_version" ]; then
        rm -rf "$work"
        mkdir -p "$work"
        log "Qt $qt_version for Windows: fetching the source"
        fetch_source qt6-base "$qt_version" "$work"
        unpack_source "$work"
        touch "$work/unpacked-$qt_version"
    fi
    log "Qt: configuring"
    cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix.partial" "${qt_options[@]}" >"$work/configure.log" 2>&1 ||
        { tail -40 "$work/configure.log" >&2; return 1; }
    log "Qt: building (about 15 minutes on 2 cores)"
    cmake --build "$work/build" -j "$jobs" >"$work/build.log" 2>&1 ||
        { tail -40 "$work/build.log" >&2; return 1; }
    rm -rf "$qt_prefix.partial"
    cmake --install "$work/build" >"$work/install.log" 2>&1 ||
        { tail -40 "$work/install.log" >&2; return 1; }
    mv "$qt_prefix.partial" "$qt_prefix"
    rm -rf "$work"
}

# --- libmpg123 ---------------------------------------------------------------------------------
mpg123_version=$(installed_version libmpg123-dev)
# The compilers the toolchain file names, for a build that is not CMake's.
target=$(cmake -DWHAT=triplet -P "$here/../cmake/print-windows-target.cmake")
c_compiler=$(cmake -DWHAT=c-compiler -P "$here/../cmake/print-windows-target.cmake")
mpg123_options=(--host="$target" --enable-shared --disable-static --disable-modules
    --with-audio=dummy --disable-network --disable-components --enable-libmpg123)
mpg123_key=$(printf '%s\n' "mpg123=$mpg123_version" "${mpg123_options[@]}" | sha256sum | cut -c1-12)
mpg123_prefix="$cache/mpg123-$mpg123_key"

build_mpg123() {
    local work="$cache/work-mpg123"
    rm -rf "$work"
    mkdir -p "$work"
    log "libmpg123 $mpg123_version for Windows: fetching the source"
    fetch_source mpg123 "$mpg123_version" "$work"
    unpack_source "$work"
    log "libmpg123: building"
    (cd "$work/src" &&
        CC=$c_compiler ./configure "${mpg123_options[@]}" \
            --prefix="$mpg123_prefix.partial" >"$work/configure.log" 2>&1 &&
        make -j "$jobs" >"$work/build.log" 2>&1 &&
        make install >"$work/install.log" 2>&1) ||
        { tail -40 "$work"/*.log >&2; return 1; }
    mv "$mpg123_prefix.partial" "$mpg123_prefix"
    rm -rf "$work"
}

[ -d "$mpg123_prefix" ] || build_mpg123
[ -d "$qt_prefix" ] || build_qt

# One folder the build points at: Qt's and libmpg123's prefixes side by side.
prefix="$cache/prefix-$qt_key-$mpg123_key"
if [ ! -f "$prefix/ready" ]; then
    rm -rf "$prefix"
    mkdir -p "$prefix"
    ln -s "$qt_prefix" "$prefix/qt"
    ln -s "$mpg123_prefix" "$prefix/mpg123"
    touch "$prefix/ready"
fi
echo "$prefix"
