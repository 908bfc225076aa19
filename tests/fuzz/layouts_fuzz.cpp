// libFuzzer target: arbitrary bytes as a layout document, built into a window with every
// layout kind under a test name, then measured bottom-up through every layout's GetMinSize
// and placed top-down through every ExecuteLayout, as a window's first initialisation does.
#include <cstddef>
#include <cstdint>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/core/NLayoutMath.h"
#include "gui/loader/NControlXmlLoader.h"
#include "system/module/NGlobals.h"

namespace
{
struct Grid : NLayoutGrid
{
    // Fixes the base's other two arguments at 2 and 0, so the type can be constructed from its
    // owner alone.
    explicit Grid(NControl& owner) : NLayoutGrid(owner, 2, 0) {}
};
struct OccupyBorder : NLayoutOccupyBorder
{
    explicit OccupyBorder(NControl& owner) : NLayoutOccupyBorder(owner, 0, 0, 0, 0) {}
};
struct Overlay : NLayoutSwitch
{
    explicit Overlay(NControl& owner) : NLayoutSwitch(owner, true) {}
};

// The loader is made with new and handed over as a raw pointer; nothing here deletes it.
NGlobalsOwned* MakeLoader()
{
    auto* const loader = new NControlXmlLoader();
    // Only the names below: the real vocabulary would keep its own and build controls that
    // read the disk.
    loader->DeleteCreators();
    // Both names make the same plain control, so a document's structure varies only through
    // nesting and layouts.
    loader->RegisterControl<NSpacer>(NStringT<60>("box"));
    loader->RegisterControl<NSpacer>(NStringT<60>("panel"));
    loader->RegisterLayout<NLayoutLeft>(NStringT<60>("left"));
    loader->RegisterLayout<NLayoutRight>(NStringT<60>("right"));
    loader->RegisterLayout<NLayoutTop>(NStringT<60>("top"));
    loader->RegisterLayout<NLayoutBottom>(NStringT<60>("bottom"));
    loader->RegisterLayout<NLayoutHorizontal>(NStringT<60>("horizontal"));
    loader->RegisterLayout<NLayoutVertical>(NStringT<60>("vertical"));
    loader->RegisterLayout<NLayoutSwitch>(NStringT<60>("switch"));
    loader->RegisterLayout<Overlay>(NStringT<60>("overlay"));
    loader->RegisterLayout<OccupyBorder>(NStringT<60>("occupyborder"));
    loader->RegisterLayout<NLayoutCorner>(NStringT<60>("corner"));
    loader->RegisterLayout<Grid>(NStringT<60>("grid"));
    return loader;
}

// Post-order: the children's minimalSize is set before the layouts of their parent are asked for
// theirs.
void Measure(NControl& c)
{
    for (NControl* child : c.subControls)
        Measure(*child);
    // One set of totals per control, handed from layout to layout without a reset; only the first
    // four enter the result.
    int bw = 0, bh = 0, cw = 0, ch = 0, l = 0, t = 0, r = 0, b = 0;
    for (NLayout* layout : c.layouts)
    {
        layout->GetMinSize(c, bw, bh, cw, ch, l, t, r, b);
        layout->DetectResizability();
    }
    // A control without layouts keeps the minimalSize it had.
    if (c.layouts.GetCount() > 0)
        c.minimalSize = NVector2DT<int>(NLayoutMath::Sum(bw, cw), NLayoutMath::Sum(bh, ch));
}

// Pre-order, the reverse of Measure: a control's layouts run before its children are visited,
// because each child starts from its own size.
void Place(NControl& c)
{
    // Right and bottom are inclusive: the 400 by 300 window starts with 0, 0, 399, 299.
    NRectT<int> rect(0, 0, NLayoutMath::Diff(c.size.x, 1), NLayoutMath::Diff(c.size.y, 1));
    // Each layout gets the rectangle the previous one returned, so the order of the layouts
    // matters.
    for (NLayout* layout : c.layouts)
        rect = layout->ExecuteLayout(c, rect);
    for (NControl* child : c.subControls)
        Place(*child);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // Runs once per process, before the first LoadDefinition.
    static bool const installed = [] {
        NGetGlobals().controlXmlLoaderFactory = &MakeLoader;
        return true;
    }();
    (void)installed;
    NMemoryStream in;
    in.Write(data, (long long)size);
    in.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    try
    {
        item.Load(in);
    }
    catch (NException&)
    {
        return 0;
    }
    // Declared before the window, so it is destroyed after it.
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    NControl window(desktop, NStringT<60>("window"));
    window.size = NVector2DT<int>(400, 300);
    // An NException in any step skips the steps after it, so Place runs only on a fully measured
    // tree.
    try
    {
        window.LoadDefinition(item);
        Measure(window);
        Place(window);
    }
    catch (NException&)
    {
    }
    return 0;
}
