/*
 * Builds and runs a window that edits a step sequence directly in its owner's count and values
 * and, with an oscillator, in its step types and quantization. Changes to the whole sequence are
 * announced through FullUpdate, single steps drawn on the graph through OnGraphChange. A new
 * count, base or quantization also needs ActualiseAxisRenderer, since the axes and the graph hold
 * settings computed from them. Cancel works from a copy taken in the constructor, and presets are
 * read completely before they replace the owner's data.
 */
#include "gui/graphs/framework/NStepSequencerEditor.h"

#include <algorithm>
#include <cmath>

#include "base/core/NRandT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NLineParams.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/core/NStyle.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NZoomer.h"
#include "params/values/NContent.h"

namespace
{
constexpr char kTextFlags = char(24); // single line, centred
constexpr int kIconSize = 32;
constexpr uint8_t kBarAlpha = 220;
constexpr uint32_t kBarFlags = 3; // steps along X, one alpha for every bar

NContent Text(char const* text)
{
    return NContent(text, NSet<char>(kTextFlags));
}

NStringT<60> Decimal(long long value)
{
    NStringT<60> text;
    text.InitializeInt(value, 10, 0, NChar(' '));
    return text;
}

NStringT<60> Numbered(char const* prefix, long long index)
{
    NStringT<60> text(prefix);
    text << Decimal(index);
    return text;
}

// A step value read from a preset: the number its text starts with (0 without one), kept
// inside the value range; a text that is no finite number gives the reset value.
double ReadStepValue(NXmlItem& item, NStringT<60> const& name, double minimum, double maximum, double fallback)
{
    NStringT<60> text;
    // HasAttribute selects the attribute that the GetAttribute() without a name then reads, so no
    // other lookup on the item may come between the two.
    if (item.HasAttribute(NStringAndHashT<24>(name)))
        text = item.GetAttribute().GetString();
    else if (NXmlItem* const old = item.GetExistingSubItem(name))
        text = old->GetAttribute(NStringAndHashT<24>("value"), NStringT<60>());
    double const v = text.GetDouble();
    // Tested before the clamp, because NaN would pass through std::clamp unchanged and an infinity
    // would turn into a limit.
    if (!std::isfinite(v))
        return fallback;
    // std::clamp needs its lower bound first, while SetValueRange takes its limits in either
    // order. With -1..1 a stored 1.5 becomes 1.
    return std::clamp(v, std::min(minimum, maximum), std::max(minimum, maximum));
}

// Light style colours give black fills, dark ones the same hue at full brightness.
NColor IconFillColor(NColor c)
{
    int const m = std::max({int(c.r), int(c.g), int(c.b)});
    // A dark (100, 50, 0) is scaled by 255 / 100 and becomes (255, 127, 0); a light colour has its
    // channels multiplied by 0. Alpha is kept in both cases.
    int const v = m >= 128 ? 0 : 255;
    NColor out = c;
    // Black has no hue to scale and would divide by zero below; it becomes white.
    if (m == 0)
        out.r = out.g = out.b = uint8_t(v);
    else
    {
        out.r = uint8_t(int(c.r) * v / m);
        out.g = uint8_t(int(c.g) * v / m);
        out.b = uint8_t(int(c.b) * v / m);
    }
    return out;
}

// The 32-bit draw with its largest value already delivered as 0.
constexpr double kDrawMax = 4294967295.0;
} // namespace

