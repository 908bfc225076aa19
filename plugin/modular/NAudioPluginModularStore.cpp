/*
 * Saves and loads a grid of modules as a tree of XML items, with one field list per type serving
 * both directions through AttributeStore. Saving writes the output lines, then one "Plugin" entry
 * per occupied cell, and returns early. Loading replaces the whole grid: it clears the cells, then
 * either rebuilds them from the "Plugins" list or imports the settings of a single module, makes
 * module names unique and processes the grid. A cell is created by PutPlugin before its own Store
 * fills it. The base class's Store comes last on both paths.
 */
#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "plugin/modular/NAudioPluginModular.h"

namespace
{
// The position in this table is the number kept in TVOBy and the text is what a document holds, so
// reordering or rewording the entries changes how saved documents load.
char const* const kVelocityOffBy[] = {"Note-on velocity", "Constant", "Length"};

NStringAndHashT<24> Key(NStringT<60> const& name)
{
    return NStringAndHashT<24>(name);
}

// Numbered("Bank", 3) gives "Bank3"; callers count from 0.
NStringT<60> Numbered(char const* prefix, long long index)
{
    NStringT<60> name(prefix);
    name << NStringT<60>(NStringT<60>::Format("{0}").arg(index));
    return name;
}

// A new child item at the end, even when one of that name exists.
NXmlItem* AppendItem(NXmlItem& parent, NStringT<60> const& name)
{
    // Asking for the final name could give back an existing child, so the item is made under a
    // placeholder name. It must be renamed at once, or the next call would find this same item
    // again.
    NXmlItem* const item = parent.GetSubItem(NStringT<60>("\x01"));
    item->name = name;
    return item;
}

// Tells whether storing left nothing behind because every value was at its default.
bool IsEmptyItem(NXmlItem const& item)
{
    return item.attributes.count == 0 && item.children.count == 0;
}

// One attribute each way: written only when it differs from its default,
// read with the default when missing.
class AttributeStore
{
public:
    // Holds a reference to the item, so the item must outlive this object.
    AttributeStore(NXmlItem& item_, bool saving_) : item(item_), saving(saving_) {}

    void Flag(char const* name, bool& field, bool defaultValue) { Flag(NStringT<60>(name), field, defaultValue); }
    void Flag(NStringT<60> const& name, bool& field, bool defaultValue)
    {
        // GetAttribute takes no key: it gives the attribute that HasAttribute has just found. The
        // two calls must stay together, with no other lookup on the same item between them.
        auto const key = Key(name);
        if (saving)
        {
            if (field != defaultValue)
                item.SetAttribute(key, NVariant(int8_t(field ? 1 : 0)));
        }
        else
            field = item.HasAttribute(key) ? item.GetAttribute().GetInt8() != 0 : defaultValue;
    }
    void Int(NStringT<60> const& name, int32_t& field, int32_t defaultValue)
    {
        auto const key = Key(name);
        if (saving)
        {
            if (field != defaultValue)
                item.SetAttribute(key, NVariant(int32_t(field)));
        }
        else
            field = item.HasAttribute(key) ? item.GetAttribute().GetInt32() : defaultValue;
    }
    void Int(char const* name, int32_t& field, int32_t defaultValue) { Int(NStringT<60>(name), field, defaultValue); }
    void Mask(char const* name, uint64_t& field, uint64_t defaultValue)
    {
        // The signed cast keeps all 64 bits: a mask with its top bit set is written as a negative
        // number and comes back unchanged.
        auto const key = Key(NStringT<60>(name));
        if (saving)
        {
            if (field != defaultValue)
                item.SetAttribute(key, NVariant(int64_t(field)));
        }
        else
            field = item.HasAttribute(key) ? uint64_t(item.GetAttribute().GetInt64()) : defaultValue;
    }
    void Double(char const* name, double& field, double defaultValue)
    {
        auto const key = Key(NStringT<60>(name));
        if (saving)
        {
            // Differences below 1e-10 count as the default, so 1.00000000001 against 1.0 is not
            // written and reads back as 1.0. The negated test makes a NaN count as different, so
            // it is written.
            if (!(std::fabs(field - defaultValue) < 1e-10))
                item.SetAttribute(key, NVariant(field));
        }
        else
            field = item.HasAttribute(key) ? item.GetAttribute().GetDouble() : defaultValue;
    }
    // The default of a text is the empty string: an empty field writes nothing, and a missing
    // attribute empties the field.
    void Text(char const* name, NStringT<60>& field)
    {
        auto const key = Key(NStringT<60>(name));
        if (saving)
        {
            if (!field.IsEmpty())
                item.SetAttribute(key, NVariant(field));
        }
        else
            field = item.HasAttribute(key) ? item.GetAttribute().GetString() : NStringT<60>();
    }

