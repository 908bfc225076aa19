// The editor's right-click menu: the definition's "menu" entries, sizes, settings transfer,
// screenshot, links, the presets folder, the version and the process-wide switches.

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "graphics/NBitmap.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/core/NEditorChange.h"
#include "plugin/product/NCustomPlugin.h"
#include "system/files/NCompany.h"
#include "system/files/NFile.h"

namespace
{
// Entry IDs; stored nowhere, but tests and the menu's callers know them.
constexpr int64_t kSwitchFirst = 1000;
// The exponent is added to this base, so 2000 turns oversampling off and 2003 selects 8x. It has
// to be the highest range: PerformContextMenuEntry takes any ID from here up as oversampling
// before it tests the switches, which leaves room for 1000 switch IDs below it.
constexpr int64_t kOversamplingFirst = 2000;
// The fixed IDs from here down to kTabletMode must lie between the size indices and kSwitchFirst,
// because the ranges around them are tested first.
constexpr int64_t kCopySettings = 220;
constexpr int64_t kPasteSettings = 221;
constexpr int64_t kSaveScreenshot = 210;
constexpr int64_t kWWW = 200;
constexpr int64_t kDocumentation = 201;
constexpr int64_t kContactSupport = 202;
constexpr int64_t kOpenPresetsFolder = 203;
constexpr int64_t kVersion = 204;
constexpr int64_t kGPU = 300;
constexpr int64_t kSleepOnSilence = 301;
// PerformContextMenuEntry has no case for this ID; the entry just displays a state, and choosing
// it changes nothing.
constexpr int64_t kSleepStatus = 302;
constexpr int64_t kTabletMode = 303;

struct NSizeEntry
{
    int percent;
    NStdIcon::Enum icon;
};
// The position in this table is also the entry's menu ID, so 100% has ID 2. Inserting or
// reordering rows changes the IDs of the sizes behind them.
constexpr NSizeEntry kSizes[] = {{50, NStdIcon::kZoomout},
                                 {75, NStdIcon::kZoomout},
                                 {100, NStdIcon::kZoomdefault},
                                 {150, NStdIcon::kZoomin},
                                 {200, NStdIcon::kZoomin}};
constexpr int kSizeCount = int(sizeof kSizes / sizeof kSizes[0]);

// An owning text of UTF-8 bytes.
NStringT<60> Text(std::string const& utf8)
{
    NStringT<60> text;
    // Returning early keeps the allocation and the copy below from running with a size of zero.
    if (utf8.empty())
        return text;
    NBuffer bytes;
    bytes.Allocate((long long)utf8.size());
    std::memcpy(bytes.data, utf8.data(), utf8.size());
    text.SetUTF8(bytes);
    return text;
}

std::string Utf8(NStringT<60> const& text)
{
    // The bytes are read below through a bare pointer up to the first zero byte, so they must end
    // with one; a zero inside the text would cut it there.
    NBuffer const bytes = text.GetUTF8(1);
    return bytes.data != nullptr ? std::string(reinterpret_cast<char const*>(bytes.data)) : std::string();
}

NStdIcon::Enum Check(bool on)
{
    return on ? NStdIcon::kCheckboxon : NStdIcon::kCheckboxoff;
}

using NEntries = std::vector<NAudioPlugin::NCustomEditor::NContextMenuEntry>;

void AddEntry(NEntries& menu, NStringT<60> const& text, NStdIcon::Enum icon, int64_t id)
{
    NAudioPlugin::NCustomEditor::NContextMenuEntry entry;
    entry.text = text;
    entry.icon = icon;
    entry.id = id;
    menu.push_back(entry);
}

void AddSeparator(NEntries& menu)
{
    NAudioPlugin::NCustomEditor::NContextMenuEntry entry;
    entry.separator = true;
    menu.push_back(entry);
}

bool IsOversamplingTarget(NStringT<60> const& target)
{
    NStringT<60> const word("oversampling");
    // Equal lengths are required first, because the comparison covers the length of the word and a
    // longer target with the same beginning could otherwise match.
    return target.GetLength() == word.GetLength() &&
           NStringT<60>::CompareStrings(target, 0, word, 0, word.GetLength()) == 0;
}

// A macro control number as the menu reads it: an optional "-", then digits up to the first
// other character. False when no digit comes or the number would not fit.
bool ReadNumber(std::string const& text, long long& number)
{
    // "12abc" gives 12 and "-3" gives -3, while "", "-" and "abc" give false. The output argument
    // is written on success and left as it was otherwise.
    size_t i = 0;
    bool const negative = i < text.size() && text[i] == '-';
    if (negative)
        ++i;
    size_t const first = i;
    long long n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        // Tested before the multiplication, so the largest result is 100000000 * 10 + 9 =
        // 1000000009, which also fits an int. For 12345678901 the loop stops at the tenth digit,
        // because 123456789 is already over the limit.
        if (n > 100000000)
            return false;
        n = n * 10 + (text[i] - '0');
    }
    if (i == first)
        return false;
    number = negative ? -n : n;
    return true;
}

