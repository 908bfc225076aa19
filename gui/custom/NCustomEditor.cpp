/*
 * Builds the editor's content from a product definition and keeps it in proportion to the window's
 * width. Load picks one GUI item, loads its background set, makes the controls through
 * LoadControls and, the first time, sets the window size. InitializeControl turns the size into
 * one scale for the stored placements, and Paint draws the background. Placements hold bare
 * pointers, so they are emptied before DestroyControls runs. A GUI switch is queued by
 * OnSwitchGUIHandler; OnSwitchGUIPerform then saves the next index, tears the content down and
 * calls Load again. customPlugin.editorLoadFlag admits one load at a time.
 */
#include "gui/custom/NCustomEditor.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "plugin/core/NCustomAnalyzer.h"
#include "plugin/core/NCustomPluginData.h"

namespace
{
// Every rounding of the editor's sizes is to the nearest integer with ties to even: nearbyint
// under the default rounding mode. Definition positions times the scale can leave the int
// range (or be no number); the framework adds positions, sizes and offsets, so results are
// kept far inside it, well off any screen.
constexpr int kFarthest = 1 << 28;
// Rounds, then clamps: 2.5 gives 2, 3.5 gives 4, 1e12 gives 268435456.
int Rint(double v) noexcept
{
    double const r = std::nearbyint(v);
    // Written as a negated comparison so that a value that is no number, for which such
    // comparisons are false, also ends here instead of reaching the int conversion, which would be
    // undefined.
    if (!(r > -double(kFarthest)))
        return -kFarthest;
    if (r > double(kFarthest))
        return kFarthest;
    return int(r);
}

NStringAndHashT<24> Key(char const* name)
{
    return NStringAndHashT<24>(NStringT<60>(name));
}

// The text of attribute name, or null when item has none.
bool ReadInt(NXmlItem& item, char const* name, int32_t& out)
{
    if (!item.HasAttribute(Key(name)))
        return false;
    // GetAttribute without a key reads the attribute that HasAttribute just looked up, so nothing
    // else may be looked up on item between the two. A missing attribute leaves out untouched, so
    // callers set their default first.
    out = item.GetAttribute().GetInt32();
    return true;
}

// Clears the editor-load flag on every way out of a load that took it.
struct NLoadFlagRelease
{
    std::atomic<int32_t>& flag;
    ~NLoadFlagRelease()
    {
        int32_t taken = 1;
        flag.compare_exchange_strong(taken, 0);
    }
};
} // namespace

NAudioPlugin::NCustomEditor::NCustomEditor(NControl& parent_, NStringT<60> const& name_, NAudioPlugin& plugin_, char)
    : NControl(parent_, name_), NPluginWindow(*this, name_, plugin_), customPlugin(plugin_)
{
    captionType = NCaptionType::kNone;
    bottomStretch = 0;
    bottomColor = NColor(0, 0, 0, 0);
    initialScale = NVector2DT<double>(0.0, 0.0);
    NControl::OnRightClick.Add(this, &NCustomEditor::OnRightClick);
    switchEvent.Add(this, &NCustomEditor::OnSwitchGUIPerform);
    // Its controls are documented by section (ForwardGenerateDoc), not one by one in the walk.
    SetA(kDocumentSubControls, false);
}

NAudioPlugin::NCustomEditor::~NCustomEditor()
{
    // The macro controls must not keep pointers to the controls about to go.
    for (int i = 0; i < customPlugin.multiParameters.GetCount(); ++i)
        customPlugin.multiParameters[i]->DestroyActiveControlsCustom();
    placements.clear();
}

double NAudioPlugin::NCustomEditor::ResizeFactor()
{
    NStyle* const main = GetMainStyle();
    if (main == nullptr)
        return 1.0;
    NControl* const top = GetTopLevel() != nullptr ? GetTopLevel() : this;
    NStyle* const windowStyle = main->GetStyleForWindow(*top);
    double const z = windowStyle != nullptr ? windowStyle->GetResizeFactor() : main->GetResizeFactor();
    // A factor that is zero, negative or no number becomes 1, since InitializeControl divides by
    // the result.
    return z > 0.0 ? z : 1.0;
}

