#!/bin/sh
# Regenerates the images the program embeds from their drawings:
#   microphone.svg -> microphone.png  (184 x 240, RGBA, shown in the main window)
#   palvero.svg    -> palvero.ico     (16, 24, 32, 48, 64, 128 and 256 pixels)
#                  -> icons/hicolor/NxN/apps/palvero.png  (the Linux package's
#                     icon theme sizes 16 to 256, the SVG itself the scalable
#                     one; the Linux window's built-in icon too)
# The generated files are committed, so building needs none of these tools.
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
cd "$here"

rsvg-convert -w 184 -h 240 -f png -o microphone.png microphone.svg

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
small=""
for size in 16 24 32 48 64 128; do
  rsvg-convert -w $size -h $size -f png -o "$tmp/$size.png" palvero.svg
  small="$small $tmp/$size.png"
done
rsvg-convert -w 256 -h 256 -f png -o "$tmp/256.png" palvero.svg
# The small sizes as 32-bit bitmaps, 256 kept as PNG inside the icon.
# shellcheck disable=SC2086
icotool -c -o palvero.ico $small -r "$tmp/256.png"

# The Linux edition's icon, in the freedesktop hicolor theme's layout.
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p icons/hicolor/${size}x$size/apps
  rsvg-convert -w $size -h $size -f png -o icons/hicolor/${size}x$size/apps/palvero.png palvero.svg
done

file microphone.png palvero.ico icons/hicolor/*/apps/palvero.png
