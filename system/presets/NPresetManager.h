#pragma once

// The preset store of one owner. Engine objects bind it, randomise through it and store its
// current-preset record with their settings; the store itself (the file, folders, preset
// identity, loading and saving, packing, merging, the GUI parts) belongs to the presets area
// above, which plugs in through NPresetStoreBackend. Without a registered store the manager
// keeps only its state: file operations do nothing and report false, 0 or an empty text, and
// Randomize leaves the owner's settings to RandomizeUsingPresets.

#include <atomic>
#include <cstdint>

#include "base/core/NListT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NDateTime.h"
#include "base/strings/NString.h"
#include "base/xml/NXmlItem.h"
#include "system/presets/NPresetBase.h"

class NCaptionButton;
class NContent;
class NControl;
class NPresetManager;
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

// What the presets area implements and registers to give managers their real store. Every call
// is on the main thread and may allocate; the manager's operations of the same names forward
// here and document the behaviour.
class NPresetStoreBackend
{
public:
    virtual ~NPresetStoreBackend() = default;
    // A manager was bound to an owner (Initialize, after the manager took the new names).
    virtual void OnInitialize(NPresetManager& manager) = 0;
    // A manager goes away: its window and what the store keeps for it.
    virtual void OnDestroy(NPresetManager& manager) = 0;
    // The whole randomiser of a manager that has an owner: new settings merged from its stored
    // presets, loaded into the owner, then its post-processing and the events. The number of
    // candidates (squared in multi mode), 0 when the owner did not accept them.
    virtual int Randomize(NPresetManager& manager) = 0;
    // The manager's caption buttons on an owner control (presets button with show-name count,
    // simple mode, random and navigation switches; copy and paste; random settings).
    virtual NCaptionButton* CreateCaptionButton(NPresetManager& manager, NControl& owner, int showName, char simple,
                                                char random, char navigation) = 0;
    virtual void CreateCaptionButtonsCopyPaste(NPresetManager& manager, NControl& owner) = 0;
    virtual NCaptionButton* CreateCaptionButtonRandom(NPresetManager& /*manager*/, NControl& /*owner*/, char /*asText*/,
                                                      char /*attach*/)
    {
        return nullptr;
    }
    // Clicks of the presets button (sender: the clicked control).
    virtual void OnSelectPreset(NPresetManager& /*manager*/, NOnNotifyParams& /*params*/) {}
    virtual void OnSelectPresetSimple(NPresetManager& /*manager*/, NOnNotifyParams& /*params*/) {}
    // A control that carries some of the manager's caption buttons goes away.
    virtual void ForgetCaptionButtons(NPresetManager& /*manager*/, NControl& /*owner*/) {}
    // The random-settings button's click: Randomize, and a load that failed shown on the sender.
    virtual void OnRandomizeHandler(NPresetManager& manager, NOnNotifyParams& params);
    // The root menu and the preset window.
    virtual int ShowRootMenu(NPresetManager& /*manager*/, NControl& /*control*/, char /*withEdit*/) { return 0; }
    virtual void ShowPresetWindow(NPresetManager& /*manager*/, NControl& /*control*/, char /*modal*/) {}
    // The list entries of the top-level presets (the lister).
    virtual void GetTopLevelContents(NPresetManager& /*manager*/, NControl& /*control*/,
                                     NStaticListC<NContent, 0>& /*contents*/, int /*maximum*/)
    {
    }

    // The preset base's defaults: the list entry of a named preset, and the naming dialog.
    virtual void FillPresetContent(NXmlItem& /*preset*/, NContent& /*content*/, NControl& /*control*/) {}
    virtual bool AskPresetName(NXmlItem& /*preset*/, int /*index*/, NControl& /*parent*/, NStringT<60> const& /*name*/)
    {
        return false;
    }

