// The zoomer's definition, window state and help.

#include <cmath>

#include "base/xml/NXmlItem.h"
#include "gui/basics/NScrollBar.h"
#include "gui/widgets/NZoomer.h"

namespace
{
using Key = NStringAndHashT<24>;

// Definition and window state share the range and page size keys, but the position is "position"
// in a definition and "pos" in a state.
Key const kVertical("vertical");
Key const kMinimum("mmin");
Key const kMaximum("mmax");
Key const kMinimalPageSize("minpagesize");
Key const kPageSize("pagesize");
Key const kPositionDefinition("position");
Key const kPositionState("pos");

// One bit for each button: bits 0 to 3 give 1 + 2 + 4 + 8 = 15.
constexpr char kAllButtons = 15;

// Returns true just when v was written; a missing or non-finite attribute leaves the earlier value
// in place. GetAttribute takes no key and refers to the attribute that HasAttribute has just
// found, so the two calls belong together.
bool ReadDouble(NXmlItem& item, Key const& key, double& v)
{
    if (!item.HasAttribute(key))
        return false;
    // A damaged file's infinity or NaN would spread through every view computation.
    double const read = item.GetAttribute().GetDouble();
    if (!std::isfinite(read))
        return false;
    v = read;
    return true;
}

} // namespace

void NZoomer::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    // Vertical unless the attribute says otherwise, and then bit 0 decides: 1 is vertical, 0 and 2
    // are horizontal.
    bool const vertical = !item.HasAttribute(kVertical) || (item.GetAttribute().GetInt8() & 1) != 0;
    ReadDouble(item, kMinimum, rangeMinimum);
    ReadDouble(item, kMaximum, rangeMaximum);
    ReadDouble(item, kMinimalPageSize, minimalPageSize);
    // Without a page size the view keeps the one from the constructor. A loader-made zoomer given
    // just mmax = 100 therefore starts with the view 0..1, not 0..100.
    if (ReadDouble(item, kPageSize, viewSize.Get()))
        viewSize.isSet = true;
    if (ReadDouble(item, kPositionDefinition, viewStart.Get()))
        viewStart.isSet = true;
    // The children come after the attributes and before Actualise, which sets up the bar and the
    // buttons from the values read.
    CreateChildren(vertical ? NOrientation::Vertical : NOrientation::Horizontal, NSet<char>(kAllButtons));
    Actualise(0);
}

void NZoomer::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
    item.SetAttribute(HelpInfoControlName, NVariant("Zoomer"));
    item.SetAttribute(HelpInfoControlAttribute,
                      NVariant("Zoomer provides a simple way to zoom and move in an enlargeable view. "));
    // Every line, whichever buttons exist.
    NControl::AddHelpInfoLine(item, "<control><img icon=zoomin> Plus button</control> zooms-in.");
    NControl::AddHelpInfoLine(item, "<control><img icon=zoomout> Minus button</control> zooms-out.");
    NControl::AddHelpInfoLine(
        item, "<control><img icon=zoomdefault> Zoom default button</control> zooms to the default ratio, "
              "which typically means full zoom-out.");
    NControl::AddHelpInfoLine(item, "<control><img icon=lock> Lock button</control> locks the zoom ratio.");
}

// The minimal page, the orientation and the lock are not stored.
bool NZoomer::SaveState(NXmlItem& item)
{
    NControl::SaveState(item);
    item.SetAttribute(kMinimum, NVariant(rangeMinimum));
    item.SetAttribute(kMaximum, NVariant(rangeMaximum));
    item.SetAttribute(kPositionState, NVariant(viewStart.Get()));
    item.SetAttribute(kPageSize, NVariant(viewSize.Get()));
    return true;
}

void NZoomer::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
    ReadDouble(item, kMinimum, rangeMinimum);
    ReadDouble(item, kMaximum, rangeMaximum);
    if (ReadDouble(item, kPositionState, viewStart.Get()))
        viewStart.isSet = true;
    if (ReadDouble(item, kPageSize, viewSize.Get()))
        viewSize.isSet = true;
    // Limits the restored view to the restored range, since either may have come without the
    // other. Bound variables receive the result, and OnChange is not run.
    Actualise(0);
}
