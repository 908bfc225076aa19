/*
 * Loads process-wide switches on demand from one user XML file, and reads or rewrites a single
 * section of another. The switches are statics whose defaults stand until LoadPluginConfiguration
 * has run; a compatibility mode of 255 marks them as not loaded yet. A missing or unreadable file
 * counts as an empty document, giving default switches or an empty section.
 */
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/locks/NLock.h"
#include "base/xml/NXmlItem.h"
#include "plugin/core/NAudioPlugin.h"
#include "system/files/NFile.h"
#include "system/module/NModule.h"

bool NAudioPlugin::AllowStyleChangeToFit = true;
bool NAudioPlugin::SurroundActivated = false;
bool NAudioPlugin::AmbisonicsActivated = false;

namespace
{
NLock& ConfigurationLock()
{
    static NLock lock;
    return lock;
}

int32_t ReadInt(NXmlItem& item, char const* key, int32_t absent)
{
    NStringAndHashT<24> const k{NStringT<60>(key)};
    // GetAttribute takes no key, so it relies on the HasAttribute call just before it.
    return item.HasAttribute(k) ? item.GetAttribute().GetInt32() : absent;
}

// The document's root item, empty when the file is missing or unreadable.
void LoadOrEmpty(NXmlItem& root, NStringT<60> const& path)
{
    try
    {
        if (NFile::Exists(path) != 0)
            root.Load(path);
    }
    catch (NException const&)
    {
        root.Clear();
    }
}
} // namespace

void NAudioPlugin::LoadPluginConfiguration()
{
    if (AutomationCompatibilityMode.load(std::memory_order_acquire) != 255)
        return;
    NLockerT<0> locked(ConfigurationLock(), true, 0);
    // A thread that waited for the lock may find the loading already done.
    if (AutomationCompatibilityMode.load(std::memory_order_relaxed) != 255)
        return;
    NXmlItem root;
    // The path lookup runs before LoadOrEmpty's own try begins, so its exceptions are caught here.
    try
    {
        LoadOrEmpty(root, NModule::GetDataPath_File_User_RootLevel("NPluginConfiguration.xml", 1));
    }
    catch (NException const&)
    {
        root.Clear();
    }
    AllowStyleChangeToFit = ReadInt(root, "AllowStyleChangeToFit", 1) != 0;
    SurroundActivated = ReadInt(root, "Surround", 0) != 0;
    AmbisonicsActivated = ReadInt(root, "Ambisonics", 0) != 0;
    // Written last: other threads read the switches once this leaves 255.
    AutomationCompatibilityMode.store(uint8_t(ReadInt(root, "ACM", 0) & 0xFF), std::memory_order_release);
}

void NAudioPlugin::LoadGlobalConfiguration(NXmlItem& configuration, char) const
{
    // Cleared first, so the caller gets no old settings when the section is absent.
    configuration.Clear();
    NXmlItem root;
    LoadOrEmpty(root, NModule::GetDataPath_File_User_RootLevel("GlobalConfiguration.xml", 1));
    if (NXmlItem* found = root.GetExistingSubItem("Configuration"))
        configuration = *found;
}

void NAudioPlugin::SaveGlobalConfiguration(NXmlItem& configuration)
{
    NStringT<60> const path = NModule::GetDataPath_File_User_RootLevel("GlobalConfiguration.xml", 1);
    NXmlItem root;
    // The existing document is loaded first so that its other sections survive the save.
    LoadOrEmpty(root, path);
    root.DeleteSubItems("Configuration");
    NXmlItem* target = root.GetSubItem(NStringT<60>("Configuration"));
    *target = configuration;
    // Set after the assignment, because loading finds the section by this name.
    target->name = NStringT<60>("Configuration");
    if (root.name.IsEmpty())
        root.name = NStringT<60>("GlobalConfiguration");
    root.SaveNBX(path, 1);
}
