#pragma once

// The preset store behind every NPresetManager: the store file of each owner (per-user file,
// factory copy, legacy file), held in the manager's tree; preset identity; loading, stepping,
// adding, replacing and the clipboard through the owner's preset operations; packing of preset
// bodies and merging of preset trees. Registered once by the library's start; main thread only.
// The manager's operations forward here and document the behaviour.

#include "system/presets/NPresetManager.h"

class NPresetStore final : public NPresetStoreBackend
{
public:
    // The process's store, registered with NPresetManager (idempotent).
    static NPresetStore& Instance();
    static void Register();

    // Levels of items below tree (0 without children). No recursion: trees built in memory may
    // be of any depth.
    static int NestingDepth(NXmlItem const& tree);
    // Raises "The presets are nested too deeply to be stored." when items levelsBelow levels
    // below destination would lie deeper in their document than the document reader accepts:
    // such a store would be written but could never be read again.
    static void CheckNestingDepth(NXmlItem const& destination, int levelsBelow);

    void OnInitialize(NPresetManager& manager) override;
    void OnDestroy(NPresetManager& manager) override;

    // ---- the randomiser (NPresetStoreRandom.cpp) ----
    int Randomize(NPresetManager& manager) override;
    void OnRandomizeHandler(NPresetManager& manager, NOnNotifyParams& params) override;

    // ---- caption buttons (NPresetStoreButtons.cpp) ----
    NCaptionButton* CreateCaptionButton(NPresetManager& manager, NControl& owner, int showName, char simple,
                                        char random, char navigation) override;
    void CreateCaptionButtonsCopyPaste(NPresetManager& manager, NControl& owner) override;
    NCaptionButton* CreateCaptionButtonRandom(NPresetManager& manager, NControl& owner, char asText,
                                              char attach) override;
    void UpdatePresetName(NPresetManager& manager) override;
    void ForgetCaptionButtons(NPresetManager& manager, NControl& owner) override;
    void OnSelectPreset(NPresetManager& manager, NOnNotifyParams& params) override;
    void OnSelectPresetSimple(NPresetManager& manager, NOnNotifyParams& params) override;

    // ---- lister, root menu and preset window (NPresetStoreRootMenu.cpp) ----
    void GetTopLevelContents(NPresetManager& manager, NControl& control, NStaticListC<NContent, 0>& contents,
                             int maximum) override;
    int ShowRootMenu(NPresetManager& manager, NControl& control, char withEdit) override;
    void ShowPresetWindow(NPresetManager& manager, NControl& control, char modal) override;
    void DestroyWindow(NPresetManager& manager) override;

    // ---- random names (NPresetStoreNames.cpp) ----
    NStringT<60> GenerateRandomName() override;
    NStringT<60> ReadWordFromWordList(int list) override;

    // ---- the store file (NPresetStoreFile.cpp) ----
    NStringT<60> GetPresetFileName(NPresetManager const& manager) override;
    NStringT<60> GetPresetFilePath(NPresetManager const& manager, char shared) override;
    NStringT<60> GetPresetFileNamePrev(NPresetManager const& manager) override;
    NStringT<60> GetPresetFilePathPrev(NPresetManager const& manager) override;
    void LoadXML(NPresetManager& manager) override;
    void LoadXMLForced(NPresetManager& manager) override;
    void UpdateXMLTime(NPresetManager& manager) override;
    void SaveXML(NPresetManager& manager) override;

    // ---- preset identity (NPresetStoreIdentity.cpp) ----
    void GetPresetList(NPresetManager& manager, NXmlItem& folder, NPointerList<NXmlItem, 0>& list,
                       char hideSpecial) override;
    int GetPresetIndexByID(NPresetManager& manager, NXmlItem& root, NPointerList<NXmlItem, 0>& list,
                           NStringT<60> const& id) override;
    NStringT<60> GetPresetID(NPresetManager& manager, NXmlItem& preset, NPointerList<NXmlItem, 0>& list) override;
    NStringT<60> GetPresetIDBase(NXmlItem& preset) override;
    NStringT<60> GetPresetIDFromAttributes(NXmlItem& preset) override;
    NStringT<60> GetPresetName(NXmlItem& preset) override;
    int SetExchangeIndex(NXmlItem& folder, char overwrite, NStringT<60> const& value) override;

    // ---- loading, adding and replacing (NPresetStoreLoad.cpp) ----
    void FillPresetContent(NXmlItem& preset, NContent& content, NControl& control) override;
    bool AskPresetName(NXmlItem& preset, int index, NControl& parent, NStringT<60> const& name) override;
    bool LoadPreset(NPresetManager& manager, NXmlItem& preset, NControl* control) override;
    bool LoadNextPreset(NPresetManager& manager, NControl* control, int step) override;
    bool SelectRandomPreset(NPresetManager& manager, NControl* control) override;
    void AddPreset(NPresetManager& manager, NControl& control, NStringT<60> const& name) override;
    void AddNamedPreset(NPresetManager& manager, NControl& control, NStringT<60> const& name, char withPath,
                        char save) override;
    bool ReplaceCurrentPreset(NPresetManager& manager, NControl* control, char sentenceCase) override;
    bool ClipboardCopy(NPresetManager& manager, NControl& control) override;
    bool ClipboardPaste(NPresetManager& manager, NControl& control) override;
    void CopySharedAttributes(NXmlItem& source, NXmlItem& target) override;
    void InheritSharedAttributes(NXmlItem& preset, NXmlItem& body) override;
    void LoadPresetXML(NXmlItem& preset, NXmlItem& out) override;
    void OnCreatePreset(NPresetManager& manager, NOnNotifyParams& params) override;

    // ---- packing (NPresetStoreCompress.cpp) and merging (NPresetStoreMerge.cpp) ----
    int Compress(NXmlItem& tree) override;
    // As Compress; restructured tells whether an item was deleted or moved to another parent,
    // which leaves whatever pointed at it dangling.
    int Compress(NXmlItem& tree, bool& restructured);
    int Merge(NXmlItem& destination, NXmlItem& source, int exchangeIndex, int mode, char categorize,
              char byIdentifier) override;
};
