#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR and checks the tree as a desktop and a packager see
# it: exactly the expected files and nothing outside the prefix, icons of their stated sizes,
# a desktop entry and metadata that validate offline and name each other by the program's id,
# and a man page that renders without warnings.
# Usage: check_install_tree.sh BUILD_DIR APP_ID   (CMAKE names the cmake to run, if not on PATH)
set -euo pipefail
build=${1:?usage: check_install_tree.sh BUILD_DIR APP_ID}
id=${2:?usage: check_install_tree.sh BUILD_DIR APP_ID}
cmake=${CMAKE:-cmake}

scratch=$(mktemp -d /tmp/sonavek-install.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
destdir=$scratch/dest prefix=/opt/sonavek
root=$destdir$prefix
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs a checker that is silent when all is well: a failure or any output (a warning, a
# hint) fails the check.
quiet() { # description command...
    local what=$1 out
    shift
    if ! out=$("$@" 2>&1); then
        fail "$what:"$'\n'"$out"
    elif [ -n "$out" ]; then
        fail "$what reported:"$'\n'"$out"
    fi
}

DESTDIR=$destdir "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log" >&2; exit 1; }

sizes=(16 22 24 32 48 64 128 256)
expected=(
    bin/sonavek
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/man/man1/sonavek.1
    share/icons/hicolor/scalable/apps/$id.svg
)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$id.png")
done

# Exactly these files, under the prefix inside DESTDIR: no library, test or benchmark is
# installed, and nothing is written beside DESTDIR's prefix.
if ! diff_out=$(diff <(printf "$prefix/%s\n" "${expected[@]}" | sort) \
    <(cd "$destdir" && find . ! -type d | sed 's|^\.||' | sort)); then
    fail "installed files (<) expected, (>) installed:"$'\n'"$diff_out"
fi
[ -x "$root/bin/sonavek" ] || fail "bin/sonavek is not executable"

for size in "${sizes[@]}"; do
    png=$root/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$png" ] || continue
    got=$(identify -format '%wx%h %m' "$png" 2>&1) || true
    [ "$got" = "${size}x$size PNG" ] || fail "${size} px icon is '$got'"
done
svg=$root/share/icons/hicolor/scalable/apps/$id.svg
if [ -f "$svg" ]; then
    rsvg-convert --width 64 --height 64 --output "$scratch/scalable.png" "$svg" ||
        fail "the scalable icon does not render"
fi

desktop=$root/share/applications/$id.desktop
if [ -f "$desktop" ]; then
    quiet "desktop-file-validate" desktop-file-validate "$desktop"
    exec_line=$(grep '^Exec=' "$desktop" || true)
    # The program takes no arguments, so no file or URL field codes either.
    case "$exec_line" in
    *%*) fail "Exec passes arguments: $exec_line" ;;
    esac
    program=${exec_line#Exec=}
    program=${program%% *}
    [ -x "$root/bin/$program" ] || fail "Exec names '$program', which is not installed in bin"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ "$icon" = "$id" ] || fail "Icon is '$icon', not the program's id $id"
fi

metainfo=$root/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
    # A successful run prints one summary line; warnings and errors fail it.
    out=$(appstreamcli validate --no-net "$metainfo" 2>&1) ||
        fail "appstreamcli validate:"$'\n'"$out"
    # The tree as a software centre reads it: the metadata's launchable must be this
    # tree's desktop entry.
    out=$(appstreamcli validate-tree --no-net "$root" 2>&1) ||
        fail "appstreamcli validate-tree:"$'\n'"$out"
    got_id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo")
    [ "$got_id" = "$id" ] || fail "metainfo id is '$got_id', not $id"
    launchable=$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")
    [ "$launchable" = "$id.desktop" ] || fail "metainfo launches '$launchable', not $id.desktop"
fi

man_page=$root/share/man/man1/sonavek.1
if [ -f "$man_page" ]; then
    quiet "groff -man -ww" groff -man -Tutf8 -ww -z "$man_page"
    # man's own road: its preprocessors and the terminal width it formats for.
    if ! out=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >"$scratch/man.txt"); then
        fail "man -l: $out"
    elif [ -n "$out" ]; then
        fail "man -l reported: $out"
    fi
    # whatis and apropos read the NAME section.
    lexgrog "$man_page" >/dev/null || fail "man page has no NAME line that whatis can read"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "install tree OK: ${#expected[@]} files under $prefix"