bool NAudioPlugin::NCustomEditor::IsPluginResizable() const
{
    return customPlugin.customData == nullptr || customPlugin.customData->resizableEditor;
}

NVector2DT<int> NAudioPlugin::NCustomEditor::LargestBackgroundSize()
{
    int const n = background.variants.GetCount();
    if (n == 0)
        return NVector2DT<int>(0, 0);
    NBitmap& largest = background.variants[n - 1]->bitmap;
    return NVector2DT<int>(largest.GetWidth(), largest.GetHeight());
}

void NAudioPlugin::NCustomEditor::Load(NXmlItem* root)
{
    int32_t idle = 0;
    if (!customPlugin.editorLoadFlag.compare_exchange_strong(idle, 1))
        return;
    // Made after the flag was won: a load turned away above must not clear the flag of the one
    // still running. The destructor also runs when an NException leaves Load.
    NLoadFlagRelease const release{customPlugin.editorLoadFlag};

    if (customPlugin.customData == nullptr)
        customPlugin.customData = new NCustomPluginData();
    NCustomPluginData& data = *customPlugin.customData;

    {
        NXmlItem configuration;
        customPlugin.LoadGlobalConfiguration(configuration, 0);
        int32_t index = 0;
        ReadInt(configuration, "GUI", index);
        data.guiIndex = index;
    }

    NXmlItem& definition = root != nullptr ? *root : data.definition;
    // One GUI is assumed when the count is missing. With three GUIs an index of 5 becomes 2; a
    // count of -1 gets 0 directly because the lowest int divided by -1 overflows.
    int32_t guiCount = 1;
    ReadInt(definition, "GUICount", guiCount);
    // Truncating remainder: a negative index stays negative; no count leaves it.
    if (guiCount != 0)
        data.guiIndex = guiCount == -1 ? 0 : data.guiIndex % guiCount;

    NXmlItem* guiItem =
        definition.GetExistingSubItem(NStringT<60>(NStringT<60>::Format("GUI{0}").arg((long long)data.guiIndex)));
    // When no item has that number the definition itself is read as the GUI, so a product with one
    // layout needs no GUI0 item.
    if (guiItem == nullptr)
        guiItem = &definition;

    background.variants.Clear();
    background.ownedVariants.Clear();
    background.LoadGlobal(guiItem->GetAttribute(Key("Background"), NStringT<60>("plugin")), &NGetBitmapRepository(),
                          NColorizationSettings(), NStringT<60>());
    if (background.variants.GetCount() == 0)
        throw NException(NStringT<60>("NCustomEditor::Load"), NStringT<60>("Main image is not available."), 0);

    int32_t stretch = 0;
    ReadInt(*guiItem, "BottomStretch", stretch);
    bottomStretch = stretch;
    bottomColor = guiItem->HasAttribute(Key("BottomColor")) ? NColor::ParseString(guiItem->GetAttribute().GetString())
                                                            : NColor(0, 0, 0, 0);
    int32_t border = 0;
    if (ReadInt(definition, "ResizingBorderSize", border))
        resizingBorder = int8_t(uint8_t(uint32_t(border) & 0xFFu)); // a byte keeps the low 8 bits

    controlType = NControlType::kNobackground;
    SetB(kAutoSaveState, false);

    // True until a scale has been stored. The reload of a GUI switch therefore skips the sizing
    // below and leaves the window's size alone.
    bool const firstLoad = initialScale.x == 0.0;
    if (firstLoad)
    {
        // The background pictures are drawn for a DPI factor of 2.
        NWindowSystem* const system = NWindowManager::System();
        double const d = system != nullptr ? system->GetDPIFactor(*this) : 1.0;
        initialScale = NVector2DT<double>(d * 0.5, d * 0.5);
    }

    customPlugin.UpdateTitleEnableButtonAssociations(customPlugin.multiParameters);
    int const analysers = LoadControls(*guiItem);
    SortBySortIndex();

    if (firstLoad && IsPluginResizable())
    {
        NVector2DT<int> const b = LargestBackgroundSize();
        NVector2DT<int> const byDefault(Rint(initialScale.x * b.x), Rint(initialScale.y * b.y));
        NVector2DT<int> newSize = byDefault;
        if (customPlugin.editorWidth >= 1)
        {
            NVector2DT<int> const screen = GetScreenSizeDPI();
            // Cutting each side to the screen can distort the shape, so ModifyResize restores the
            // background's proportions: with a 2000 by 1000 picture, 1600 by 900 becomes 1600 by
            // 800. A resize factor of 1.5 then makes a window of 2400 by 1200.
            NVector2DT<int> remembered(std::min(customPlugin.editorWidth, screen.x),
                                       std::min(customPlugin.editorHeight, screen.y));
            remembered = ModifyResize(remembered);
            customPlugin.editorWidth = remembered.x;
            customPlugin.editorHeight = remembered.y;
            double const z = ResizeFactor();
            newSize = NVector2DT<int>(Rint(z * remembered.x), Rint(z * remembered.y));
        }
        SetConstantSize(newSize);
        SetB(kResizableX, true);
        SetB(kResizableY, true);
        minimalSize = NVector2DT<int>(byDefault.x / 2, byDefault.y / 2);
    }

    if (analysers > 0)
    {
        // The ready mark is set once the analysers are initialised; OnSwitchGUIPerform takes it
        // back before it deletes them.
        customPlugin.InitializeCustomAnalyzers(true);
        data.analyzersReady = true;
    }
}