// The window keeps pointers to stepCount, stepValues and edited, so all three must outlive it.
// stepValues may be null: the steps then count as 0 wherever they are copied or saved, and nothing
// is written to them.
NStepSequencerEditor::NStepSequencerEditor(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& title,
                                           int& stepCount, NArray<double, 32, 0>* stepValues, NOscillator* edited,
                                           NOscillatorEditor* editor)
    : NWindow(NWindowParentOf(parent_), id_),
      countValue(NTypeStorage<int, int>(&stepCount), kMinSteps, kMaxSteps),
      quantization(NTypeStorage<int, int>(1), 1, NStringT<60>("Off"), 1, kMaxQuantization),
      count(&stepCount),
      values(stepValues),
      oscillator(edited)
{
    // 1. The window.
    MakeWindow(parent_.IsDesktop() ? nullptr : &parent_, title, 0, NVector2DT<int>(0, 0), NVector2DT<int>(1, 1), 0);
    SetCaptionType(NCaptionType::kNormal);
    // The knobs and type buttons show the owner's data: a saved window state must not
    // write another owner's count or quantisation back at the next opening.
    SetB(kSaveSubControlState, false);

    // 2. The count was brought into 2..32 by its value (written back to the owner).
    xAxis.Initialize(0, 10, 1);
    yAxis.Initialize(0, 100, 20);

    // 3. The graph.
    graph.valueMin = -1.0;
    graph.valueMax = 1.0;
    graph.defaultValue = 0.0;
    graph.barColor = int32_t(NStdColor::kShape);
    graph.barAlpha = kBarAlpha;
    graph.barFlags = kBarFlags;
    graph.StdColor = NStdColor::kShape;
    graph.AlphaFactor = 1.0f;
    graph.rangeMinX = 0.0;
    graph.rangeMaxX = 1.0;
    graph.rangeMinY = 0.0;
    graph.rangeMaxY = 1.0;
    graph.values = values;
    graph.count = count;

    // 4. With an oscillator its step listeners hear the graph, and the window follows the
    // oscillator's changes from elsewhere.
    graph.oscillator = oscillator;
    graph.oscillatorEditor = editor;
    if (oscillator != nullptr)
        oscillator->OnChange.Add(static_cast<NControl*>(this), &NControl::OnPerformActualise);

    // 5. Cancel's copy.
    originalCount = *count;
    // All 32 slots are copied, not just those in use, because raising the count while the window
    // is open brings further steps into play. The count saved above is already in range, so an
    // owner's 40 comes back from Cancel as 32.
    for (int i = 0; i < kMaxSteps; ++i)
    {
        originalValues[i] = values != nullptr ? (*values)[i] : 0.0;
        originalTypes[i] = oscillator != nullptr ? oscillator->settings.StepTypes[i] : 0;
    }
    graph.OnChange.Add(this, &NStepSequencerEditor::OnGraphChange);

    // 6. "Base on 0%" in the caption.
    if (oscillator != nullptr)
    {
        // The flag is a bool: the switch writes 0 or 1 into its byte.
        auto* const base =
            new NCaptionButton(NStringT<60>("StepBaseLowest"), Text("Base on 0%"), 1,
                               NTypeStorage<char, char>(reinterpret_cast<char*>(&oscillator->settings.StepBaseLowest)));
        base->state = char(oscillator->settings.StepBaseLowest ? 1 : 0);
        base->OnClick.Add(this, &NStepSequencerEditor::OnStepBaseLowest);
        AddUserCaptionButton(base);
    }

    // 7. The graph editor fills what the other layouts leave.
    graphEditor = new NGraphEditor(*this, NStringT<60>("graph"));
    graphEditor->AddGraph(graph, 1);
    graphEditor->minimalClientSize = NVector2DT<int>(300, 200);
    graphEditor->SetOption(NGraphEditor::kShowZoomerX, false);
    graphEditor->SetOption(NGraphEditor::kShowZoomerY, false);
    if (graphEditor->ZoomerX != nullptr)
        graphEditor->ZoomerX->SetA(kVisible, false);
    if (graphEditor->ZoomerY != nullptr)
        graphEditor->ZoomerY->SetA(kVisible, false);
    graphEditor->GridSubdivisionsX = 0;
    SetClientLayout(graphEditor);

    // 8. Ok and Cancel end the window as modal buttons do.
    NButton* const cancel = CreateOkCancelButtons(0, nullptr, NContent(), NContent());
    if (cancel != nullptr)
        cancel->OnClick.Add(this, &NStepSequencerEditor::OnCancel);

    // 9. Presets.
    presetManager.Initialize(*this, NStringT<60>("NStepSequence"), nullptr, NStringT<60>());
    presetManager.CreateCaptionButtonRandom(*this, 1, 1);
    presetManager.CreateCaptionButton(*this, 1, 0, 1, 1);
    presetManager.CreateCaptionButtonsCopyPaste(*this);

    // 10. to 12.
    if (oscillator != nullptr)
        BuildTypePanel();
    // Has to run before the axes are set up: with an oscillator it points quantization at the
    // oscillator's own setting, from which the Y labels are made.
    BuildKnobs();

    // 13.
    ActualiseAxisRenderer();
}

