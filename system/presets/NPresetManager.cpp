#include "system/presets/NPresetManager.h"

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

std::atomic<NPresetStoreBackend*> NPresetManager::Backend{nullptr};

void NPresetManagerState::Store(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    if (store.IsStoring())
    {
        if (!CurrentPresetID.IsEmpty())
            item.SetAttribute("CurrentPresetID", NVariant(CurrentPresetID));
        return;
    }
    CurrentPresetID = item.GetAttribute("CurrentPresetID", NStringT<60>());
    if (item.HasAttribute("CurrentPresetName"))
    {
        CurrentPresetName = item.GetAttribute("CurrentPresetName", NStringT<60>());
        return;
    }
    const int length = CurrentPresetID.GetLength();
    int start = 0;
    for (int i = length - 1; i >= 0; --i)
        if (CurrentPresetID.GetCharacter(i).value == '~')
        {
            start = i + 1;
            break;
        }
    CurrentPresetName = CurrentPresetID.GetSubString(start, length - start);
}

NPresetManager::~NPresetManager()
{
    if (Owner != nullptr)
        if (NPresetStoreBackend* backend = GetStoreBackend())
            backend->OnDestroy(*this);
}

void NPresetManager::Initialize(NPresetBase& owner, NStringT<60> const& storeName, NControl* control,
                                NStringT<60> const& storeSubName)
{
    Owner = &owner;
    Name = storeName;
    SubName = storeSubName;
    Control = control;
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->OnInitialize(*this);
}

void NPresetManager::Randomize()
{
    if (Owner == nullptr)
        return;
    if (NPresetStoreBackend* backend = GetStoreBackend())
    {
        NXmlItem merged;
        if (backend->GetRandomMerge(*this, merged))
            Owner->LoadPreset(merged, Control);
    }
    Owner->RandomizeUsingPresets();
    OnRandomized.ExecuteImmediately(NOnNotifyParams(this, 0));
}

NCaptionButton* NPresetManager::CreateCaptionButton(NControl& owner, int showName, char simple, char random,
                                                    char navigation)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->CreateCaptionButton(*this, owner, showName, simple, random, navigation)
                              : nullptr;
}

void NPresetManager::CreateCaptionButtonsCopyPaste(NControl& owner)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->CreateCaptionButtonsCopyPaste(*this, owner);
}

void NPresetManager::RegisterStoreBackend(NPresetStoreBackend* backend) noexcept
{
    Backend.store(backend, std::memory_order_release);
}

NPresetStoreBackend* NPresetManager::GetStoreBackend() noexcept
{
    return Backend.load(std::memory_order_acquire);
}
