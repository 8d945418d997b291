#!/usr/bin/env python3
"""Tells whether a window shows the program's icon: compares each image of its
_NET_WM_ICON (as `xprop -notype -f _NET_WM_ICON 32c '=$0+\\n' _NET_WM_ICON`
prints it, on stdin) with the icon theme's PNG of the same size.
    window-icon.py ICON_THEME_DIR NAME < xprop-output
Exits 0 when an image of a size the theme has matches it (mean difference
per channel under 2 of 255), else 1, saying what it found."""
import os
import subprocess
import sys

theme, name = sys.argv[1], sys.argv[2]
text = sys.stdin.read()
if "=" not in text:
    sys.exit(f"the window has no icon: {text.strip()}")
values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]

found = []
i = 0
while i + 2 <= len(values):
    width, height = values[i], values[i + 1]
    pixels = values[i + 2:i + 2 + width * height]
    i += 2 + width * height
    png = os.path.join(theme, f"{width}x{height}", "apps", f"{name}.png")
    if not os.path.exists(png):
        found.append(f"{width}x{height} (no PNG of that size to compare)")
        continue
    rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"],
                          check=True, capture_output=True).stdout
    if len(rgba) != 4 * width * height or len(pixels) != width * height:
        found.append(f"{width}x{height} (cut short)")
        continue
    total = 0
    for k, argb in enumerate(pixels):
        r, g, b, a = rgba[4 * k:4 * k + 4]
        total += (abs((argb >> 24 & 255) - a) + abs((argb >> 16 & 255) - r)
                  + abs((argb >> 8 & 255) - g) + abs((argb & 255) - b))
    mean = total / (4 * width * height)
    if mean < 2:
        print(f"the window's {width}x{height} icon is {png} (mean difference {mean:.2f} of 255)")
        sys.exit(0)
    found.append(f"{width}x{height} (mean difference {mean:.1f} of 255 from {png})")
sys.exit("the window's icon is not " + name + ": " + ", ".join(found or ["no image"]))
