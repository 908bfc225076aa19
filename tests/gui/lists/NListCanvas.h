#pragma once

// A list or tree painted by the software drawer into a bitmap, and pixel comparisons
// of such pictures.

#include <algorithm>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"

namespace liststest
{
inline NColor const kBackdrop(40, 90, 30, 255);

// The control painted by the software drawer into a bitmap of its size over a fixed
// backdrop, as the window renderer paints it but without the window around it.
struct ListCanvas
{
    explicit ListCanvas(NControl& list_)
        : list(list_),
          bitmap(NVector2DT<int>(list_.size.x, list_.size.y)),
          drawer(&list_, list_.GetWindowStyle(), &bitmap)
    {
    }
    void Paint()
    {
        bitmap.Fill(kBackdrop);
        list.Paint(drawer);
    }
    NControl& list;
    NBitmap bitmap;
    NDrawerUsingStyle<NDrawerToNBitmap> drawer;
};

// Pixels where the two pictures differ, or -1 when their sizes differ.
inline int DifferingPixels(NBitmap const& a, NBitmap const& b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            NColor const p = a.GetPixels()[(long long)y * a.width + x];
            NColor const q = b.GetPixels()[(long long)y * b.width + x];
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a)
                ++n;
        }
    return n;
}

// True when a pixel in the picture rows top to bottom differs.
inline bool DiffersInRows(NBitmap const& a, NBitmap const& b, int top, int bottom)
{
    for (int y = std::max(top, 0); y <= bottom && y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            NColor const p = a.GetPixels()[(long long)y * a.width + x];
            NColor const q = b.GetPixels()[(long long)y * b.width + x];
            if (p.r != q.r || p.g != q.g || p.b != q.b)
                return true;
        }
    return false;
}
} // namespace liststest
