// The bodies of NPullPointGraph: painting, hit tests and the mouse gestures.

#pragma once

#include "base/events/NEventProcessor.h"
#include "base/keywords/NControlKeywords.h"
#include "gui/core/NControl.h"

template <class L>
int NPullPointGraph<L>::Convert(NGraphEditor& graphEditor, int standard, bool vertical)
{
    NStyle* style = graphEditor.GetWindowStyle();
    if (style == nullptr)
        style = graphEditor.GetMainStyle();
    if (style == nullptr)
        return standard;
    return vertical ? style->ConvertStandardY(standard) : style->ConvertStandardX(standard);
}

template <class L>
typename NPullPointGraph<L>::Sizes NPullPointGraph<L>::GetSizes(NGraphEditor& graphEditor)
{
    return Sizes{pointRadius, Convert(graphEditor, baseRadius + 10), Convert(graphEditor, baseRadius + 50)};
}

template <class L>
int NPullPointGraph<L>::SelectedCount()
{
    int s = 0;
    for (int i = 0, n = list.GetCount(); i < n; ++i)
        s += Traits::IsSelected(list, i) ? 1 : 0;
    return s;
}

// ---- painting ----

template <class L>
void NPullPointGraph<L>::PaintPointAxisLines(NGraphEditor&, NDrawer& drawer, Point&, NRectT<int> extent,
                                             NVector2DT<int> at, NColor axisColor, NColor pointColor)
{
    NColor const c = (pointOptions & 0x2000u) ? axisColor : pointColor;
    bool const toLeft = (pointOptions & 0x200u) != 0, toRight = (pointOptions & 0x400u) != 0;
    if (toLeft || toRight)
        drawer.FillRectangle(NRectT<int>(toLeft ? extent.left : at.x, at.y, toRight ? extent.right : at.x, at.y), c,
                             NColorOp::AlphaBlend);
    bool const toTop = (pointOptions & 0x800u) != 0, toBottom = (pointOptions & 0x1000u) != 0;
    if (toTop || toBottom)
        drawer.FillRectangle(NRectT<int>(at.x, toTop ? extent.top : at.y, at.x, toBottom ? extent.bottom : at.y), c,
                             NColorOp::AlphaBlend);
}

