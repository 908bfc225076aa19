/*
 * Builds the context menu of an envelope graph and carries out many of its commands on the
 * envelope and on the list of points the caller passes in. The constructor lays out the controls
 * and reads their starting states from the envelope and the first listed point; the handlers write
 * changes back. Insert and clear buttons only carry a modal value, and ExecuteMenu does their work
 * after the modal loop has returned. Handlers that rewrite flags or points here do so under the
 * envelope's synchronizer, then leave that scope before AnnounceChange tells listeners and
 * repaints. The envelope may be null, so code that touches it checks first.
 */
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"

#include <algorithm>
#include <exception>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NLayout.h"
#include "gui/graphs/envelopes/NEnvelopeExpressionEvaluator.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NSampleLevelAnalyzer.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NStepSequencerEditor.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NCheckBoxWithInfo.h"
#include "gui/widgets/NRepeaterButton.h"
#include "gui/widgets/NSelector.h"
#include "system/module/NGlobals.h"

namespace
{
// A bit mask over set members: 1 << 3 plus 1 << 4 is 8 + 16 = 24.
constexpr char kButtonTextFlags = 24; // {3, 4}
constexpr char kSnapHelp[] = "<name>Snap to grid {0}</name> activates the snap to grid feature. Alternatively you "
                             "can press <control>Alt</control> while dragging a point or selection.";
constexpr char kCsvExample[] = " CSV file is a simple text format, which has multiple lines with X and Y coordinates "
                               "delimited by ';'. For example: <p>0.275;0.2<p>0.438;0.5<p>0.775;0.67";

NContent ButtonText(char const* text)
{
    return NContent(text, NSet<char>(kButtonTextFlags));
}

// Creates a button, gives it its help text and places it in the row. The click handler starts out
// empty, so the caller must attach one to OnClick or set modalValue on the returned pointer,
// otherwise a click has no command behind it.
NButton* AddButton(NControl& window, NLayout& row, char const* name, char const* text, char const* help)
{
    auto* const button = new NButton(window, NStringT<60>(name), ButtonText(text), NButton::ClickHandler());
    button->SetHelpMessage(NStringT<60>(help));
    row.Add(*button);
    return button;
}

// Builds the text at run time so that the CSV help of both the export and import buttons can share
// one example string.
NStringT<60> Joined(char const* a, char const* b)
{
    NStringT<60> text(a);
    text << b;
    return text;
}
} // namespace