void NAudioPlugin::NCustomEditor::DeInitializeStyle()
{
    NControl::DeInitializeStyle();
}

int NAudioPlugin::NCustomEditor::DetectResizability()
{
    return 3;
}

void NAudioPlugin::NCustomEditor::InitializeControl()
{
    double const z = ResizeFactor();
    int w = size.x;
    int h = size.y;
    // Stored without the style's resize factor, the counterpart of the multiplication in Load: a
    // window 2400 wide at factor 1.5 is remembered as 1600.
    customPlugin.editorWidth = Rint(w / z);
    customPlugin.editorHeight = Rint(h / z);
    NVector2DT<int> const b = LargestBackgroundSize();
    if (!IsPluginResizable())
    {
        w = Rint(initialScale.x * b.x);
        h = Rint(initialScale.y * b.y);
        SetConstantSize(NVector2DT<int>(w, h));
    }
    NControl::InitializeControl();
    backgroundRect = NRectT<int>(0, 0, w - 1, h - 1);
    // The width alone sets the scale for both axes. A window 1000 wide over a 2000 wide picture
    // gives 0.5, so a control spanning 100 to 299 lands at 50 with a width of 100.
    double const s = b.x != 0 ? double(w) / double(b.x) : 1.0;
    controlScale = NVector2DT<double>(s, s);
    for (NControlPlacement const& p : placements)
    {
        if (p.control == nullptr)
            continue;
        p.control->position = NVector2DT<int>(Rint(s * p.rect.left), Rint(s * p.rect.top));
        // The edges are inclusive, hence the added 1; widening to double before subtracting avoids
        // int overflow for extreme positions.
        p.control->SetConstantSize(NVector2DT<int>(Rint(s * (double(p.rect.right) - p.rect.left + 1)),
                                                   Rint(s * (double(p.rect.bottom) - p.rect.top + 1))));
        if (p.scale != nullptr)
            *p.scale = NVector2DT<double>(s, s);
    }
}

void NAudioPlugin::NCustomEditor::Paint(NDrawer& drawer)
{
    if (background.variants.GetCount() == 0)
    {
        drawer.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), NColor(0, 0, 0, 255), NColorOp::AlphaBlend);
        return;
    }
    NRectT<int> const dest = backgroundRect;
    int const destWidth = dest.right - dest.left + 1;
    int const destHeight = dest.bottom - dest.top + 1;
    bool filled = false;
    // The fill is needed where the control reaches past the picture and no bottom rows are
    // stretched. It has to come first because the picture is drawn over it.
    if (bottomColor.a != 0 && bottomStretch == 0 && (size.x > destWidth || size.y > destHeight))
    {
        drawer.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), bottomColor, NColorOp::AlphaBlend);
        filled = true;
    }
    NBitmap& bitmap = background.GetBitmap(destWidth, true);
    if (bitmap.GetWidth() == 0 || bitmap.GetHeight() == 0)
        return;
    int rows = 0;
    if (bottomStretch != 0)
    {
        int const largestHeight = LargestBackgroundSize().y;
        // bottomStretch counts rows of the largest picture and is converted to the chosen variant:
        // 30 rows of 1000 become 15 in a picture 500 high. A result of 0 is raised to 1, and the
        // 64-bit product cannot overflow.
        rows = std::max(1, largestHeight != 0 ? int(int64_t(bitmap.GetHeight()) * bottomStretch / largestHeight) : 0);
    }
    if (filled)
        drawer.StretchBlt(dest, bitmap, NRectT<int>(0, 0, bitmap.GetWidth() - 1, bitmap.GetHeight() - 1), 255,
                          NColorOp::Copy);
    else
        drawer.StretchBltBottomStretch(dest, bitmap, rows, bottomColor, 255, NColorOp::Copy);
}

