/*
 * Binds an owner object to a preset file and passes nearly all preset work to one process-wide
 * store backend. The manager holds the state (owner, control, tree, file stamp, buttons) and hands
 * itself to the backend, which works on it. Each call fetches the backend anew; with none
 * registered, it does nothing or returns an empty string, false, null, 0 or -1. Randomize is the
 * exception, with a fallback of its own. Initialize has to run before presets are used, since it
 * sets the owner and the file names. The current preset's identifier and name are saved and
 * restored separately, by NPresetManagerState.
 */
#include "system/presets/NPresetManager.h"

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"

// One pointer shared by all managers. It starts as null, so managers made before a registration
// work with the fallbacks and pick up the backend at their next call.
std::atomic<NPresetStoreBackend*> NPresetManager::Backend{nullptr};

// Serves both directions: the store's mode decides whether the item is written or read.
void NPresetManagerState::Store(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    if (store.IsStoring())
    {
        // Only the identifier is written. An empty one leaves no attribute, and loading then falls
        // back to an empty identifier.
        if (!CurrentPresetID.IsEmpty())
            item.SetAttribute("CurrentPresetID", NVariant(CurrentPresetID));
        return;
    }
    CurrentPresetID = item.GetAttribute("CurrentPresetID", NStringT<60>());
    // A stored name wins over the one derived from the identifier below, even when it is empty.
    if (item.HasAttribute("CurrentPresetName"))
    {
        CurrentPresetName = item.GetAttribute("CurrentPresetName", NStringT<60>());
        return;
    }
    // The name is what follows the last '~' of the identifier. For "Bass~Deep" the length is 9 and
    // the scan from the end stops at index 4, so start is 5 and the 4 characters "Deep" are taken.
    // Without a '~' start stays 0 and the whole identifier is the name; with one at the very end,
    // or with an empty identifier, the name is empty.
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

NPresetManager::NPresetManager()
    : ExchangeAddress("https://www.tessaryn.com/nonlinepresetexchangev11.php"),
      FileTypeText("XML files"),
      FileTypeExtension("xml"),
      DefaultCaption("Presets")
{
}

NPresetManager::~NPresetManager()
{
    // The destructor's body runs before the members are destroyed, so the backend can still read
    // the whole manager while it lets go of it.
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->OnDestroy(*this);
}

// May be called again to rebind the manager. Owner and control are replaced each time, but the
// tree and the file stamp are dropped only when one of the two file names changes; with equal
// names the presets already read stay in use.
void NPresetManager::Initialize(NPresetBase& owner, NStringT<60> const& fileBaseName, NControl* control,
                                NStringT<60> const& filePathOverride)
{
    // Only the address is kept, so the owner has to outlive the manager's later use of it, such as
    // in Randomize.
    Owner = &owner;
    Control = control;
    NPresetStoreBackend* const backend = GetStoreBackend();
    // CompareStrings gives 0 for equal, so either name differing is enough to reset the binding.
    if (NStringT<60>::CompareStrings(fileBaseName, 0, FileBaseName, 0, 0x7fffffff) != 0 ||
        NStringT<60>::CompareStrings(filePathOverride, 0, FilePathOverride, 0, 0x7fffffff) != 0)
    {
        // Nothing of the old binding may reach a save under the new one: with no path and no
        // stamp the tree counts as never read, so the store reads the new file first.
        Root.Clear();
        // Raised together with the clear, so a generation number remembered from the old tree no
        // longer matches.
        ++RootGeneration;
        DamagedError = NStringT<60>();
        FilePath = NStringT<60>();
        CachedFileTime = NDateTime();
        CachedFileSize = 0;
        CachedFileDevice = 0;
        CachedFileInode = 0;
        FileBaseName = fileBaseName;
        FilePathOverride = filePathOverride;
        // Comes after the new names are in place: a backend that reads the manager here finds the
        // new binding and an empty tree, not a mix of old and new.
        if (backend != nullptr)
            backend->DestroyWindow(*this);
    }
    // Called on each Initialize, also when the names are unchanged, and after any reset, so the
    // backend sees the final state.
    if (backend != nullptr)
        backend->OnInitialize(*this);
}

// With a backend its result is returned, and raising OnRandomized is left to it. Without one the
// owner varies its own settings, the listeners are told at once and the result is 0. Before
// Initialize there is no owner and nothing happens.
int NPresetManager::Randomize()
{
    if (Owner == nullptr)
        return 0;
    if (NPresetStoreBackend* backend = GetStoreBackend())
        return backend->Randomize(*this);
    Owner->RandomizeUsingPresets();
    OnRandomized.ExecuteImmediately(NOnNotifyParams(this, 0));
    return 0;
}

// An empty string is the answer without a backend, here and in the three path and name queries
// that follow; callers have to take it as "no file".
NStringT<60> NPresetManager::GetPresetFileName() const
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GetPresetFileName(*this) : NStringT<60>();
}

