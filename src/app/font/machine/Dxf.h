#pragma once
// A drawing of pen paths as a DXF file (release 2000, text), for the CAD and
// CAM programs that drive laser cutters, engravers and mills.
#include <string>
#include <vector>

#include "app/font/machine/PenPath.h"

namespace fonted::font {

// The DXF text of the paths, in millimetres, y upwards: the header gives the
// units ($INSUNITS 4, millimetres; $MEASUREMENT 1, metric) and the extents of
// every point ($EXTMIN, $EXTMAX; for a drawing without points, the empty
// extents +1e20 and -1e20); each path with points is one open LWPOLYLINE on
// layer 0, its points in order (a path of one point is a dot: a polyline of
// that point twice, zero long, so the machine still puts the pen down there).
// Coordinates are written in the shortest decimals that read back as the same
// doubles, so a reader gets every point exactly. The same paths always give
// the same bytes: no time stamps, handles numbered in order. The points must
// be finite.
std::string dxfDrawing(const std::vector<PenPath>& paths);

} // namespace fonted::font
