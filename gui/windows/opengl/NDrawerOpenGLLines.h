#pragma once

// The sideways offsets of thick lines, one per point of a path. Any thread; grows the
// list only when it is too small.

#include <cmath>

#include "base/core/NListT.h"
#include "base/core/NVector2DT.h"
#include "dsp/kernels/NArray.h"
#include "gui/windows/opengl/NDrawerOpenGLShapeSupport.h"

// Fills shifts with one vector of the given length per point (at least two points): at each
// end the normal of the end segment, at each join the bisector of the two segment normals,
// no longer than on a straight part. Where the path turns back on itself (the normals
// nearly cancel) the join keeps the incoming normal. Normals are the segments' directions
// turned a quarter (x, y) -> (-y, x): downwards for a path running to the right.
template <class Polygon>
void NDrawerOpenGLGenerateLineShift(NStaticList<NVector2DT<double>, 0>& shifts, Polygon& points, double length)
{
    int const n = points.GetCount();
    if (n < 2)
    {
        shifts.count = 0;
        return;
    }
    NVector2DT<double>* const s = NDrawerOpenGLShapes::Room(shifts, n);
    for (int i = 0; i + 1 < n; ++i)
        s[i + 1] = NVector2DT<double>(double(points[i + 1].x) - double(points[i].x),
                                      double(points[i + 1].y) - double(points[i].y));
    NArray_Normalize_Double(&s[1].x, &s[1].x, n - 1);
    s[0] = s[1];
    NArray_Perpendicular_Double(&s[0].x, &s[0].x, n);
    // Ascending, so s[j + 1] is still the outgoing segment's normal when join j reads it.
    for (int j = 1; j + 1 < n; ++j)
    {
        NVector2DT<double> const sum(s[j].x + s[j + 1].x, s[j].y + s[j + 1].y);
        if (std::fabs(sum.x) + std::fabs(sum.y) > 0.5)
            s[j] = sum;
    }
    if (n > 2)
        NArray_Normalize_Double(&s[1].x, &s[1].x, n - 2);
    if (std::fabs(length - 1.0) >= 1e-10)
        for (int i = 0; i < n; ++i)
            s[i] = NVector2DT<double>(s[i].x * length, s[i].y * length);
}