NStringT<60> NPresetManager::GetPresetFilePath(char shared) const
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GetPresetFilePath(*this, shared) : NStringT<60>();
}

NStringT<60> NPresetManager::GetPresetFileNamePrev() const
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GetPresetFileNamePrev(*this) : NStringT<60>();
}

NStringT<60> NPresetManager::GetPresetFilePathPrev() const
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GetPresetFilePathPrev(*this) : NStringT<60>();
}

// Has no result: without a backend the tree simply stays as it is, so a caller that needs presets
// has to look at the tree afterwards.
void NPresetManager::LoadXML()
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->LoadXML(*this);
}

void NPresetManager::LoadXMLForced()
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->LoadXMLForced(*this);
}

void NPresetManager::UpdateXMLTime()
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->UpdateXMLTime(*this);
}

void NPresetManager::SaveXML()
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->SaveXML(*this);
}

// Without a backend the list is left as the caller passed it, not cleared.
void NPresetManager::GetPresetList(NXmlItem& folder, NPointerList<NXmlItem, 0>& list, char hideSpecial)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->GetPresetList(*this, folder, list, hideSpecial);
}

int NPresetManager::GetPresetIndexByID(NXmlItem& root, NPointerList<NXmlItem, 0>& list, NStringT<60> const& id)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    // -1 and not 0 stands for "not found" without a backend, because 0 can be the first place in
    // the list.
    return backend != nullptr ? backend->GetPresetIndexByID(*this, root, list, id) : -1;
}

NStringT<60> NPresetManager::GetPresetID(NXmlItem& preset, NPointerList<NXmlItem, 0>& list)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GetPresetID(*this, preset, list) : NStringT<60>();
}

NStringT<60> NPresetManager::GetPresetIDBase(NXmlItem& preset, NChar)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GetPresetIDBase(preset) : NStringT<60>();
}

NStringT<60> NPresetManager::GetPresetIDFromAttributes(NXmlItem& preset)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GetPresetIDFromAttributes(preset) : NStringT<60>();
}

NStringT<60> NPresetManager::GetPresetName(NXmlItem& preset)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GetPresetName(preset) : NStringT<60>();
}

// Gets no manager, only the folder: the work does not depend on which file or owner this manager
// is bound to. Compress, Merge and the random-name calls are passed on in the same way.
int NPresetManager::SetExchangeIndex(NXmlItem& folder, char overwrite, NStringT<60> const& value)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->SetExchangeIndex(folder, overwrite, value) : 0;
}

// The backend gets the manager as well as the preset, so it can reach the bound owner. False
// without a backend, and the owner's settings stay untouched.
bool NPresetManager::LoadPreset(NXmlItem& preset, NControl* control)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->LoadPreset(*this, preset, control) : false;
}

// The sign of step gives the direction: the handlers below pass -1 for the previous preset and 1
// for the next.
bool NPresetManager::LoadNextPreset(NControl* control, int step)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->LoadNextPreset(*this, control, step) : false;
}

bool NPresetManager::SelectRandomPreset(NControl* control)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->SelectRandomPreset(*this, control) : false;
}

void NPresetManager::AddPreset(NControl& control, NStringT<60> const& name)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->AddPreset(*this, control, name);
}

void NPresetManager::AddNamedPreset(NControl& control, NStringT<60> name, char withPath, char save)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->AddNamedPreset(*this, control, name, withPath, save);
}

bool NPresetManager::ReplaceCurrentPreset(NControl* control, char sentenceCase)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->ReplaceCurrentPreset(*this, control, sentenceCase) : false;
}

bool NPresetManager::ClipboardCopy(NControl& control)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->ClipboardCopy(*this, control) : false;
}

bool NPresetManager::ClipboardPaste(NControl& control)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->ClipboardPaste(*this, control) : false;
}

void NPresetManager::CopySharedAttributes(NXmlItem& source, NXmlItem& target)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->CopySharedAttributes(source, target);
}

// Without a backend out is left untouched, so the caller should pass an item whose present content
// is acceptable as a result.
void NPresetManager::LoadPresetXML(NXmlItem& preset, NXmlItem& out)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->LoadPresetXML(preset, out);
}

void NPresetManager::OnCreatePreset(NOnNotifyParams& params)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->OnCreatePreset(*this, params);
}

int NPresetManager::Compress(NXmlItem& tree)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->Compress(tree) : 0;
}

void NPresetManager::UpdatePresetName()
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->UpdatePresetName(*this);
}

// 0 without a backend, and then neither tree has been changed.
int NPresetManager::Merge(NXmlItem& destination, NXmlItem& source, int exchangeIndex, int mode, char categorize,
                          char byIdentifier)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->Merge(destination, source, exchangeIndex, mode, categorize, byIdentifier) : 0;
}

