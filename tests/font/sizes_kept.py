#!/usr/bin/env python3
"""Every SVG font of the test set imported into a font file and exported
again, both files read by python3-fontforge: the exported font's cap height
(the top of its "H") within 1 % of the original's in ems, each advance within
1 % or half a grid unit, whichever is larger, and every point of each glyph
within half a grid unit, in x and in y, of a point of the original's strokes,
measured from its origin and baseline, and the other way round. Glyphs the import reported (simplified
to fit the glyph code, strokes left out or cut at the grid's edge) are checked
for their advance only.

Usage: sizes_kept.py FONTED_FONT SVG_FONT_FOLDER. Exits 77 (skipped) without
python3-fontforge or without fonts."""
import glob
import math
import os
import re
import subprocess
import sys
import tempfile

try:
    import fontforge
except ImportError:
    print("sizes_kept: skipped, python3-fontforge is not installed")
    sys.exit(77)

GRID_UNITS_PER_EM = 128
HALF_UNIT = 0.5 / GRID_UNITS_PER_EM  # in ems
SLACK = 1e-9
CHARACTERS = [chr(c) for c in range(32, 127)] + list(bytes(range(128, 156)).decode("cp437"))


def by_unicode(font):
    glyphs = {}
    for glyph in font.glyphs():
        if glyph.unicode >= 0 and glyph.unicode not in glyphs:
            glyphs[glyph.unicode] = glyph
    return glyphs


def polylines(glyph, em):
    """The glyph's contours as polylines of points in ems."""
    return [[(p.x / em, p.y / em) for p in contour] for contour in glyph.foreground]


def distance_to(point, lines):
    """How far the point lies from the nearest point of the lines, along
    the axis it is further on: each coordinate is rounded to the grid on its
    own."""
    px, py = point
    return min((max(abs(px - x), abs(py - y)) for line in lines for x, y in line), default=math.inf)


def farthest(a, b):
    return max((distance_to(p, b) for line in a for p in line), default=0)


def reported_codes(notes):
    codes = set()
    for line in notes.splitlines():
        found = re.search(r"code (\d+) ", line)
        if found and re.search(r"simplified|left out|cut at", line):
            codes.add(int(found.group(1)))
    return codes


def code_of(character):
    if ord(character) < 127:
        return ord(character)
    return 128 + CHARACTERS[95:].index(character)


def check(tool, source, work):
    """The problems found with one font, as lines."""
    problems = []
    fnt = os.path.join(work, "F.FNT")
    out = os.path.join(work, "out.svg")
    imported = subprocess.run([tool, "import-svgfont", source, fnt], capture_output=True, text=True)
    if imported.returncode != 0:
        return ["import failed: " + imported.stderr.strip()]
    exported = subprocess.run([tool, "export-svgfont", fnt, out], capture_output=True, text=True)
    if exported.returncode != 0:
        return ["export failed: " + exported.stderr.strip()]
    reported = reported_codes(imported.stderr)
    original = fontforge.open(source)
    again = fontforge.open(out)
    a, b = by_unicode(original), by_unicode(again)

    cap_a = a[ord("H")].boundingBox()[3] / original.em
    cap_b = b[ord("H")].boundingBox()[3] / again.em
    if abs(cap_b - cap_a) > 0.01 * cap_a:
        problems.append("cap height %.4f em, the original's %.4f em" % (cap_b, cap_a))

    for character in CHARACTERS:
        u = ord(character)
        if u not in a:
            continue
        if u not in b:
            problems.append("U+%04X: not exported" % u)
            continue
        advance_a = a[u].width / original.em
        advance_b = b[u].width / again.em
        if abs(advance_b - advance_a) > max(0.01 * advance_a, HALF_UNIT) + SLACK:
            problems.append("U+%04X: advance %.4f em, the original's %.4f em" % (u, advance_b, advance_a))
        if code_of(character) in reported:
            continue
        lines_a = polylines(a[u], original.em)
        lines_b = polylines(b[u], again.em)
        if bool(lines_a) != bool(lines_b):
            problems.append("U+%04X: %d contours, the original %d" % (u, len(lines_b), len(lines_a)))
            continue
        worst = max(farthest(lines_b, lines_a), farthest(lines_a, lines_b))
        if worst > HALF_UNIT + SLACK:
            problems.append("U+%04X: a point %.2f grid units from the original's strokes"
                            % (u, worst * GRID_UNITS_PER_EM))
    original.close()
    again.close()
    return problems


def main():
    tool, folder = sys.argv[1], sys.argv[2]
    fonts = sorted(glob.glob(os.path.join(folder, "*.svg")))
    if not fonts:
        print("sizes_kept: skipped, no SVG fonts in " + folder)
        return 77
    passed = failed = 0
    with tempfile.TemporaryDirectory() as work:
        for source in fonts:
            problems = check(tool, source, work)
            if problems:
                failed += 1
                print("%s: %d problems" % (os.path.basename(source), len(problems)))
                for problem in problems[:20]:
                    print("  " + problem)
            else:
                passed += 1
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
