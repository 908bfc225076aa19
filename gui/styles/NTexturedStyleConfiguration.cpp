/*
 * Lets the user change a textured style while every open window shows the result. The controls
 * write straight into members of the window, and the change handlers all end in UpdateStyle, which
 * saves the style to an XML item, overwrites the attributes the window controls and loads the item
 * back. PrepareModuleStyle runs before that load and may swap in a private copy of the style;
 * FollowStyle then moves the window's pointers to it. UpdateChange initialises the style and lays
 * the windows out again, and CopyFromStyle brings values back when a package or preset supplied
 * them. Cancel loads the snapshot taken during construction.
 */
#include "gui/styles/NTexturedStyleConfiguration.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NColorButton.h"
#include "gui/widgets/NSelector.h"
#include "params/values/NContent.h"
#include "system/presets/NPresetManager.h"

namespace
{
// Index i means the same colour here, in the two tables below and in mainColors, so the order must
// change in all of them together. These strings are also the attribute names in the style's
// configuration.
char const* const kMainColorKeys[5] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3", "MainColor4"};
char const* const kColorButtonIds[5] = {"maincoloreditor0", "maincoloreditor1", "maincoloreditor2", "maincoloreditor3",
                                        "maincoloreditor4"};
char const* const kColorButtonLabels[5] = {"Background", "Title & border", "Text & shapes", "Highlights",
                                           "Inactive window overlay"};

char const* const kColorPanelHelp =
    "<name>Color settings panel</name> contains additional visual settings for the selected style, mainly colors. "
    "This way you can alter the appearance of the selected style. The presets available here are the color schemes "
    "(palettes) available for the style. You can organise them into folders, manage them, export and import them. "
    "<p>When you first look at the schemes for a particular style you will see 8 color schemes contained in the Root "
    "folder. There may be more or there may be some in sub-folders. These first 8 (remember that they run across, "
    "then down) have a special use. When the default style is selected for a plugin then the color scheme to be used "
    "is chosen from these 8 presets, depending on the category into which the software falls (with one or two "
    "exceptions).The recommended conventions for the color schemes are:<p>Blue - dynamics<p>Green - equalization, "
    "filtering<p>Brown - reverb, delay<p>Grey/blue - modulation<p>Red - limiting, saturation, "
    "distortion<p>Cyan/yellow - stereo<p>Purple/pink - time, pitch, unison...<p>Grey - utilities, tools<p>in that "
    "order. For some styles (e.g. Drevik) the distinguishing color is the Background color (the first of the 4 or "
    "5); for others (e.g. Solmare) it is the Highlights color (the fourth of the 4 or 5) and for others (e.g. "
    "Pelvane) both are used.";

NContent Text(char const* text)
{
    return NContent(text, NSet<char>(char(24)));
}

NStringT<60> Key(char const* name)
{
    return NStringT<60>(name);
}

// Accepts null, so presetManager.Window can be passed unchecked. A visible window with a zero
// width or height counts as not shown.
bool IsShown(NControl const* window)
{
    return window != nullptr && window->IsVisible() && window->size.x > 0 && window->size.y > 0;
}

// The module a style belongs to, else the one of the window's tree.
NWindowsModule* ModuleOf(NStyle& style, NControl& window)
{
    if (style.windowsModule != nullptr)
        return style.windowsModule;
    // Gives null when the window's module is of another type, so callers have to test the result.
    return dynamic_cast<NWindowsModule*>(window.windowsModule);
}
} // namespace

// Example: 1.1 becomes 110, the first entry not below it is 120, and the result is index 4.
int NTexturedStyleSizes::IndexOf(double resize) noexcept
{
    // Rounding first keeps floating-point noise out of the comparison: a product a hair above 100
    // would otherwise skip the 100 entry and land on 120.
    double const percent = std::nearbyint(resize * 100.0);
    for (int i = 0; i < Count; ++i)
        if (double(Sizes[i]) >= percent)
            return i;
    // A factor of 3.5 gives 350, past the last entry of 300, so it ends here with index 2, which
    // is 90%.
    return DefaultIndex;
}

// ---- NBaseStyleConfiguration ----