NStepSequencerEditor::~NStepSequencerEditor()
{
    // The controls point at the members (values, icons, axes, the graph): they go first.
    if (graphEditor != nullptr)
    {
        graphEditor->RemoveGraph(graph);
        graphEditor->AxisRendererX = nullptr;
        graphEditor->AxisRendererY = nullptr;
    }
    DestroyControls(0);
    // FullUpdate, SetValueRange and ActualiseAxisRenderer test this pointer, so null keeps them
    // off the destroyed control.
    graphEditor = nullptr;
}

// Renders one shape as filled columns under an outline. type indexes both the shape table and
// typeIcons, so it must lie in 0..kStepShapeCount - 1. The inner block ends the drawer before the
// bitmap is handed to typeIcons.
void NStepSequencerEditor::DrawTypeIcon(int type)
{
    auto icon = std::make_unique<NBitmap>(NVector2DT<int>(kIconSize, kIconSize));
    {
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(this, GetWindowStyle(), icon.get());
        NColor const shape = drawer.GetColor(NStdColor::kShape);
        NColor clear = shape;
        clear.a = 0;
        icon->Fill(clear);
        NColor const fill = IconFillColor(shape);
        float const* const samples = NOscillator::StepSequencerShapes[type];
        // One sample per pixel column, evenly spaced over the shape; the largest index, 31 *
        // kStride, stays below kStepShapePoints.
        constexpr int kStride = NOscillator::kStepShapePoints / kIconSize;
        for (int k = 0; k < kIconSize; ++k)
        {
            double const s = samples[k * kStride];
            // Rows count downwards: a sample of 0 gives row 31, 0.5 gives row 16 and 1 gives row
            // 0. Rectangle edges are inclusive, so a sample of 0 still fills one row.
            int const top = (kIconSize - 1) - int(double(kIconSize - 1) * s);
            drawer.FillRectangle(NRectT<int>(k, top, k, kIconSize - 1), fill, NColorOp::Overlay);
        }
        NLineParams line;
        line.color = shape;
        line.color.a = 255;
        line.width = 1;
        line.op = NColorOp::Overlay;
        // Starting and ending on the bottom row draws the sides of a shape that begins or ends
        // above 0.
        drawer.LineToF(NVector2DT<double>(0.0, kIconSize - 1), line);
        for (int k = 0; k < kIconSize; ++k)
            drawer.LineToF(
                NVector2DT<double>(double(k), (kIconSize - 1) - (kIconSize - 1) * double(samples[k * kStride])), line);
        drawer.LineToF(NVector2DT<double>(kIconSize - 1, kIconSize - 1), line);
        drawer.LineFinish();
    }
    typeIcons[type] = std::move(icon);
}

void NStepSequencerEditor::BuildTypePanel()
{
    auto* const panel = new NPanel(*this, NStringT<60>("Types"), 1);
    (new NLayoutLeft(*this))->Add(*panel);
    NLayout* const first = new NLayoutTop(*panel);
    NLayout* const grid = new NLayoutGrid(*panel, 4, 0);
    for (int t = 0; t < NOscillator::kStepShapeCount; ++t)
    {
        // An icon is drawn once and then kept for the window's lifetime; the button contents are
        // built from it.
        if (!typeIcons[t])
            DrawTypeIcon(t);
        auto* const button = new NButton(*panel, Numbered("Type", t), NContent(*typeIcons[t], NSet<unsigned char>()),
                                         NButton::ClickHandler());
        // A radio group over the graph's selected type; a second click deselects.
        button->SetFlag(NButton::kSwitchable, true);
        button->SetFlag(NButton::kUnswitchable, true);
        button->SetSwitchedValue(t);
        // -1 matches the selectedType >= 0 test in NStepSequencerGraphBase::SetItem: with no
        // button pressed, drawing a step changes its value and leaves its shape alone.
        button->SetUnswitchedValue(-1);
        button->SetValueStorage(&graph.selectedType);
        button->OnClick.Add(this, &NStepSequencerEditor::OnTypeClick);
        (t == 0 ? first : grid)->Add(*button);
    }
}