template <class L>
void NPullPointGraph<L>::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    int const count = list.GetCount();
    if (count <= 0)
        return;
    NRectT<int> const field = graphEditor.FieldRect;
    NRectT<int> const extent(field.left - clipMargin, field.top - clipMargin, field.right + clipMargin,
                             field.bottom + clipMargin);
    NClipRect clip(drawer, extent, 1);
    if (clip.IsEmpty())
        return;

    int const r = Convert(graphEditor, baseRadius);
    pointRadius = r;
    int const inner = Convert(graphEditor, baseRadius + 10), outer = Convert(graphEditor, baseRadius + 50);
    int const t = Convert(graphEditor, 3) / 2, k = Convert(graphEditor, 6) / 2;
    int const ringWidth = Convert(graphEditor, 8);

    NColor const graph = this->GetColorValue(graphEditor, drawer);
    int const A = graph.a;
    // The alphas are the style's; a drawer answers for an editor without one.
    NStyle* style = graphEditor.GetWindowStyle();
    if (style == nullptr)
        style = graphEditor.GetMainStyle();
    int const pointAlpha = style != nullptr ? style->GetMetrics(NStyleMetrics::kPointGraphAlpha)
                                            : drawer.GetMetrics(NStyleMetrics::kPointGraphAlpha);
    int const axisAlpha = style != nullptr ? style->GetMetrics(NStyleMetrics::kPointGraphAxisAlpha)
                                           : drawer.GetMetrics(NStyleMetrics::kPointGraphAxisAlpha);
    NColor const axisColor(graph.r, graph.g, graph.b, uint8_t(((A + 1) * axisAlpha) >> 8));
    NColor const shape = drawer.GetColor(NStdColor::kShape);
    int const S = std::clamp(int(std::max({shape.r, shape.g, shape.b})), 50, 200);

    NLockerT<1> guard(synchronizer, true, 0);
    NVector2DT<int> anchor(2147483647, 2147483647);
    for (int i = count - 1; i >= 0; --i)
    {
        bool const enabled = Traits::IsEnabled(list, i);
        int const x = Nearest(this->ValueToPixelX(Traits::GetX(list, i)));
        int const y = Nearest(this->ValueToPixelY(Traits::GetY(list, i)));
        if (contacts[0].point == i)
            anchor = NVector2DT<int>(x, y);

        NColor band = graph;
        int source = A;
        NColor const p = Traits::GetColor(list, i);
        if (p.a != 0)
        {
            int const m = std::max({int(p.r), int(p.g), int(p.b)});
            if (m == 0)
                band = NColor(uint8_t(S), uint8_t(S), uint8_t(S), 0);
            else
                band = NColor(uint8_t(p.r * S / m), uint8_t(p.g * S / m), uint8_t(p.b * S / m), 0);
            source = p.a;
        }
        int const B = enabled ? A : (A * 51) >> 8;
        int const a = ((pointAlpha + 1) * B) >> 8;
        int const c = ((source + 1) * a) >> 8;
        band.a = uint8_t(c);

        if (enabled)
        {
            PaintPointAxisLines(graphEditor, drawer, list[i], extent, NVector2DT<int>(x, y), axisColor, band);
            if ((pointOptions & 0x8u) && Traits::HasWidth(list, i))
            {
                double const w = Clamp01(Traits::GetWidth(list, i));
                int leftLength = 0, rightLength = 0;
                if (!(pointOptions & 0x80u))
                    leftLength = rightLength = Nearest(inner + w * (outer - inner));
                else if ((pointOptions & 0x30u) != 0x30u)
                {
                    int const length = Nearest(inner + w * (outer - inner));
                    leftLength = (pointOptions & 0x10u) ? length : 0;
                    rightLength = (pointOptions & 0x20u) ? length : 0;
                }
                else if (std::fabs(w - 0.5) < 0.001)
                    leftLength = rightLength = inner;
                else if (w < 0.5)
                    leftLength = Nearest(outer - 2.0 * (outer - inner) * w);
                else
                    rightLength = Nearest(inner + 2.0 * (outer - inner) * (w - 0.5));
                if (leftLength > 0)
                {
                    int const xl = x - leftLength;
                    drawer.FillRectangle(NRectT<int>(xl + t, y - t, x - r, y + t), band, NColorOp::AlphaBlend);
                    drawer.FillRectangle(NRectT<int>(xl - t, y - k, xl + t, y + k), band, NColorOp::AlphaBlend);
                }
                if (rightLength > 0)
                {
                    int const xr = x + rightLength;
                    drawer.FillRectangle(NRectT<int>(x + r, y - t, xr - t, y + t), band, NColorOp::AlphaBlend);
                    drawer.FillRectangle(NRectT<int>(xr - t, y - k, xr + t, y + k), band, NColorOp::AlphaBlend);
                }
            }
            if ((pointOptions & 0x1u) && Traits::HasHeight(list, i))
            {
                double const h = Clamp01(Traits::GetHeight(list, i));
                int up = 0, down = 0;
                bool const signedForm = (pointOptions & 0x46u) == 0x46u;
                if (!(pointOptions & 0x40u))
                    up = down = Nearest(inner + h * (outer - inner));
                else if (!signedForm)
                {
                    int const length = Nearest(inner + h * (outer - inner));
                    up = (pointOptions & 0x2u) ? length : 0;
                    down = (pointOptions & 0x4u) ? length : 0;
                }
                else if (std::fabs(h - 0.5) < 0.001)
                    up = down = inner;
                else if (h >= 0.5)
                    up = Nearest(inner + 2.0 * (outer - inner) * (h - 0.5));
                else
                    down = Nearest(inner + 2.0 * (outer - inner) * (0.5 - h));
                if (up > 0)
                {
                    int const e = y - up;
                    drawer.FillRectangle(NRectT<int>(x - t, e + t, x + t, y - r), band, NColorOp::AlphaBlend);
                    drawer.FillRectangle(NRectT<int>(x - k, e - t, x + k, e + t), band, NColorOp::AlphaBlend);
                }
                if (down > 0)
                {
                    int const e = y + down;
                    drawer.FillRectangle(NRectT<int>(x - t, y + r, x + t, e - t), band, NColorOp::AlphaBlend);
                    drawer.FillRectangle(NRectT<int>(x - k, e - t, x + k, e + t), band, NColorOp::AlphaBlend);
                }
            }
        }
        if (pointOptions & 0x2000u)
        {
            if (Traits::IsSelected(list, i))
            {
                int const R = r + ringWidth;
                if (ringMask.width != 2 * R + 1)
                {
                    ringMask.Create(NVector2DT<int>(2 * R + 1, 2 * R + 1));
                    ringMask.Fill(0);
                    ringMask.FillCircle(NVector2DT<int>(R, R), R, NAlphaOp::Set{255});
                    ringMask.FillCircle(NVector2DT<int>(R, R), r, NAlphaOp::Set{0});
                }
                NColor ring = band;
                ring.a = uint8_t(((c + 1) * 60) >> 8);
                drawer.AlphaMask(NRectT<int>(x - R, y - R, x + R, y + R), ringMask, NVector2DT<int>(0, 0), ring,
                                 NColorOp::AlphaBlend);
            }
            drawer.FillCircle(NVector2DT<int>(x, y), r, band, NColorOp::AlphaBlend);
        }
    }

    if (contacts[0].selecting)
    {
        int const ax = Nearest(this->ValueToPixelX(selectionStart.x)),
                  ay = Nearest(this->ValueToPixelY(selectionStart.y));
        int const bx = Nearest(this->ValueToPixelX(selectionEnd.x)), by = Nearest(this->ValueToPixelY(selectionEnd.y));
        NRectT<int> const box(std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by));
        NColor green = drawer.GetColor(NStdColor::kGreen);
        green.a = uint8_t(((green.a + 1) * 50) >> 8);
        drawer.FillRectangle(box, green, NColorOp::AlphaBlend);
        drawer.Rectangle(box, NColor(3, 0, 0, 255), NColorOp::AlphaBlend);
    }

    // The cursor text of contact 0.
    Contact const& mouse = contacts[0];
    NStringT<60> text;
    bool hasText = false;
    if (mouse.point >= 0 && mouse.point < count)
    {
        int const i = mouse.point;
        if (pointText != nullptr)
            text = pointText(*this, list[i]);
        else
            text = graphEditor.GetUnitTextPos(NVector2DT<double>(this->ValueToPixelX(Traits::GetX(list, i)),
                                                                 this->ValueToPixelY(Traits::GetY(list, i))));
        if ((pointOptions & 0x8u) && Traits::HasWidth(list, i))
            text << "\n" << Traits::GetWidthText(list, i);
        if ((pointOptions & 0x1u) && Traits::HasHeight(list, i))
            text << "\n" << Traits::GetHeightText(list, i);
        hasText = true;
    }
    else if (mouse.width >= 0 && mouse.width < count)
    {
        text = Traits::GetWidthText(list, mouse.width);
        hasText = true;
    }
    else if (mouse.depth >= 0 && mouse.depth < count)
    {
        text = Traits::GetHeightText(list, mouse.depth);
        hasText = true;
    }
    if (hasText)
    {
        graphEditor.PaintCursorText(drawer, text, NColor(0, 0, 0, 0));
        if (anchor.x != 2147483647)
            graphEditor.CursorTextPos = anchor;
    }
}