    // The store file.
    virtual NStringT<60> GetPresetFileName(NPresetManager const& /*manager*/) { return {}; }
    virtual NStringT<60> GetPresetFilePath(NPresetManager const& /*manager*/, char /*shared*/) { return {}; }
    virtual NStringT<60> GetPresetFileNamePrev(NPresetManager const& /*manager*/) { return {}; }
    virtual NStringT<60> GetPresetFilePathPrev(NPresetManager const& /*manager*/) { return {}; }
    virtual void LoadXML(NPresetManager& /*manager*/) {}
    virtual void LoadXMLForced(NPresetManager& /*manager*/) {}
    virtual void UpdateXMLTime(NPresetManager& /*manager*/) {}
    virtual void SaveXML(NPresetManager& /*manager*/) {}

    // Preset identity.
    virtual void GetPresetList(NPresetManager& /*manager*/, NXmlItem& /*folder*/, NPointerList<NXmlItem, 0>& /*list*/,
                               char /*hideSpecial*/)
    {
    }
    virtual int GetPresetIndexByID(NPresetManager& /*manager*/, NXmlItem& /*root*/, NPointerList<NXmlItem, 0>& /*list*/,
                                   NStringT<60> const& /*id*/)
    {
        return -1;
    }
    virtual NStringT<60> GetPresetID(NPresetManager& /*manager*/, NXmlItem& /*preset*/,
                                     NPointerList<NXmlItem, 0>& /*list*/)
    {
        return {};
    }
    virtual NStringT<60> GetPresetIDBase(NXmlItem& /*preset*/) { return {}; }
    virtual NStringT<60> GetPresetIDFromAttributes(NXmlItem& /*preset*/) { return {}; }
    virtual NStringT<60> GetPresetName(NXmlItem& /*preset*/) { return {}; }
    virtual int SetExchangeIndex(NXmlItem& /*folder*/, char /*overwrite*/, NStringT<60> const& /*value*/) { return 0; }

    // Loading, adding and replacing.
    virtual bool LoadPreset(NPresetManager& /*manager*/, NXmlItem& /*preset*/, NControl* /*control*/) { return false; }
    virtual bool LoadNextPreset(NPresetManager& /*manager*/, NControl* /*control*/, int /*step*/) { return false; }
    virtual bool SelectRandomPreset(NPresetManager& /*manager*/, NControl* /*control*/) { return false; }
    virtual void AddPreset(NPresetManager& /*manager*/, NControl& /*control*/, NStringT<60> const& /*name*/) {}
    virtual void AddNamedPreset(NPresetManager& /*manager*/, NControl& /*control*/, NStringT<60> const& /*name*/,
                                char /*withPath*/, char /*save*/)
    {
    }
    virtual bool ReplaceCurrentPreset(NPresetManager& /*manager*/, NControl* /*control*/, char /*sentenceCase*/)
    {
        return false;
    }
    virtual bool ClipboardCopy(NPresetManager& /*manager*/, NControl& /*control*/) { return false; }
    virtual bool ClipboardPaste(NPresetManager& /*manager*/, NControl& /*control*/) { return false; }
    virtual void CopySharedAttributes(NXmlItem& /*source*/, NXmlItem& /*target*/) {}
    // What a packed preset's unpacked body takes of the shared values when loaded.
    virtual void InheritSharedAttributes(NXmlItem& /*preset*/, NXmlItem& /*body*/) {}
    virtual void LoadPresetXML(NXmlItem& /*preset*/, NXmlItem& /*out*/) {}
    // The "Create" caption button: a preset with a random name, errors shown on the sender.
    virtual void OnCreatePreset(NPresetManager& /*manager*/, NOnNotifyParams& /*params*/) {}

    // Packing and merging.
    virtual int Compress(NXmlItem& /*tree*/) { return 0; }
    virtual int Merge(NXmlItem& /*destination*/, NXmlItem& /*source*/, int /*exchangeIndex*/, int /*mode*/,
                      char /*categorize*/, char /*byIdentifier*/)
    {
        return 0;
    }