void NStepSequencerEditor::BuildKnobs()
{
    new NLayoutGrid(*this, oscillator != nullptr ? 4 : 2, 0);
    countKnob = CreateLabelKnob(Text("Number of steps"), NStringT<60>("Count"), &countValue, 0);
    countKnob->OnChange.Add(this, &NStepSequencerEditor::OnCountChange);
    if (oscillator == nullptr)
        return;

    // From here the knob edits the oscillator's setting in place. Without an oscillator the value
    // keeps its inline 1, shown as Off, and the Y axis stays in percents.
    quantization.value = &oscillator->settings.StepQuantization;
    quantizationKnob = CreateLabelKnob(Text("Quantization"), NStringT<60>("Quantization"), &quantization, 0);
    quantizationKnob->OnChange.Add(this, &NStepSequencerEditor::OnQuantizationChange);

    new NLayoutOccupyBorder(*this, 0, 8, 0, 0);
    NLayout* const row = new NLayoutTop(*this);
    struct Randomiser
    {
        char const* id;
        char const* text;
        char const* help;
        void (NStepSequencerEditor::*handler)(NOnNotifyParams&);
    };
    Randomiser const randomisers[2] = {
        {"RandomValues", "Random values",
         "<name><img icon=randomize> Random values</name> button generates random sequence of values, but keeps the "
         "shape of each step.",
         &NStepSequencerEditor::OnRandomValues},
        {"RandomShapes", "Random shapes",
         "<name><img icon=randomize> Random shapes</name> button generates random sequence of shapes, but keeps the "
         "values of each step.",
         &NStepSequencerEditor::OnRandomTypes},
    };
    for (Randomiser const& r : randomisers)
    {
        auto* const button = new NButton(*this, NStringT<60>(r.id),
                                         NContent(r.text, NStdIcon::kRandomize, NSide::kRight), NButton::ClickHandler());
        button->SetHelpMessage(NStringT<60>(r.help));
        button->OnClick.Add(this, r.handler);
        row->Add(*button);
    }
}

int NStepSequencerEditor::GetQuantization() const
{
    // A stored value from outside may lie anywhere: the axis must not ask for millions
    // of labels.
    return std::clamp(*quantization.value, 1, kMaxQuantization);
}

void NStepSequencerEditor::SetValueRange(double minimum, double maximum, double reset)
{
    graph.valueMin = minimum;
    graph.valueMax = maximum;
    // Kept apart from graph.defaultValue because ActualiseAxisRenderer writes that field again
    // from resetValue; setting only the graph's copy would lose it at the next axis update.
    resetValue = reset;
    graph.defaultValue = reset;
    if (graphEditor != nullptr)
        graphEditor->Invalidate();
}

// Recomputes everything derived from the count, the base flag and the quantization. It announces
// nothing, so callers that changed step data also call FullUpdate.
void NStepSequencerEditor::ActualiseAxisRenderer()
{
    if (graphEditor == nullptr)
        return;
    // The range ends one past the count because n steps have n + 1 edges: 16 steps give 1 to 17.
    xAxis.Initialize(1, *count + 1, 1);
    graphEditor->AxisRendererX = &xAxis;
    // Y stays without a renderer until the matching one is ready, so yLevels is not attached while
    // it is cleared and refilled.
    graphEditor->AxisRendererY = nullptr;

    // Without an oscillator there is no base flag, and the range always reaches down to -1.
    bool const bipolar = oscillator == nullptr || !oscillator->settings.StepBaseLowest;
    graphEditor->RangeMinY = bipolar ? -1.0 : 0.0;

    int const q = GetQuantization();
    graph.defaultValue = resetValue;
    graph.steps = q;
    if (q < 2)
    {
        yAxis.Initialize(bipolar ? -100 : 0, 100, 20);
        graphEditor->AxisRendererY = &yAxis;
    }
    else
    {
        yLevels.Clear();
        // The levels spread evenly over 0..1: q = 5 puts labels 0 to 4 at 0, 0.25, 0.5, 0.75 and
        // 1. q is at least 2 here, so the divisor is never zero.
        for (int k = 0; k < q; ++k)
            yLevels.Add(double(k) / double(q - 1), NContent(Decimal(k), NSet<char>(kTextFlags)));
        graphEditor->AxisRendererY = &yLevels;
    }
    graphEditor->Invalidate();
}

