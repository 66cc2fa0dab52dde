#!/usr/bin/env python3
"""Checks every #include "..." under src/ and tools/ against the layer table: a file may include
its own folder's headers and those of the layers below it, never a layer above or a host.

    check_includes.py ROOT    exit 0 when every include is allowed; else one line per fault
"""
import pathlib
import re
import sys

# The PC state and the seam: what every layer and host may include.
PC_STATE = ["platform/pc.h", "platform/vga.h", "platform/keyboard.h", "platform/frameclock.h", "platform/idlewait.h",
            "platform/cp437.h"]
SEAM = ["platform/host.h"]
RUNTIME = ["runtime/"] + PC_STATE + SEAM
CONSOLE = ["console/"] + RUNTIME

# Folder (most specific first) -> the include paths its files may use.
LAYERS = [
    ("src/platform/headless", ["platform/headless/"] + PC_STATE + SEAM),
    ("src/platform/terminal", ["platform/terminal/"] + PC_STATE + SEAM),
    ("src/platform/render", ["platform/render/"] + PC_STATE),
    ("src/platform/window", ["platform/window/", "platform/render/"] + PC_STATE + SEAM),
    ("src/platform/web", ["platform/web/", "platform/render/"] + PC_STATE + SEAM),
    ("src/platform", PC_STATE + SEAM),
    ("src/runtime", RUNTIME),
    ("src/console", CONSOLE),
    ("src/articles", ["articles/"] + CONSOLE),
    ("src/images", ["images/"]),
    ("src/menu", ["menu/"] + CONSOLE),
    ("src/viewer", ["viewer/"] + CONSOLE),
    ("src/shell", ["shell/", "menu/", "viewer/", "articles/", "images/"] + CONSOLE),
    # emagpack: the file layout, counted strings, the images and the renderer, no host.
    ("tools/emagpack", ["articles/format.h", "console/strings.h", "images/", "platform/render/"] + PC_STATE),
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def allowed_for(relative):
    for folder, allowed in LAYERS:
        if relative == folder or relative.startswith(folder + "/"):
            return folder, allowed
    return None, None


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    for top in ("src", "tools"):
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            folder, allowed = allowed_for(pathlib.PurePosixPath(relative).parent.as_posix())
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                if (path.parent / included).is_file() and "/" not in included:
                    continue  # a header beside the file
                if folder is None:
                    faults.append(f"{relative}:{number}: {included}: the folder is in no layer of the table")
                elif not any(included == a or (a.endswith("/") and included.startswith(a)) for a in allowed):
                    faults.append(f"{relative}:{number}: {included}: not allowed in {folder} (an upward or sideways include)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
