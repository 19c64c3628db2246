#!/usr/bin/env bash
# Renders the program's pictures from the SVG sources in src/ into images/.
# Usage: render.sh [--sheet FILE]   --sheet also writes a contact sheet of every image to FILE.
# Needs rsvg-convert (librsvg2-bin); the Windows icon and the sheet need ImageMagick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src="$here/src" out="$here/images"
mkdir -p "$out/toolbar"

render() { # svg width height png
    rsvg-convert --width "$2" --height "$3" --output "$out/$4" "$src/$1"
}

render icon-16.svg 16 16 icon-16.png
render icon.svg 32 32 icon-32.png
render icon.svg 48 48 icon-48.png
render icon.svg 48 48 tray.png
render background.svg 200 200 background.png
render logo.svg 140 106 logo.png
for name in add remove play pause mute about exit; do
    render "toolbar/$name.svg" 32 32 "toolbar/$name.png"
done

# The program's icon in the Windows .exe: the sizes Explorer, the taskbar and the title bar ask
# for at 100 % to 200 % scaling, the small design at 16 px, as on Linux.
ico=$(mktemp -d)
rsvg-convert --width 16 --height 16 --output "$ico/16.png" "$src/icon-16.svg"
for size in 20 24 32 40 48 64 256; do
    rsvg-convert --width $size --height $size --output "$ico/$size.png" "$src/icon.svg"
done
convert "$ico"/{16,20,24,32,40,48,64,256}.png "$out/sonavek.ico"
rm -rf "$ico"

if [ "${1:-}" = "--sheet" ] && [ -n "${2:-}" ]; then
    # Each picture on white and on the dialogs' grey, and the background tiled 2 x 2 to
    # show its seams, if any.
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    convert "$out/background.png" "$out/background.png" +append "$tmp/row.png"
    convert "$tmp/row.png" "$tmp/row.png" -append "$tmp/tiled.png"
    files=("$out"/icon-16.png "$out"/icon-32.png "$out"/icon-48.png "$out"/tray.png
           "$out"/logo.png "$out"/toolbar/*.png)
    montage "${files[@]}" -background white -geometry '+8+8' -tile 12x "$tmp/white.png"
    montage "${files[@]}" -background '#C0C0C0' -geometry '+8+8' -tile 12x "$tmp/grey.png"
    convert "$tmp/white.png" "$tmp/grey.png" "$tmp/tiled.png" -background white -append "$2"
fi