// Called after the owner's data has been changed. The oscillator is brought up to date first, so
// step listeners and then the window's own listeners are called with the new state in place.
void NStepSequencerEditor::FullUpdate()
{
    if (oscillator != nullptr)
    {
        oscillator->InitializeByEdited();
        oscillator->Initialize();
        // Only steps within the current count are announced, so a caller that changes the count
        // must store it before calling.
        for (int i = 0; i < *count; ++i)
        {
            oscillator->OnStepValueChange.ExecuteImmediately(NOnItemParams<int>(this, i));
            oscillator->OnStepTypeChange.ExecuteImmediately(NOnItemParams<int>(this, i));
        }
    }
    ExecuteOnChangeImmediately();
    if (graphEditor != nullptr)
        graphEditor->Invalidate();
}

// Passes on the value change of a single step. A shape drawn along with it has already been
// announced by SetItem, so only the value event is raised here.
void NStepSequencerEditor::OnGraphChange(NOnItemParams<int>& p)
{
    if (oscillator != nullptr)
        oscillator->OnStepValueChange.ExecuteImmediately(p);
    ExecuteOnChangeImmediately();
}

void NStepSequencerEditor::OnStepBaseLowest(NOnNotifyParams&)
{
    // The flag moves the lower end of Y between -1 and 0, so the axis is redone before listeners
    // hear of the change.
    ActualiseAxisRenderer();
    FullUpdate();
}

void NStepSequencerEditor::OnCountChange(NOnNotifyParams&)
{
    ActualiseAxisRenderer();
    FullUpdate();
}

// Only the labels and graph.steps change, so there is no step data to announce and FullUpdate is
// not called.
void NStepSequencerEditor::OnQuantizationChange(NOnNotifyParams&)
{
    // Values already set keep their levels.
    ActualiseAxisRenderer();
}

void NStepSequencerEditor::OnTypeClick(NOnNotifyParams&)
{
    // The type buttons share graph.selectedType, so a click on one can change how another has to
    // look; the whole window is repainted.
    Invalidate();
}

void NStepSequencerEditor::OnCancel(NOnNotifyParams&)
{
    if (values != nullptr)
        for (int i = 0; i < kMaxSteps; ++i)
            (*values)[i] = originalValues[i];
    *count = originalCount;
    if (oscillator != nullptr)
        for (int i = 0; i < kMaxSteps; ++i)
            oscillator->settings.StepTypes[i] = originalTypes[i];
    // Listeners already followed the edits live, so they have to be told about the restored steps
    // as well.
    FullUpdate();
}

void NStepSequencerEditor::OnRandomValues(NOnNotifyParams&)
{
    int const q = GetQuantization();
    int const n = std::min(*count, kMaxSteps);
    for (int i = 0; i < n && values != nullptr; ++i)
    {
        double const r = double(NRandT<NRandBase, unsigned int>::Global.Get());
        if (q > 1)
        {
            // Maps the draw to a level 0..q - 1 and then to -1..1. With q = 5 a draw at half of
            // kDrawMax gives k = 2 and the value 0, while k = 1 gives -0.5. The float casts match
            // SetItem, which also stores values at float precision.
            double const k = std::nearbyint(double(q - 1) * r / kDrawMax); // halves to even
            (*values)[i] = double(float(float(2.0 * k / double(q - 1)) - 1.0f));
        }
        else
            (*values)[i] = double(float(2.0 * r / kDrawMax - 1.0));
    }
    FullUpdate();
}