NStringT<60> NPresetManager::GenerateRandomName()
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->GenerateRandomName() : NStringT<60>();
}

NStringT<60> NPresetManager::ReadWordFromWordList(int list)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->ReadWordFromWordList(list) : NStringT<60>();
}

// The event handlers from here on turn a notification into the matching call and drop its result.
// LoadNextPreset takes a pointer, so the sender's control is passed on unchecked, null included.
void NPresetManager::OnLoadPreviousPreset(NOnNotifyParams& params)
{
    LoadNextPreset(params.GetControl(), -1);
}

void NPresetManager::OnLoadNextPreset(NOnNotifyParams& params)
{
    LoadNextPreset(params.GetControl(), 1);
}

void NPresetManager::OnSelectRandomPreset(NOnNotifyParams& params)
{
    SelectRandomPreset(params.GetControl());
}

void NPresetManager::OnReplaceCurrentPreset(NOnNotifyParams& params)
{
    ReplaceCurrentPreset(params.GetControl(), 0);
}

void NPresetManager::OnClipboardCopy(NOnNotifyParams& params)
{
    // ClipboardCopy takes a reference, so an event without a control has to stop here; a null
    // pointer must not be dereferenced to make one. The same holds for pasting.
    if (NControl* control = params.GetControl())
        ClipboardCopy(*control);
}

void NPresetManager::OnClipboardPaste(NOnNotifyParams& params)
{
    if (NControl* control = params.GetControl())
        ClipboardPaste(*control);
}

// Null without a backend, so callers have to test the button before they use it.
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

NCaptionButton* NPresetManager::CreateCaptionButtonRandom(NControl& owner, char asText, char attach)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->CreateCaptionButtonRandom(*this, owner, asText, attach) : nullptr;
}

void NPresetManager::OnSelectPreset(NOnNotifyParams& params)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->OnSelectPreset(*this, params);
}

void NPresetManager::OnSelectPresetSimple(NOnNotifyParams& params)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->OnSelectPresetSimple(*this, params);
}

// Sends the event back to the manager. The path is the manager's handler, this one,
// NPresetManager::Randomize and then the backend's Randomize; that chain ends because Randomize
// never calls a handler.
void NPresetStoreBackend::OnRandomizeHandler(NPresetManager& manager, NOnNotifyParams&)
{
    manager.Randomize();
}

// Gives the backend the first say on the event. Without one Randomize is called directly and takes
// its owner fallback.
void NPresetManager::OnRandomizeHandler(NOnNotifyParams& params)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->OnRandomizeHandler(*this, params);
    else
        Randomize();
}

void NPresetManager::OnPresetButtonDestroy(NOnNotifyParams&)
{
    // Reset as the button goes away, so later code can test for null instead of reaching a
    // destroyed button.
    PresetsButton = nullptr;
    CaptionButtons.Clear(1, 1);
}

void NPresetManager::OnCaptionOwnerDestroy(NOnNotifyParams& params)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    // Both are needed: the backend does the forgetting, and the control, passed by reference,
    // tells it whose buttons to forget.
    if (backend != nullptr && params.GetControl() != nullptr)
        backend->ForgetCaptionButtons(*this, *params.GetControl());
}

int NPresetManager::ShowRootMenu(NControl& control, char withEdit)
{
    NPresetStoreBackend* const backend = GetStoreBackend();
    return backend != nullptr ? backend->ShowRootMenu(*this, control, withEdit) : 0;
}

void NPresetManager::ShowPresetWindow(NControl& control, char modal)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->ShowPresetWindow(*this, control, modal);
}

// Asks the backend for the entries on behalf of the lister's manager, which has to be set before
// this runs because it is dereferenced without a test. Without a backend contents gets no entries.
void NPresetManager::Lister::GetContents(NControl& control, NStaticListC<NContent, 0>& contents, int maximum)
{
    if (NPresetStoreBackend* backend = GetStoreBackend())
        backend->GetTopLevelContents(*manager, control, contents, maximum);
}

// Only stores the pointer: the backend is not owned or deleted here and has to stay alive while it
// is registered. Passing null takes managers back to the fallbacks. A backend that is replaced
// gets no call about it.
void NPresetManager::RegisterStoreBackend(NPresetStoreBackend* backend) noexcept
{
    // Release pairs with the acquire in GetStoreBackend, so a thread that sees the pointer also
    // sees the backend fully constructed.
    Backend.store(backend, std::memory_order_release);
}

// Callers load the pointer once into a local and both test and use that copy. Loading it a second
// time for the call could give null if the registration changed in between.
NPresetStoreBackend* NPresetManager::GetStoreBackend() noexcept
{
    return Backend.load(std::memory_order_acquire);
}
