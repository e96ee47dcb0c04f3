#!/usr/bin/env python3
"""Writes the game's font, content/fonts/DejaVuSans-Bold.ttf: DejaVu Sans Bold from Debian's fonts-dejavu-core
with only the glyphs the game can show, so the download and the archive carry a twentieth of the font.

    python3 tools/gen_font.py            # rewrite content/fonts/DejaVuSans-Bold.ttf
    python3 tools/gen_font.py --check    # exit 1 when the font differs from what would be written

The characters kept:
  - printable ASCII, which every text the game formats itself is made of (numbers, money, names);
  - U+FFFD, the box a text shows for a character the font has not;
  - every other character of the content's texts (content/**/*.json) and of the game's sources (a
    character written as itself or as a \\uXXXX escape in platform/, framework/, game/, app/);
  - the symbols the pictures are drawn from (the `Symbol, 0xXXXX` entries of platform/sdl/Pictures.cpp).
Each kept glyph is the original's: its outline, its hinting program, its advance and its kerning pairs
(the legacy 'kern' table SDL_ttf reads), so every text is drawn to the same pixels as with the whole font.

The subset is made by pyftsubset from Debian's python3-fonttools (scripts/setup installs it with the font),
which does not touch the font's timestamps: running it twice gives the same bytes (with the same fontTools
release: --check names its version when the bytes differ).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
OUT = os.path.join(REPO, "content", "fonts", "DejaVuSans-Bold.ttf")
SOURCE_FOLDERS = ("platform", "framework", "game", "app")


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_of(v)


def code_points():
    kept = set(range(0x20, 0x7F)) | {0xFFFD}
    for root, _, files in sorted(os.walk(os.path.join(REPO, "content"))):
        for f in sorted(files):
            if f.endswith(".json"):
                with open(os.path.join(root, f), encoding="utf-8") as j:
                    for s in strings_of(json.load(j)):
                        kept.update(ord(c) for c in s)
    for folder in SOURCE_FOLDERS:
        for root, _, files in sorted(os.walk(os.path.join(REPO, folder))):
            for f in sorted(files):
                if not f.endswith((".cpp", ".h")):
                    continue
                with open(os.path.join(root, f), encoding="utf-8") as src:
                    text = src.read()
                kept.update(ord(c) for c in text if ord(c) > 0x7E)
                kept.update(int(h, 16) for h in re.findall(r"\\u([0-9A-Fa-f]{4})", text))
                kept.update(int(h, 16) for h in re.findall(r"\\U([0-9A-Fa-f]{8})", text))
    with open(os.path.join(REPO, "platform", "sdl", "Pictures.cpp"), encoding="utf-8") as p:
        kept.update(int(h, 16) for h in re.findall(r"Symbol,\s*0x([0-9A-Fa-f]+)", p.read()))
    # Control characters are never drawn.
    return sorted(c for c in kept if c >= 0x20 and not 0x7F <= c < 0xA0)


def subset_bytes():
    if not os.path.exists(SOURCE_FONT):
        sys.exit("gen_font: " + SOURCE_FONT + " is missing (scripts/setup installs fonts-dejavu-core)")
    tool = shutil.which("pyftsubset")
    if not tool:
        sys.exit("gen_font: pyftsubset is missing (scripts/setup installs python3-fonttools)")
    unicodes = ",".join("U+%04X" % c for c in code_points())
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "font.ttf")
        done = subprocess.run(
            [tool, SOURCE_FONT, "--unicodes=" + unicodes, "--output-file=" + out,
             # The whole font's look for the kept glyphs: hinting, kerning, names and glyph names as
             # they were, every layout feature, the .notdef outline.
             "--hinting", "--legacy-kern", "--layout-features=*", "--name-IDs=*", "--name-languages=*",
             "--name-legacy", "--glyph-names", "--notdef-glyph", "--notdef-outline", "--no-prune-unicode-ranges"],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        if done.returncode != 0:
            sys.exit("gen_font: pyftsubset failed: " + done.stderr.decode(errors="replace").strip())
        with open(out, "rb") as f:
            return f.read()


def main(argv):
    data = subset_bytes()
    if "--check" in argv:
        current = open(OUT, "rb").read() if os.path.exists(OUT) else b""
        if current == data:
            return 0
        print("content/fonts/DejaVuSans-Bold.ttf is out of date (python3 tools/gen_font.py rewrites it)")
        version = subprocess.run(["/usr/bin/python3", "-c", "import fontTools; print(fontTools.version)"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False).stdout
        print("(subset here by fontTools " + version.decode(errors="replace").strip() +
              "; another release writes other bytes)")
        return 1
    with open(OUT, "wb") as f:
        f.write(data)
    print("wrote content/fonts/DejaVuSans-Bold.ttf (%d characters, %d KB)" % (len(code_points()), len(data) // 1024))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