// ---- hit tests ----

template <class L>
int NPullPointGraph<L>::PointAtPos(NGraphEditor&, int x, int y)
{
    int const h = (3 * pointRadius) / 2;
    int disabled = -1;
    for (int i = 0, n = list.GetCount(); i < n; ++i)
    {
        int const px = TruncX(Traits::GetX(list, i)), py = TruncY(Traits::GetY(list, i));
        if (std::abs(x - px) <= h && std::abs(y - py) <= h)
        {
            if (Traits::IsEnabled(list, i))
                return i;
            disabled = i;
        }
    }
    return disabled;
}

template <class L>
int NPullPointGraph<L>::PointWidthAtPos(NGraphEditor& graphEditor, int contact, int x, int y, char setDirection)
{
    int const r = pointRadius;
    int const outer = GetSizes(graphEditor).outer;
    for (int i = 0, n = list.GetCount(); i < n; ++i)
    {
        if (!Traits::IsEnabled(list, i) || !Traits::HasWidth(list, i))
            continue;
        int const px = TruncX(Traits::GetX(list, i)), py = TruncY(Traits::GetY(list, i));
        if (std::abs(py - y) > r || std::abs(px - x) > outer)
            continue;
        if (contact >= 0 && contact < kContacts)
            contacts[contact].direction =
                (setDirection && !(pointOptions & 0x80u)) ? uint8_t(px > x ? 1 : 0) : uint8_t(1);
        return i;
    }
    return -1;
}