// The list of points is kept by reference, not copied: handlers shrink or refill the caller's own
// list, which must therefore outlive this window. The graph and editor are likewise only borrowed.
// The mouse position is stored now because the insertion happens later, in ExecuteMenu.
NEnvelopeGraphMenu::NEnvelopeGraphMenu(NGraphEditor& graphEditor_, NEnvelopeGraph& envelopeGraph,
                                       NVector2DT<int> const& position_, NPointerList<NEnvelopeItem, 0>& listed,
                                       char insert)
    : NWindowMenu(graphEditor_, NStringT<60>("EnvelopeMenu")),
      graphEditor(graphEditor_),
      envelope(envelopeGraph.envelope),
      graph(&envelopeGraph),
      items(listed),
      position(position_)
{
    try
    {
        SetHelpMessage(NStringT<60>(
            "<name>Envelope graph menu</name> provides additional features which are used to edit the graph. Open the "
            "menu using right mouse button in the graph. Please note that if you select some points in the graph, or "
            "click on a point for example, the menu will be different and will cover only those features related to "
            "the selected set of points."));

        presetManager.Initialize(envelopeGraph, this);
        presetManager.CreateCaptionButtonRandom(*this, 1, 1);
        presetManager.CreateCaptionButton(*this, 1, 0, 1, 1);
        presetManager.CreateCaptionButtonsCopyPaste(*this);
        // A loaded preset runs the same handler as the drawing mode and snap boxes, which also
        // refills the list of points from the graph's selection.
        presetManager.OnPresetLoaded.Add(this, &NEnvelopeGraphMenu::OnGlobalChange);

        int const itemCount = items.GetCount();
        // Counts the listed points that are locked; the Locked box below compares this with the
        // number listed.
        lockedCount = 0;
        for (int i = 0; i < itemCount; ++i)
            if ((items[i]->flags & NEnvelopeItem::kLocked) != 0)
                ++lockedCount;

        // A null envelope counts as having no points, which keeps the later comparisons valid
        // without further checks.
        int const pointCount = envelope != nullptr ? envelope->GetCount() : 0;
        // The test for all points comes first, so the sole point of a one-point envelope is
        // captioned as all points, not as a single one. With 3 points listed out of 8, the last
        // branch gives "Properties of 3 points".
        if (itemCount == pointCount)
            SetCaption(NStringT<60>("Properties of all points"), NCaptionType::kNormal);
        else if (itemCount == 1)
            SetCaption(NStringT<60>("Point properties"), NCaptionType::kNormal);
        else
            SetCaption(
                NStringT<60>(NStringT<60>::Format(NStringT<60>("Properties of {0} points")).arg((long long)itemCount)),
                NCaptionType::kNormal);
        controlType = NControlType::kWindow;
        CreateCloseButton(NContent());

        // Row 1: drawing mode and locking.
        NLayout* row = new NLayoutTop(*this);
        drawingModeBox = new NCheckBoxWithInfo(
            *this, NStringT<60>("DrawingMode"), NStringT<60>("Drawing mode"),
            NStringT<60>("Drawing mode hides smoothing and curvatures and lets you draw the shape."),
            NTypeStorage<char, char>(char(envelope != nullptr && envelope->DrawingMode != 0 ? 1 : 0)));
        row->Add(*drawingModeBox);
        drawingModeBox->OnChange.Add(this, &NEnvelopeGraphMenu::OnGlobalChange);
        // The box starts ticked only when the locked count equals the listed count. With 2 of 3
        // points locked it starts clear, and ticking it then locks all 3.
        lockedBox = new NCheckBoxWithInfo(*this, NStringT<60>("Locked"), NStringT<60>("Locked"),
                                          NStringT<60>("Locked points cannot be moved or changed."),
                                          NTypeStorage<char, char>(char(lockedCount == itemCount ? 1 : 0)));
        row->Add(*lockedBox);
        lockedBox->OnChange.Add(this, &NEnvelopeGraphMenu::OnLockChange);

        // Row 2: snapping, each box with its grid-units button at its right side.
        row = new NLayoutTop(*this);
        NStringT<60> const snapInfo("In snap to grid mode most operations are moved to the nearest grid.");
        // Axis 0 is X and axis 1 is Y. One pass makes the check box, the units button inside it
        // and the handlers, and stores the box in the field for its axis, from which
        // OnGlobalChange reads it.
        for (int axis = 0; axis < 2; ++axis)
        {
            // Without an envelope both boxes start clear.
            uint8_t const snap = envelope == nullptr ? 0 : axis == 0 ? envelope->SnapToGridX : envelope->SnapToGridY;
            auto* const box = new NCheckBoxWithInfo(*this, NStringT<60>(axis == 0 ? "SnaptogridX" : "SnaptogridY"),
                                                    NStringT<60>(axis == 0 ? "Snap to grid X" : "Snap to grid Y"),
                                                    snapInfo, NTypeStorage<char, char>(char(snap != 0 ? 1 : 0)));
            box->SetHelpMessage(
                NStringT<60>(NStringT<60>::Format(NStringT<60>(kSnapHelp)).arg(NStringT<60>(axis == 0 ? "X" : "Y"))));
            row->Add(*box);
            box->OnChange.Add(this, &NEnvelopeGraphMenu::OnGlobalChange);
            auto* const inBox = new NLayoutRight(*box);
            auto* const units = new NButton(
                *box, NStringT<60>(axis == 0 ? "SnapX" : "SnapY"),
                NContent(axis == 0 ? NStdIcon::kSnaphorizontal : NStdIcon::kSnapvertical, NSet<unsigned char>()),
                NButton::ClickHandler());
            // Both units buttons share one handler, and this tag is how OnUnitsOverride tells them
            // apart: 0 for X, 1 for Y.
            units->tags.SetValue(0, axis);
            if (axis == 1)
                units->SetHelpMessage(NStringT<60>(
                    "<name>Snap</name> button activates the snap to grid feature. Alternatively you can press "
                    "<control>Alt</control> while dragging a point or selection."));
            inBox->Add(*units);
            units->OnClick.Add(this, &NEnvelopeGraphMenu::OnUnitsOverride);
            (axis == 0 ? snapXBox : snapYBox) = box;
        }

        // Row 3: inserting, the step sequencer and clearing.
        row = new NLayoutTop(*this);
        // The caller decides whether inserting makes sense for this opening of the menu; zero
        // leaves the button out.
        if (insert != 0)
        {
            NButton* const b = AddButton(*this, *row, "Insert", "Insert points",
                                         "<name>Insert point</name> button creates a point at mouse position.");
            b->SetFont(NStdFont::kLarge1);
            // The button stays visible but is disabled once the envelope holds maxPoints points.
            b->SetEnabled(char(pointCount < graph->maxPoints ? 1 : 0));
            // No click handler is attached: the value comes back from ExecuteModal, and
            // ExecuteMenu inserts the point once the menu has finished.
            b->modalValue = NModalValue::Enum(kInsertPoints);
        }
        NButton* const steps =
            AddButton(*this, *row, "StepSequencer", "Step sequencer",
                      "<name>Step sequencer</name> button generates the envelope from step sequencer.");
        steps->SetFont(NStdFont::kLarge1);
        steps->OnClick.Add(this, &NEnvelopeGraphMenu::OnStepSequencer);
        if (itemCount >= 1)
        {
            NButton* const b =
                AddButton(*this, *row, "", "Clear points", "<name>Clear points</name> button deletes all points.");
            b->SetFont(NStdFont::kLarge1);
            // Enabled only while the envelope has more than minPoints points, the same limit at
            // which ClearListedPoints stops deleting.
            b->SetEnabled(char(graph->minPoints < pointCount ? 1 : 0));
            b->modalValue = NModalValue::Enum(kClearPoints);
        }

        // Row 4: operations on the points, files and generators.
        row = new NLayoutTop(*this);
        // The operations on points depend on how many are listed: spacing needs at least three,
        // randomizing and mirroring at least one. The file, expression and audio buttons that
        // follow are made even with an empty list.
        if (itemCount >= 3)
            AddButton(*this, *row, "", "Distribute points",
                      "<name>Distribute points</name> button makes all points equally spaced.")
                ->OnClick.Add(this, &NEnvelopeGraphMenu::OnDistribute);
        if (itemCount >= 1)
        {
            AddButton(*this, *row, "", "Randomize",
                      "<name>Randomize</name> button slightly modifies the Y coordinates.")
                ->OnClick.Add(this, &NEnvelopeGraphMenu::OnRandomize);
            AddButton(*this, *row, "", "Mirror X",
                      "<name>Mirror X</name> button inverts the X coordinates of all points.")
                ->OnClick.Add(this, &NEnvelopeGraphMenu::OnInvertX);
            AddButton(*this, *row, "", "Mirror Y",
                      "<name>Mirror Y</name> button inverts the Y coordinates of all points.")
                ->OnClick.Add(this, &NEnvelopeGraphMenu::OnInvertY);
        }
        NButton* b = AddButton(*this, *row, "", "Export CSV", "");
        // The help is set separately because it is joined from two parts, so AddButton was given
        // an empty text.
        b->SetHelpMessage(
            Joined("<name>Export CSV</name> feature lets you export the graph to a CSV file.", kCsvExample));
        b->OnClick.Add(this, &NEnvelopeGraphMenu::OnExportCSV);
        b = AddButton(*this, *row, "", "Import CSV", "");
        b->SetHelpMessage(
            Joined("<name>Import CSV</name> feature lets you select a CSV file and imports the graph points from it.",
                   kCsvExample));
        b->OnClick.Add(this, &NEnvelopeGraphMenu::OnImportCSV);
        b = AddButton(*this, *row, "", "Expression evaluator", "");
        NStringT<60> expressionHelp(
            "<name>Expression evaluator</name> lets you generate points based on a mathematic formula. The only input "
            "variable is 'x', so as an example you may write 'ln(x^3 + 1) - sin(x*x)'.<p><p>");
        // The general documentation of expressions is appended to the introduction, so this help
        // text must be a string built at run time.
        expressionHelp << NGetGlobals().LoadDocumentation(NStringT<60>("F_Expressions"));
        b->SetHelpMessage(expressionHelp);
        b->OnClick.Add(this, &NEnvelopeGraphMenu::OnExpression);
        AddButton(*this, *row, "", "Analyse audio",
                  "<name>Analyse audio</name> lets you analyse a portion of an audio file at specified intervals, "
                  "extract its level envelope and use those levels to construct the graph's curve.")
            ->OnClick.Add(this, &NEnvelopeGraphMenu::OnAnalyseAudio);

        // The panels below take their states from the first listed point, so with an empty list
        // they are not made and their fields are not assigned here. This check is also what makes
        // reading items[0] valid further down.
        if (itemCount == 0)
            return;
        // The width of the first icon serves as the sign that the set has been drawn, so the
        // drawing is skipped when it is already there.
        if (icons[0].width == 0)
            NDrawCurvatureIcons(icons);
        // One point stands for the whole list: if the listed points differ in curvature type or
        // flags, the panels show the values of the first.
        NEnvelopeItem const& first = *items[0];

        // The curvature panel.
        auto* const curvature = new NPanel(*this, NStringT<60>("Curvature"), 1);
        curvature->SetCaption(NStringT<60>("Curvature"), NCaptionType::kNormal);
        (new NLayoutTop(*this))->Add(*curvature);
        curvatureSelector = new NSelector(*curvature, NStringT<60>("Value"));
        (new NLayoutTop(*curvature))->Add(*curvatureSelector);
        // The position in the selector is the numeric curvature type. Names, icons and items must
        // therefore keep the same order, or the preselection below would mark the wrong entry.
        for (int type = 0; type < NEnvelopeItemType::KeywordCount; ++type)
        {
            NContent content(NEnvelopeItemType::Names[type], icons[type], NStdColor::kShape, NSide::kRight);
            // Again a bit mask: 1 << 0 plus 1 << 3 is 1 + 8 = 9.
            content.Modify().textFlags = NSet<char>(char(9)); // {0, 3}
            content.Modify().side = NSide::kBottom;
            curvatureSelector->AddItem(content);
        }
        // The type is clamped to the entries that exist, so a stored value beyond the last one
        // selects the last entry instead of an index outside the list. The change handler is
        // attached only afterwards, so this initial selection cannot reach it.
        curvatureSelector->SetSelected(
            NTypeStorage<int, int>(std::clamp(int(first.type), 0, NEnvelopeItemType::KeywordCount - 1)), 0);
        curvatureSelector->OnChange.Add(this, &NEnvelopeGraphMenu::OnCurvatureChange);
        auto* const clearCurvature =
            new NButtonWithInfo(*curvature, NStringT<60>("Clear"), NStringT<60>("Clear curvature"),
                                NStringT<60>("Sets the curvature to the default value, a straight line."));
        (new NLayoutTop(*curvature))->Add(*clearCurvature);
        clearCurvature->OnClick.Add(this, &NEnvelopeGraphMenu::OnClearCurvature);
        integralCurvatureButton = new NCaptionButton(NStringT<60>("IntegralCurvature"),
                                                     ButtonText("Integral curvature"), 1, NTypeStorage<char, char>());
        integralCurvatureButton->state = char((first.flags & NEnvelopeItem::kIntegral) != 0 ? 1 : 0);
        integralCurvatureButton->help = NStringT<60>(
            "<name>Integral curvature</name> makes the multi-curvature modes such as rectangles always have an "
            "integral number of items, e.g. 1, 2, 3, ... rectangles. If you disable this, it will be also possible to "
            "have for example 2.3 rectangles, which will however cause a discontinuity.");
        integralCurvatureButton->OnClick.Add(this, &NEnvelopeGraphMenu::OnIntegralCurvature);
        curvature->AddUserCaptionButton(integralCurvatureButton);

        // The smoothing panel.
        auto* const smoothing = new NPanel(*this, NStringT<60>("Smoothing"), 1);
        smoothing->SetCaption(NStringT<60>("Smoothing"), NCaptionType::kNormal);
        (new NLayoutTop(*this))->Add(*smoothing);
        // One row describes one caption button of the smoothing panel: its texts, starting state,
        // click handler and the member that keeps the pointer. Handler and field are pointers to
        // members, which lets a single loop build all the buttons. A further button needs a new
        // row and a larger array size.
        struct Switch
        {
            char const* name;
            char const* text;
            bool on;
            void (NEnvelopeGraphMenu::*handler)(NOnNotifyParams&);
            char const* help;
            NCaptionButton* NEnvelopeGraphMenu::*field;
        };
        Switch const switches[3] = {
            {"LockSides", "Lock sides", (first.flags & NEnvelopeItem::kLockSides) != 0,
             &NEnvelopeGraphMenu::OnLockSidesChange,
             "<name>Lock sides</name> makes the smoothing factor equal on both sides.",
             &NEnvelopeGraphMenu::lockSidesButton},
            {"Proportional", "Proportional", (first.flags & NEnvelopeItem::kProportional) != 0,
             &NEnvelopeGraphMenu::OnProportionalChange,
             "<name>Proportional</name> makes the smoothing area size defined by the smaller side.",
             &NEnvelopeGraphMenu::proportionalButton},
            {"FasterSmoothness", "Faster smoothing", first.smoothingType != 0,
             &NEnvelopeGraphMenu::OnSmoothnessCheckChange,
             "<name>Faster smoothing</name> enables slightly faster algorithm, which can however often cause "
             "unnecessary curving.",
             &NEnvelopeGraphMenu::fasterSmoothingButton},
        };
        for (Switch const& s : switches)
        {
            auto* const button =
                new NCaptionButton(NStringT<60>(s.name), ButtonText(s.text), 1, NTypeStorage<char, char>());
            // The state is set before the handler is attached, so building the panel does not
            // count as a click.
            button->state = char(s.on ? 1 : 0);
            button->help = NStringT<60>(s.help);
            button->OnClick.Add(this, s.handler);
            smoothing->AddUserCaptionButton(button);
            // Stores the button in the member named by the row, for example lockSidesButton for
            // the first one.
            this->*s.field = button;
        }
        auto* const clearSmoothing =
            new NButtonWithInfo(*smoothing, NStringT<60>("Clear"), NStringT<60>("Clear smoothing"),
                                NStringT<60>("Sets the smoothing length to zero, thus smoothing is disabled."));
        (new NLayoutTop(*smoothing))->Add(*clearSmoothing);
        clearSmoothing->OnClick.Add(this, &NEnvelopeGraphMenu::OnClearSmoothing);
    }
    catch (NException const&)
    {
        // The window keeps the controls made so far.
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NEnvelopeGraphMenu::NEnvelopeGraphMenu"));
    }
}

