// The control structure dump: a window's whole tree as text XML, for examining layouts.

#include <cstddef>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NLayout.h"
#include "params/values/NContent.h"
#include "system/files/NFile.h"

namespace
{
// Items have no public append: a child made under a name no sibling has is renamed.
NXmlItem& AppendItem(NXmlItem& parent, NStringT<60> const& name)
{
    // The placeholder must not be a name that real items use; otherwise GetSubItem would hand back
    // an existing child and the next line would rename it.
    NXmlItem* const child = parent.GetSubItem(NStringT<60>("\x01 appended"));
    // The rename frees the placeholder, so the next call on the same parent makes another item.
    // That is how several siblings can all be called "control".
    child->name = name;
    return *child;
}

NStringT<60> Pair(NVector2DT<int> v)
{
    return NStringT<60>(NStringT<60>::Format("{0.6},{1.6}").arg((long long)v.x).arg((long long)v.y));
}

// The states that differ from a plain control's.
template <size_t K>
void SetFlag(NXmlItem& item, char const (&key)[K], bool differs, int8_t value)
{
    // A state equal to the plain one leaves no attribute, so a missing key in the dump means the
    // default and not an unknown value.
    if (differs)
        item.SetAttribute(NStringAndHashT<24>(key), NVariant(value));
}

} // namespace

void NControl::GenerateControlStructure()
{
    // The text is copied out of the catch block because it is shown after both the exception and
    // the wait cursor are gone.
    NStringT<60> failure;
    bool failed = false;
    {
        NControlWaitCursor const wait;
        try
        {
            NStringT<60> name("ControlStructure_");
            name << FileNamePart(id) << NStringT<60>(".xml");
            NStringT<60> const path = NFile::GetLogPath(name);
            NXmlItem root;
            root.name = NStringT<60>("ControlStructure");
            // The whole tree is built in memory first; an exception during the walk skips SaveXML.
            GenerateControlStructure_(root);
            root.SaveXML(path, 0);
        }
        catch (NException const& e)
        {
            failure = e.message;
            failed = true;
        }
    }
    // Shown with the normal cursor back: the error window waits for the user.
    if (failed && NControlHooks::showError != nullptr)
        NControlHooks::showError(*this, NContent(failure, NSet<char>()), NStringT<60>());
}

// Writes this control's own attributes, then one item per layout, then recurses with a new item
// for each child, so the nesting of the XML is the nesting of the controls.
void NControl::GenerateControlStructure_(NXmlItem& item)
{
    item.SetAttribute(NStringAndHashT<24>("ID"), NVariant(id));
    item.SetAttribute(NStringAndHashT<24>("SUBCONTROLS"), NVariant(int32_t(GetSubControlTotalCount())));
    int const resizable = DetectResizability();
    // Visible reports what IsVisible() answers, VisibleControl the control's own kVisible flag, so
    // the two can be told apart.
    SetFlag(item, "Visible", !IsVisible(), 0);
    SetFlag(item, "VisibleControl", !HasA(kVisible), 0);
    SetFlag(item, "Enabled", !IsEnabled(), 0);
    SetFlag(item, "Plastic", HasA(kPlastic), 1);
    SetFlag(item, "UseParentHelp", HasA(kUseParentHelp), 1);
    SetFlag(item, "HelpRoot", HasA(kHelpRoot), 1);
    SetFlag(item, "ShowSubControlHelp", !HasA(kSubControlHelp), 0);
    SetFlag(item, "EnabledSubControls", !HasB(kSubControlsEnabled), 0);
    SetFlag(item, "Collapsed", IsCollapsed(), 1);
    // Bit 1 stands for x and bit 2 for y: a result of 2 writes ResizableX as 0 and leaves
    // ResizableY out.
    SetFlag(item, "ResizableX", (resizable & 1) == 0, 0);
    SetFlag(item, "ResizableY", (resizable & 2) == 0, 0);
    item.SetAttribute(NStringAndHashT<24>("Pos"), NVariant(Pair(position)));
    item.SetAttribute(NStringAndHashT<24>("MinSize"), NVariant(Pair(minimalSize)));
    item.SetAttribute(NStringAndHashT<24>("Size"), NVariant(Pair(GetEffectiveSize())));
    item.SetAttribute(NStringAndHashT<24>("TotalPos"), NVariant(Pair(originInWindow)));
    item.SetAttribute(NStringAndHashT<24>("LayoutRatio"), NVariant(Pair(layoutRatio)));
    if (clientLayoutChild != nullptr)
        item.SetAttribute(NStringAndHashT<24>("ClientLayout"), NVariant(clientLayoutChild->id));
    for (NLayout* layout : layouts)
    {
        NStringT<60> placed;
        // Each id is followed by the separator, the last one too: controls a and b give "a, b, ".
        // A layout without controls still gets its item.
        for (NControl* c : layout->controls)
            placed << c->id << NStringT<60>(", ");
        AppendItem(item, NStringT<60>("layout")).value = NVariant(placed);
    }
    // Children keep the order of subControls, which is also the order ControlAtPos tests: where
    // hit areas overlap, the one listed first wins.
    for (NControl* child : subControls)
        child->GenerateControlStructure_(AppendItem(item, NStringT<60>("control")));
}