    // The presets button's name and the enabled state of the caption buttons.
    virtual void UpdatePresetName(NPresetManager& /*manager*/) {}
    // Closes the manager's preset window when one is open.
    virtual void DestroyWindow(NPresetManager& /*manager*/) {}
    virtual NStringT<60> GenerateRandomName() { return {}; }
    virtual NStringT<60> ReadWordFromWordList(int /*list*/) { return {}; }
};

class NPresetManager : public NEventTarget
{
public:
    class NPresetManagerCaptionButton;
    class NPresetWindow;
    class NDirectoryItem;
    // The preset window's folder tree: a node per folder (NPresetTree.h), the tree control
    // over those nodes and the preset list.
    class NPresetTree;
    class NPresetTreeControl;
    class PresetListBox;

    // Indexed access to the presets at the top level of the tree ("preset" children of Root in
    // document order; presets inside folders are not listed). Main thread.
    class Lister
    {
    public:
        explicit Lister(NPresetManager& manager_) noexcept : manager(&manager_) {}
        // Appends the entries of the first top-level presets while contents holds fewer than
        // maximum; a preset is unpacked for it only when the owner's content needs its data.
        void GetContents(NControl& control, NStaticListC<NContent, 0>& contents, int maximum);
        // The index-th top-level preset as stored; raises "Preset hasn't been found." for an
        // index outside them.
        NXmlItem* GetItemRaw(int index);
        // The same preset unpacked into out, with its shared attributes.
        void GetItemExtracted(int index, NXmlItem& out);

        NPresetManager* manager;
    };

    // Main thread; unbound, empty tree, no window, no buttons. Never touches files.
    NPresetManager();
    // Closes the window (through the store), then frees the tree, state and texts. The file is
    // not written.
    ~NPresetManager() override;
    NPresetManager(NPresetManager const&) = delete;
    NPresetManager& operator=(NPresetManager const&) = delete;

    // Main thread. Binds the manager to its owner and control (always) and to the store file
    // base name and an explicit full path (usually empty). A different name or path (compared
    // ignoring case and diacritics) empties the tree and closes the window, so that the next
    // LoadXML reads the new file.
    void Initialize(NPresetBase& owner, NStringT<60> const& fileBaseName, NControl* control,
                    NStringT<60> const& filePathOverride);
    // Bound when FileBaseName or FilePathOverride is set; unbound managers touch no file.
    bool IsBound() const noexcept { return !FileBaseName.IsEmpty() || !FilePathOverride.IsEmpty(); }

    // Main thread; may allocate. With a registered store: new settings merged from the stored
    // presets (the store documents the rules), loaded into the owner; the number of candidate
    // presets (squared in multi mode), 0 when the owner did not accept them. Without a store:
    // the owner's RandomizeUsingPresets, then OnRandomized (sender: this manager), and 0.
    // Managers without an owner do nothing and return 0.
    int Randomize();

    // ---- the store file (main thread; may allocate, read and write files) ----
    // The store file's name: the file part of FilePathOverride, else FileBaseName + ".presets".
    NStringT<60> GetPresetFileName() const;
    // The store file (shared = 0, per-user data folder) or the factory copy (shared data folder,
    // only read); FilePathOverride when set.
    NStringT<60> GetPresetFilePath(char shared) const;
    // The legacy store: FileBaseName + "presets.xml" in the per-user folder, read only as a
    // fallback; empty when FilePathOverride is set.
    NStringT<60> GetPresetFileNamePrev() const;
    NStringT<60> GetPresetFilePathPrev() const;
    // Makes Root reflect the store file, re-reading it only when it changed on disk. A store file
    // that exists but cannot be read leaves an empty tree in the damaged state (DamagedError);
    // fallbacks are read only while no store file exists.
    void LoadXML();
    // Re-reads the store file unconditionally, without fallbacks; raises when it fails.
    void LoadXMLForced();
    // Records the size, time and identity of FilePath as seen now.
    void UpdateXMLTime();
    // The save step that ends every edit: marks and packs Root, then replaces the file as one
    // step. Raises (and writes nothing) in the damaged state and when another instance changed
    // the file since it was read.
    void SaveXML();

