#!/usr/bin/env python3
"""Builds the pictures of quaxle #1: pic01-pic10.bin (the logos are drawn by hand as .draw files).
Run by hand from anywhere: python3 issue/gallery/gen/make_gallery.py"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from textmode import write  # noqa: E402
import pictures  # noqa: E402

OUT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    only = set(sys.argv[1:])
    for name, build in pictures.PIECES:
        if only and name not in only:
            continue
        canvas = build()
        write(canvas, os.path.join(OUT, name + ".bin"))
        print(f"{name}.bin  {canvas.rows} rows")


if __name__ == "__main__":
    main()