    NXmlItem& item;
    bool saving;
};
} // namespace

// An enabled line writes nothing, which leaves its item empty and lets the grid's Store delete it.
void NAudioPluginModular::OutputSettings::Store(NXmlStore& store)
{
    AttributeStore a(*store.GetItem(), store.IsStoring());
    a.Flag("Enabled", Enabled, true);
}

// On load the cell must already sit in its grid with its module and descriptor set, since the
// steps below read all three.
void NAudioPluginModular::NModularSubPlugin::Store(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    bool const saving = store.IsStoring();
    AttributeStore a(item, saving);
    // At least one line is assumed, so the lists and clamps below have a usable size even when the
    // grid reports zero.
    int const lines = std::max(Grid->LineCount, 1);

    // Both names are written even when empty, because LoadGraph refuses an entry without "Name".
    // When one is missing on load, the field keeps the value it had.
    auto const nameKey = Key(NStringT<60>("Name"));
    if (saving)
        item.SetAttribute(nameKey, NVariant(StoredName));
    else if (item.HasAttribute(nameKey))
        StoredName = item.GetAttribute().GetString();
    KindName = StoredName;
    auto const fullKey = Key(NStringT<60>("FullName"));
    if (saving)
        item.SetAttribute(fullKey, NVariant(FullName));
    else if (item.HasAttribute(fullKey))
        FullName = item.GetAttribute().GetString();

    // The state sits behind a pointer in the parameter, so it passes through a local and is
    // written back only on load.
    bool enabled = EnabledParameter.GetState();
    a.Flag("Enabled", enabled, true);
    if (!saving)
        *EnabledParameter.state = enabled;
    a.Flag("Mute", Mute, false);
    a.Flag("DWB", DWB, false);
    a.Int("BankCount", BankCount, 1);
    a.Int("CurrentBank", CurrentBank, 0);
    a.Text("BankUpdateMP", BankUpdateMP);
    a.Int("BankUpdateLevel", BankUpdateLevel, 0);
    if (!saving)
    {
        // Bounded before UpdateBanks and the bank loop use it: a loaded 0 becomes 1 and 1000
        // becomes 64.
        BankCount = std::clamp(BankCount, 1, 64);
        // This flag overrides the level read above: non-zero gives the largest 32-bit value, zero
        // gives 0. It is read here but not written.
        auto const rootKey = Key(NStringT<60>("BankUpdateRoot"));
        if (item.HasAttribute(rootKey))
            BankUpdateLevel = item.GetAttribute().GetInt8() != 0 ? 2147483647 : 0;
    }
    UpdateBanks(true);

    // A loaded index is held within 0 and the parameter's maximum, so a negative one selects bank
    // 0.
    int32_t bank = BankParameter.GetInt();
    a.Int("Bank", bank, 0);
    if (!saving)
        *BankParameter.value.value = std::clamp(bank, 0, int(BankParameter.value.maximum));
    for (int i = 0; i < BankCount; ++i)
    {
        NStringT<60> const name = Numbered("Bank", i);
        if (saving)
        {
            NXmlItem* const child = AppendItem(item, name);
            *child = *Banks[size_t(i)];
            // Set again after the assignment, so the child carries its number whatever name the
            // bank's own item had.
            child->name = name;
        }
        else
        {
            // A bank missing from the document is cleared, so nothing of the earlier content
            // survives a load.
            NXmlItem const* const child = item.GetExistingSubItem(name);
            if (child != nullptr)
                *Banks[size_t(i)] = *child;
            else
                Banks[size_t(i)]->Clear();
            // In memory the banks share one plain name; the number exists only in the document.
            Banks[size_t(i)]->name = NStringT<60>("Bank");
        }
    }

    // A negative default marks a module whose input count may vary. Only then is the count stored;
    // otherwise the cell keeps the one it has.
    if (Descriptor->DefaultInputCount < 0)
    {
        a.Int("InputCount", InputCount, 2);
        // The per-input lists hold one entry per column.
        InputCount = std::clamp(InputCount, 0, lines);
    }
    a.Mask("MaskIn", MaskIn, 1);
    a.Mask("MaskInSteal", MaskInSteal, 0);
    // The three lists grow together and never shrink here, so testing one size is enough. New
    // entries start as -1 for the indexes and 0 for the steal flags.
    if (int(InputIndex.size()) < lines)
    {
        InputIndex.resize(size_t(lines), -1);
        InputSteal.resize(size_t(lines), 0);
        OutputIndex.resize(size_t(lines), -1);
    }
    // Clamped again because a module with a fixed count skipped the clamp above, and the loops
    // index the lists with it.
    int const inputs = std::clamp(InputCount, 0, lines);
    for (int i = 0; i < inputs; ++i)
    {
        a.Int(Numbered("InputIndex", i), InputIndex[size_t(i)], -1);
        bool steal = InputSteal[size_t(i)] != 0;
        a.Flag(Numbered("InputSteal", i), steal, false);
        InputSteal[size_t(i)] = steal ? 1 : 0;
    }
    if (Descriptor->DefaultOutputCount < 0)
    {
        a.Int("OutputCount", OutputCount, 2);
        // With 8 lines, a loaded count of 20 becomes 8 and -3 becomes 0.
        OutputCount = std::clamp(OutputCount, 0, lines);
    }
    // A missing OutputIndex reads as 0 although grown entries start as -1, so a -1 is written out
    // and survives a round trip.
    a.Mask("MaskOut", MaskOut, 1);
    for (int i = 0; i < inputs; ++i)
        a.Int(Numbered("OutputIndex", i), OutputIndex[size_t(i)], 0);
    a.Int("FeedbackChannel", FeedbackChannel, -1);
    a.Double("FeedbackGain", FeedbackGain, 1.0);
    a.Flag("EnableMIDIInput", EnableMIDIInput, false);
    a.Int("MIDIChannel", MIDIChannel, 0);
    a.Int("NoteMin", NoteMin, 0);
    a.Int("NoteMax", NoteMax, 127);
    // This value belongs to the module, not the cell, but travels with the cell's entry.
    a.Int("SynchronizePhaseIndex", Plugin->phaseSyncIndex, -1);
    a.Text("Notes", Notes);
    a.Flag("TNoteOn", TNoteOn, true);
    a.Flag("TNoteOff", TNoteOff, false);
    a.Flag("TSustainOn", TSustainOn, false);
    a.Flag("TSustainOff", TSustainOff, false);
    a.Flag("TCCOn", TCCOn, false);
    a.Flag("TCCOff", TCCOff, false);
    a.Int("TCC", TCC, 66);
    a.Double("TProbability", TProbability, 1.0);
    a.Double("TVOIncPerSec", TVOIncPerSec, -0.1);
    a.Flag("TVOOverride", TVOOverride, false);
    // Stored as text, not as a number: 2 is written as "Length", and loading finds that text at
    // position 2 again. Value 0 is left out of the document.
    auto const byKey = Key(NStringT<60>("TVOBy"));
    if (saving)
    {
        if (TVOBy > 0 && TVOBy < 3)
            item.SetAttribute(byKey, NVariant(kVelocityOffBy[TVOBy]));
    }
    else
    {
        // Set first, so a missing attribute or an unknown text falls back to this choice.
        TVOBy = NoteOnVelocity;
        if (item.HasAttribute(byKey))
        {
            NStringT<60> const text = item.GetAttribute().GetString();
            for (int i = 0; i < 3; ++i)
                if (SameName(text, NStringT<60>(kVelocityOffBy[i])))
                    TVOBy = i;
        }
    }
    // The base load runs before the "Bypass" check, so that attribute, where present, has the last
    // word on the module's bypass state.
    NSubPlugin::Store(store);
    if (!saving && Plugin != nullptr)
    {
        auto const bypassKey = Key(NStringT<60>("Bypass"));
        if (item.HasAttribute(bypassKey))
            *Plugin->bypass.state = item.GetAttribute().GetInt8() != 0;
    }
}

