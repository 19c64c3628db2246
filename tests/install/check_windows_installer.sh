#!/usr/bin/env bash
# The Windows installer as a user meets it, under wine in a prefix of its own: a silent install
# into Program Files, the installed program started with no WINEPATH (a DLL or Qt plugin the
# installer left out fails here) until its window shows, and a silent uninstall after which
# nothing of the program remains: no file, no Start-menu entry, no registry key.
# Run inside a test desktop (its X server is DISPLAY). Prints the sizes and the start-up time.
# Usage: check_windows_installer.sh SETUP_EXE
set -euo pipefail
setup=${1:?usage: check_windows_installer.sh SETUP_EXE}
[ -f "$setup" ] || { echo "FAIL: no installer at $setup" >&2; exit 1; }

scratch=$(mktemp -d /tmp/sonavek-setup.XXXXXX)
export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=" BROWSER=/bin/true
unset WINEPATH
cleanup() {
    local rc=$?
    wineserver -k >/dev/null 2>&1 || true
    wineserver -w >/dev/null 2>&1 || true
    rm -rf "$scratch"
    exit "$rc"
}
trap cleanup EXIT INT TERM
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Polls a condition until it holds or a generous guard runs out; the guard only bounds a
# failure, it is never waited out by a passing run.
wait_until() { # seconds command...
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.1
    done
}

mkdir -p "$WINEPREFIX"
wineserver -p
wineboot -i >"$scratch/wineboot.log" 2>&1 || { cat "$scratch/wineboot.log" >&2; exit 1; }
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
timeout 180 wine cmd /c exit >/dev/null 2>&1 || true

# What the prefix holds outside wine's own system folder, and what the registry says under
# the keys a program or an installer writes to.
drive=$WINEPREFIX/drive_c
files_now() {
    (cd "$drive" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
}
registry_now() {
    for hive in 'HKLM\Software' 'HKCU\Software'; do
        wine reg query "$hive" /s 2>/dev/null | tr -d '\r' | grep -i 'sonavek' || true
    done
}
files_before=$(files_now)
registry_before=$(registry_now)

# --- install -----------------------------------------------------------------------------------
wine "$(winepath -w "$setup")" /S
installed="$drive/Program Files/Sonavek"
[ -f "$installed/sonavek.exe" ] || fail "the program is not in Program Files"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    [ -f "$installed/$plugin" ] || fail "no $plugin"
done
# The compilers' runtime, as the build names it.
runtime=$(cmake -DWHAT=runtime-dlls -P "$(dirname "$0")/../../cmake/print-windows-target.cmake")
while IFS= read -r dll; do
    [ -f "$installed/$(basename "$dll")" ] || fail "no $(basename "$dll")"
done <<<"$runtime"
for licence in Qt libmpg123; do
    [ -n "$(ls "$installed/licences/$licence" 2>/dev/null)" ] || fail "no licence texts of $licence"
done
start_menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Brumo Sonavek.lnk"
[ -f "$start_menu" ] || fail "no Start-menu entry"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Sonavek'
entry=$(wine reg query "$uninstall_key" /reg:64 2>/dev/null | tr -d '\r' || true)
grep -q 'DisplayName.*Brumo Sonavek' <<<"$entry" || fail "not in the list of installed programs: $entry"
grep -q 'UninstallString.*uninstall.exe' <<<"$entry" || fail "the list has no uninstaller: $entry"

# --- the installed program, with nothing but what the installer laid out ------------------------
window_shows() { xdotool search --onlyvisible --name '^Brumo Sonavek$' >/dev/null 2>&1; }
window_shows && fail "a window of the program shows before it was started"
# Twice: the first start also fills wine's caches for the new files.
for run in first second; do
    started=$(date +%s%N)
    (cd "$scratch" && exec wine "C:\\Program Files\\Sonavek\\sonavek.exe" >"$scratch/program.log" 2>&1) &
    program=$!
    if wait_until 60 window_shows; then
        shown=$(date +%s%N)
        echo "start-up to a shown window, $run start: $(((shown - started) / 1000000)) ms"
    else
        fail "the installed program's window did not show"
        cat "$scratch/program.log" >&2
    fi
    wine taskkill /f /im sonavek.exe >/dev/null 2>&1 || true
    wait "$program" 2>/dev/null || true
    wait_until 30 bash -c '! xdotool search --name "^Brumo Sonavek$" >/dev/null 2>&1' ||
        fail "the program did not end"
done

echo "installer: $(stat -c %s "$setup") bytes; installed: $(du -sb "$installed" | cut -f1) bytes," \
    "sonavek.exe $(stat -c %s "$installed/sonavek.exe") bytes"

# --- uninstall ---------------------------------------------------------------------------------
# The uninstaller copies itself out of the folder it removes and returns at once: its work is
# done when the folder and the list's entry are gone.
wine "C:\\Program Files\\Sonavek\\uninstall.exe" /S
gone() {
    [ ! -e "$installed" ] && ! wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1
}
wait_until 60 gone || fail "the uninstaller left the program's folder or its entry in the list"
[ ! -e "$start_menu" ] || fail "the Start-menu entry is still there"
files_after=$(files_now)
if [ "$files_after" != "$files_before" ]; then
    fail "files left behind or changed:"$'\n'"$(diff <(echo "$files_before") <(echo "$files_after") || true)"
fi
registry_after=$(registry_now)
if [ "$registry_after" != "$registry_before" ]; then
    fail "registry keys left behind:"$'\n'"$(diff <(echo "$registry_before") <(echo "$registry_after") || true)"
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