void NStepSequencerEditor::OnRandomTypes(NOnNotifyParams&)
{
    if (oscillator == nullptr)
        return;
    // Steps beyond the count keep their types, and values are not touched. The remainder below
    // gives an index from 0 to kStepShapeCount - 1.
    int const n = std::min(*count, kMaxSteps);
    for (int i = 0; i < n; ++i)
        oscillator->settings.StepTypes[i] =
            int32_t(NRandT<NRandBase, unsigned int>::Global.Get() % unsigned(NOscillator::kStepShapeCount));
    FullUpdate();
}

bool NStepSequencerEditor::SavePreset(NXmlItem& preset, int index, NControl& owner, char noDialog,
                                      NStringT<60> const& presetName)
{
    // The base class goes first; if it fails, no step data is added to the preset.
    if (!NPresetBase::SavePreset(preset, index, owner, noDialog, presetName))
        return false;
    preset.SetAttribute(NStringAndHashT<24>("Count"), NVariant(int32_t(*count)));
    int const q = *quantization.value;
    // 1 is left out, and LoadPreset takes a missing attribute as 1, so the two defaults must stay
    // equal.
    if (q != 1)
        preset.SetAttribute(NStringAndHashT<24>("Quantization"), NVariant(int32_t(q)));
    // All 32 values are written whatever the count, so the steps beyond it survive a save and
    // load; the types below are stored with the count.
    for (int i = 0; i < kMaxSteps; ++i)
        preset.SetAttribute(NStringAndHashT<24>(Numbered("Item", i)), NVariant(values != nullptr ? (*values)[i] : 0.0));
    if (oscillator != nullptr)
    {
        NXmlStore store(&preset, NXmlStore::kStoring);
        store.StoreArrayOfTypesWithCount(oscillator->settings.StepTypes, *count, NStringT<60>("Types"), 0, 0);
    }
    return true;
}

bool NStepSequencerEditor::LoadPreset(NXmlItem& preset, NControl*)
{
    // Everything is read and checked before anything changes.
    int loadedCount = *count;
    if (preset.HasAttribute(NStringAndHashT<24>("Count")))
        loadedCount = NXmlStore::ParseLeadingInt32(preset.GetAttribute().GetString());
    // A preset without a count keeps the current one. A stored 40 becomes 32 and a stored 0
    // becomes 2.
    loadedCount = std::clamp(loadedCount, kMinSteps, kMaxSteps);
    int loadedQuantization = 1;
    if (preset.HasAttribute(NStringAndHashT<24>("Quantization")))
        loadedQuantization = NXmlStore::ParseLeadingInt32(preset.GetAttribute().GetString());
    loadedQuantization = std::clamp(loadedQuantization, 1, kMaxQuantization);
    double loadedValues[kMaxSteps];
    // A missing item reads as 0 and is then clamped, so slots do not keep values from the sequence
    // edited before.
    for (int i = 0; i < kMaxSteps; ++i)
        loadedValues[i] = ReadStepValue(preset, Numbered("Item", i), graph.valueMin, graph.valueMax, 0.0);
    NArray<int32_t, kMaxSteps, 0> loadedTypes;
    if (oscillator != nullptr)
    {
        // Starting from the current types gives entries that the store does not fill a defined
        // value.
        loadedTypes = oscillator->settings.StepTypes;
        NXmlStore store(&preset, 0);
        store.StoreArrayOfTypesWithCount(loadedTypes, loadedCount, NStringT<60>("Types"), 0, 0);
        // Types are used as indexes into tables of kStepShapeCount entries, so a number from the
        // preset must not pass outside them.
        for (int& t : loadedTypes)
            t = std::clamp(t, 0, NOscillator::kStepShapeCount - 1);
    }

    *count = loadedCount;
    *quantization.value = loadedQuantization;
    if (values != nullptr)
        for (int i = 0; i < kMaxSteps; ++i)
            (*values)[i] = loadedValues[i];
    if (oscillator != nullptr)
        oscillator->settings.StepTypes = loadedTypes;

    FullUpdate();
    ActualiseAxisRenderer();
    // The count was written directly to the owner's int, not through the knob, so the knob has to
    // be refreshed; the same holds for the quantization.
    if (countKnob != nullptr)
        countKnob->Actualise();
    if (quantizationKnob != nullptr)
        quantizationKnob->Actualise();
    return true;
}
