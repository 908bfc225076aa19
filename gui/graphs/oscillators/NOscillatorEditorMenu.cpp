// The oscillator editor's shape menu (a picture of every essential shape), the phase reset
// on Command + right click, its help text, its documentation pass and the documentation
// texts it registers.
#include "gui/graphs/oscillators/NOscillatorEditor.h"

#include <cmath>
#include <memory>

#include "NDocumentationSignalGenerator.h"
#include "NDocumentationSignalGeneratorHarmonics.h"
#include "NDocumentationSignalGeneratorNormal.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NLineParams.h"
#include "gui/core/NDocumentationContext.h"
#include "gui/core/NStyle.h"
#include "gui/graphs/oscillators/NOscillatorEditorAdvanced.h"
#include "gui/graphs/oscillators/NOscillatorEditorHarmonicsGenerator.h"
#include "gui/graphs/oscillators/NOscillatorEnvelopeEditor.h"
#include "gui/graphs/oscillators/NOscillatorStepSequencerEditor.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NKnob.h"
#include "system/module/NGlobals.h"

namespace
{
// The menu row: the shape's name above its picture.
NContent NameWithPicture(char const* name, NBitmap& picture)
{
    NContent content(name, NSet<char>(char(24)));
    NContentData& data = content.Modify();
    data.Set(picture);
    data.side = NSide::kBottom;
    data.SetBorderSize(8, 8);
    // The alignment NControlContent::SetCenteredLabel gives.
    data.alignment = NSet<char>(char(25));
    return content;
}
} // namespace

// GetHelpInfo loads the text stored under the first of these keys, so this has to run before help
// is requested, and the key must stay the same in both places.
void NRegisterOscillatorEditorDocumentation()
{
    NGlobals& globals = NGetGlobals();
    globals.AddDocumentationText("F_SignalGenerator", NDocumentationSignalGenerator, NDocumentationSignalGeneratorSize);
    globals.AddDocumentationText("F_SignalGenerator_Normal", NDocumentationSignalGeneratorNormal,
                                 NDocumentationSignalGeneratorNormalSize);
    globals.AddDocumentationText("F_SignalGenerator_Harmonics", NDocumentationSignalGeneratorHarmonics,
                                 NDocumentationSignalGeneratorHarmonicsSize);
}

// Fills one slot of menuIcons with a filled curve of one period. OnContextMenu calls this only for
// an empty slot, so a picture keeps the size and colours of its first drawing until the slot is
// emptied.
void NOscillatorEditor::DrawMenuIcon(int shape, NControl& styleSource)
{
    NStyle* const windowStyle = GetWindowStyle();
    // Both sides are forced odd so that one row lies exactly in the middle. A height of 40 gives a
    // bitmap of 41 rows, centre row 20 and half 20, so the values 1, 0 and -1 land on rows 0, 20
    // and 40.
    int const w = (windowStyle != nullptr ? windowStyle->ConvertStandardX(60) : 60) | 1;
    int const h = windowStyle != nullptr ? windowStyle->ConvertStandardY(40) : 40;
    menuIcons[shape] = std::make_unique<NBitmap>(NVector2DT<int>(w, h | 1));
    NBitmap& icon = *menuIcons[shape];
    NStyle* const menuStyle = styleSource.GetWindowStyle();
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(&styleSource, menuStyle, &icon);
    NColor const c = drawer.GetColor(NStdColor::kShape);
    NColor clear = c;
    clear.a = 0;
    icon.Fill(clear);

    float const* const table = NOscillator::Essentials[shape];
    int const centre = (h | 1) / 2;
    double const half = (h & ~1) * 0.5;
    NColor fill = c;
    // A quarter of the line's opacity: alpha 255 gives 64 * 256 / 256 = 64, and alpha 0 stays 0.
    fill.a = uint8_t((64 * (int(c.a) + 1)) / 256);
    NPolygonT<NVector2DT<double>> outline;
    // One point per column plus one at each end. The first two points share x = 0, going from the
    // table's last value to its first, so a shape that jumps where the period wraps shows an
    // upright edge there. The last point returns to the first value at x = w.
    outline.SetCount(w + 2);
    outline[0] = NVector2DT<double>(0.0, centre - half * table[NOscillator::kPoints - 1]);
    for (int x = 0; x < w; ++x)
    {
        // The mask wraps an index that rounds up to kPoints back to 0, which happens in the last
        // column when the table has fewer than half as many points as there are columns. It works
        // only while kPoints is a power of two.
        int const index = int(std::lround(double(x) * NOscillator::kPoints / w)) & (NOscillator::kPoints - 1);
        double const y = centre - half * table[index];
        int const row = int(std::lround(y));
        // Values below zero lie under the centre row, so the two rows are sorted to fill from the
        // centre in either direction.
        drawer.FillRectangle(NRectT<int>(x, std::min(centre, row), x, std::max(row, centre)), fill, NColorOp::Overlay);
        outline[x + 1] = NVector2DT<double>(double(x), y);
    }
    outline[w + 1] = NVector2DT<double>(double(w), centre - half * table[0]);
    drawer.PolyLineF(outline, NLineParams{c, 1, NColorOp::Overlay}, NVector2DT<int>(0, 0));
}