NBaseStyleConfiguration::NBaseStyleConfiguration(NControl& opener, NBaseStyle& style_)
    : NWindow(NWindowParentOf(opener), NStringT<60>("NBaseStyleConfiguration"))
{
    MakeWindow(opener.IsDesktop() ? nullptr : &opener, NStringT<60>("Style configuration"), 0, NVector2DT<int>(0, 0),
               NVector2DT<int>(0, 0), 0);
    SetB(kAutoSaveState, true);
    SetB(kSaveWindowSize, false);
    SetB(kSaveSubControlState, false);
    SetStyle(&style_);
    // Taken before any control exists that could alter the style, so it holds the state from
    // before the first change.
    style_.SaveConfiguration(snapshot);
    configuredStyle = &style_;
    presetManager.style = &style_;
    // The handler calls UpdateStyle, which is pure virtual in this class, so the event must not
    // fire until the derived object is being constructed.
    presetManager.OnPresetLoaded.Add(this, &NBaseStyleConfiguration::OnStylePresetChange);
}

NBaseStyleConfiguration::~NBaseStyleConfiguration()
{
    // Removes every handler, including the one the derived constructor adds to the same event, so
    // none is left pointing at a destroyed window.
    presetManager.OnPresetLoaded.Clear();
}

void NBaseStyleConfiguration::FollowStyle(NStyle& style_)
{
    configuredStyle = &style_;
    // Becomes null when the new style is not an NBaseStyle, while configuredStyle and the window's
    // own style still move.
    presetManager.style = dynamic_cast<NBaseStyle*>(&style_);
    SetStyle(&style_);
}

// May replace the style GetMainStyle returns, so callers fetch that pointer again afterwards
// instead of keeping an earlier one.
void NBaseStyleConfiguration::PrepareModuleStyle()
{
    NStyle* const current = GetMainStyle();
    // Without a window manager or a module style no copy is made, and the caller's change goes
    // into the current style itself.
    if (current == nullptr || NWindows::Instance == nullptr)
        return;
    NWindowsModule* const module = current->windowsModule;
    if (module == nullptr || module->style == nullptr)
        return;
    NStyle* const old = module->style;
    NStyle* const prepared = NWindows::Instance->PrepareChangeStyle(*old);
    // When the manager returns the same style this changes nothing and the window stays where it
    // is. A window showing some style other than the module's is not moved either.
    module->style = prepared;
    // Changing the shared style the window shows would change it for every other holder.
    if (prepared != old && current == old)
        FollowStyle(*prepared);
}

void NBaseStyleConfiguration::UpdateChange(char prepare)
{
    if (prepare != 0)
        PrepareModuleStyle();
    // The preset window's size is noted before the layout below, which may change it.
    NControl* const before = presetManager.Window;
    bool const remembered = IsShown(before);
    NVector2DT<int> const rememberedSize = remembered ? before->size : NVector2DT<int>(0, 0);
    if (NStyle* const current = GetMainStyle())
    {
        // The style is initialised before the windows are updated, so they are laid out from its
        // new values.
        if (NWindowsModule* const module = ModuleOf(*current, *this))
            current->Initialize(*module);
        // With no window manager to reach the other windows, only this one is built again.
        if (NWindows::Instance != nullptr)
            NWindows::Instance->UpdateStyle(*current);
        else
            ReInitialize();
    }
    // Read again instead of reusing the earlier pointer, since the update may have closed or
    // replaced the preset window.
    NControl* const after = presetManager.Window;
    if (IsShown(after))
    {
        // Keeps the larger value on each axis: 500 x 300 before and 400 x 350 after gives 500 x
        // 350, so the window never shrinks below what its new layout needs.
        if (remembered)
            after->SetSize(
                NVector2DT<int>(std::max(rememberedSize.x, after->size.x), std::max(rememberedSize.y, after->size.y)));
        after->Activate();
    }
    else
        Activate();
}

void NBaseStyleConfiguration::OnStyleChange(NOnNotifyParams&)
{
    // The new package brings its own colours, so the ones held by the window are not written over
    // them.
    UpdateStyle(1, 0);
}

void NBaseStyleConfiguration::OnStyleSettingsChange(NOnNotifyParams&)
{
    UpdateStyle(0, 0);
}

void NBaseStyleConfiguration::OnStylePresetChange(NOnNotifyParams&)
{
    // The preset is already in the style. Writing the window's values now would undo it, so they
    // are refreshed from the style instead.
    UpdateStyle(0, 1);
}

