/*
 * Builds the control tree of a meter container and keeps it in step with the container's mode and
 * enabled state. NBuildMetersGUI makes the controls, hands the NMetersGUI to the container under
 * the container's lock, lets the views add their objects and then applies settings that were
 * waiting for the GUI. A choice in the selector is written to the container's display mode, and
 * UpdateMode turns mode and enabled state into the control to show. GUI object and control tree
 * point at each other without owning each other, so whichever goes first clears the pointers the
 * other holds to it.
 */
#include "gui/analysis/NMetersEditor.h"

#include <memory>

#include "base/core/NLockerT.h"
#include "base/xml/NXmlStore.h"
#include "gui/analysis/NMetersGUIServices.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NSelector.h"

namespace
{
NContent Text(char const* text)
{
    return NContent(text, NSet<char>(char(24)));
}

// Bars one beside the other, or (horizontal bars) one below the other.
NLayout* MakeMetersLayout(NControl& panel, uint8_t displayFlags)
{
    // Bit 0 alone decides the direction; the other flag bits play no part here.
    if ((displayFlags & 1) != 0)
        return new NLayoutTop(panel);
    return new NLayoutLeft(panel);
}
} // namespace

NMetersTimeGraphEditor::NMetersTimeGraphEditor(NControl& parentControl, NStringT<60> const& controlId,
                                               NMetersGUI& owner)
    : NGraphEditor(parentControl, controlId), gui(&owner)
{
}

void NMetersTimeGraphEditor::PrepareGraphs()
{
    // The pointer is null once the GUI or the top control is gone, and the editor can still be
    // asked to paint then.
    if (gui == nullptr || !gui->meters.created)
        return;
    NMeters& meters = gui->meters;
    // The array graphs paint the first width + 1 samples: one per column of the field.
    int const width = FieldRect.right - FieldRect.left + 1;
    // Both edges belong to the field, so 10 to 209 is 200 columns. A field not laid out yet can
    // give 0 or less, and then nothing is copied.
    if (width < 1)
        return;
    for (NMeters::NTimeGraph* timeGraph : meters.timeGraphs)
        timeGraph->PreparePainting(width);
    // The static position is the write position the graphs just copied.
    gui->marker.column = meters.staticPosition;
    gui->marker.SetFlag(NGraph::kVisible, meters.TimeGraphStatic);
}

void NMetersTimeGraphEditor::Paint(NDrawer& drawer)
{
    // Has to come before the base call, which draws from the copies and the marker column set
    // here.
    PrepareGraphs();
    NGraphEditor::Paint(drawer);
}

NMetersTopControl::NMetersTopControl(NControl& parentControl, NStringT<60> const& controlId, NMetersGUI& owner)
    : NControl(parentControl, controlId), gui(&owner)
{
    controlType = NControlType::kNobackground;
}

NMetersTopControl::~NMetersTopControl()
{
    // The pointer is null when the GUI was destroyed before the tree; there is nobody to tell
    // then.
    if (gui != nullptr)
        gui->ControlsGone();
}

NMetersGUI::~NMetersGUI()
{
    // The controls are not deleted here, since they belong to the control tree. Only their way
    // back is cut, so a later paint or destructor does not reach a dead object.
    if (top != nullptr)
        top->gui = nullptr;
    if (editor != nullptr)
        editor->gui = nullptr;
}

void NMetersGUI::ControlsGone()
{
    top = nullptr;
    modeControl = nullptr;
    placeholder = nullptr;
    metersPanel = nullptr;
    alternativeParent = nullptr;
    // Must happen before the editor pointer itself is dropped below, or the editor would keep its
    // link to this GUI.
    if (editor != nullptr)
        editor->gui = nullptr;
    editor = nullptr;
    viewSwitch = nullptr;
    enabledControls[0] = enabledControls[1] = nullptr;
    timeGraphControls.Clear();
}

void NMetersGUI::Invalidate()
{
    if (metersPanel != nullptr)
        metersPanel->Invalidate();
    if (editor != nullptr)
        editor->Invalidate();
}

bool NMetersGUI::IsModeControlShown()
{
    return modeControl != nullptr && modeControl->IsVisibleButMayBeEmpty();
}

