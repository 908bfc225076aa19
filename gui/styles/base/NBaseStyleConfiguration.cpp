// The base style's package (load, save, hand over, the built-in one, the list of
// packages) and its configuration keys. Main thread; allocates.

#include "gui/styles/NBaseStyle.h"

#include <cmath>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/paths/NPathFormat.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "gui/styles/NBaseStylePresetManager.h"
#include "gui/styles/NWindowsModule.h"
#include "system/files/NFile.h"
#include "system/module/NGlobals.h"
#include "system/module/NModule.h"
#include "system/resource_libraries/NResourceLibrary.h"

namespace
{
// Carries settings between an XML item, the loaded package and the style's fields.
// LoadConfiguration writes the keys into the package root, and they take effect when Initialize
// reads that root; SaveConfiguration and IsSameConfiguration work from the resulting fields.
// PreProcessConfiguration expands a colour preset for both loading and comparing, so the two see
// the same keys. A package has to be in place before loading or saving a configuration, because
// GetResources throws without one.
char const* const MainColorKeys[NBaseStyle::MainColorCount] = {"MainColor0", "MainColor1", "MainColor2", "MainColor3",
                                                               "MainColor4"};

int32_t IntegerOr(NXmlItem& item, char const* key, int32_t fallback)
{
    // HasAttribute also selects the attribute that GetAttribute without arguments returns, so no
    // other lookup may come between the two.
    return item.HasAttribute(NStringT<60>(key)) ? item.GetAttribute().GetInt32() : fallback;
}
} // namespace

NResourceLibrary& NBaseStyle::GetResources()
{
    if (resourceLibrary == nullptr)
        throw NException(NStringT<60>("NBaseStyle::GetResources"),
                         NStringT<60>("Style resources have not been loaded."), 0);
    return *resourceLibrary;
}

// If reading fails, the style is left with no package, since the old one is dropped first. The new
// library is stored after a complete read, and the local pointer frees it on an exception.
void NBaseStyle::Load(NStream& stream)
{
    resourceLibrary.reset();
    auto library = std::make_unique<NResourceLibrary>();
    library->Load(stream);
    resourceLibrary = std::move(library);
}

// Takes ownership: the library must come from new, and the caller must not delete it. Handing in
// the one already held skips the reset, which would delete it.
void NBaseStyle::SetResourceLibrary(NResourceLibrary& library)
{
    if (resourceLibrary.get() != &library)
    {
        resourceLibrary.reset();
        resourceLibrary.reset(&library);
    }
    libraryHandedIn = 1;
}

void NBaseStyle::Save(NStream& stream)
{
    GetResources().Save(stream);
}

void NBaseStyle::LoadDefaults()
{
    try
    {
        NResourceLibrary::Item& entry = NGetGlobals().resourceLibrary.Get(NStringT<60>("nstyle"));
        Load(entry.GetStream());
    }
    catch (NException const&)
    {
        NXmlItem empty;
        LoadConfiguration(empty);
    }
}

// The style's own path wins, then the folder of the module's bundle, then the base class's answer.
NStringT<60> NBaseStyle::GetResourcePath()
{
    if (!resourcePath.IsEmpty())
        return resourcePath;
    if (windowsModule != nullptr && windowsModule->dataModule != nullptr &&
        !windowsModule->dataModule->bundlePath.IsEmpty())
        return NPathFormat<0>::ExtractPath(windowsModule->dataModule->bundlePath);
    return NStyle::GetResourcePath();
}

void NBaseStyle::GetResourceList(NStringList& list)
{
    NStringT<60> const folder = GetResourcePath();
    NFileFilter const filter(NResourceLibrary::StyleFileExt);
    NFile::GetFileList(0, 1, folder, folder, 0, list, &filter, nullptr);
    // Sorts the entries as listed; the folder and extension are stripped afterwards.
    list.MergeSort();
    for (int i = 0; i < list.GetCount(); ++i)
        list[i] = NPathFormat<0>::ExtractFileNameNoExt(list[i]);
}

// Reads an optional minus and the digits after it, stopping at the first other character: "-12abc"
// gives -12, while an empty text or "abc" gives 0. "99999999999" ends at 2147483647.
int32_t NBaseStyle::ParseColorScheme(NStringT<60> const& text) noexcept
{
    int const length = text.GetLength();
    int i = 0;
    bool negative = false;
    if (length > 0 && text.GetCharacter(0).value == '-')
    {
        negative = true;
        i = 1;
    }
    int64_t value = 0;
    for (; i < length; ++i)
    {
        uint32_t const c = uint32_t(text.GetCharacter(i).value);
        // Once past 31 bits the value stops growing, so the 64-bit sum cannot overflow.
        if (c < '0' || c > '9')
            break;
        // Saturates rather than wrapping on absurd digit runs.
        if (value < 0x80000000LL)
            value = value * 10 + (c - '0');
    }
    if (value > 0x7FFFFFFFLL)
        value = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    return int32_t(negative ? -value : value);
}

