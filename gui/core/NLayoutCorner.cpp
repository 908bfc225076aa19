// The corner layout: controls in the four corners, strips between them.

#include <algorithm>

#include "base/core/NException.h"
#include "base/keywords/NControlKeywords.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NLayout.h"
#include "gui/core/NLayoutMath.h"

using namespace NLayoutMath;

void NLayoutCorner::LoadControlDefinition(NControl& control, NXmlItem& item)
{
    static NStringAndHashT<24> const kTarget("target");
    int const target = NLayoutCornerTargetNames::Find(item.GetExistingAttribute(kTarget).GetString());
    if (target < 0 || target > NLayoutCornerTargetNames::kBottom)
        throw NException(NStringT<60>(), NStringT<60>("Invalid target for corner layout."), 0);
    if (target <= NLayoutCornerTargetNames::kCorner3)
    {
        if (corners[target] != nullptr)
            UnregisterControl(*corners[target]);
        RegisterControl(control);
        control.layoutPlacement = 0;
        corners[target] = &control;
        return;
    }
    NLayoutClient& strip = target == NLayoutCornerTargetNames::kLeft    ? static_cast<NLayoutClient&>(leftStrip)
                           : target == NLayoutCornerTargetNames::kTop   ? static_cast<NLayoutClient&>(topStrip)
                           : target == NLayoutCornerTargetNames::kRight ? static_cast<NLayoutClient&>(rightStrip)
                                                                        : static_cast<NLayoutClient&>(bottomStrip);
    strip.RegisterControl(control);
    control.layoutItemData = 0;
    strip.LoadControlDefinition(control, item);
}

void NLayoutCorner::UnregisterControl(NControl& control)
{
    NLayout::UnregisterControl(control);
    for (NControl*& corner : corners)
        if (corner == &control)
            corner = nullptr;
}

bool NLayoutCorner::IsShown(int corner) const
{
    return corners[corner] != nullptr && corners[corner]->HasA(NControl::kVisible);
}

void NLayoutCorner::GetBorderSizes(NControl& owner, int& left, int& top, int& right, int& bottom, int& middleW,
                                   int& middleH)
{
    struct Acc
    {
        int v[8] = {};
    };
    auto measure = [&owner](NLayout& strip) {
        Acc a;
        strip.GetMinSize(owner, a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], a.v[6], a.v[7]);
        return a;
    };
    Acc const l = measure(leftStrip), t = measure(topStrip), r = measure(rightStrip), b = measure(bottomStrip);
    left = l.v[0];
    top = t.v[1];
    right = r.v[0];
    bottom = b.v[1];
    middleH = std::max(l.v[3], r.v[3]);
    middleW = std::max(t.v[2], b.v[2]);
    int* const sideX[4] = {&left, &right, &left, &right};
    int* const sideY[4] = {&top, &top, &bottom, &bottom};
    for (int i = 0; i < 4; ++i)
        if (IsShown(i))
        {
            *sideX[i] = std::max(*sideX[i], corners[i]->minimalSize.x);
            *sideY[i] = std::max(*sideY[i], corners[i]->minimalSize.y);
        }
}

NRectT<int> NLayoutCorner::ExecuteLayout(NControl& owner, NRectT<int> rect)
{
    // Without corner controls the layout space alone parts the strips from what follows.
    int const g = controls.GetCount() > 0 ? GetGap() : std::max(0, layoutSpace);
    int l, t, r, b, middleW, middleH;
    GetBorderSizes(owner, l, t, r, b, middleW, middleH);
    int const L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    int const IL = Sum(L, l), IT = Sum(T, t), IR = Sum(R, -r), IB = Sum(B, -b);
    NRectT<int> const cells[4] = {
        NRectT<int>(L, T, Diff(IL, 1), Diff(IT, 1)), NRectT<int>(Sum(IR, 1), T, R, Diff(IT, 1)),
        NRectT<int>(L, Sum(IB, 1), Diff(IL, 1), B), NRectT<int>(Sum(IR, 1), Sum(IB, 1), R, B)};
    for (int i = 0; i < 4; ++i)
        if (IsShown(i))
            corners[i]->LayoutItself(cells[i]);
    // A strip end that meets a shown corner keeps one gap away from it.
    auto away = [this, g](int corner) { return IsShown(corner) ? g : 0; };
    leftStrip.ExecuteLayout(owner, NRectT<int>(L, Sum(IT, away(0)), Diff(IL, 1), Sum(IB, -away(2))));
    topStrip.ExecuteLayout(owner, NRectT<int>(Sum(IL, away(0)), T, Sum(IR, -away(1)), Diff(IT, 1)));
    rightStrip.ExecuteLayout(owner, NRectT<int>(Sum(IR, 1), Sum(IT, away(1)), R, Sum(IB, -away(3))));
    bottomStrip.ExecuteLayout(owner, NRectT<int>(Sum(IL, away(2)), Sum(IB, 1), Sum(IR, -away(3)), B));
    return NRectT<int>(Sum(IL, l >= 1 ? g : 0), Sum(IT, t >= 1 ? g : 0), Sum(IR, r >= 1 ? -g : 0),
                       Sum(IB, b >= 1 ? -g : 0));
}

void NLayoutCorner::GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH, int& left,
                                     int& top, int& right, int& bottom, SizeComputer&)
{
    int l, t, r, b, middleW, middleH;
    GetBorderSizes(owner, l, t, r, b, middleW, middleH);
    int const g = GetGap();
    int const onLeft = int(IsShown(0)) + int(IsShown(2)), onRight = int(IsShown(1)) + int(IsShown(3));
    int const atTop = int(IsShown(0)) + int(IsShown(1)), atBottom = int(IsShown(2)) + int(IsShown(3));
    int const w = Clamp(int64_t(l) + r + int64_t(g) * std::max(onLeft, onRight));
    int const h = Clamp(int64_t(t) + b + int64_t(g) * std::max(atTop, atBottom));
    borderW = Sum(borderW, w);
    borderH = Sum(borderH, h);
    clientW = std::max(std::max(0, Sum(clientW, -w)), middleW);
    clientH = std::max(std::max(0, Sum(clientH, -h)), middleH);
    left = top = right = bottom = 0;
}

int NLayoutCorner::DetectResizability()
{
    return leftStrip.DetectResizability() | topStrip.DetectResizability() | rightStrip.DetectResizability() |
           bottomStrip.DetectResizability();
}