void NAudioPluginModular::Store(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    int const L = LineCount;
    StorePrepare(store);
    if (store.IsStoring())
    {
        for (int c = 0; c < L && c < int(LineOutputs.size()); ++c)
        {
            // The item is made first so that there is something to store into, then removed if all
            // settings were defaults.
            NXmlItem* const output = item.GetSubItem(Numbered("Output", c));
            NXmlStore sub(output, NXmlStore::kStoring);
            LineOutputs[size_t(c)].Store(sub);
            if (IsEmptyItem(*output))
                output->Delete();
        }
        NXmlItem* const plugins = item.GetSubItem(NStringT<60>("Plugins"));
        // The item may still hold entries from an earlier save. AppendItem never reuses an entry,
        // so without this they would be saved twice.
        plugins->Clear();
        if (RowCount >= 1 && L >= 1)
            for (int y = 0; y < RowCount; ++y)
                for (int x = 0; x < L; ++x)
                    if (NModularSubPlugin* const cell = GetCell(x, y))
                    {
                        // Entries are written row by row and empty cells are skipped, so the
                        // position has to be stored with each entry.
                        NXmlItem* const entry = AppendItem(*plugins, NStringT<60>("Plugin"));
                        entry->SetAttribute(Key(NStringT<60>("X")), NVariant(int32_t(x)));
                        entry->SetAttribute(Key(NStringT<60>("Y")), NVariant(int32_t(y)));
                        NXmlStore sub(entry, NXmlStore::kStoring);
                        cell->Store(sub);
                    }
        NAudioPlugin::Store(store);
        return;
    }

    // Each nested grid loads inside its parent's load; a document may not
    // nest deeper than a real graph ever does.
    int depth = 0;
    // Counts the owners above this grid. The throw comes before any cell is cleared, so a refused
    // document leaves the current modules in place.
    for (NAudioPlugin const* p = parent; p != nullptr; p = p->GetParent())
        ++depth;
    if (depth > kMaxNesting)
        throw NException(NStringT<60>("NAudioPluginModular::Store"),
                         NStringT<60>("Module graph nested too deeply."), 0);

    // The graph may lie one level down, in "band0". That child is used only when it has a
    // "Plugins" list; otherwise the item itself goes on to the import below.
    NXmlItem* document = &item;
    if (!item.HasSubItem(NStringT<60>("Plugins")))
    {
        NXmlItem* const band = item.GetExistingSubItem(NStringT<60>("band0"));
        if (band != nullptr && band->GetExistingSubItem(NStringT<60>("Plugins")) != nullptr)
            document = band;
    }
    // Listeners are told before the old cells go away, and again below once the new ones have
    // their final names.
    OnParameterSetChange.ExecuteImmediately(NOnNotifyParams(this, 0));
    ClearPluginsUnsafe();

    NStringT<60> errorText, errorContext;
    // A document with this name loaded by a plugin of another ID is imported as a single module,
    // even if it has a "Plugins" list.
    bool const foreign = SameName(document->name, NStringT<60>("NBrevarinsettings"))
                         && !SameName(pluginID, NStringT<60>("NBrevarin"));
    if (document->GetExistingSubItem(NStringT<60>("Plugins")) == nullptr || foreign)
    {
        NStringT<60> const text("Modular with incorrect settings.");
        // Alerts are recorded with the load errors, which the interface
        // shows once the load is over: no dialog ever holds up a load.
        AddLoadErrorMessage(text, NStringT<60>());
        // The import reads no output settings, so every line is switched on rather than left as
        // the previous document had it.
        for (auto& output : LineOutputs)
            output.Enabled = true;
        try
        {
            ImportSingleModule(*document);
        }
        catch (NException const& e)
        {
            // Removes whatever the failed import had already placed; the error is kept and
            // recorded after the grid has been processed.
            ClearPluginsUnsafe();
            errorText = e.message;
            errorContext = e.context;
        }
    }
    else if (!LoadGraph(*document, errorText, errorContext))
        ClearPluginsUnsafe();

    // Two modules may not share a name: later ones get the next free number.
    for (size_t i = 0; i < SubPlugins.size(); ++i)
        for (size_t j = i + 1; j < SubPlugins.size(); ++j)
            if (SameName(SubPlugins[i]->FullName, SubPlugins[j]->FullName))
            {
                // The earlier module keeps its name. With three modules of one name, the second
                // and third are renamed while the first is compared. The new name grows from the
                // descriptor's name, not from the loaded one.
                auto* const cell = static_cast<NModularSubPlugin*>(SubPlugins[j]);
                cell->FullName = GetUniqueSubPluginFullName(cell->Descriptor->FullName);
            }
    OnParameterSetChangeAfter.ExecuteImmediately(NOnNotifyParams(this, 0));
    ProcessGrid(true);
    if (!errorText.IsEmpty())
        AddLoadErrorMessage(errorText, errorContext);
    NAudioPlugin::Store(store);
}