void NBaseStyle::LoadConfiguration(NXmlItem& config)
{
    NResourceLibrary& root = GetResources();
    if (config.HasAttribute(NStringT<60>("Resize")))
        root.SetAttribute(NStringT<60>("Resize"), config.GetAttribute());
    else
        root.SetAttribute(NStringT<60>("Resize"), NVariant("1"));
    // Taken from the caller's configuration before a preset is merged into it.
    colorScheme = ParseColorScheme(config.GetAttribute(NStringT<60>("ColorScheme"), NStringT<60>()));
    // Has to run before the keys below are copied, or the preset's values would not reach the
    // package.
    PreProcessConfiguration(config);
    root.SetAttribute(NStringT<60>("InvertColors"), NVariant(IntegerOr(config, "InvertColors", 0)));
    root.SetAttribute(NStringT<60>("EnableUpperCase"), NVariant(IntegerOr(config, "EnableUpperCase", 0)));
    // A main colour missing from the configuration keeps the package's own value, whereas a
    // missing flag above is written as 0.
    for (char const* key : MainColorKeys)
        if (config.HasAttribute(NStringT<60>(key)))
            root.SetAttribute(NStringT<60>(key), config.GetAttribute());
}

void NBaseStyle::PreProcessConfiguration(NXmlItem& config)
{
    // ColorScheme is tested last so that it is the current attribute when the scheme number is
    // read below.
    if (IntegerOr(config, "SetDefaultColors", 0) == 0 || !config.HasAttribute(NStringT<60>("ColorScheme")))
        return;
    int32_t const scheme = config.GetAttribute().GetInt32();
    NBaseStylePresetManager presets;
    presets.style = this;
    NStringT<60> name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    if (name.IsEmpty())
        name = NStringT<60>("Varnel");
    presets.SetStyleName(name);
    try
    {
        presets.LoadXML();
        NXmlItem preset;
        NPresetManager::Lister(presets).GetItemExtracted(scheme, preset);
        config += preset;
    }
    catch (NException const&)
    {
        // No such scheme: the package's inversion and main colours apply.
        config.DeleteAttribute(NStringT<60>("InvertColors"));
        for (char const* key : MainColorKeys)
            config.DeleteAttribute(NStringT<60>(key));
    }
}

void NBaseStyle::SaveConfiguration(NXmlItem& config)
{
    // Called for its exception: without a package nothing is written.
    GetResources();
    for (int i = 0; i < MainColorCount; ++i)
        config.SetAttribute(NStringT<60>(MainColorKeys[i]), NVariant(mainColors[i].GetString()));
    config.SetAttribute(NStringT<60>("InvertColors"), NVariant(int8_t(invertColors != 0 ? 1 : 0)));
    config.SetAttribute(NStringT<60>("EnableUpperCase"), NVariant(int8_t(enableUpperCase != 0 ? 1 : 0)));
    config.SetAttribute(NStringT<60>("Resize"), NVariant(resize));
    if (colorScheme >= 0)
        config.SetAttribute(NStringT<60>("ColorScheme"), NVariant(int32_t(colorScheme)));
}

// May change the configuration passed in, because the preset is merged into it before comparing. A
// missing flag counts as off, and a missing main colour matches whatever this style has.
bool NBaseStyle::IsSameConfiguration(NXmlItem& config)
{
    double const r = config.HasAttribute(NStringT<60>("Resize")) ? config.GetAttribute().GetDouble() : 1.0;
    // Negated so that a NaN size compares as different.
    if (!(std::fabs(resize - r) < 1e-10))
        return false;
    PreProcessConfiguration(config);
    auto sameFlag = [&config](char const* key, uint8_t flag) {
        bool const wanted = config.HasAttribute(NStringT<60>(key)) && uint8_t(config.GetAttribute().GetInt32()) != 0;
        return wanted == (flag != 0);
    };
    if (!sameFlag("InvertColors", invertColors) || !sameFlag("EnableUpperCase", enableUpperCase))
        return false;
    for (int i = 0; i < MainColorCount; ++i)
        if (config.HasAttribute(NStringT<60>(MainColorKeys[i])) &&
            !(NColor::ParseString(config.GetAttribute().GetString()) == mainColors[i]))
            return false;
    return true;
}

void NBaseStyle::LoadMainColors(NXmlItem& item, NColor (&colors)[MainColorCount])
{
    for (int i = 0; i < MainColorCount; ++i)
    {
        if (item.HasAttribute(NStringT<60>(MainColorKeys[i])))
            colors[i] = NColor::ParseString(item.GetAttribute().GetString());
        else if (i < 4)
            colors[i] = NColor(127, 127, 127, 255);
        else
            colors[i] = NColor(colors[3].r, colors[3].g, colors[3].b, 0);
    }
}
