#!/usr/bin/env bash
# Runs a command with a wine of its own for Windows programs, and removes it afterwards: a
# 64-bit prefix made for this run (with wine's own fonts, else text falls back to a serif face
# and title bars draw wrongly), one wine server kept running for the whole command (a program
# then starts in a fraction of a second), and the DLLs the Windows build needs on WINEPATH.
#
# Usage: with-wine.sh [--dpi N] [DLL_FOLDER...] -- COMMAND [ARGS...]
#   --dpi N      the display scaled to N dots per inch (120 is 125 %, 144 is 150 %), as the
#                system's display settings set it
#   DLL_FOLDER   where the DLLs are; with none named, the caller's WINEPATH is kept (a wine of
#                its own for one test, inside the wine of a whole run)
set -euo pipefail

dpi=
if [ "${1:-}" = --dpi ]; then
    dpi=${2:?--dpi needs the dots per inch}
    shift 2
fi
dll_folders=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    dll_folders+=("$1")
    shift
done
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "usage: $0 [--dpi N] [DLL_FOLDER...] -- COMMAND [ARGS...]" >&2; exit 2; }
# With no folder named, the caller's path stands for them.
path=
[ ${#dll_folders[@]} -gt 0 ] || path=${WINEPATH:-}

# The compilers' own runtime: the C++ library, libgcc and the threads library.
runtime=$(cmake -DWHAT=runtime-dlls -P "$(dirname "$0")/../cmake/print-windows-target.cmake")
while IFS= read -r dll; do
    dll_folders+=("$(dirname "$dll")")
done <<<"$runtime"

base=$(mktemp -d /tmp/sonavek-wine.XXXXXX)
cleanup() {
    local rc=$?
    WINEPREFIX="$base/prefix" wineserver -k >/dev/null 2>&1 || true
    WINEPREFIX="$base/prefix" wineserver -w >/dev/null 2>&1 || true
    rm -rf "$base"
    exit "$rc"
}
trap cleanup EXIT INT TERM

export WINEPREFIX="$base/prefix" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko installer: the programs need neither. No menu entries of the caller's
# desktop for the Start-menu entries an installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Nothing of the caller's desktop: wine's own helpers (a browser for a link) stay quiet.
export BROWSER=/bin/true
unset WINEPATH

# The server first, kept running: the prefix's set-up and every program after it use it.
mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >"$base/wineboot.log" 2>&1 || { cat "$base/wineboot.log" >&2; exit 1; }
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
# Windows in a virtual desktop of wine's own, with its taskbar and tray: without it windows
# have no frames, keys need the focus set by hand and each hide or show stalls.
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f >/dev/null 2>&1
if [ -n "$dpi" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi
# The desktop the prefix's set-up started is not a virtual one: a fresh server starts the next.
wineserver -k
wineserver -w
wineserver -p
# A warm-up: the first program after the server starts has been seen to hang for minutes.
timeout 180 wine cmd /c exit >/dev/null 2>&1 || true

windows_path() { winepath -w "$1" 2>/dev/null; }
for folder in "${dll_folders[@]}"; do
    path+="${path:+;}$(windows_path "$folder")"
done
export WINEPATH="$path"

set +e
"$@"
rc=$?
set -e
exit $rc