void NBaseStyleConfiguration::OnCancel(NOnNotifyParams&)
{
    // Has to come before the load, or the snapshot would be written into a style other modules may
    // share. The pointer is fetched after it for the same reason.
    PrepareModuleStyle();
    if (NStyle* const current = GetMainStyle())
    {
        // Loading may rewrite the item it is given; the snapshot stays as taken.
        NXmlItem opening(snapshot);
        current->LoadConfiguration(opening);
    }
    UpdateChange(1);
    EndModal(NModalValue::kCancel);
}

// ---- NTexturedStyleConfiguration ----

NTexturedStyleConfiguration::NTexturedStyleConfiguration(NControl& opener, NTexturedStyle& style_)
    : NBaseStyleConfiguration(opener, style_),
      texturedStyle(&style_),
      sizeValue(NTexturedStyleSizes::Names, NTexturedStyleSizes::Count,
                NTypeStorage<int, int>(NTexturedStyleSizes::DefaultIndex))
{
    sizeValue.name = NStringT<60>("value");
    sizeValue.defaultIndex = NTexturedStyleSizes::DefaultIndex;

    auto* const bottom = new NLayoutBottom(*this);
    auto* const vertical = new NLayoutVertical(*this);

    style_.GetResourceList(styleNames);
    // The built-in package comes first, under its name; a folder package of the same name
    // would not be loaded in its place, so it is not offered.
    if (style_.HasBuiltInPackage())
    {
        // Runs backwards so that a deletion does not shift entries still to be checked.
        for (int i = styleNames.GetCount() - 1; i >= 0; --i)
            if (NStringT<60>::CompareStrings(styleNames[i], 0, style_.builtInName, 0, 0x7fffffff) == 0)
                styleNames.Delete(i);
        styleNames.Insert(0, style_.builtInName);
    }

    // The packages.
    stylesSelector = new NSelector(*this, NStringT<60>("Styles"));
    int const count = styleNames.GetCount();
    // Stays 0, the first entry, when no listed name matches the style's package.
    int selected = 0;
    for (int i = 0; i < count; ++i)
    {
        stylesSelector->AddItem(NContent(styleNames[i], NSet<char>(char(24))));
        if (NStringT<60>::CompareStrings(styleNames[i], 0, style_.styleName, 0, 0x7fffffff) == 0)
            selected = i;
    }
    stylesSelector->SetSelected(NTypeStorage<int, int>(selected), 0);
    int columns = 0;
    // Finds the whole part of the square root: 10 packages give 3 columns, as 9 fits and 16 does
    // not. 30 packages give 5, which is then cut to 4.
    while ((columns + 1) * (columns + 1) <= count)
        ++columns;
    stylesSelector->SetFixedColumns(std::min(columns, 4));
    stylesSelector->minimalClientSize = NVector2DT<int>(300, 200);
    stylesSelector->SetFont(NStdFont::kLarge2);
    vertical->Add(*stylesSelector);
    // Attached only after the initial selection, so filling the list cannot trigger a package
    // change.
    stylesSelector->OnChange.Add(this, &NBaseStyleConfiguration::OnStyleChange);

    // The size.
    auto* const sizePanel = new NPanel(*this, NStringT<60>("size"), 1);
    sizePanel->SetCaption(NStringT<60>("Size"), NCaptionType::kSmall);
    vertical->Add(*sizePanel);
    new NLayoutGrid(*sizePanel, 2, 0);
    sizeValue.SetAvailableValue(NTexturedStyleSizes::IndexOf(style_.resize));
    sizeValue.EnsureRange();
    resizeSelector = new NSelector(*sizePanel, NStringT<60>("Resize"), &sizeValue, 0, 1);
    sizePanel->CreateLabelForControl<NLabel>(Text("Resize"), *resizeSelector);
    resizeSelector->OnChange.Add(this, &NTexturedStyleConfiguration::OnStyleResizeChange);

    // The colours and switches.
    auto* const colorPanel = new NPanel(*this, NStringT<60>("colors"), 1);
    colorPanel->SetCaption(NStringT<60>("Color settings"), NCaptionType::kSmall);
    colorPanel->SetHelpMessage(NStringT<60>(kColorPanelHelp));
    vertical->Add(*colorPanel);
    presetManager.CreateCaptionButton(*colorPanel, 1, 0, 0, 0);
    presetManager.OnPresetLoaded.Add(this, &NControl::OnChangeForward);
    // Must precede the controls below, which are bound to these members, so that they start out
    // with the style's own colours and switches.
    CopyFromStyle();
    new NLayoutGrid(*colorPanel, 4, 0);
    for (int i = 0; i < 5; ++i)
    {
        // Bound by address to mainColors[i]: an edit is already in the array when the change
        // handler runs, so UpdateStyle reads the array and not the button.
        auto* const button = new NColorSelectButton(*colorPanel, NStringT<60>(kColorButtonIds[i]),
                                                    NTypeStorage<NColor, NColor const&>(&mainColors[i]));
        colorPanel->CreateLabelForControl<NLabel>(Text(kColorButtonLabels[i]), *button);
        button->SetHelpMessage(
            NStringT<60>("<name>Color</name> button shows a color editor to configure particular color."));
        button->minimalClientSize.y = 32;
        button->SetB(kEnableSaveState, false);
        button->OnChange.Add(this, &NBaseStyleConfiguration::OnStyleSettingsChange);
    }
    auto* const invert =
        new NCaptionButton(NStringT<60>("InvertColors"), Text("Invert"), 1, NTypeStorage<char, char>(&invertColors));
    invert->help = NStringT<60>("<name>Invert</name> button toggles between the normal and inverted state, where "
                                "bright colors become dark and vice versa.");
    invert->OnClick.Add(static_cast<NBaseStyleConfiguration*>(this), &NBaseStyleConfiguration::OnStyleSettingsChange);
    colorPanel->AddUserCaptionButton(invert);
    auto* const upper = new NCaptionButton(NStringT<60>("EnableUpperCase"), Text("Upper-case"), 1,
                                           NTypeStorage<char, char>(&upperCase));
    upper->help = NStringT<60>("<name>Upper-case</name> button enables the upper-case transformation, which makes "
                               "most labels displayed in upper-case.");
    upper->OnClick.Add(static_cast<NBaseStyleConfiguration*>(this), &NBaseStyleConfiguration::OnStyleSettingsChange);
    colorPanel->AddUserCaptionButton(upper);

    // Ok keeps what the window did; Cancel puts the opening configuration back.
    auto* const ok = new NButton(*this, NStringT<60>("ok"), Text("Ok"), NButton::ClickHandler());
    // Ok gets an empty click handler, since each change was applied to the style as it was made.
    ok->minimalClientSize.y = 24;
    ok->modalValue = NModalValue::kOk;
    ok->SetHelpMessage(
        NStringT<60>("<name><img icon=ok> Ok</name> button accepts the settings and closes the window."));
    bottom->Add(*ok);
    auto* const cancel = new NButton(*this, NStringT<60>("cancel"), Text("Cancel"), NButton::ClickHandler());
    cancel->minimalClientSize.y = 24;
    cancel->OnClick.Add(static_cast<NBaseStyleConfiguration*>(this), &NBaseStyleConfiguration::OnCancel);
    cancel->SetHelpMessage(NStringT<60>("<name><img icon=cancel> Cancel</name> button cancels any changes."));
    bottom->Add(*cancel);

    // Needs the selector and styleNames filled, because the preset store is named after the
    // selected package.
    UpdateSelectedStyle();
}