// Needs a "Plugins" child, which the caller has checked. On false the error strings are filled and
// some cells may already exist; the caller clears them.
bool NAudioPluginModular::LoadGraph(NXmlItem& document, NStringT<60>& errorText, NStringT<60>& errorContext)
{
    int const L = LineCount;
    try
    {
        // Absent items read as defaults; the document itself stays untouched.
        NXmlItem empty;
        for (int c = 0; c < L && c < int(LineOutputs.size()); ++c)
        {
            NXmlItem* const output = document.GetExistingSubItem(Numbered("Output", c));
            NXmlStore sub(output != nullptr ? output : &empty, 0);
            LineOutputs[size_t(c)].Store(sub);
        }
        NXmlItem* const plugins = document.GetExistingSubItem(NStringT<60>("Plugins"));
        for (NXmlItem* entry = plugins->children.first; entry != nullptr; entry = entry->next)
        {
            if (!SameName(entry->name, NStringT<60>("Plugin")))
                continue;
            // A missing attribute throws and ends the whole load, whereas an unknown module or a
            // position outside the grid costs only its own entry. Each value is read at once,
            // since the next lookup replaces the attribute that GetAttribute gives.
            auto required = [&](char const* name) -> NVariant& {
                auto const key = Key(NStringT<60>(name));
                if (!entry->HasAttribute(key))
                    throw NException(NStringT<60>("NAudioPluginModular::Store"),
                                     NStringT<60>::Format("Could not find required attribute ({0}).")
                                         .arg(NStringT<60>(name)),
                                     0);
                return entry->GetAttribute();
            };
            int32_t const x = required("X").GetInt32();
            int32_t const y = required("Y").GetInt32();
            NStringT<60> const name = required("Name").GetString();
            if (x < 0 || x >= L || y < 0 || y >= RowCount)
            {
                // A document of a wider grid names columns this one lacks.
                NStringT<60> const text = NStringT<60>::Format("Module {0} lies outside the grid ({1}, {2}).")
                                              .arg(name)
                                              .arg((long long)x)
                                              .arg((long long)y);
                AddLoadErrorMessage(text, NStringT<60>());
                continue;
            }
            NPluginDescriptor const* const kind = GetPluginDescriptorByID(name);
            if (kind == nullptr)
            {
                NStringT<60> text("Module not found: ");
                text << name;
                AddLoadErrorMessage(text, NStringT<60>());
                continue;
            }
            NModularSubPlugin* cell = nullptr;
            try
            {
                // Comes before the cell's Store, which needs the module in place. Only a failure
                // to create it is caught here.
                cell = PutPlugin(NVector2DT<int>(x, y), *kind, false);
            }
            catch (NException const& e)
            {
                // A kind whose module cannot be made is treated as missing.
                NStringT<60> text("Module not found: ");
                text << name;
                AddLoadErrorMessage(text, e.message);
                continue;
            }
            NXmlStore sub(entry, 0);
            // An NException from here reaches the outer handler, so one entry that fails to load
            // gives up the entire graph.
            cell->Store(sub);
        }
    }
    catch (NException const& e)
    {
        errorText = e.message;
        errorContext = e.context;
        return false;
    }
    return true;
}