    // ---- preset identity (no file access) ----
    // Appends the presets of folder: its own first, then each sub-folder's in name order; with
    // hideSpecial, the randomiser's folders of folder are left out (unless secret features are on).
    void GetPresetList(NXmlItem& folder, NPointerList<NXmlItem, 0>& list, char hideSpecial);
    // The position in list of the preset an ID names, or -1.
    int GetPresetIndexByID(NXmlItem& root, NPointerList<NXmlItem, 0>& list, NStringT<60> const& id);
    // The path ID of a named preset, else "~" and its position in list.
    NStringT<60> GetPresetID(NXmlItem& preset, NPointerList<NXmlItem, 0>& list);
    // Folder names from the top down and the preset's name, joined by "~"; the separator
    // argument plays no part.
    NStringT<60> GetPresetIDBase(NXmlItem& preset, NChar separator);
    // The content ID that recognises equal presets; raises "Cannot merge presets without names."
    // for a preset with child items.
    NStringT<60> GetPresetIDFromAttributes(NXmlItem& preset);
    // The "name", or the content ID of a nameless preset.
    NStringT<60> GetPresetName(NXmlItem& preset);
    // Sets "ExchangeIndex" on every preset below folder (keeping existing ones unless
    // overwrite); returns how many were set.
    int SetExchangeIndex(NXmlItem& folder, char overwrite, NStringT<60> const& value);

    // ---- loading, adding and replacing (main thread; may show windows) ----
    bool LoadPreset(NXmlItem& preset, NControl* control);
    bool LoadNextPreset(NControl* control, int step);
    bool SelectRandomPreset(NControl* control);
    void AddPreset(NControl& control, NStringT<60> const& name);
    void AddNamedPreset(NControl& control, NStringT<60> name, char withPath, char save);
    bool ReplaceCurrentPreset(NControl* control, char sentenceCase);
    bool ClipboardCopy(NControl& control);
    bool ClipboardPaste(NControl& control);
    void CopySharedAttributes(NXmlItem& source, NXmlItem& target);
    void LoadPresetXML(NXmlItem& preset, NXmlItem& out);

    // Handlers of the caption buttons; the sender is the clicked control.
    void OnLoadPreviousPreset(NOnNotifyParams& params);
    void OnLoadNextPreset(NOnNotifyParams& params);
    void OnSelectRandomPreset(NOnNotifyParams& params);
    void OnReplaceCurrentPreset(NOnNotifyParams& params);
    void OnCreatePreset(NOnNotifyParams& params);
    void OnClipboardCopy(NOnNotifyParams& params);
    void OnClipboardPaste(NOnNotifyParams& params);
    // The presets button: the preset window (a random preset with Command held), or in simple
    // mode the root menu. Nothing while the manager is unbound.
    void OnSelectPreset(NOnNotifyParams& params);
    void OnSelectPresetSimple(NOnNotifyParams& params);
    // Runs Randomize; the result is not needed, but a load the owner refused with an error is
    // shown on the sender.
    void OnRandomizeHandler(NOnNotifyParams& params);
    // The presets button dies: the manager forgets every caption button it made (they die with
    // the same caption bar).
    void OnPresetButtonDestroy(NOnNotifyParams& params);
    // A window carrying caption buttons of the manager dies (sender: that control): its buttons
    // leave CaptionButtons, also when the window had no presets button.
    void OnCaptionOwnerDestroy(NOnNotifyParams& params);

