#!/usr/bin/env python3
"""Text-mode art drawn by hand in a text file, and the raw .bin it stands for.

    drawing.py bin  SOURCE.draw OUT.bin     write the cells of a drawing as 80-column .bin rows
    drawing.py draw SOURCE.bin  OUT.draw    write a .bin as a drawing, to edit it by hand
    drawing.py check FOLDER...              every X.draw in the folders has an X.bin of the same cells

A drawing is UTF-8 text. Every row of the picture is three lines, each behind a two-character tag so
that the three stay aligned cell over cell in any editor:

    c|  ▄▄████▄▄          the characters, as code page 437 glyphs (up to 80; short rows end in blanks)
    f|  77ffff77          foreground colour of each cell, one hex digit 0-f (blank or missing: 7)
    b|  00000000          background colour of each cell, one hex digit 0-7 (blank or missing: 0;
                          8-f set the blink bit and blink)

A row starts at its c| line; its f| and b| lines may be left out. Lines starting with # are
comments; empty lines are ignored. Only the standard library is used.
"""
import os
import sys

WIDTH = 80
# Code page 437 as text-mode art shows it: the glyphs of 01h-1Fh and 7Fh, the rest as the codec has it.
LOW_GLYPHS = "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
             "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
GLYPH_OF = [bytes([code]).decode("cp437") for code in range(256)]
for code, glyph in enumerate(LOW_GLYPHS, start=1):
    GLYPH_OF[code] = glyph
GLYPH_OF[0x7F] = "\u2302"
GLYPH_OF[0x00] = " "  # code 00h is drawn blank; it reads back as a space
CODE_OF = {glyph: code for code, glyph in enumerate(GLYPH_OF) if code != 0}
CODE_OF["\u00a0"] = 0xFF


class DrawingError(Exception):
    pass


def colour_digits(text, where, default, highest):
    digits = []
    for column, digit in enumerate(text[:WIDTH].ljust(WIDTH)):
        if digit == " ":
            digits.append(default)
            continue
        try:
            value = int(digit, 16)
        except ValueError:
            raise DrawingError(f"{where}, column {column + 1}: '{digit}' is not a hex colour digit")
        if value > highest:
            raise DrawingError(f"{where}, column {column + 1}: colour {digit} is above {highest:x}")
        digits.append(value)
    return digits


def cells_of_drawing(path):
    """The .bin bytes a drawing stands for."""
    with open(path, encoding="utf-8") as source:
        lines = source.read().splitlines()
    rows = []  # [characters, foreground, background]
    for number, line in enumerate(lines, start=1):
        where = f"{path}: line {number}"
        if not line.strip() or line.startswith("#"):
            continue
        tag, text = line[:2], line[2:]
        if tag == "c|":
            if len(text) > WIDTH:
                raise DrawingError(f"{where}: {len(text)} cells, more than {WIDTH}")
            codes = []
            for column, glyph in enumerate(text.ljust(WIDTH)):
                if glyph not in CODE_OF:
                    raise DrawingError(f"{where}, column {column + 1}: '{glyph}' has no code page 437 form")
                codes.append(CODE_OF[glyph])
            rows.append([codes, [7] * WIDTH, [0] * WIDTH])
        elif tag in ("f|", "b|"):
            if not rows:
                raise DrawingError(f"{where}: a colour line before any c| line")
            if len(text) > WIDTH:
                raise DrawingError(f"{where}: {len(text)} colours, more than {WIDTH}")
            if tag == "f|":
                rows[-1][1] = colour_digits(text, where, 7, 15)
            else:
                rows[-1][2] = colour_digits(text, where, 0, 15)
        else:
            raise DrawingError(f"{where}: a line must start with c|, f|, b| or #")
    if not rows:
        raise DrawingError(f"{path}: the drawing has no rows")
    cells = bytearray()
    for codes, foreground, background in rows:
        for code, fore, back in zip(codes, foreground, background):
            cells += bytes([code, (back << 4) | fore])
    return bytes(cells)


def drawing_of_cells(cells, title):
    if len(cells) == 0 or len(cells) % (WIDTH * 2):
        raise DrawingError(f"{title}: {len(cells)} bytes is not a whole number of 160-byte rows")
    lines = [f"# {title}"]
    for start in range(0, len(cells), WIDTH * 2):
        row = cells[start:start + WIDTH * 2]
        lines.append("c|" + "".join(GLYPH_OF[code] for code in row[0::2]).rstrip())
        lines.append("f|" + "".join(f"{attr & 15:x}" for attr in row[1::2]))
        lines.append("b|" + "".join(f"{attr >> 4:x}" for attr in row[1::2]))
    return "\n".join(lines) + "\n"


def write_atomically(path, data):
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)


def check(folders):
    problems = 0
    for folder in folders:
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".draw"):
                continue
            drawing = os.path.join(folder, name)
            binary = drawing[:-len(".draw")] + ".bin"
            try:
                cells = cells_of_drawing(drawing)
            except DrawingError as error:
                print(error, file=sys.stderr)
                problems += 1
                continue
            if not os.path.exists(binary):
                print(f"{binary}: missing; make it with: drawing.py bin {drawing} {binary}", file=sys.stderr)
                problems += 1
            elif open(binary, "rb").read() != cells:
                print(f"{binary}: differs from {drawing}; remake it with: drawing.py bin {drawing} {binary}",
                      file=sys.stderr)
                problems += 1
    return 1 if problems else 0


def main(arguments):
    try:
        if len(arguments) == 3 and arguments[0] == "bin":
            write_atomically(arguments[2], cells_of_drawing(arguments[1]))
            return 0
        if len(arguments) == 3 and arguments[0] == "draw":
            with open(arguments[1], "rb") as source:
                text = drawing_of_cells(source.read(), os.path.basename(arguments[1]))
            write_atomically(arguments[2], text.encode("utf-8"))
            return 0
        if len(arguments) >= 2 and arguments[0] == "check":
            return check(arguments[1:])
    except (DrawingError, OSError) as error:
        print(f"drawing.py: {error}", file=sys.stderr)
        return 1
    print("usage:\n" + "\n".join(__doc__.strip().splitlines()[2:5]), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
