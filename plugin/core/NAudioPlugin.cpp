#include "plugin/core/NAudioPlugin.h"

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NParamLock.h"

NAudioPlugin::~NAudioPlugin()
{
    delete paramLock;
    paramLock = nullptr;
}

NAudioPlugin* NAudioPlugin::GetTopLevelPlugin() noexcept
{
    NAudioPlugin* p = this;
    while (p->parent != nullptr)
        p = p->parent;
    return p;
}

void NAudioPlugin::PerformStoreAndUpdate(NXmlStore& store, char update, char updateGUI)
{
    NLockerT<0> locked(processingLock, true, 1);
    if (store.IsStoring())
    {
        StorePluginSettings(store);
        return;
    }
    {
        NParamLockProcess lockProcess(*this);
        NXmlItem previous;
        NXmlStore save(&previous, NXmlStore::kStoring);
        StorePluginSettings(save);
        try
        {
            StorePluginSettings(store);
        }
        catch (...)
        {
            // Never leave half a state behind: the copy goes back in whole.
            NXmlStore restore(&previous, 0);
            try
            {
                StorePluginSettings(restore);
            }
            catch (...)
            {
            }
            SetParametersChanged();
            throw;
        }
    }
    SetParametersChanged();
    if (update != 0)
        LoadUpdate();
    if (updateGUI != 0)
        LoadUpdateGUI();
}

void NAudioPlugin::StorePluginSettings(NXmlStore& store)
{
    Store(store);
}

void NAudioPlugin::LoadUpdate() {}

void NAudioPlugin::LoadUpdateGUI() {}
