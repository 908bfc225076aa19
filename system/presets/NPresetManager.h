#pragma once

// The preset store of one owner, as far as engine objects need it: binding to the owner,
// randomising from stored presets, and the current-preset record that owners store with their
// settings. The store itself (files, folders, the preset window) belongs to the GUI side of the
// presets area, which plugs in through NPresetStoreBackend; without one, the manager keeps only
// its state and Randomize leaves the owner's settings to RandomizeUsingPresets.

#include <atomic>

#include "base/events/NEvent.h"
#include "base/strings/NString.h"
#include "system/presets/NPresetBase.h"

class NCaptionButton;
class NControl;
class NPresetManager;
class NXmlItem;
class NXmlStore;

// The current preset of a manager: its identity ("folder~name" or "~position") and the name the
// presets button shows.
class NPresetManagerState
{
public:
    // Main thread. Saving writes "CurrentPresetID" when it is not empty, nothing else. Loading
    // reads the ID (empty when absent) and the name from "CurrentPresetName", or, when that is
    // absent, the text after the ID's last "~" (the whole ID without one). May allocate.
    void Store(NXmlStore& store);

    NStringT<60> CurrentPresetName;
    NStringT<60> CurrentPresetID;
};

// What the presets area implements and registers to give managers their real store.
class NPresetStoreBackend
{
public:
    virtual ~NPresetStoreBackend() = default;
    // Main thread: a manager was bound to an owner under a name.
    virtual void OnInitialize(NPresetManager& manager) = 0;
    // Main thread: a manager goes away.
    virtual void OnDestroy(NPresetManager& manager) = 0;
    // Main thread: writes a random merge of the manager's stored presets into result; false when
    // there is nothing to merge.
    virtual bool GetRandomMerge(NPresetManager& manager, NXmlItem& result) = 0;
    // Main thread: the manager's caption buttons on an owner control (presets button with
    // show-name count, simple mode, random and navigation switches; copy and paste).
    virtual NCaptionButton* CreateCaptionButton(NPresetManager& manager, NControl& owner, int showName, char simple,
                                                char random, char navigation) = 0;
    virtual void CreateCaptionButtonsCopyPaste(NPresetManager& manager, NControl& owner) = 0;
};

class NPresetManager
{
public:
    // Main thread; unbound, empty state. Never touches files.
    NPresetManager() = default;
    ~NPresetManager();
    NPresetManager(NPresetManager const&) = delete;
    NPresetManager& operator=(NPresetManager const&) = delete;

    // Main thread. Binds the manager to its owner under a store name; control and subName
    // refine the store for editors (engine owners pass none and an empty text).
    void Initialize(NPresetBase& owner, NStringT<60> const& storeName, NControl* control,
                    NStringT<60> const& storeSubName);

    // Main thread; may allocate. With a registered store: loads a random merge of the stored
    // presets into the owner (LoadPreset). Then the owner's RandomizeUsingPresets, then
    // OnRandomized (sender: this manager). Unbound managers do nothing.
    void Randomize();

    // Main thread: the store through which every manager reaches its presets; null removes it.
    // The presets area registers its store once at start-up.
    static void RegisterStoreBackend(NPresetStoreBackend* backend) noexcept;
    // Main thread; allocate. The caption buttons through the registered store; without one
    // there are no presets to offer and nothing is added (null).
    NCaptionButton* CreateCaptionButton(NControl& owner, int showName, char simple, char random, char navigation);
    void CreateCaptionButtonsCopyPaste(NControl& owner);
    static NPresetStoreBackend* GetStoreBackend() noexcept;

    NPresetBase* Owner = nullptr;
    NStringT<60> Name;
    NStringT<60> SubName;
    NControl* Control = nullptr;
    NPresetManagerState State;
    NPresetManagerState* CurrentState = &State;
    // Raised after the owner was randomised from presets.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnRandomized;
    // Raised by the store after it loaded a preset or pasted settings into the owner.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnPresetLoaded;

private:
    static std::atomic<NPresetStoreBackend*> Backend;
};