NEnvelopeGraphMenu::~NEnvelopeGraphMenu()
{
    // The controls hold handlers of this window: they go while it is whole.
    DestroyControls(0);
}

// Runs the menu and then performs the commands that were left to its result. Other results need
// nothing here, since those commands were handled while the menu was open.
void NEnvelopeGraphMenu::ExecuteMenu()
{
    int const result = int(ExecuteModal());
    if (result == kInsertPoints)
    {
        // Uses the position given to the constructor, not where the mouse is by now, which is
        // usually over the menu.
        graph->PutPoint(graphEditor, 0, position.x, position.y, 0, 0);
        // No drag of the new point follows: the button is up long since.
        graph->contacts[0] = NEnvelopeGraph::Contact();
    }
    else if (result == kClearPoints)
        ClearListedPoints();
}

// Removes the listed points from the envelope as far as the rules allow, and takes each removed
// one off the list as well, so that the list does not keep pointers to points the envelope has
// dropped. For example, with 5 points all listed, the first and last fixed in X and minPoints at
// 2, the three middle ones go and the two ends stay.
void NEnvelopeGraphMenu::ClearListedPoints()
{
    if (envelope == nullptr)
        return;
    {
        // The lock covers only the removal; its scope closes before AnnounceChange, so listeners
        // are not called while it is held.
        NLockerT<1> const hold(envelope->synchronizer, true, 1);
        for (int i = 0; i < items.GetCount(); ++i)
        {
            // Fixed and locked points stay, and so does the graph's minimum.
            if (envelope->GetCount() <= graph->minPoints)
                break;
            NEnvelopeItem* const item = items[i];
            if ((item->flags & (NEnvelopeItem::kFixedX | NEnvelopeItem::kFixedY | NEnvelopeItem::kLocked)) != 0)
                continue;
            // The list and the envelope share the same point objects, so a point is found by
            // comparing pointers. Its index has to be searched anew because each deletion moves
            // the later points down.
            for (int k = 0; k < envelope->GetCount(); ++k)
                if (envelope->points[k] == item)
                {
                    envelope->points.Delete(k, 0, 1);
                    break;
                }
            // After the deletion the next entry sits at this index. The decrement cancels the
            // loop's increment, so that entry is not skipped.
            items.Delete(i--);
        }
    }
    AnnounceChange();
}

