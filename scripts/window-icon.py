#!/usr/bin/env python3
"""Tells whether a window shows the program's icon in every size of the icon
theme: compares the images of its _NET_WM_ICON (as
`xprop -notype -f _NET_WM_ICON 32c '=$0+\\n' _NET_WM_ICON` prints it, on
stdin) with the icon theme's PNGs.
    window-icon.py ICON_THEME_DIR NAME < xprop-output
Exits 0 when each image the window has of a size the theme has a PNG of
(ICON_THEME_DIR/NxN/apps/NAME.png) matches that PNG (mean difference per
channel under 2 of 255), and every such size is among them or served by
another within 2 pixels (the icon theme rules' default threshold: Qt may
answer 24 with the 22-pixel folder's image); else 1, saying what it found."""
import glob
import os
import subprocess
import sys

theme, name = sys.argv[1], sys.argv[2]
text = sys.stdin.read()
if "=" not in text:
    sys.exit(f"the window has no icon: {text.strip()}")
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]

images = {}
i = 0
while i + 2 <= len(values):
    width, height = values[i], values[i + 1]
    images[(width, height)] = values[i + 2:i + 2 + width * height]
    i += 2 + width * height

wanted = sorted(int(os.path.basename(os.path.dirname(os.path.dirname(png))).split("x")[0])
                for png in glob.glob(os.path.join(theme, "*x*", "apps", f"{name}.png")))
if not wanted:
    sys.exit(f"the theme {theme} has no PNG of {name}")
problems, matched = [], []
for size in wanted:
    if (size, size) not in images and not any(abs(size - other) <= 2 and (other, other) in images
                                              for other in wanted):
        problems.append(f"{size}x{size} missing")
for size in wanted:
    png = os.path.join(theme, f"{size}x{size}", "apps", f"{name}.png")
    pixels = images.get((size, size))
    if pixels is None:
        continue
    rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"],
                          check=True, capture_output=True).stdout
    if len(rgba) != 4 * size * size or len(pixels) != size * size:
        problems.append(f"{size}x{size} cut short")
        continue
    total = 0
    for k, argb in enumerate(pixels):
        r, g, b, a = rgba[4 * k:4 * k + 4]
        total += (abs((argb >> 24 & 255) - a) + abs((argb >> 16 & 255) - r)
                  + abs((argb >> 8 & 255) - g) + abs((argb & 255) - b))
    mean = total / (4 * size * size)
    if mean < 2:
        matched.append(f"{size}")
    else:
        problems.append(f"{size}x{size} differs (mean difference {mean:.1f} of 255 from {png})")
sent = ", ".join(f"{w}x{h}" for (w, h) in images) or "none"
if problems:
    sys.exit(f"the window's icon is not {name} in every size of {theme}: " + "; ".join(problems)
             + f" (the window has: {sent})")
print(f"the window's icon is {name} of {theme} in each of its sizes, {', '.join(matched)} pixels "
      f"(the window has: {sent})")
