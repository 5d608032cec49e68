#!/usr/bin/python3
"""Prints the contrast ratio of the text in a rectangle of a screenshot against its ground.

    contrast.py IMAGE X Y WIDTH HEIGHT

The rectangle is a control's box on the screen; 3 pixels of it all round (the frame) are left
out. The ground is the colour that most of the remaining pixels have; the text colour is the
pixel that differs most from it, which is the colour of the glyphs' strokes where no smoothing
blends them into the ground. The ratio is WCAG 2's: (L1 + 0.05) / (L2 + 0.05) of the relative
luminances. Prints "RATIO GROUND TEXT", the colours as #rrggbb, or fails when the rectangle
holds one colour only (no text).
"""
import collections
import subprocess
import sys

INSET = 3


def luminance(rgb):
    def channel(value):
        c = value / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def pixels(image, x, y, width, height):
    crop = "%dx%d+%d+%d" % (width - 2 * INSET, height - 2 * INSET, x + INSET, y + INSET)
    ppm = subprocess.run(["convert", image, "-crop", crop, "+repage", "-depth", "8", "ppm:-"],
                         check=True, capture_output=True).stdout
    # Binary PPM: "P6", width, height, maximum value, each after white space, then the samples.
    fields = ppm.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        raise SystemExit("not an 8-bit PPM")
    data = fields[4]
    return [tuple(data[i:i + 3]) for i in range(0, len(data) - 2, 3)]


def main():
    image = sys.argv[1]
    x, y, width, height = (int(v) for v in sys.argv[2:6])
    colours = pixels(image, x, y, width, height)
    ground = collections.Counter(colours).most_common(1)[0][0]
    text = max(colours, key=lambda c: ratio(c, ground))
    if text == ground:
        raise SystemExit("no text in the rectangle")
    print("%.2f #%02x%02x%02x #%02x%02x%02x" % ((ratio(text, ground),) + ground + text))


if __name__ == "__main__":
    main()