// Works out the module kind from the name of the topmost item. "NDelayMBsettings" loses its first
// letter, then "settings", then the closing "MB", leaving "Delay" to look up.
void NAudioPluginModular::ImportSingleModule(NXmlItem& document)
{
    NXmlItem const* top = &document;
    while (top->parent != nullptr)
        top = top->parent;
    NStringT<60> t = top->name;
    // The framework's class letter, upper case only.
    if (t.GetLength() > 0 && NStringT<60>::CompareStringsCS(t, 0, NStringT<60>("N"), 0, 1) == 0)
        t.Delete(0, 1);
    // A name equal to this plugin's own ID without its first character names no module to import,
    // so the grid stays empty.
    if (pluginID.GetLength() > 0 && SameName(t, pluginID.GetSubString(1, pluginID.GetLength() - 1)))
        return;
    t.ReplaceAllT(NStringT<60>("MultiBand"), NStringT<60>(""), 0);
    t.ReplaceAllT(NStringT<60>("settings"), NStringT<60>(""), 0);
    // Tested after "settings" is gone, since only then can "MB" be at the end. The length check
    // keeps a name that is just "MB" from becoming empty.
    if (t.GetLength() >= 3 && NStringT<60>::CompareStringsCS(t, t.GetLength() - 2, NStringT<60>("MB"), 0, 2) == 0)
        t.Delete(t.GetLength() - 2, 2);
    if (NStringT<60> const* mapped = FindName(SettingsItemNames, t))
        t = *mapped;
    // An unknown kind is no error here: the caller has already recorded its message, and the grid
    // stays empty.
    NPluginDescriptor const* const kind = GetPluginDescriptorByID(t);
    if (kind == nullptr)
        return;
    NModularSubPlugin* const cell = PutPlugin(NVector2DT<int>(0, 1), *kind, false);
    NXmlStore load(&document, 0);
    // Goes straight to the module, not through the cell's Store, because the document holds a
    // module's settings and no cell attributes.
    cell->Plugin->StorePluginSettings(load);
    // The second input of a two-input module is set to the last line, index 7 in a grid of 8.
    if (kind->DefaultInputCount == 2 && cell->InputIndex.size() > 1)
        cell->InputIndex[1] = LineCount - 1;
}
