// The editor's settings transfer (clipboard and settings files), help and web links.

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlMinimalFile.h"
#include "gui/core/NClipboard.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageWindows.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "system/files/NCompany.h"
#include "system/files/NFile.h"

namespace
{
// Held-key bits of NControl::GetButtons.
constexpr int kCommandKey = 16;
// Tested after the command key in CopyAB, so holding both keys saves and does not load.
constexpr int kOptionKey = 32;

NStringAndHashT<24> Key(char const* name)
{
    return NStringAndHashT<24>(NStringT<60>(name));
}

// The product behind the editor; raises for a plug-in that has no definition data.
NCustomPlugin& Product(NAudioPlugin& plugin)
{
    auto* const product = dynamic_cast<NCustomPlugin*>(&plugin);
    if (product == nullptr)
        throw NException(NStringT<60>(), NStringT<60>("The plug-in has no custom settings."), 0);
    return *product;
}

// Saving and loading both take the ID from here, so settings are written and read under the same
// one. It is the first listed ID, or empty when the list is.
NStringT<60> MainPresetID(NCustomPlugin& product)
{
    NStringList const& ids = product.GetData().presetIDs;
    return ids.GetCount() > 0 ? ids[0] : NStringT<60>();
}

// The settings document's transport text: "$" and Base64 of the compressed NBX.
NStringT<60> SettingsText(NCustomPlugin& product)
{
    NXmlItem document;
    document.name = NStringT<60>("settings");
    product.CustomSavePreset(document, MainPresetID(product));
    return document.SaveBASE64();
}

// The fallback is returned for a plug-in that is not the product and for a missing attribute. An
// attribute that is present but empty is returned as it is.
NStringT<60> DefinitionText(NAudioPlugin& plugin, char const* name, NStringT<60> const& fallback)
{
    auto* const product = dynamic_cast<NCustomPlugin*>(&plugin);
    if (product == nullptr)
        return fallback;
    NXmlItem& root = product->GetData().definition;
    // GetAttribute takes no name: it hands back the attribute that HasAttribute has just found, so
    // the two calls must stay together in this order.
    return root.HasAttribute(Key(name)) ? root.GetAttribute().GetString() : fallback;
}

// The settings file chosen in the framework's file window, "" when it was not confirmed.
// Both directions share one window name, so each opens where the other was left.
NStringT<60> AskForSettingsFile(NControl& parent, char save)
{
    NFileFilter filter;
    filter.Add(NStringT<60>("Settings files"), NStringT<60>("settings"));
    NFileDialog dialog(parent, NStringT<60>("SaveSettings"), save,
                       NStringT<60>(save != 0 ? "Save settings" : "Load settings"), filter, NStringT<60>("/"),
                       NSet<short>(short(62)));
    if (dialog.DoModal() != NModalValue::kOk)
        return NStringT<60>();
    return dialog.GetChosenPath();
}
} // namespace

void NAudioPlugin::NCustomEditor::CopyAB()
{
    // The held keys choose between three actions: command saves to a file, option loads from one,
    // and no key runs the product's own A/B copy. Errors from each of them are shown here, since
    // CopySettings and PasteSettings do not catch their own.
    try
    {
        int const keys = GetButtons();
        if ((keys & kCommandKey) != 0)
            CopySettings();
        else if ((keys & kOptionKey) != 0)
            PasteSettings();
        else
            Product(customPlugin).CustomPerformCopyAB();
    }
    catch (NException const& e)
    {
        NShowError(*this, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}

void NAudioPlugin::NCustomEditor::CopySettings()
{
    // Resolved before the file window opens, so a plug-in without settings raises before the user
    // is asked for a name.
    NCustomPlugin& product = Product(customPlugin);
    NStringT<60> const path = AskForSettingsFile(*this, 1);
    if (path.IsEmpty())
        return;
    // The text is finished before the file is opened for replacing, so a failure while collecting
    // the settings does not touch an existing file.
    NStringT<60> const text = SettingsText(product);
    NSaveFileReplacing(path, [&text](NStream& file) { file.WriteLine(text); });
}

void NAudioPlugin::NCustomEditor::PasteSettings()
{
    NCustomPlugin& product = Product(customPlugin);
    NStringT<60> const path = AskForSettingsFile(*this, 0);
    if (path.IsEmpty())
        return;
    NXmlItem document;
    // A file that cannot be read raises here, before the product's settings are changed.
    document.Load(path);
    product.CustomLoadPreset(document, MainPresetID(product));
}

void NAudioPlugin::NCustomEditor::CopySettingsToClipboard()
{
    NClipboard::Set(SettingsText(Product(customPlugin)));
}

void NAudioPlugin::NCustomEditor::PasteSettingsFromClipboard()
{
    // The result is not needed; the call is there to raise for a plug-in without settings before
    // the clipboard is read.
    Product(customPlugin);
    NStringT<60> const text = NClipboard::Get();
    // An empty clipboard is reported as an error, which the menu's handler turns into a message,
    // so the user learns why nothing changed.
    if (text.IsEmpty())
        throw NException(NStringT<60>(), NStringT<60>("System clipboard is empty."), 0);
    PasteSettingsText(customPlugin, text.GetUTF8(0));
}

void NAudioPlugin::NCustomEditor::PasteSettingsText(NAudioPlugin& plugin, NBuffer const& bytes)
{
    NCustomPlugin& product = Product(plugin);
    NMemoryStream stream;
    stream.Write(bytes.data, bytes.size);
    // Writing leaves the position at the end of the stream, and loading from there would find no
    // data.
    stream.Seek(0, NStream::FromBeginning);
    // Read whole before anything is applied.
    NXmlItem document;
    document.Load(stream);
    product.CustomLoadPreset(document, MainPresetID(product));
}

void NAudioPlugin::NCustomEditor::WWW()
{
    NFile::ExecuteWWW(DefinitionText(customPlugin, "www", NStringT<60>()));
}

void NAudioPlugin::NCustomEditor::WWWHelp()
{
    // The help address falls back to the "www" attribute, and to an empty text when the definition
    // has neither.
    NFile::ExecuteWWW(DefinitionText(customPlugin, "wwwhelp", DefinitionText(customPlugin, "www", NStringT<60>())));
}

void NAudioPlugin::NCustomEditor::Email()
{
    // The definition's own address takes precedence; the company's is used when there is no
    // "email" attribute or no definition data.
    NStringT<60> const address = DefinitionText(customPlugin, "email", NStringT<60>(NCompanyEmail));
    NFile::ExecuteMail(address, customPlugin.GetPluginNameVisual());
}