NVector2DT<int> NAudioPlugin::NCustomEditor::ModifyResize(NVector2DT<int> newSize)
{
    // Keeps the height for a portrait background and the width otherwise, and derives the other
    // side. For an 800 by 1000 picture a requested height of 500 gives a width of 400.
    NVector2DT<int> const b = LargestBackgroundSize();
    // 32-bit products, as the stored sizes are; a zero divisor gives 0.
    if (b.x < b.y)
        return NVector2DT<int>(b.y != 0 ? int32_t(uint32_t(b.x) * uint32_t(newSize.y)) / b.y : 0, newSize.y);
    return NVector2DT<int>(newSize.x, b.x != 0 ? int32_t(uint32_t(b.y) * uint32_t(newSize.x)) / b.x : 0);
}

int NAudioPlugin::NCustomEditor::GetCurrentResizingBorderSize()
{
    return Rint(controlScale.x * resizingBorder);
}

void NAudioPlugin::NCustomEditor::OnSwitchGUIHandler(NOnNotifyParams&)
{
    // Later, on the heartbeat: the click that asked for it comes from a control the switch destroys.
    switchEvent.Execute(NEventProcessor::Global, NOnNotifyParams(static_cast<NControl*>(this), 0));
}

void NAudioPlugin::NCustomEditor::OnSwitchGUIPerform(NOnNotifyParams&)
{
    if (customPlugin.customData == nullptr)
        customPlugin.customData = new NCustomPluginData();
    NCustomPluginData& data = *customPlugin.customData;
    // The index comes from the user's file: it wraps as a 32-bit integer instead of overflowing.
    data.guiIndex = int32_t(uint32_t(data.guiIndex) + 1u);
    {
        NXmlItem configuration;
        // Read, changed and written back so that the other global settings survive. The saved
        // index need not be in range, because Load reads it again and reduces it: with two GUIs,
        // index 1 is saved as 2 and loaded as 0.
        customPlugin.LoadGlobalConfiguration(configuration, 0);
        configuration.SetAttribute(Key("GUI"), NVariant(int32_t(data.guiIndex)));
        customPlugin.SaveGlobalConfiguration(configuration);
    }
    placements.clear();
    for (int i = 0; i < customPlugin.multiParameters.GetCount(); ++i)
        customPlugin.multiParameters[i]->DestroyActiveControlsCustom();
    {
        // The slots are emptied under the lock, with the ready mark cleared first, so code that
        // takes the same lock does not meet half-deleted views. Null entries let the next Load
        // start with empty slots, and deleting an empty slot does nothing.
        NLockerT<0> locked(&data.analyzerLock, true, 1);
        data.analyzersReady = false;
        for (int i = 0; i < 16; ++i)
        {
            delete data.analyzers[i];
            data.analyzers[i] = nullptr;
            delete data.tuners[i];
            data.tuners[i] = nullptr;
        }
    }
    DestroyControls(0);
    Load(nullptr);
    Initialize();
}

void NAudioPlugin::NCustomEditor::DestroyContents()
{
    // Same order as in a GUI switch, but the analyser and tuner slots are left as they are.
    placements.clear();
    for (int i = 0; i < customPlugin.multiParameters.GetCount(); ++i)
        customPlugin.multiParameters[i]->DestroyActiveControlsCustom();
    DestroyControls(0);
}