// The common last step after points or their flags were changed. Callers leave their locked scope
// first. Without an envelope only the repaint remains.
void NEnvelopeGraphMenu::AnnounceChange()
{
    if (envelope != nullptr)
    {
        // The stamp moves before the listeners run, so one that compares it already sees the new
        // value.
        envelope->BumpChangeStamp();
        envelope->OnItem.ExecuteImmediately(NOnItemParams<int>(graph, -1));
    }
    graphEditor.Invalidate();
}

// Shared by the drawing mode box, both snap boxes and preset loading. It does not look at the
// sender but copies the state of all the boxes into the envelope.
void NEnvelopeGraphMenu::OnGlobalChange(NOnNotifyParams&)
{
    try
    {
        if (envelope != nullptr)
        {
            // A missing drawing mode box counts as off, while a missing snap box below leaves its
            // setting untouched.
            envelope->DrawingMode = uint8_t(drawingModeBox != nullptr && drawingModeBox->GetCheck() != 0 ? 1 : 0);
            if (snapXBox != nullptr)
                envelope->SnapToGridX = uint8_t(snapXBox->GetCheck() != 0 ? 1 : 0);
            if (snapYBox != nullptr)
                envelope->SnapToGridY = uint8_t(snapYBox->GetCheck() != 0 ? 1 : 0);
        }
        graphEditor.Invalidate();
        // Refreshes the caller's list from the graph's present selection, so later commands in
        // this menu work on those points.
        graph->GetSelectedItems(items);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NEnvelopeGraphMenu::OnGlobalChange"));
    }
}

