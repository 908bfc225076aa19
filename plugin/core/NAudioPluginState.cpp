/*
 * Turns the plug-in's state into a tree of XML items and back. Store runs one sequence for both
 * directions, and the store's loading flag decides at each step whether a value is read from the
 * item or written to it. SaveSettings and LoadSettings build or parse the tree, pass it to
 * PerformStoreAndUpdate and name the root item after the plug-in, so a document with another name
 * is refused. Failures end up in lastSettingsError, and a successful load has an undo step
 * recorded on both sides of it.
 */
#include <new>
#include <string>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginArp.h"
#include "plugin/core/NParamLock.h"
#include "plugin/core/NPluginShared.h"
#include "system/module/NMessageBox.h"

namespace
{
NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

// Raises a counter for a scope, also when an exception passes.
struct NCounterScope
{
    explicit NCounterScope(std::atomic<int32_t>& c) noexcept : counter(c) { counter.fetch_add(1); }
    ~NCounterScope() { counter.fetch_sub(1); }
    std::atomic<int32_t>& counter;
};

// Writing leaves out a value equal to its default, so reading has to treat a missing attribute as
// that default. The same defaultValue must therefore serve both directions.
template <class T>
void StoreInt(NXmlItem& item, bool loading, char const* key, T& value, T defaultValue, T low, T high)
{
    NStringAndHashT<24> const k = Key(key);
    if (loading)
    {
        // Set first, so a document without the attribute resets the value instead of keeping the
        // one from the state before.
        value = defaultValue;
        if (item.HasAttribute(k))
        {
            // GetAttribute takes no key: it returns what the HasAttribute call just before it
            // found, so no other lookup may come between the two. The number is then clamped; with
            // limits 0 and 1, a stored 5 becomes 1 and a stored -3 becomes 0.
            int32_t const v = item.GetAttribute().GetInt32();
            value = v < low ? low : (v > high ? high : T(v));
        }
    }
    else if (value != defaultValue)
        item.SetAttribute(k, NVariant(int32_t(value)));
}
} // namespace

void NAudioPlugin::Store(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    bool const loading = store.IsLoading();
    if (loading)
        StorePrepare(store);
    // A basic plug-in skips the version here and the multi-parameters, LFOs and controllers below,
    // in both directions, so the two conditions must stay alike.
    if (!IsBasic())
    {
        // A document without a version counts as 0. Saving writes the higher of the loaded version
        // and kStateVersion, so a state that came in with a newer number is not marked as older
        // when it is saved again.
        if (loading)
            loadedVersion = item->HasAttribute(Key("Version")) ? item->GetAttribute().GetInt32() : 0;
        else
            item->SetAttribute(Key("Version"), NVariant(int32_t(loadedVersion > kStateVersion ? loadedVersion
                                                                                             : kStateVersion)));
    }
    NPlugin::Store(store);
    bypass.StoreValue(store, "Bypass", 0);
    StoreAdvancedSettings(store);
    StoreGlobal(store);
    if (!IsBasic())
    {
        StoreMultiParameters(store, 0);
        StoreLFOs(store);
        StoreMIDIControllers(store);
    }
    if (arp != nullptr)
    {
        // With no such item in the document, arp still runs its own load, on an empty item, rather
        // than being passed over with the settings of the previous state.
        if (loading && !item->HasSubItem("Arp"))
        {
            NXmlItem empty;
            NXmlStore sub(&empty, store.flags);
            arp->Store(sub);
        }
        else
        {
            NXmlStore sub(item->GetSubItem(NStringT<60>("Arp")), store.flags);
            arp->Store(sub);
        }
    }
    if (paramLock != nullptr)
    {
        NXmlItem empty;
        NXmlItem* lockItem = &empty;
        // When loading finds no item, lockItem stays on the local empty one: Enabled then falls
        // back to false, and the pointer comparison below leaves the list alone.
        if (!loading || item->HasSubItem("ParamLock"))
            lockItem = item->GetSubItem(NStringT<60>("ParamLock"));
        StoreInt(*lockItem, loading, "Enabled", paramLock->enabled, false, false, true);
        // The locked parameters themselves; while the lock holds its values
        // across this very load, it keeps its own list too.
        bool const holding = paramLock->nesting > 0 && paramLock->enabledAtEntry;
        if (!loading || (lockItem != &empty && !holding))
        {
            NXmlStore sub(lockItem, store.flags);
            paramLock->StoreParameterList(sub);
            if (loading)
            {
                paramLock->PrepareParameters();
                paramLock->UpdateParameterAssociation();
            }
        }
    }
    StoreGUISettings(store);
    // Has to come after StoreMultiParameters, as it walks the items which that call has loaded.
    if (loading)
        RebuildDependencies();
}

