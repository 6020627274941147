#!/usr/bin/env python3
"""DXF files as python3-ezdxf reads them, each printed as one JSON object on a
line of its own, in the order given: the file's name as given, the
version, the header's units ($INSUNITS, $MEASUREMENT) and extents ($EXTMIN,
$EXTMAX, x and y), what the audit found (its errors and fixes, each as its
message), and every polyline of the model space (LWPOLYLINE and POLYLINE) in
order: its layer, whether it is closed and its points, x and y.

Usage: dxf_read.py FILE.dxf... One start-up reads them all. A file that ezdxf
cannot read is printed as its name and the reason ("unreadable") and the
others are still read. Exits 77 (skipped) without python3-ezdxf, 1 when ezdxf
cannot read a file."""
import json
import logging
import sys

try:
    import ezdxf
except ImportError:
    print("dxf_read: skipped, python3-ezdxf is not installed", file=sys.stderr)
    sys.exit(77)


def xy(point):
    return [point[0], point[1]]


def polyline(entity):
    if entity.dxftype() == "LWPOLYLINE":
        points = [xy(point) for point in entity.get_points("xy")]
    else:
        points = [xy(vertex.dxf.location) for vertex in entity.vertices]
    return {"type": entity.dxftype(), "layer": entity.dxf.layer, "closed": bool(entity.closed),
            "points": points}


def read(path):
    try:
        document = ezdxf.readfile(path)
    except (IOError, ezdxf.DXFError) as error:
        print(f"dxf_read: {path}: {error}", file=sys.stderr)
        return {"file": path, "unreadable": str(error)}
    auditor = document.audit()
    header = document.header
    return {
        "file": path,
        "version": document.dxfversion,
        "insunits": header.get("$INSUNITS"),
        "measurement": header.get("$MEASUREMENT"),
        "extmin": xy(header.get("$EXTMIN", (0, 0))),
        "extmax": xy(header.get("$EXTMAX", (0, 0))),
        "errors": [error.message for error in auditor.errors],
        "fixes": [fix.message for fix in auditor.fixes],
        "entities": [entity.dxftype() for entity in document.modelspace()],
        "polylines": [polyline(entity) for entity in document.modelspace()
                      if entity.dxftype() in ("LWPOLYLINE", "POLYLINE")],
    }


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    # Only the JSON goes to the standard output; what ezdxf logs while it
    # reads goes to the standard error.
    logging.basicConfig(stream=sys.stderr, level=logging.WARNING)
    status = 0
    for path in sys.argv[1:]:
        result = read(path)
        if "unreadable" in result:
            status = 1
        json.dump(result, sys.stdout)
        print()
    return status


if __name__ == "__main__":
    sys.exit(main())
