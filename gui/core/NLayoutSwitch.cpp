// The switch layout (one control fills the area) and the occupy-border layout (an empty
// margin).

#include <algorithm>

#include "base/xml/NXmlItem.h"
#include "gui/core/NLayout.h"
#include "gui/core/NLayoutMath.h"

using namespace NLayoutMath;

namespace
{
// Keeps the window's first initialisation marked undone while visibilities change, so
// that each change only re-detects sizes.
class FirstInitializedOff
{
public:
    explicit FirstInitializedOff(NControl& window_) : window(window_), was(window_.HasA(NControl::kFirstInitialized))
    {
        window.SetA(NControl::kFirstInitialized, false);
    }
    // Puts back the value found, not plain true, so a window that was not yet initialised stays
    // that way.
    ~FirstInitializedOff() { window.SetA(NControl::kFirstInitialized, was); }
    FirstInitializedOff(FirstInitializedOff const&) = delete;
    FirstInitializedOff& operator=(FirstInitializedOff const&) = delete;

private:
    NControl& window;
    bool was;
};

NControl& WindowOf(NControl& c)
{
    return *(c.GetParent() != nullptr ? c.GetParent()->GetTopLevel() : c.GetTopLevel());
}
} // namespace

void NLayoutSwitch::ShowControl(NControl* control, char reinitialise)
{
    if (controls.GetCount() == 0)
        return;
    // With null no entry matches in the loop below, so all are hidden; the first one serves only
    // to find the window and parent.
    NControl& subject = control != nullptr ? *control : *controls[0];
    NControl& window = WindowOf(subject);
    {
        // The block ends the guard before the flag is tested below; if it lived on, that test
        // would find the flag off and return each time.
        FirstInitializedOff off(window);
        for (NControl* c : controls)
            c->SetVisible(c == control ? 1 : 0);
    }
    if (reinitialise == 0 || !window.HasA(NControl::kFirstInitialized))
        return;
    NControl* const parent = subject.GetParent();
    if (parent == nullptr || parent == &window)
        window.FirstInitialize();
    else if (parent->IsVisible())
    {
        parent->Invalidate();
        parent->InitializeAllControls();
    }
}

// The first visible control takes the whole area and later ones are not laid out. Edges are
// inclusive, so the rectangle returned is -1 - 0 + 1 = 0 wide: no room is left over.
NRectT<int> NLayoutSwitch::ExecuteLayout(NControl&, NRectT<int> rect)
{
    for (NControl* c : controls)
        if (c->HasA(NControl::kVisible))
        {
            c->LayoutItself(rect);
            return NRectT<int>(0, 0, -1, -1);
        }
    return rect;
}

// The controls share one area, so the largest need counts, not the sum. Heights come first because
// a plastic control's width follows from one: with heights 20 and 50 it is asked for its width at
// 50.
void NLayoutSwitch::GetSizeOrMinSize(NControl&, int&, int&, int& clientW, int& clientH, int& left, int& top, int& right,
                                     int& bottom, SizeComputer& sizes)
{
    int h = 0;
    for (NControl* c : controls)
        if (includeHidden || c->HasA(NControl::kVisible))
            h = std::max(h, sizes.GetH(*c));
    NStyle* const style = GetStyle();
    int w = 0;
    for (NControl* c : controls)
        if (includeHidden || c->HasA(NControl::kVisible))
            w = std::max(w, c->HasA(NControl::kPlastic) ? PlasticLength(style, *c, 1, h) : sizes.GetW(*c));
    clientW = std::max({clientW, w, 0});
    clientH = std::max({clientH, h, 0});
    left = top = right = bottom = 0;
}

int NLayoutSwitch::DetectResizability()
{
    int bits = 0;
    for (NControl* c : controls)
        bits |= c->DetectResizability();
    return bits;
}

void NLayoutOccupyBorder::LoadDefinition(NXmlItem& item)
{
    static NStringAndHashT<24> const kX1("x1"), kY1("y1"), kX2("x2"), kY2("y2");
    NLayout::LoadDefinition(item);
    ReadInt(item, kX1, x1);
    ReadInt(item, kY1, y1);
    ReadInt(item, kX2, x2);
    ReadInt(item, kY2, y2);
}

// Edges are inclusive: without a style, 0 to 99 with x1 10 and x2 20 gives 10 to 79. Margins wider
// than the area leave one pixel: 60 and 60 give left 60 and a right of 39 raised to 60.
NRectT<int> NLayoutOccupyBorder::ExecuteLayout(NControl& owner, NRectT<int> rect)
{
    NStyle* const style = owner.GetWindowStyle();
    int const left = Sum(rect.left, ConvertX(style, x1));
    int const top = Sum(rect.top, ConvertY(style, y1));
    return NRectT<int>(left, top, std::max(left, Diff(rect.right, ConvertX(style, x2))),
                       std::max(top, Diff(rect.bottom, ConvertY(style, y2))));
}

// Moves the margins and the gap from the client size to the borders: margins of 30 and 20 with gap
// 4 turn a client of 100 by 50 into 66 by 26 and add 34 and 24 to the borders.
void NLayoutOccupyBorder::GetSizeOrMinSize(NControl& owner, int& borderW, int& borderH, int& clientW, int& clientH,
                                           int& left, int& top, int& right, int& bottom, SizeComputer&)
{
    NStyle* const style = owner.GetWindowStyle();
    int const g = GetGap();
    int const w = ConvertX(style, Sum(x1, x2));
    int const h = ConvertY(style, Sum(y1, y2));
    borderH = Sum(borderH, Sum(h, g));
    clientH = std::max(0, Diff(clientH, Sum(h, g)));
    clientW = std::max(clientW, w);
    borderW = Sum(borderW, Sum(w, g));
    clientW = std::max(0, Diff(clientW, Sum(w, g)));
    clientH = std::max(clientH, h);
    left = top = right = bottom = 0;
}