void NAudioPlugin::StorePrepare(NXmlStore& store)
{
    // The clearing below is meant for loading alone; during a save it would wipe the live items
    // before they are written.
    if (!store.IsLoading())
        return;
    // A document without controllers leaves none behind.
    if (midiControllers != nullptr)
        midiControllers->Clear();
    for (int i = 0; i < multiParameters.GetCount(); ++i)
    {
        NLockerT<0> locked(multiParameters[i]->synchronizer, true, 1);
        multiParameters[i]->items.Clear();
    }
}

void NAudioPlugin::RebuildDependencies()
{
    // Two passes on purpose: ManageDependency may register an item with a multi-parameter other
    // than its own, and clearing inside the second loop could drop an entry made a moment earlier.
    for (int i = 0; i < multiParameters.GetCount(); ++i)
        multiParameters[i]->ClearDependents();
    for (int i = 0; i < multiParameters.GetCount(); ++i)
    {
        NMultiParameter& mp = *multiParameters[i];
        for (int k = 0; k < mp.items.GetCount(); ++k)
            if (mp.items[k]->ParameterExpressionEnabled)
                mp.items[k]->ManageDependency(i, true);
    }
}

void NAudioPlugin::StoreAdvancedSettings(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const sinc = Key("Sinc");
    // Only the switched-on state is written, so a missing attribute means off. On reading, any
    // number other than 0 means on.
    if (store.IsLoading())
        sincInterpolation = item->HasAttribute(sinc) && item->GetAttribute().GetInt32() != 0;
    else if (sincInterpolation)
        item->SetAttribute(sinc, NVariant(int8_t(1)));
}

void NAudioPlugin::StoreGlobal(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    NStringAndHashT<24> const key = Key("ChannelMode");
    if (store.IsLoading())
        channelMode = item->HasAttribute(key) ? NChannelMode::ParseString(item->GetAttribute().GetString())
                                              : NChannelMode::Fallback;
    else if (channelMode != NChannelMode::Fallback)
    {
        // The mode is stored by its name, not its number. An index outside the keyword table is
        // replaced by 0, so Names is not read out of bounds.
        int const index = channelMode >= 0 && channelMode < NChannelMode::KeywordCount ? int(channelMode) : 0;
        item->SetAttribute(key, NVariant(NStringT<60>(NChannelMode::Names[index])));
    }
}

void NAudioPlugin::StoreMIDIControllers(NXmlStore& store)
{
    NXmlItem* item = store.GetItem();
    bool const loading = store.IsLoading();
    // Without controllers nothing is written; a loaded document that holds
    // some brings them along, whatever the product asked for.
    if (midiControllers == nullptr && (!loading || !NMIDIControllers::IsInState(*item)))
        return;
    EnsureMIDIControllers().Store(*item, loading, *this);
}