// Gives every listed point the same lock state, whatever each had before. Only the lock bit
// changes; the fixed, curvature and smoothing flags in the same byte are kept.
void NEnvelopeGraphMenu::OnLockChange(NOnNotifyParams&)
{
    try
    {
        {
            NLockerT<1> const hold(envelope != nullptr ? envelope->synchronizer : nullptr, true, 1);
            bool const on = lockedBox != nullptr && lockedBox->GetCheck() != 0;
            for (int i = 0; i < items.GetCount(); ++i)
                items[i]->flags =
                    uint8_t(on ? items[i]->flags | NEnvelopeItem::kLocked : items[i]->flags & ~NEnvelopeItem::kLocked);
        }
        AnnounceChange();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NEnvelopeGraphMenu::OnLockChange"));
    }
}

// Offers a choice of grid units for one axis and stores it in the envelope. Zero means no
// override.
void NEnvelopeGraphMenu::OnUnitsOverride(NOnNotifyParams& p)
{
    if (envelope == nullptr)
        return;
    NControl* const clicked = p.GetControl();
    // A missing sender or a tag of 0 selects X; otherwise Y is used.
    bool const isX = clicked == nullptr || clicked->tags.GetValue(0, 0) == 0;
    // A reference into the envelope, so the assignment after the menu closes updates the right
    // axis directly.
    int32_t& units = isX ? envelope->OverrideUnitsX : envelope->OverrideUnitsY;
    NMenu menu(*this, NStringT<60>());
    menu.GetList().Add(
        new NMenuItem(NStringT<60>("Disable"), units == 0 ? NStdIcon::kCheckboxon : NStdIcon::kCheckboxoff, 0, 0));
    // The number of units is also the item's ID, so the result needs no lookup: choosing "7"
    // returns 7. The current value carries the tick.
    for (int n = 3; n <= 16; ++n)
        menu.GetList().Add(new NMenuItem(NStringT<60>(NStringT<60>::Format(NStringT<60>("{0}")).arg((long long)n)),
                                         n == units ? NStdIcon::kCheckboxon : NStdIcon::kCheckboxoff, n, 0));
    int64_t const chosen = menu.DoModalForID();
    // A negative result means that nothing was chosen, and the old setting stays.
    if (chosen < 0)
        return;
    // "Disable" has ID 0, and the numeric items start at 3, so anything up to 2 is stored as 0.
    units = chosen <= 2 ? 0 : int32_t(chosen);
    graph->UpdateUnits(graphEditor);
    graphEditor.Invalidate();
}