// The teardown belongs in this destructor: the members declared in this class are gone by the time
// the base destructor runs.
NTexturedStyleConfiguration::~NTexturedStyleConfiguration()
{
    // The controls are bound to the values held here: they go while the values live.
    DestroyControls(0);
}

// texturedStyle is what CopyFromStyle and SelectPackageInEffect read. If it did not move with the
// base's pointers, they would go on reading the shared original.
void NTexturedStyleConfiguration::FollowStyle(NStyle& style_)
{
    if (auto* const textured = dynamic_cast<NTexturedStyle*>(&style_))
        texturedStyle = textured;
    NBaseStyleConfiguration::FollowStyle(style_);
}

void NTexturedStyleConfiguration::CopyFromStyle()
{
    for (int i = 0; i < 5; ++i)
        mainColors[i] = texturedStyle->mainColors[i];
    // Any nonzero value becomes 1, so the bound switches hold only 0 or 1.
    invertColors = char(texturedStyle->invertColors != 0 ? 1 : 0);
    upperCase = char(texturedStyle->enableUpperCase != 0 ? 1 : 0);
}

NStringT<60> NTexturedStyleConfiguration::GetSelectedStyleName() const
{
    if (stylesSelector == nullptr)
        return NStringT<60>();
    int const index = stylesSelector->GetSelected();
    // Covers an index of -1 or one past the list. The index fits styleNames because the selector
    // was filled from it in the same order, so the two must not be reordered separately.
    if (index < 0 || index >= styleNames.GetCount())
        return NStringT<60>();
    return styleNames[index];
}