NControl* NMetersGUI::ShownControl() const
{
    if (viewSwitch == nullptr)
        return nullptr;
    // The first visible control of the switch wins; null means that none is visible.
    for (NControl* c : viewSwitch->controls)
        if (c->HasA(NControl::kVisible))
            return c;
    return nullptr;
}

void NMetersGUI::UpdateMode(NMeters& container)
{
    uint8_t const displayMode = container.DisplayMode();
    if (viewSwitch != nullptr)
    {
        if (modeControl != nullptr)
        {
            // Being disabled outranks the mode: a disabled container in mode 1 shows the
            // placeholder, an enabled one shows the meters in mode 0 and the time graphs in any
            // other mode.
            NControl* const shown =
                !container.Enabled ? placeholder : (displayMode == 0 ? metersPanel : static_cast<NControl*>(editor));
            viewSwitch->ShowControl(shown, 1);
            // A mode loaded from the settings shows in the control too.
            int const selected = displayMode == 0 ? 0 : 1;
            // The selector has two items, so every nonzero mode selects item 1. An equal selection
            // is left untouched.
            if (modeControl->GetSelected() != selected)
                modeControl->SetSelected(NTypeStorage<int, int>(selected), 0);
        }
        for (NControl* c : enabledControls)
            if (c != nullptr)
                c->SetEnabled(container.Enabled ? 1 : 0);
        if (modeControl != nullptr)
            timeGraphControls.SetEnabled(container.Enabled && displayMode != 0 ? 1 : 0);
        RelayoutMetersPanel();
    }
}

void NMetersGUI::ConfigureTimeGraphEditor(NMeters& container)
{
    if (editor == nullptr)
        return;
    for (int i = 0; i < 2; ++i)
    {
        axes[i].type = container.axisSettings[i];
        axes[i].UpdateEditor(*editor, char(i));
        // A reference to the editor's own pointer, so the reset below takes the axis out of the
        // editor. Index 0 is the Y axis, index 1 the Y2 axis.
        NAxisRenderer*& renderer = i == 0 ? editor->AxisRendererY : editor->AxisRendererY2;
        // A type outside 1 to 9 takes the axis away, but only if the slot still points at this
        // object; a renderer put there by other code stays.
        if (axes[i].type < 1 || axes[i].type > 9)
        {
            if (renderer == &axes[i])
                renderer = nullptr;
        }
    }
    editor->Initialize();
}

NControl* NMetersGUI::GetMeterPanel()
{
    return alternativeParent != nullptr ? alternativeParent : metersPanel;
}

void NMetersGUI::PlaceMeter(NControl& panel, NControl& control)
{
    // The panel may be an alternative parent that has no layout yet. It gets one in the
    // container's direction; otherwise the meter joins the panel's last layout.
    if (panel.layouts.GetCount() == 0)
        MakeMetersLayout(panel, meters.displayFlags);
    NLayout* const layout = panel.layouts[panel.layouts.GetCount() - 1];
    layout->Add(control);
    auto* const spacer = new NSpacer(panel, NStringT<60>(""));
    // The spacer that follows each meter demands no room of its own.
    spacer->minimalClientSize = NVector2DT<int>(0, 0);
    layout->Add(*spacer);
}

void NMetersGUI::RelayoutMetersPanel()
{
    if (metersPanel == nullptr)
        return;
    NControl* first = nullptr;
    if (metersPanel->layouts.GetCount() > 0 && metersPanel->layouts[0]->controls.GetCount() > 0)
        first = metersPanel->layouts[0]->controls[0];
    // Initialises the first control in the panel's first layout; the panel itself is the target
    // only while it holds none.
    NControl& target = first != nullptr ? *first : *metersPanel;
    target.Initialize();
}

bool NMetersGUI::GetReferenceColor(NColor& color)
{
    // Without a style there is no background to adapt to.
    if (editor == nullptr || editor->GetWindowStyle() == nullptr)
        return false;
    color = editor->GetColor(NStdColor::kShape);
    return true;
}

void NMetersGUI::OnModeSelected(NOnNotifyParams&)
{
    if (modeControl == nullptr)
        return;
    {
        // The feed reads the mode under this lock, which it only tries.
        NLockerT<0> const locked(meters.lock, true, 1);
        *meters.displayMode = uint8_t(modeControl->GetSelected() != 0 ? 1 : 0);
    }
    // Called after the block has ended, so the lock is held just for the one write and the feed
    // loses as little as possible.
    meters.UpdateMode();
}