// Lets the user edit a step pattern and replaces the whole envelope with it, not just the listed
// points. The pattern lives in the graph, so it outlasts this menu and is there when the sequencer
// is next opened.
void NEnvelopeGraphMenu::OnStepSequencer(NOnNotifyParams&)
{
    if (envelope == nullptr)
        return;
    NEnvelope& e = *envelope;
    try
    {
        // First use: eight steps at the envelope's base value.
        if (graph->stepCount < 0)
        {
            graph->stepCount = 8;
            // The value goes into all entries of the array, not just the first eight, so steps
            // added later in the editor also start at the base value.
            for (double& v : graph->stepValues)
                v = double(float(e.stepDefault));
        }
        NStepSequencerEditor editor(*this, NStringT<60>("EnvelopeStepSequencerEditor"), NStringT<60>("Step sequencer"),
                                    graph->stepCount, &graph->stepValues, nullptr, nullptr);
        editor.SetValueRange(e.MinY, e.MaxY, e.stepDefault);
        // Only a result of 1 goes on to rebuild the envelope; otherwise its points have not been
        // touched yet.
        if (int(editor.DoModal()) != 1)
            return;
        // The fill divides by the count and reads that many steps: anything else the
        // editor might have let through is refused and the envelope stays as it was.
        int const n = graph->stepCount;
        if (n < 1 || n > graph->stepValues.GetCount())
            return;
        {
            NLockerT<1> const hold(e.synchronizer, true, 1);
            int const oldCount = e.GetCount();
            // The horizontal fixing of the two end points must be saved before the deletion and is
            // put back on the new ends. With a single old point only the first end inherits it.
            uint8_t const firstFixed = oldCount >= 1 ? uint8_t(e.Point(0).flags & NEnvelopeItem::kFixedX) : 0;
            uint8_t const lastFixed = oldCount >= 2 ? uint8_t(e.Point(oldCount - 1).flags & NEnvelopeItem::kFixedX) : 0;
            e.DeleteAllPoints();
            e.BumpChangeStamp();
            // n steps need n + 1 points, the extra one closing the last step at MaxX. With n = 4
            // and a range of 0 to 8, x runs 0, 2, 4, 6, 8 and the values come from steps 0, 1, 2,
            // 3, 3. Capping the index at n - 1 keeps the closing point from reading past the last
            // step.
            for (int i = 0; i <= n; ++i)
            {
                double const x = ((e.MaxX - e.MinX) * i) / n + e.MinX;
                auto* const point = new NEnvelopeItem(x, graph->stepValues[std::min(i, n - 1)], 0.0);
                // The stairs type gives the segments their step shape.
                point->type = NEnvelopeItemType::kStairs;
                e.points.Add(point);
            }
            // Since n is at least 1, the first and last point are different objects and each can
            // take its own fixing. Only the kFixedX bit is replaced.
            NEnvelopeItem& first = e.Point(0);
            first.flags = uint8_t((first.flags & ~NEnvelopeItem::kFixedX) | firstFixed);
            NEnvelopeItem& last = e.Point(n);
            last.flags = uint8_t((last.flags & ~NEnvelopeItem::kFixedX) | lastFixed);
        }
        AnnounceChange();
        // The list still refers to the points from before the rebuild, so the menu is ended here
        // instead of offering further commands on them.
        EndModal(NModalValue::Enum(1));
    }
    catch (NException const&)
    {
        // Dropped; points made so far stay.
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NEnvelopeGraphMenu::OnStepSequencer"));
    }
}

void NEnvelopeGraphMenu::OnExpression(NOnNotifyParams&)
{
    try
    {
        NExpressionEvaluator evaluator(*this, *graph);
        // The handler belongs to the NControl base, so the pointer is cast to match it. It passes
        // changes made in the evaluator on through this window while the dialog is open.
        evaluator.OnChange.Add(static_cast<NControl*>(this), &NControl::OnChangeForward);
        evaluator.DoModal();
    }
    catch (NException const& e)
    {
        // Unlike the handlers that drop an NException, this one shows its message, so the user
        // learns why the command failed.
        NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}

// The analyzer works directly on the graph it is given, and its modal result is not used. Errors
// are shown in the same way as for the expression evaluator.
void NEnvelopeGraphMenu::OnAnalyseAudio(NOnNotifyParams&)
{
    try
    {
        NSampleLevelAnalyzer analyzer(*this, *graph);
        analyzer.DoModal();
    }
    catch (NException const& e)
    {
        NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}