template <class L>
int NPullPointGraph<L>::PointHeightAtPos(NGraphEditor& graphEditor, int contact, int x, int y, char setDirection)
{
    if (!(pointOptions & 0x1u))
        return -1;
    int const r = pointRadius;
    int const outer = GetSizes(graphEditor).outer;
    for (int i = 0, n = list.GetCount(); i < n; ++i)
    {
        if (!Traits::IsEnabled(list, i) || !Traits::HasHeight(list, i))
            continue;
        int const px = TruncX(Traits::GetX(list, i)), py = TruncY(Traits::GetY(list, i));
        if (std::abs(px - x) > r)
            continue;
        int const dy = py - y;
        bool const above = (pointOptions & 0x2u) && dy >= 0 && dy <= outer;
        bool const below = (pointOptions & 0x4u) && dy <= 0 && -dy <= outer;
        if (!above && !below)
            continue;
        if (contact >= 0 && contact < kContacts)
            contacts[contact].direction = (!setDirection || (pointOptions & 0x40u) || py > y) ? uint8_t(1) : uint8_t(0);
        return i;
    }
    return -1;
}

template <class L>
int NPullPointGraph<L>::GetCursor(NGraphEditor& graphEditor, NVector2DT<int> at, NCursor**)
{
    Contact const& mouse = contacts[0];
    if (mouse.point >= 0 || mouse.width >= 0 || mouse.depth >= 0)
        return NStdCursor::kHollow;
    if (PointAtPos(graphEditor, at.x, at.y) >= 0)
        return NStdCursor::kMove;
    if (PointWidthAtPos(graphEditor, -1, at.x, at.y, 0) >= 0)
        return NStdCursor::kArrowlr;
    if (PointHeightAtPos(graphEditor, -1, at.x, at.y, 0) >= 0)
        return NStdCursor::kArrowud;
    return -1;
}

template <class L>
void NPullPointGraph<L>::GetHelpInfo(NXmlItem& item)
{
    NControl::AddHelpInfoLine(
        item, "<control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. Hold "
              "<control>Ctrl</control> for more precision. Hold <control>Shift</control> to keep the X coordinate "
              "fixed and move just with Y. Hold <control>Alt</control> to keep the Y coordinate fixed and move just "
              "with X. Hold <control>Alt + Shift</control> to control the X coordinate and point width.");
    NControl::AddHelpInfoLine(item, "<control>Left mouse button double-click</control> enables or disables the point.");
    NControl::AddHelpInfoLine(
        item, "<control>Shift and left mouse button click</control> on a point adds the point to the selection, "
              "which is highlighted by a circle around the point. It then lets you drag and change the parameters "
              "of all points in the selection at once.");
    NControl::AddHelpInfoLine(
        item, "<control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for more "
              "accuracy.");
}