// The name ends with ".png", ASCII letters compared without case.
bool EndsWithPng(std::string const& path)
{
    // Without this test the unsigned subtraction below would wrap around for a short name, and
    // substr would throw.
    if (path.size() < 4)
        return false;
    std::string tail = path.substr(path.size() - 4);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return tail == ".png";
}

std::string ProductName(NAudioPlugin& plugin)
{
    return Utf8(plugin.GetPluginNameVisual());
}

// Today's one-entry menu for an editor over a plug-in that is not the product: without the
// product's definition data the product's entries have nothing to act on.
void RunStyleMenu(NAudioPlugin::NCustomEditor& editor)
{
    // The style window applies its changes live and Cancel undoes them; only Ok writes the
    // style settings file.
    constexpr long long kStyleConfiguration = 1;
    NMenu menu(editor, NStringT<60>("SettingsMenu"));
    menu.GetList().Add(
        new NMenuItem(NStringT<60>("Style configuration"), NStringT<60>(), NStdIcon::Enum(-1), kStyleConfiguration));
    if (menu.DoModalForID() != kStyleConfiguration)
        return;
    // Saving needs the module and the window needs the style, so both are looked up before
    // anything is shown; if one is missing, the choice ends without a message.
    auto* const module = dynamic_cast<NWindowsModule*>(editor.windowsModule);
    NStyle* const shown = editor.GetMainStyle();
    if (module == nullptr || shown == nullptr)
        return;
    // The window belongs to this function and is destroyed on each way out, after the settings
    // have been written or the error shown.
    std::unique_ptr<NControl> configuration(shown->ShowConfiguration(editor));
    if (configuration == nullptr)
        return;
    if (configuration->DoModal() != NModalValue::kOk)
        return;
    try
    {
        module->SaveStyleSettings(-1);
    }
    catch (NException const& e)
    {
        // The style stays as chosen; the user learns that it will not come back next time.
        NShowError(editor, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}
} // namespace

void NAudioPlugin::NCustomEditor::OnRightClick(NOnClickParams&)
{
    if (dynamic_cast<NCustomPlugin*>(&customPlugin) == nullptr)
    {
        RunStyleMenu(*this);
        return;
    }
    // Building the menu, running it and carrying out the choice share one handler, so a failed
    // paste or a failed picture export raised below ends in the same error window.
    try
    {
        std::vector<NMultiParameter*> switches;
        // Fills the switch list as well as the entries. An ID of 1000 + i means switches[i], so
        // the same unchanged list has to reach PerformContextMenuEntry after the menu closes.
        NEntries const entries = GetContextMenuEntries(switches);
        NMenu menu(*this, NStringT<60>());
        FillContextMenu(menu, entries);
        int64_t const chosen = menu.DoModalForID();
        PerformContextMenuEntry(chosen, switches);
    }
    catch (NException const& e)
    {
        NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}

void NAudioPlugin::NCustomEditor::FillContextMenu(NMenu& menu, std::vector<NContextMenuEntry> const& entries)
{
    for (NContextMenuEntry const& entry : entries)
    {
        if (entry.separator)
            menu.AddSeparator();
        else
            menu.GetList().Add(new NMenuItem(entry.text, entry.icon, entry.id, 0));
    }
}

std::vector<NAudioPlugin::NCustomEditor::NContextMenuEntry>
NAudioPlugin::NCustomEditor::GetContextMenuEntries(std::vector<NMultiParameter*>& switches)
{
    // Switch IDs are taken from the list's size, so leftovers from an earlier call would shift
    // them.
    switches.clear();
    NEntries menu;
    auto* const product = dynamic_cast<NCustomPlugin*>(&customPlugin);
    bool anyItem = false;
    if (product != nullptr)
    {
        NCustomPluginData& data = product->GetData();
        NXmlItem& root = data.definition;
        NXmlItem::IteratorName it(root, NStringT<60>("menu"));
        while (++it)
        {
            NXmlItem& item = *it.GetCurrent();
            NStringT<60> const target =
                item.GetExistingAttribute(NStringAndHashT<24>(NStringT<60>("target"))).GetString();
            if (IsOversamplingTarget(target))
            {
                anyItem = true;
                // The definition data holds the exponent, not the factor: 0 is off and 3 is 8x.
                // The check mark goes to the entry whose exponent equals it.
                int const value = data.oversamplingExponent;
                AddEntry(menu, NStringT<60>("Oversampling OFF"), Check(value == 0), kOversamplingFirst);
                // With a maximum of 3 this adds 2x, 4x and 8x with the IDs 2001, 2002 and 2003;
                // with a maximum of 0 just the "OFF" entry remains.
                for (int n = 1; n <= data.oversampling.maximum; ++n)
                    AddEntry(menu, Text("Oversampling " + std::to_string(1 << n) + "x"), Check(value == n),
                             kOversamplingFirst + n);
                continue;
            }
            // A target that names no macro control of this plug-in would index outside the
            // list: such an item makes no entry.
            long long number = 0;
            // Targets count from one, so "3" means multiParameters[2]. The reading comes first in
            // the condition because the range tests need the number it stores.
            if (!ReadNumber(Utf8(target), number) || number < 1 || number > customPlugin.multiParameters.GetCount())
                continue;
            NMultiParameter* const mp = customPlugin.multiParameters[int(number - 1)];
            // The ID is taken before the control is appended below, so it equals the index the
            // control is about to get. The 0.5 threshold matches the one used for toggling, so the
            // check mark and the next click agree.
            AddEntry(menu, mp->Name, Check(mp->value.GetParameterEdited() >= 0.5),
                     kSwitchFirst + int64_t(switches.size()));
            switches.push_back(mp);
            anyItem = true;
        }
    }
    // An item that made no entry counts as absent: no separator before the sizes for it.
    if (anyItem)
        AddSeparator(menu);
    for (int i = 0; i < kSizeCount; ++i)
        AddEntry(menu, Text(std::to_string(kSizes[i].percent) + "%"), kSizes[i].icon, i);
    AddEntry(menu, NStringT<60>("Copy settings"), NStdIcon::kClipboardcopy, kCopySettings);
    AddEntry(menu, NStringT<60>("Paste settings"), NStdIcon::kClipboardpaste, kPasteSettings);
    AddEntry(menu, NStringT<60>("Save screenshot"), NStdIcon::kSave, kSaveScreenshot);
    AddSeparator(menu);
    AddEntry(menu, NStringT<60>("WWW"), NStdIcon::kWww, kWWW);
    AddEntry(menu, NStringT<60>("Documentation"), NStdIcon::kHelp, kDocumentation);
    AddEntry(menu, NStringT<60>("Contact support"), NStdIcon::kMail, kContactSupport);
    AddEntry(menu, NStringT<60>("Open presets folder"), NStdIcon::kDirectory, kOpenPresetsFolder);
    AddEntry(menu, Text(std::string("Version: ") + NVersion), NStdIcon::kWww, kVersion);
    AddSeparator(menu);
    // A value other than 0 counts as on here, which is why the toggle can store 2 for "on" and
    // still get a check mark.
    AddEntry(menu, NStringT<60>("GPU acceleration"), Check(NWindows::EnableGPU != 0), kGPU);
    if (customPlugin.sleepOnSilenceAvailable)
    {
        // Read once, so the check mark and the decision to show the status line below cannot
        // disagree if another thread changes the switch in between.
        bool const on = NWindows::PluginSleepOnSilence.load();
        AddEntry(menu, NStringT<60>("Intelligent sleep on silence"), Check(on), kSleepOnSilence);
        if (on)
            AddEntry(menu,
                     NStringT<60>(customPlugin.IsAsleep() ? "Current status: Disabled" : "Current status: Active"),
                     NStdIcon::kSignal, kSleepStatus);
    }
    AddEntry(menu, NStringT<60>("Tablet mode"), Check(NWindows::EnableTabletMode != 0), kTabletMode);
    return menu;
}

void NAudioPlugin::NCustomEditor::PerformContextMenuEntry(int64_t chosen, std::vector<NMultiParameter*> const& switches)
{
    // A negative result matches no entry. Leaving here means that no NEditorChange is created when
    // nothing was chosen.
    if (chosen < 0)
        return;
    // Lives until the function returns, so it spans whichever action runs below, also when that
    // action throws.
    NEditorChange const change(customPlugin);
    if (chosen < kSizeCount)
    {
        NWindowSystem* const system = NWindowManager::System();
        // The factor 0.005 makes 200% the background's full pixel size and 100% half of it. With a
        // DPI factor of 1 and a background of 1600 by 900, 100% gives 800 by 450 and 150% gives
        // 1200 by 675. Without a window system the DPI factor counts as 1.
        double const s = (system != nullptr ? system->GetDPIFactor(*this) : 1.0) * 0.005 * kSizes[chosen].percent;
        NVector2DT<int> const b = LargestBackgroundSize();
        SetSize(NVector2DT<int>(int(std::lround(s * b.x)), int(std::lround(s * b.y))));
        return;
    }
    auto* const product = dynamic_cast<NCustomPlugin*>(&customPlugin);
    // Tested before the switch range, whose start is lower. The exponent is turned back from the
    // ID by subtracting the base, so 2002 gives 2.
    if (chosen >= kOversamplingFirst && product != nullptr)
    {
        NCustomPluginData& data = product->GetData();
        int const n = int(chosen - kOversamplingFirst);
        // An ID beyond the entries the menu offers is ignored before anything is stored; with a
        // maximum of 3, 2004 ends here.
        if (n > data.oversampling.maximum)
            return;
        *data.oversampling.value = n;
        data.oversampling.changed = true;
        // This takes the factor where the data took the exponent: n = 2 is stored as 2 and passed
        // on as 4. The latency update must follow it, so that it runs with the new factor in
        // place.
        customPlugin.SetOversamplingFactor(1 << n);
        customPlugin.SetupAndUpdateLatency();
        // A step of its own: undo goes back to the previous choice, and no other step brings this one back.
        customPlugin.UndoStoreSettings(0);
        return;
    }
    // The upper bound comes from the list that was filled together with the entries, so an ID past
    // its end falls through to the switch below and does nothing.
    if (chosen >= kSwitchFirst && chosen < kSwitchFirst + int64_t(switches.size()))
    {
        NMultiParameter& mp = *switches[size_t(chosen - kSwitchFirst)];
        // The control is driven to one of its two ends whatever value it had: 0.3 becomes 1 and
        // 0.5 becomes 0.
        double const v = mp.value.GetParameterEdited() < 0.5 ? 1.0 : 0.0;
        // The processing and the edited value both get the new state before the notification, so
        // whoever is notified finds the two in agreement.
        mp.value.SetParameterProcessing(v);
        mp.value.SetParameterEdited(v);
        mp.value.InitializeByEdited();
        mp.value.NotifyChanged(1, 0, 1);
        return;
    }
    switch (chosen)
    {
    case kCopySettings: CopySettingsToClipboard(); return;
    case kPasteSettings: PasteSettingsFromClipboard(); return;
    case kSaveScreenshot:
    {
        // The picture is taken before the file dialog opens, so it shows the editor as it was when
        // the entry was chosen.
        NBitmap picture;
        GenerateScreenshot(picture);
        NFileFilter filter;
        filter.Add(NStringT<60>("PNG files"), NStringT<60>("png"));
        std::string path = Utf8(NFileDialog::ShowSystemFileDialog(*this, 1, NStringT<60>("Save screenshot"), &filter));
        // An empty path means that no file was chosen; the picture is dropped and nothing is
        // written.
        if (path.empty())
            return;
        // "shot" becomes "shot.png", while "shot.PNG" is kept, because the ending is compared
        // without case.
        if (!EndsWithPng(path))
            path += ".png";
        picture.SavePNG(Text(path));
        return;
    }
    case kWWW: NFile::ExecuteWWW(Text(std::string(NCompanyWWW) + "/" + ProductName(customPlugin) + "/")); return;
    case kDocumentation: WWWHelp(); return;
    case kContactSupport: Email(); return;
    case kOpenPresetsFolder:
        if (product != nullptr)
        {
            // A product without preset IDs passes an empty ID on instead of reading the first
            // element of an empty list.
            NStringT<60> const mainID =
                product->GetData().presetIDs.GetCount() > 0 ? product->GetData().presetIDs[0] : NStringT<60>();
            NFile::ExecuteFile(product->GetCustomPresetsPath(mainID, 0), nullptr, NStringT<60>(), 0);
        }
        return;
    case kVersion:
        NFile::ExecuteWWW(
            Text(std::string(NCompanyWWW) + "/" + ProductName(customPlugin) + "/version-check?v=" + NVersion));
        return;
    case kGPU:
        // On is stored as 2, not 1; any nonzero value switches to 0.
        NWindows::EnableGPU = NWindows::EnableGPU == 0 ? 2 : 0;
        // The GPU, sleep and tablet switches are stored by this same call, so each case must
        // change its value first.
        NWindows::StoreGPUSettings();
        return;
    case kSleepOnSilence:
        NWindows::PluginSleepOnSilence.store(!NWindows::PluginSleepOnSilence.load());
        NWindows::StoreGPUSettings();
        return;
    case kTabletMode:
        NWindows::EnableTabletMode = NWindows::EnableTabletMode != 0 ? 0 : 1;
        NWindows::StoreGPUSettings();
        return;
    default: return;
    }
}

void NAudioPlugin::NCustomEditor::SavePluginSettings()
{
    NFileFilter filter;
    filter.Add(NStringT<60>("XML files"), NStringT<60>("xml"));
    NStringT<60> const path =
        NFileDialog::ShowSystemFileDialog(*this, 1, NStringT<60>("Save plugin settings"), &filter);
    if (path.IsEmpty())
        return;
    SavePluginSettingsTo(customPlugin, path);
}

// Takes the plug-in and the path as arguments and opens no window, so it can run without a dialog.
// A plug-in that is not the product raises before the file is touched, and the caller has to
// handle that.
void NAudioPlugin::NCustomEditor::SavePluginSettingsTo(NAudioPlugin& plugin, NStringT<60> const& path)
{
    auto* const product = dynamic_cast<NCustomPlugin*>(&plugin);
    if (product == nullptr)
        throw NException(NStringT<60>(), NStringT<60>("The plug-in has no module graph."), 0);
    NXmlItem document;
    document.name = NStringT<60>("Settings");
    NXmlStore store(&document, NXmlStore::kStoring);
    // The store writes into the document, so this has to be complete before the document is saved;
    // an exception here leaves an existing file unchanged.
    product->StoreCustomPluginBaseSettings(store);
    // Written whole to a temporary file and renamed over the old one.
    document.SaveXML(path, 0);
}