void NTexturedStyleConfiguration::UpdateSelectedStyle()
{
    presetManager.SetStyleName(GetSelectedStyleName());
}

void NTexturedStyleConfiguration::OnStyleResizeChange(NOnNotifyParams&)
{
    UpdateStyle(0, 0);
}

// Works on a saved copy of the configuration and loads it in one go, so a package that fails to
// load can be rolled back to the earlier copy.
void NTexturedStyleConfiguration::UpdateStyle(char defaultColors, char fromPreset)
{
    NStyle* const current = GetMainStyle();
    if (current == nullptr)
        return;
    NXmlItem item;
    // Starting from the full configuration keeps the attributes this window does not edit.
    current->SaveConfiguration(item);
    NXmlItem const before(item);
    if (fromPreset == 0)
    {
        item.SetAttribute(Key("Style"), NVariant(GetSelectedStyleName()));
        if (defaultColors == 0)
            for (int i = 0; i < 5; ++i)
                item.SetAttribute(Key(kMainColorKeys[i]), NVariant(mainColors[i].GetString()));
        // Index 5 selects 140, which is stored as a factor of 1.4. The clamp keeps the table
        // access within 0 to 10.
        int const sizeIndex = std::clamp(sizeValue.GetIndex(), 0, NTexturedStyleSizes::Count - 1);
        item.SetAttribute(Key("Resize"), NVariant(double(NTexturedStyleSizes::Sizes[sizeIndex]) * 0.01));
        item.SetAttribute(Key("InvertColors"), NVariant(int8_t(invertColors != 0 ? 1 : 0)));
        item.SetAttribute(Key("EnableUpperCase"), NVariant(int8_t(upperCase != 0 ? 1 : 0)));
        if (defaultColors != 0)
        {
            // Set for this load only, as the item is local. EnableUpperCase stays in the item even
            // when the colours and InvertColors are dropped below, so that switch carries over to
            // the new package.
            item.SetAttribute(Key("SetDefaultColors"), NVariant(int8_t(1)));
            // Without a scheme to look up, the old package's colours would stay in the item
            // and win over the new package's own.
            if (!item.HasAttribute(Key("ColorScheme")))
            {
                item.DeleteAttribute(Key("InvertColors"));
                for (char const* key : kMainColorKeys)
                    item.DeleteAttribute(Key(key));
            }
        }
    }
    // Comes after the save and before the load: the item describes the style as shown, and the
    // load goes into the module's own copy. The target is therefore fetched only now.
    PrepareModuleStyle();
    NStyle* const target = GetMainStyle();
    try
    {
        target->LoadConfiguration(item);
    }
    catch (NException const&)
    {
        // A package that cannot be loaded: the style goes back to what it showed.
        NXmlItem restore(before);
        // The style is restored first, then the windows and the members are refreshed from it, and
        // only then does the exception go on to the caller.
        target->LoadConfiguration(restore);
        UpdateChange(0);
        CopyFromStyle();
        UpdateSelectedStyle();
        throw;
    }
    // Passes 0 because the module's style was already prepared above.
    UpdateChange(0);
    // Only a package change or a preset brings colours from outside the window. Otherwise the
    // members are themselves the source and need no refresh.
    if (defaultColors != 0 || fromPreset != 0)
        CopyFromStyle();
    // Must run before UpdateSelectedStyle, which takes the package name from the selection
    // corrected here.
    SelectPackageInEffect();
    UpdateSelectedStyle();
}

void NTexturedStyleConfiguration::SelectPackageInEffect()
{
    // A package that would not load leaves the style on another one: the list shows that one.
    for (int i = 0; i < styleNames.GetCount(); ++i)
        if (NStringT<60>::CompareStrings(styleNames[i], 0, texturedStyle->styleName, 0, 0x7fffffff) == 0)
        {
            // The selection is touched only when it differs. If the style's package is not in the
            // list, the loop ends and the selection stays as it was.
            if (stylesSelector->GetSelected() != i)
                stylesSelector->SetSelected(NTypeStorage<int, int>(i), 0);
            return;
        }
}

NControl* NTexturedStyle::ShowConfiguration(NControl& parent)
{
    auto* const window = new NTexturedStyleConfiguration(parent, *this);
    // UpdateChange can activate the preset window in place of this one, and that loss of
    // activation must not end the configuration.
    window->SetB(NControl::kCloseModalOnDeactivation, false);
    return window;
}