void NOscillatorEditor::OnContextMenu(NOnNotifyParams&)
{
    NControl* const window = GetTopLevel() != nullptr ? GetTopLevel() : this;
    if ((window->GetButtons() & NSystemEvent::kCommand) != 0)
    {
        // The field is written before the notification, so listeners that read the oscillator
        // already see the new phase. No menu opens in this case.
        oscillator->edited.Phase = 0.0;
        oscillator->OnSettingChange[NOscillator::kPhaseSetting].ExecuteImmediately(NOnNotifyParams());
        PropagateChange(false);
        return;
    }
    // The previous menu lives until the next opening because the queued handler still reads its
    // resultID after ShowModal. Clearing the pointer before the allocation keeps it from dangling
    // if the constructor throws.
    delete shapeMenu;
    shapeMenu = nullptr;
    shapeMenu = new NMenu(*this, NStringT<60>("SignalTypeMenu"));
    shapeMenu->columns = 4;
    for (int i = 0; i < NOscillator::kShapeCount; ++i)
    {
        // The new menu supplies the style for the drawing, so it must exist before the first icon
        // is made.
        if (menuIcons[i] == nullptr)
            DrawMenuIcon(i, *shapeMenu);
        // The id is the shape's index, which OnContextMenuHandler reads back as the new shape.
        auto* const item = new NMenuItem(NameWithPicture(NOscillator::TypeNames[i], *menuIcons[i]), i);
        // The menu sets its result before the queued selection runs.
        item->OnSelect.Add(this, &NOscillatorEditor::OnContextMenuHandler);
        shapeMenu->GetList().Add(item);
    }
    shapeMenu->ShowModal();
}

void NOscillatorEditor::OnContextMenuHandler(NOnNotifyParams&)
{
    if (shapeMenu == nullptr)
        return;
    int64_t const chosen = shapeMenu->resultID;
    // An id outside the shape range leaves the oscillator untouched and notifies nobody.
    if (chosen < 0 || chosen >= NOscillator::kShapeCount)
        return;
    double const shape = double(chosen);
    if (shapeValue != nullptr && shapeValue->GetValue() != shape)
        *shapeValue->value = shape;
    if (shapeKnob != nullptr)
        shapeKnob->Actualise();
    // Written even when shapeValue has just been set, since shapeValue may be null, and before the
    // listeners are told.
    oscillator->edited.Shape = shape;
    oscillator->OnSettingChange[NOscillator::kShapeSetting].ExecuteImmediately(NOnNotifyParams(this, 0));
    PropagateChange(false);
}

void NOscillatorEditor::GetHelpInfo(NXmlItem& item)
{
    NStringT<60> text(helpMessage);
    // With an empty helpMessage no documentation is loaded, and the attribute is still set, to an
    // empty text.
    if (!text.IsEmpty())
        text << NGetGlobals().LoadDocumentation(NStringT<60>("F_SignalGenerator"));
    item.SetAttribute(HelpInfoInstanceAttribute, NVariant(text));
}

void NOscillatorEditor::PrepareGenerateDoc()
{
    NControl::PrepareGenerateDoc();
    // The defaults come first so that they cannot overwrite the three settings below. This works
    // on the edited oscillator itself and does not put its earlier settings back.
    oscillator->SetDefault(1);
    oscillator->edited.EnvelopeDepth = 0.25;
    oscillator->edited.StepDepth = 0.25;
    oscillator->edited.Smoothness = 0.5;
}

void NOscillatorEditor::ForwardGenerateDoc(NDocumentationContext& context)
{
    // The harmonics panel is documented first, and it is tested only after SynchroniseMode has
    // brought the editor in line with the oscillator. The editor then ends in normal mode,
    // whatever mode it was in on entry.
    oscillator->ConvertShapeToHarmonics();
    Actualise();
    SynchroniseMode();
    if (harmonicsPanel != nullptr)
        harmonicsPanel->GenerateDoc(context, NStringT<60>("#"), 1, 0);
    oscillator->mode = NOscillatorMode::kNormal;
    Actualise();
    SynchroniseMode();
}

void NOscillatorEditor::OnAdvancedSettingsDocumentation(NOnItemParams<NDocumentationContext*>& p)
{
    // The window exists only for this call and is destroyed on return, as in the three handlers
    // below. The context pointer in p.item must not be null.
    NOscillatorEditorAdvanced window(*oscillator, *this);
    window.GenerateDocWindow(*p.item, NStringT<60>(), -1);
}

void NOscillatorEditor::OnHarmonicsRandomizerDocumentation(NOnItemParams<NDocumentationContext*>& p)
{
    // Constructing this window can read a stored sample file when the oscillator holds no sample,
    // so a documentation pass may touch the disk here.
    NOscillatorEditorHarmonicsGenerator window(*oscillator, *this);
    window.GenerateDocWindow(*p.item, NStringT<60>(), -1);
}

void NOscillatorEditor::OnEditEnvelopeDocumentation(NOnItemParams<NDocumentationContext*>& p)
{
    NOscillatorEnvelopeEditor window(*this, *oscillator);
    window.GenerateDocWindow(*p.item, NStringT<60>(), -1);
}

void NOscillatorEditor::OnEditStepDocumentation(NOnItemParams<NDocumentationContext*>& p)
{
    NOscillatorStepSequencerEditor window(*this);
    window.GenerateDocWindow(*p.item, NStringT<60>(), -1);
}