    // ---- root menu and preset window (may show windows) ----
    // The presets of the top level (at most 100), then "Add", "Presets" and with withEdit "Edit":
    // 1 when "Presets" was chosen, -1 for "Edit", otherwise 0. 0 at once while unbound.
    int ShowRootMenu(NControl& control, char withEdit);
    // Opens the preset window over control, or closes it when it is shown.
    void ShowPresetWindow(NControl& control, char modal);

    // ---- packing and merging ----
    // Brings a tree into its stored form (every preset packed, the exchange folder flat);
    // non-zero when it changed.
    int Compress(NXmlItem& tree);
    // Copies the presets and folders of source into destination by name; returns how many
    // presets were taken over.
    static int Merge(NXmlItem& destination, NXmlItem& source, int exchangeIndex, int mode, char categorize,
                     char byIdentifier);

    // The presets button's name and the caption buttons' enabled state.
    void UpdatePresetName();
    // A new two-word name for a preset.
    static NStringT<60> GenerateRandomName();
    // One random line of word list 1 (first words) or 2 (second words), trimmed.
    static NStringT<60> ReadWordFromWordList(int list);

    // The caption buttons through the registered store; without one there are no presets to
    // offer and nothing is added (null).
    NCaptionButton* CreateCaptionButton(NControl& owner, int showName, char simple, char random, char navigation);
    void CreateCaptionButtonsCopyPaste(NControl& owner);
    // The random-settings button ("Random" as text or icon); attach wires it to
    // OnRandomizeHandler.
    NCaptionButton* CreateCaptionButtonRandom(NControl& owner, char asText, char attach);

    // The store through which every manager reaches its presets; null removes it. The presets
    // area registers its store once at start-up.
    static void RegisterStoreBackend(NPresetStoreBackend* backend) noexcept;
    static NPresetStoreBackend* GetStoreBackend() noexcept;

    NStringT<60> FileBaseName;
    // Appended to "Probability" when the randomiser reads folder weights.
    NStringT<60> WeightSuffix;
    NStringT<60> FilePathOverride;
    NPresetBase* Owner = nullptr;
    // Re-laid out after a preset was loaded; parents menus and dialogs. May be none.
    NControl* Control = nullptr;
    NStringT<60> ExchangeAddress;
    NPresetManagerCaptionButton* PresetsButton = nullptr;
    // The caption buttons the manager created; not owned.
    NPointerList<NCaptionButton, 8> CaptionButtons;
    bool ShowNameOnButton = true;
    NStringT<60> FileTypeText;
    NStringT<60> FileTypeExtension;
    NStringT<60> FileTypeTextAlternative;
    NStringT<60> FileTypeExtensionAlternative;
    // Raised after a preset was loaded or pasted into the owner (sender: Control).
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnPresetLoaded;
    // Raised after the owner was randomised from presets (sender: this manager).
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnRandomized;
    // Raised after a random preset was loaded (sender: this manager).
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnRandomPresetSelected;
    NPresetManagerState State;
    NPresetManagerState* CurrentState = &State;
    NXmlItem Root;
    // Raised whenever Root's contents are replaced as a whole (a load, a rebinding): what
    // points into the old tree (the preset window's nodes and rows) compares it to know
    // it must be rebuilt. Whoever replaces Root's contents raises it.
    uint64_t RootGeneration = 0;
    // The store file as the last load computed it; every save writes here.
    NStringT<60> FilePath;
    NDateTime CachedFileTime;
    // -1 when the file could not be opened.
    int64_t CachedFileSize = 0;
    // The file's identity as last seen: every replacing save makes a new file, so a rewrite
    // with equal size and time still shows.
    uint64_t CachedFileDevice = 0;
    uint64_t CachedFileInode = 0;
    // Not empty while the store file exists but could not be read: the load's error, which
    // every save step raises until the file changes on disk or disappears.
    NStringT<60> DamagedError;
    NPresetWindow* Window = nullptr;
    NStringT<60> DefaultCaption;

private:
    static std::atomic<NPresetStoreBackend*> Backend;
};