// Gives the root item's name, which SaveSettings writes and LoadSettings compares, so a change
// here makes settings saved earlier unreadable. Digits, spaces and punctuation drop out: "My Plug
// 2" becomes "MyPlugsettings".
NStringT<60> NAudioPlugin::GetSettingsItemName() const
{
    NStringT<60> name = GetPluginNameVisual();
    if (name.IsEmpty())
        name = createParams.name;
    NBuffer const utf8 = name.GetUTF8(0);
    std::string letters;
    for (int64_t i = 0; i < utf8.size; ++i)
    {
        unsigned char const c = utf8.data[i];
        // Bytes of a multi-byte character stay: letters beyond ASCII count.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80)
            letters += char(c);
    }
    letters += "settings";
    return NStringT<60>(letters.data());
}

bool NAudioPlugin::SaveSettings(NStream& out)
{
    NCounterScope progress(automationInProgress);
    NStringT<60> reason;
    try
    {
        NXmlItem root;
        root.name = GetSettingsItemName();
        NXmlStore store(&root, NXmlStore::kStoring);
        PerformStoreAndUpdate(store, 0, 0);
        // The whole document first, so a failure writes nothing.
        NMemoryStream bytes;
        root.SaveNBX(bytes, 1);
        out.Write(bytes.GetData(), bytes.GetSize());
        lastSettingsError = NStringT<60>();
        return true;
    }
    catch (NException const& e)
    {
        reason = e.message;
    }
    catch (std::bad_alloc const&)
    {
        reason = "Out of memory.";
    }
    lastSettingsError = NStringT<60>::Format("Error saving plugin settings for {0}.\n\n{1}")
                            .arg(GetSettingsItemName())
                            .arg(reason);
    return false;
}

bool NAudioPlugin::LoadSettings(NBuffer& data)
{
    NCounterScope progress(automationInProgress);
    NStringT<60> reason;
    bool ok = false;
    try
    {
        NXmlItem root;
        {
            NMemoryStream in;
            in.Attach(data.data, data.size);
            root.Load(in);
        }
        NStringT<60> const expected = GetSettingsItemName();
        // The comparison covers just the expected length, so without the length test a longer name
        // that starts the same way would pass. The throw comes before the first undo step, so a
        // refused document changes neither the state nor the history.
        if (root.name.GetLength() != expected.GetLength()
            || NStringT<60>::CompareStringsCS(root.name, 0, expected, 0, expected.GetLength()) != 0)
            throw NException(NStringT<60>("NAudioPlugin::LoadSettings"),
                             NStringT<60>::Format("The data holds no settings of this plugin ({0}).").arg(root.name),
                             256);
        // Records the state about to be replaced, so that the load can be undone.
        UndoStoreSettings(0);
        {
            // While this counter is up, UndoStoreSettings returns at once and edits caused by the
            // load make no steps. The scope must close before the second UndoStoreSettings below,
            // or that call would be ignored too.
            NCounterScope loading(loadInProgress);
            NXmlStore store(&root, 0);
            PerformStoreAndUpdate(store, 1, 0);
        }
        UndoStoreSettings(0);
        ok = true;
    }
    catch (NException const& e)
    {
        reason = e.message;
    }
    catch (std::bad_alloc const&)
    {
        reason = "Out of memory.";
    }
    if (ok)
    {
        lastSettingsError = NStringT<60>();
        return true;
    }
    lastSettingsError = NStringT<60>::Format("Error loading plugin settings for {0}.\n\n{1}")
                            .arg(GetSettingsItemName())
                            .arg(reason);
    AddLoadErrorMessage(lastSettingsError, NStringT<60>());
    return false;
}

void NAudioPlugin::ShowLoadErrors()
{
    // During a load the text stays where it is, for a later call to show.
    if (loadInProgress.load() != 0)
        return;
    NStringT<60> const text = shared->loadErrorText;
    if (text.IsEmpty())
        return;
    // Cleared before the box opens, so a call that arrives while it is open finds no text and does
    // not show it twice.
    shared->loadErrorText = NStringT<60>();
    shared->loadErrorCaption = NStringT<60>();
    NShowMessageBox(text);
}