// ---- events ----

template <class L>
int NPullPointGraph<L>::Event(NGraphEditor& graphEditor, NSystemEventParams const& event)
{
    using E = NSystemEventParams;
    // The window system may report contacts we keep no record for.
    if (event.contact < 0 || event.contact >= kContacts)
        return 0;
    int const ci = event.contact;
    Contact& contact = contacts[ci];
    int const x = event.x - graphEditor.originInWindow.x, y = event.y - graphEditor.originInWindow.y;
    bool const inside = graphEditor.FieldRect.Contains(x, y);
    bool const command = (event.flags & E::kCommand) != 0;
    bool const option = (event.flags & E::kOption) != 0;
    bool const shift = (event.flags & E::kShift) != 0;
    int const count = list.GetCount();
    int const s = SelectedCount();
    double const step = command ? 0.0005 : 0.005;
    NOnSystemEventParams const pressParams(this, const_cast<E*>(&event));
    auto const change = [&](int i) { OnPointChange.ExecuteImmediately(NOnItemParams<int>(this, i)); };
    auto const putBack = [&](bool moveBack) {
        NVector2DT<int> const at(x, y);
        if (moveBack && at != contact.position)
            contact.position = graphEditor.SetCursorPos(contact.position, at, char(ci >= 1 ? 1 : 0));
        else
            contact.position = at;
    };

    switch (event.type)
    {
    case E::kLeftDown:
    {
        contact.Reset();
        if (!inside)
            return 0;
        if (int const i = PointAtPos(graphEditor, x, y); i >= 0)
        {
            contact.point = i;
            contact.position = NVector2DT<int>(x, y);
            if (activeBandOutput)
                *activeBandOutput = i;
            bool const wasSelected = Traits::IsSelected(list, i);
            if (shift)
                Traits::SetSelected(list, i, !wasSelected);
            else if (!wasSelected)
                for (int j = 0; j < count; ++j)
                    Traits::SetSelected(list, j, j == i);
            OnPointClick.Execute(NEventProcessor::Global, NOnItemParams<int>(this, i));
            change(i);
            OnPointPress.ExecuteImmediately(pressParams);
            if (!wasSelected && Traits::IsSelected(list, i))
                OnPointSelect.ExecuteImmediately(NOnItemParams<int>(this, i));
            graphEditor.Invalidate();
            return 1;
        }
        int j = PointWidthAtPos(graphEditor, ci, x, y, 1);
        bool const isWidth = j >= 0;
        if (!isWidth)
            j = PointHeightAtPos(graphEditor, ci, x, y, 1);
        if (j >= 0)
        {
            (isWidth ? contact.width : contact.depth) = j;
            contact.position = NVector2DT<int>(x, y);
            if (activeBandOutput)
                *activeBandOutput = j;
            if (!Traits::IsSelected(list, j))
            {
                for (int m = 0; m < count; ++m)
                    Traits::SetSelected(list, m, m == j);
                graphEditor.Invalidate();
            }
            (isWidth ? OnWidthPress : OnHeightPress).ExecuteImmediately(pressParams);
            return 1;
        }
        for (int m = 0; m < count; ++m)
            Traits::SetSelected(list, m, false);
        bool anyEnabled = false;
        for (int m = 0; m < count; ++m)
            anyEnabled = anyEnabled || Traits::IsEnabled(list, m);
        if ((pointOptions & 0x4000u) && !command && !option && !shift && anyEnabled)
        {
            contact.selecting = 1;
            contact.position = NVector2DT<int>(x, y);
            selectionStart = selectionEnd = NVector2DT<double>(this->PixelToValueX(x), this->PixelToValueY(y));
        }
        graphEditor.Invalidate();
        return 0;
    }
    case E::kMouseMove:
    {
        if (contact.width >= 0 && contact.width < count)
        {
            int const i = contact.width;
            {
                NLockerT<1> guard(synchronizer, true, 1);
                int delta = contact.position.x - x;
                if (contact.direction == 1)
                    delta = -delta;
                if (pointOptions & 0x80u)
                    delta = -delta;
                double const w0 = Traits::GetWidth(list, i);
                double const w = Clamp01(w0 - step * delta);
                Traits::SetWidth(list, i, w);
                if (s >= 2)
                    ForOtherSelected(
                        i, [&](int j) { Traits::SetWidth(list, j, Clamp01(Traits::GetWidth(list, j) + (w - w0))); });
            }
            Notify(contact, i);
            if (s >= 2)
                ForOtherSelected(i, [&](int j) { Notify(contact, j); });
            graphEditor.Invalidate();
            putBack(true);
            return 1;
        }
        if (contact.depth >= 0 && contact.depth < count)
        {
            int const i = contact.depth;
            {
                NLockerT<1> guard(synchronizer, true, 1);
                int const delta = contact.direction == 1 ? y - contact.position.y : contact.position.y - y;
                double const h0 = Traits::GetHeight(list, i);
                double const h = Clamp01(h0 - step * delta);
                Traits::SetHeight(list, i, h);
                if (s >= 2)
                    ForOtherSelected(
                        i, [&](int j) { Traits::SetHeight(list, j, Clamp01(Traits::GetHeight(list, j) + (h - h0))); });
            }
            Notify(contact, i);
            if (s >= 2)
                ForOtherSelected(i, [&](int j) { Notify(contact, j); });
            graphEditor.Invalidate();
            putBack(true);
            return 1;
        }
        if (contact.selecting)
        {
            selectionEnd = NVector2DT<double>(this->PixelToValueX(x), this->PixelToValueY(y));
            if (count > 0)
            {
                double const x1 = std::min(selectionStart.x, selectionEnd.x),
                             x2 = std::max(selectionStart.x, selectionEnd.x);
                double const y1 = std::min(selectionStart.y, selectionEnd.y),
                             y2 = std::max(selectionStart.y, selectionEnd.y);
                for (int i = 0; i < count; ++i)
                {
                    double const px = Traits::GetX(list, i), py = Traits::GetY(list, i);
                    Traits::SetSelected(list, i,
                                        Traits::IsEnabled(list, i) && x1 <= px + 1e-10 && px <= x2 + 1e-10 &&
                                            y1 <= py + 1e-10 && py <= y2 + 1e-10);
                }
            }
            graphEditor.Invalidate();
            contact.position = NVector2DT<int>(x, y);
            return 1;
        }
        if (contact.point >= 0 && contact.point < count)
        {
            int const i = contact.point;
            bool moveBack = false;
            {
                NLockerT<1> guard(synchronizer, true, 1);
                double const x0 = Traits::GetX(list, i), y0 = Traits::GetY(list, i), w0 = Traits::GetWidth(list, i);
                double nx = x0, ny = y0, nw = w0;
                if (option && shift && Traits::HasWidth(list, i))
                {
                    nx = std::clamp(this->PixelToValueX(x), list.minX, list.maxX);
                    // Moving up widens, whichever handle this contact grabbed last.
                    nw = Clamp01(w0 - step * (y - contact.position.y));
                    if (xAndWidthOutput)
                        *xAndWidthOutput = true;
                    moveBack = command;
                }
                else
                {
                    if (xAndWidthOutput)
                        *xAndWidthOutput = false;
                    if (command)
                    {
                        double zx0 = 0.0, zx1 = 1.0, zy0 = 0.0, zy1 = 1.0;
                        if (this->HasFlag(NGraph::kFollowZoomX))
                        {
                            zx0 = graphEditor.ViewMinX.Get();
                            zx1 = graphEditor.ViewMaxX.Get();
                        }
                        if (this->HasFlag(NGraph::kFollowZoomY))
                        {
                            zy0 = graphEditor.ViewMinY.Get();
                            zy1 = graphEditor.ViewMaxY.Get();
                        }
                        if (!shift)
                            nx += (list.maxX - list.minX) * 0.0005 * (zx1 - zx0) * (x - contact.position.x);
                        if (!option)
                            ny += (list.maxY - list.minY) * 0.0005 * (zy1 - zy0) * (contact.position.y - y);
                        moveBack = true;
                    }
                    else
                    {
                        if (!shift)
                            nx += (x - contact.position.x) * this->xStep;
                        if (!option)
                            ny += (y - contact.position.y) * this->yStep;
                    }
                    nx = std::clamp(nx, list.minX, list.maxX);
                    ny = std::clamp(ny, list.minY, list.maxY);
                }
                if (nx != x0)
                    Traits::SetX(list, i, nx);
                if (ny != y0)
                    Traits::SetY(list, i, ny);
                if (nw != w0)
                    Traits::SetWidth(list, i, nw);
                if (s >= 2)
                    ForOtherSelected(i, [&](int j) {
                        if (nx != x0)
                            ClampedSetX(j, Traits::GetX(list, j) + (nx - x0));
                        if (ny != y0)
                            ClampedSetY(j, Traits::GetY(list, j) + (ny - y0));
                        if (nw != w0)
                            Traits::SetWidth(list, j, Clamp01(Traits::GetWidth(list, j) + (nw - w0)));
                    });
            }
            Notify(contact, i);
            if (s >= 2)
                ForOtherSelected(i, [&](int j) { Notify(contact, j); });
            graphEditor.Invalidate();
            putBack(moveBack);
            return 1;
        }
        contact.position = NVector2DT<int>(x, y);
        return 0;
    }
    case E::kLeftUp:
    {
        int consumed = 0;
        if (contact.point >= 0 || contact.width >= 0 || contact.depth >= 0)
        {
            graphEditor.Invalidate();
            consumed = 1;
        }
        for (int i = 0; i < count && i < 256; ++i)
            if (contact.changed.test(size_t(i)) || (activeBandOutput && *activeBandOutput == i))
            {
                change(i);
                consumed = 1;
            }
        if (activeBandOutput)
            *activeBandOutput = -1;
        if (xAndWidthOutput)
            *xAndWidthOutput = false;
        contact.Reset();
        return consumed;
    }
    case E::kLeftDoubleClick:
    {
        contact.Reset();
        if (!inside)
            return 0;
        if (int const i = PointAtPos(graphEditor, x, y); i >= 0)
        {
            bool const on = !Traits::IsEnabled(list, i);
            {
                NLockerT<1> guard(synchronizer, true, 1);
                Traits::SetEnabled(list, i, on);
                if (s >= 2)
                    ForOtherSelected(i, [&](int j) { Traits::SetEnabled(list, j, on); });
            }
            OnPointEnable.ExecuteImmediately(NOnItemParams<int>(this, i));
            if (s >= 2)
                ForOtherSelected(i, [&](int j) { Notify(contact, j); });
            graphEditor.Invalidate();
            return 1;
        }
        if (int const j = PointWidthAtPos(graphEditor, ci, x, y, 1); j >= 0)
        {
            {
                NLockerT<1> guard(synchronizer, true, 1);
                Traits::ResetWidth(list, j);
            }
            change(j);
            graphEditor.Invalidate();
            return 1;
        }
        if (int const j = PointHeightAtPos(graphEditor, ci, x, y, 1); j >= 0)
        {
            {
                NLockerT<1> guard(synchronizer, true, 1);
                Traits::ResetHeight(list, j);
            }
            change(j);
            graphEditor.Invalidate();
            return 1;
        }
        double const gx = this->PixelToValueX(x), gy = this->PixelToValueY(y);
        int best = -1;
        double bestDistance = 0.0;
        for (int i = 0; i < count; ++i)
        {
            if (Traits::IsEnabled(list, i))
                continue;
            double const dx = Traits::GetX(list, i) - gx, dy = Traits::GetY(list, i) - gy;
            double const d = dx * dx + dy * dy;
            if (best < 0 || d < bestDistance)
            {
                best = i;
                bestDistance = d;
            }
        }
        if (best < 0)
            return 0;
        {
            NLockerT<1> guard(synchronizer, true, 1);
            Traits::Place(list, best, std::clamp(gx, list.minX, list.maxX), std::clamp(gy, list.minY, list.maxY));
        }
        contact.point = best;
        contact.position = NVector2DT<int>(x, y);
        if (activeBandOutput)
            *activeBandOutput = best;
        OnPointEnable.ExecuteImmediately(NOnItemParams<int>(this, best));
        graphEditor.Invalidate();
        return 1;
    }
    case E::kRightDown:
    {
        contact.Reset();
        rightPressIndex = -1;
        if (!inside)
            return 0;
        int i = PointAtPos(graphEditor, x, y);
        if (i < 0)
            i = PointWidthAtPos(graphEditor, ci, x, y, 1);
        if (i < 0)
            i = PointHeightAtPos(graphEditor, ci, x, y, 1);
        rightPressIndex = i;
        return i >= 0 ? 1 : 0;
    }
    case E::kRightUp:
    {
        if (!inside || rightPressIndex < 0 || rightPressIndex >= count)
            return 0;
        int const i = rightPressIndex;
        if (PointAtPos(graphEditor, x, y) == i)
        {
            OnPointRightClick.Execute(NEventProcessor::Global, NOnItemParams<int>(this, i));
            return 1;
        }
        bool const onWidth = PointWidthAtPos(graphEditor, -1, x, y, 0) == i;
        if (onWidth || PointHeightAtPos(graphEditor, -1, x, y, 0) == i)
        {
            {
                NLockerT<1> guard(synchronizer, true, 1);
                auto const reset = [&](int j) { onWidth ? Traits::ResetWidth(list, j) : Traits::ResetHeight(list, j); };
                reset(i);
                if (s >= 2)
                    ForOtherSelected(i, reset);
            }
            change(i);
            if (s >= 2)
                ForOtherSelected(i, change);
            graphEditor.Invalidate();
        }
        return 1;
    }
    case E::kWheel:
    {
        if (option || !inside || count == 0)
            return 0;
        int const i = PointAtPos(graphEditor, x, y);
        if (i < 0 || !Traits::HasWidth(list, i))
            return 0;
        Sizes const sizes = GetSizes(graphEditor);
        int const d = event.wheel;
        int const notches = std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0);
        double const unit = command ? 0.0005 : 1.0 / double(std::max(1, sizes.outer - sizes.inner));
        {
            NLockerT<1> guard(synchronizer, true, 1);
            double const w0 = Traits::GetWidth(list, i);
            double const w = Clamp01(w0 + unit * notches);
            Traits::SetWidth(list, i, w);
            if (s >= 2)
                ForOtherSelected(
                    i, [&](int j) { Traits::SetWidth(list, j, Clamp01(Traits::GetWidth(list, j) + (w - w0))); });
        }
        Notify(contact, i);
        if (s >= 2)
            ForOtherSelected(i, [&](int j) { Notify(contact, j); });
        graphEditor.Invalidate();
        return 1;
    }
    case E::kFocusLost:
        for (Contact& each : contacts)
            each.Reset();
        return 0;
    default: return 0;
    }
}
