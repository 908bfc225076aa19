#include "gui/styles/NTexturedStyle.h"

#include <algorithm>

#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NFileStream.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "system/files/NFile.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "gui/core/NControl.h"

namespace
{
NStringT<60> StyleKeyOf(NXmlItem& config)
{
    NStringT<60> name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    return name.IsEmpty() ? NStringT<60>("Varnel") : name;
}

NStringT<60> PackageFileName(NStringT<60> const& name)
{
    NStringT<60> file(name);
    file << NStringT<60>(".") << NResourceLibrary::StyleFileExt;
    return file;
}

} // namespace

NTexturedStyle::NTexturedStyle()
{
    contextRotators[kRotatorInControl] = &rotatorDescriptor;
    contextRotators[kRotatorInDisplay] = &rotatorDescriptor;
    contextRotators[kRotatorInEditor] = &rotatorDescriptor;
    contextRotators[kKnobInControl] = &knobDescriptor;
    contextRotators[kKnobInDisplay] = &knobDescriptor;
    contextRotators[kKnobInEditor] = &knobDescriptor;
}

NTexturedStyle::~NTexturedStyle() = default;

NStyleInfo NTexturedStyle::GetInfo() const
{
    NStyleInfo info;
    info.numbers[0] = 0;
    info.numbers[1] = 1;
    info.identifier = NStringT<60>(ID);
    info.description = NStringT<60>("Universal textured style using XML definition");
    info.author = NStringT<60>("Tessaryn");
    return info;
}

NStyle* NTexturedStyle::Duplicate()
{
    return new NTexturedStyle();
}

bool NTexturedStyle::LoadPackageFile(NStringT<60> const& path)
{
    NFileStream file(path, NSet<unsigned char>(NFileStream::ModeRead));
    Load(file);
    return true;
}

void NTexturedStyle::LoadConfiguration(NXmlItem& config)
{
    // A package handed in (the built-in one) stays; the settings still go into its root, or a
    // fit to the screen could never change its size.
    if (libraryHandedIn != 0)
    {
        NBaseStyle::LoadConfiguration(config);
        styleName = StyleKeyOf(config);
        return;
    }
    NStringT<60> const folder = GetResourcePath();
    NStringT<60> const name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    // The package named by the settings, else "Varnel", else the first in the style folder.
    if (!name.IsEmpty())
    {
        NStringT<60> const path = NPathFormat<0>::AppendPath(folder, PackageFileName(name));
        try
        {
            if (NFile::Exists(path) && LoadPackageFile(path))
            {
                NBaseStyle::LoadConfiguration(config);
                styleName = name;
                return;
            }
        }
        catch (NException const&)
        {
        }
        catch (...)
        {
            NFATALEXCEPTION(
                NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("Load style"))));
        }
    }
    styleName = NStringT<60>("Varnel");
    try
    {
        LoadPackageFile(NPathFormat<0>::AppendPath(folder, PackageFileName(styleName)));
        NBaseStyle::LoadConfiguration(config);
        return;
    }
    catch (NException const&)
    {
    }
    NStringList list;
    NFileFilter const styles(NResourceLibrary::StyleFileExt);
    NFile::GetFileList(0, 1, folder, folder, 0, list, &styles, nullptr);
    if (list.GetCount() == 0)
    {
        NFileFilter const libraries(NResourceLibrary::FileExt);
        NFile::GetFileList(0, 1, folder, folder, 0, list, &libraries, nullptr);
    }
    // Sorted, so the first is the same on every file system.
    list.MergeSort();
    if (list.GetCount() == 0)
        throw NException(NStringT<60>("NTexturedStyle::LoadConfiguration"),
                         NStringT<60>("No styles are available. Please reinstall the software."), 0);
    styleName = NPathFormat<0>::ExtractFileNameNoExt(list[0]);
    LoadPackageFile(NPathFormat<0>::AppendPath(folder, NPathFormat<0>::ExtractFileName(list[0])));
    NBaseStyle::LoadConfiguration(config);
}

void NTexturedStyle::SaveConfiguration(NXmlItem& config)
{
    NBaseStyle::SaveConfiguration(config);
    config.SetAttribute(NStringT<60>("Style"), NVariant(styleName));
}

bool NTexturedStyle::IsSameConfiguration(NXmlItem& config)
{
    // The package first (ignoring case and diacritics, absent counts as empty), then the base keys.
    NStringT<60> const name = config.GetAttribute(NStringT<60>("Style"), NStringT<60>());
    if (NStringT<60>::CompareStrings(name, 0, styleName, 0, 0x7fffffff) != 0)
        return false;
    return NBaseStyle::IsSameConfiguration(config);
}

NStyle* NTexturedStyle::GetStyleForWindow(NControl& window)
{
    return NBaseStyle::GetStyleForWindow(window);
}

void NTexturedStyle::Initialize(NWindowsModule& module)
{
    NBaseStyle::Initialize(module);
}