// The container takes ownership of the GUI, which keeps a reference to it. The table must hold
// viewCount entries; it is not read when the count is 0.
NControl* NBuildMetersGUI(NControl& parentControl, NMeters& meters, NMetersViewEntry const* views, int viewCount)
{
    // A host that never ran the library's start still gets the meters and time graphs.
    if (NMetersGUIServices::Get() == nullptr)
        NRegisterMeterGUI();
    // The reference stays valid after the move into the container below, because only the pointer
    // moves and not the object.
    auto owned = std::make_unique<NMetersGUI>(meters);
    NMetersGUI& gui = *owned;

    auto* const top = new NMetersTopControl(parentControl, NStringT<60>("Meters"), gui);
    gui.top = top;

    auto* const modes = new NLayoutTop(*top);
    auto* const selector = new NSelector(*top, NStringT<60>("MetersMode"), nullptr, 0, 0);
    selector->AddItem(Text("Meters"));
    selector->AddItem(Text("Time graphs"));
    selector->SetHelpMessage(NStringT<60>(
        "<name>Meters</name> and <name>Time graphs</name> switch between the current levels and their history."));
    selector->OnChange.Add(&gui, &NMetersGUI::OnModeSelected);
    modes->Add(*selector);
    gui.modeControl = selector;
    gui.enabledControls[0] = selector;

    auto* const views_ = new NLayoutSwitch(*top, true);
    gui.viewSwitch = views_;
    auto* const placeholder = new NStatic(*top, NStringT<60>("MetersDisabled"), Text("Disabled"), 1);
    views_->Add(*placeholder);
    gui.placeholder = placeholder;
    auto* const panel = new NControl(*top, NStringT<60>("MetersPanel"));
    panel->controlType = NControlType::kNobackground;
    // PlaceMeter adds to the last layout of the panel, so this is the one that receives the
    // meters.
    MakeMetersLayout(*panel, meters.displayFlags);
    views_->Add(*panel);
    gui.metersPanel = panel;
    auto* const editor = new NMetersTimeGraphEditor(*top, NStringT<60>("TimeGraphs"), gui);
    editor->SetOption(NGraphEditor::kShowZoomerX, false);
    editor->SetOption(NGraphEditor::kShowUnitsX, false);
    editor->minimalClientSize = NVector2DT<int>(200, 100);
    views_->Add(*editor);
    gui.editor = editor;

    // The guides and the marker paint over the time graphs, which go in front of the list.
    for (int i = 0; i < NMeters::kGuides; ++i)
    {
        NLineGraphHorizontal& guide = gui.guides[i];
        // The guide keeps a pointer into the container's array, so the container has to outlive
        // it.
        guide.value = &meters.Guide[i];
        guide.StdColor = NStdColor::kRed;
        guide.OwnColor = NColor(255, 255, 255, 0);
        editor->AddGraph(guide, 0);
    }
    editor->AddGraph(gui.marker, 0);

    // References first, then created: adding a meter places it in the panel.
    {
        // The owner's audio thread may be feeding: it reads the views' sources and flags
        // and the container's created under this lock, which it only tries, so it skips
        // these blocks.
        NLockerT<0> const locked(meters.lock, true, 1);
        meters.gui = std::move(owned);
        meters.created = true;
        for (int i = 0; i < viewCount; ++i)
        {
            NMetersViewEntry const& entry = views[i];
            // Entries without a view are skipped, so a table may have gaps.
            if (entry.view == nullptr)
                continue;
            entry.view->CreateObjects(entry.meterName, entry.timeGraphName);
            entry.view->AddObjects(meters);
            if (entry.color.a != 0)
                entry.view->SetColor(entry.color);
        }
    }
    // Runs after the views have added their objects, so that their time graphs are reached too.
    for (NMeters::NTimeGraph* timeGraph : meters.timeGraphs)
        timeGraph->CreateTimeGraphs(editor);

    if (meters.loadPending)
    {
        // Cleared before the item is read, so code called from Store no longer finds it pending.
        meters.loadPending = false;
        NXmlStore store(&meters.deferred, 0);
        meters.Store(store);
    }
    // Comes last, so that the update sees the settings just read from the deferred item.
    meters.LoadUpdateGUI();
    return top;
}
