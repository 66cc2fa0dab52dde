#!/usr/bin/env python3
"""Check the sample issue's text sources, and render one to cells to look at.

    check_text.py FILE...                 check .txt sources and .manifest files
    check_text.py FILE.txt --bin OUT.bin  also write FILE's rows as 80-column cells

A .txt is UTF-8 (or else code page 437 bytes), one row of 80 cells per line. "|NN" (decimal) and
"|$HH" (hex) set the attribute, "||" is a literal bar, TAB goes to the next multiple of 8; the
cells after a line's text take the attribute in force at its end. The checker reports lines wider
than 80 cells, unknown codes, characters with no code page 437 form and bodies over 409 rows, and
warns about attributes with the blink bit set. For a manifest it checks every record's fields and
that each source exists (and checks the .txt ones too).

Look at a rendering with:  ansilove -c 80 -o /tmp/x.png /tmp/x.bin
Run by hand; the build packs the issue with emagpack and never runs this.
"""
import os
import re
import shlex
import sys

# Code page 437 as text-mode art shows it: the glyphs of 01h-1Fh and 7Fh, the rest as the codec has it.
LOW_GLYPHS = "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c" \
             "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"
CP437 = {}
for code in range(0x20, 256):
    CP437.setdefault(bytes([code]).decode("cp437"), code)
for code, glyph in enumerate(LOW_GLYPHS, start=1):
    CP437[glyph] = code
CP437["\u2302"] = 0x7F
MAX_ROWS = 409


def parse_text(path, problems):
    """Return the rows of a .txt as lists of 80 (char, attr) cells; append problems as text."""
    raw = open(path, "rb").read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("cp437")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    rows, attr, blink_lines = [], 0x07, []
    for number, line in enumerate(lines, start=1):
        line = line[:-1] if line.endswith("\r") else line
        cells, i, where = [], 0, f"{path}:{number}"
        while i < len(line):
            ch = line[i]
            if ch == "|":
                code = line[i + 1:i + 4]
                if code.startswith("|"):
                    cells.append((ord("|"), attr))
                    i += 2
                    continue
                if re.match(r"\$[0-9A-Fa-f]{2}", code):
                    attr, i = int(code[1:], 16), i + 4
                elif re.match(r"[0-9]{2}", code[:2]):
                    attr, i = int(code[:2]), i + 3
                else:
                    problems.append(f"{where}: bad colour code {line[i:i + 4]!r}")
                    i += 1
                    continue
                if attr & 0x80 and number not in blink_lines:
                    blink_lines.append(number)
                continue
            if ch == "\t":
                cells.extend([(32, attr)] * (8 - len(cells) % 8))
            elif ch in CP437:
                cells.append((CP437[ch], attr))
            else:
                problems.append(f"{where}: {ch!r} (U+{ord(ch):04X}) has no code page 437 form")
            i += 1
        if len(cells) > 80:
            problems.append(f"{where}: {len(cells)} cells, more than 80")
        rows.append((cells + [(32, attr)] * 80)[:80])
    if len(rows) > MAX_ROWS:
        problems.append(f"{path}: {len(rows)} rows, more than {MAX_ROWS}")
    for number in blink_lines:
        print(f"{path}:{number}: warning: blinking attribute")
    return rows


def check_manifest(path, problems):
    """Check every record of a manifest; return the .txt sources it names."""
    sources = []
    base = os.path.dirname(path)
    for number, line in enumerate(open(path, encoding="utf-8"), start=1):
        lexer = shlex.shlex(line, posix=True)
        lexer.whitespace_split, lexer.commenters, lexer.escapedquotes = True, "#", '"'
        lexer.quotes = '"'
        fields = list(lexer)
        if not fields:
            continue
        where = f"{path}:{number}"
        if len(fields) != 4 or not fields[0].isdigit() or int(fields[0]) > 255:
            problems.append(f"{where}: expected CATEGORY SOURCE \"TITLE\" \"AUTHOR\"")
            continue
        for text, limit in ((fields[2], 30), (fields[3], 34)):
            if len(text) > limit or any(ch not in CP437 for ch in text):
                problems.append(f"{where}: {text!r} is longer than {limit} or not code page 437")
        source = os.path.join(base, fields[1])
        if not os.path.isfile(source):
            problems.append(f"{where}: no file {source}")
        elif source.lower().endswith(".txt"):
            sources.append(source)
        elif source.lower().endswith(".bin") and os.path.getsize(source) % 160:
            problems.append(f"{where}: {source} is not whole rows of 160 bytes")
        print(f"{int(fields[0]):3} {fields[2]!r:34} {fields[3]!r:12} {source}")
    return sources


def main(argv):
    bin_out = None
    if "--bin" in argv:
        at = argv.index("--bin")
        bin_out = argv[at + 1]
        del argv[at:at + 2]
    problems, paths = [], []
    for path in argv:
        paths += check_manifest(path, problems) if path.endswith(".manifest") else [path]
    for path in paths:
        rows = parse_text(path, problems)
        print(f"{path}: {len(rows)} rows")
        if bin_out and path == argv[0]:
            with open(bin_out, "wb") as out:
                for row in rows:
                    out.write(bytes(b for cell in row for b in cell))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1:]))
