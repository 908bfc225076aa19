/*
 * Reads and writes a macro control's settings through one routine for both directions, so that a
 * key and its default stand in one place. StoreSettings wraps the item in an NSettingsStore, whose
 * methods fill a field from the item or write the field to it, by the loading flag. The order of
 * the calls matters: Mode, ValueMode, Group and DefaultValue are handled before the keys that
 * depend on them. SaveValue and LoadValue work apart from this and carry just the control's ratio,
 * stored under its number.
 */
#include <cmath>

#include "base/keywords/NKeywordResolver.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/access/NMultiParameter.h"

// The settings of a macro control in its own item, written or read key by
// key along one path; missing keys take the defaults of the document format
// (which differ from a fresh control's for "Speed", "GUISameRow" and
// "ParameterRangesEnabled").

char const* const NMultiParameterValueMode::Names[KeywordCount] = {
    "Percents",
    "Percents (-100% to 100%)",
    "By first parameter",
    "By bank name",
    "By bank names with percents",
    "By bank name interpolated",
    "By bank name interpolated log",
    "By bank number",
    "By bank number and name",
    "Expression",
};

// The position in the table is the enum value: "Check-boxes" at 9 and "Selector (big)" at 15 are
// the ends of the range IsListEditor tests, and "Order" sits at 31. An entry inserted in the
// middle would shift all of these.
char const* const NMultiParameterEditorMode::Names[KeywordCount] = {
    "Normal",
    "Big",
    "Button",
    "Button (label next to it)",
    "Button (label aligned)",
    "Slider",
    "Slider (label next to it)",
    "Slider (label aligned)",
    "Check-box",
    "Check-boxes",
    "Check-boxes horiz",
    "Check-boxes horiz below",
    "Switcher",
    "Switcher (no arrows)",
    "Selector",
    "Selector (big)",
    "Title button",
    "Title enable button",
    "XY-pad 1",
    "XY-pad 2",
    "XY-pad 3",
    "XY-pad 4",
    "Spacer",
    "Delimiter",
    "Meter up horizontal",
    "Meter down horizontal",
    "Meter up",
    "Meter down",
    "Bars start",
    "Bars start horizontal",
    "Bars end",
    "Order",
    "Order big",
};

// "None" is the last entry, not the first, so a missing or unknown panel type loads as "Panel 1".
char const* const NMultiParameterPanelType::Names[KeywordCount] = {
    "Panel 1",   "Panel 2",          "Panel 3",   "Panel no title", "Control 1", "Control 2",
    "Control 3", "Control no title", "Display 1", "Display 2",      "Display 3", "Display no title",
    "Edit 1",    "Edit 2",           "Edit 3",    "Edit no title",  "Color",     "Rectangle",
    "None",
};

namespace
{
// A result below 1 becomes 0, so a name that is not in the table cannot be told apart from the
// first one. A document with an unknown mode therefore loads with the table's first mode.
template <int N>
int Resolve(NKeywordResolver<N, 2, int>& resolver, NStringT<60> const& text)
{
    if (text.IsEmpty())
        return 0;
    int const k = resolver.Get(text);
    return k < 1 ? 0 : k;
}

NStringAndHashT<24> Key(char const* text)
{
    return NStringAndHashT<24>(NStringT<60>(text));
}

NStringT<60> Trimmed(NStringT<60> text)
{
    text.CutOffFromBeginningT(NStringT<60>::CutOffClassificators::Whitespace());
    text.CutOffFromEndT(NStringT<60>::CutOffClassificators::Whitespace());
    return text;
}

// Numbered("BankName", 3) gives "BankName3". The number is not padded.
NStringT<60> Numbered(char const* prefix, int i)
{
    NStringT<60> name(prefix);
    NStringT<60> number;
    number.InitializeInt(i, 10, 0, NChar(uint16_t(' ')));
    name << number;
    return name;
}

// One store pass over an item: each call writes or reads one key.
struct NSettingsStore
{
    // The methods call HasAttribute(k) and then GetAttribute() without a key, so the item
    // remembers what it last found. No other lookup on the item may come between the two calls.
    NXmlItem& item;
    bool loading;

    // Empty texts are not written, and a missing key empties the field on loading, so an empty
    // text survives a save and load.
    template <int N>
    void Text(char const* key, NStringT<N>& field)
    {
        NStringAndHashT<24> const k = Key(key);
        if (loading)
            field = item.HasAttribute(k) ? item.GetAttribute().GetString() : NStringT<60>();
        else if (!field.IsEmpty())
            item.SetAttribute(k, NVariant(field));
    }
    // The same as Text, for keys put together at run time such as the numbered bank names.
    template <int N>
    void TextKey(NStringT<60> const& key, NStringT<N>& field)
    {
        NStringAndHashT<24> const k(key);
        if (loading)
            field = item.HasAttribute(k) ? item.GetAttribute().GetString() : NStringT<60>();
        else if (!field.IsEmpty())
            item.SetAttribute(k, NVariant(field));
    }
    // A switch equal to its default is left out unless always is set. That is meant for a default
    // that can differ between plugins, where a missing key would mean different things.
    void Switch(char const* key, bool& field, bool defaultOn, bool always = false)
    {
        NStringAndHashT<24> const k = Key(key);
        if (loading)
            field = item.HasAttribute(k) ? item.GetAttribute().GetInt8() != 0 : defaultOn;
        else if (always || field != defaultOn)
            item.SetAttribute(k, NVariant(int8_t(field ? 1 : 0)));
    }
    // On saving, a field within 1e-10 of the default is left out.
    void Double(char const* key, double& field, double defaultValue)
    {
        NStringAndHashT<24> const k = Key(key);
        if (loading)
        {
            field = defaultValue;
            if (item.HasAttribute(k))
            {
                double const d = item.GetAttribute().GetDouble();
                // A NaN or infinity in the document is replaced by the default, so it cannot reach
                // the control's calculations.
                field = std::isfinite(d) ? d : defaultValue;
            }
        }
        else if (!(std::fabs(field - defaultValue) < 1e-10))
            item.SetAttribute(k, NVariant(field));
    }
    // Uses an exact comparison with the default, as no rounding can creep into a whole number.
    void Integer(char const* key, int32_t& field, int32_t defaultValue)
    {
        NStringAndHashT<24> const k = Key(key);
        if (loading)
            field = item.HasAttribute(k) ? item.GetAttribute().GetInt32() : defaultValue;
        else if (field != defaultValue)
            item.SetAttribute(k, NVariant(field));
    }
    // Enumerations are stored by name, so the tables may grow without changing old documents. A
    // missing key gives defaultValue, whereas an unknown name gives 0. A field outside the table
    // is saved under the first name instead of reading past the array, and writeZero set to false
    // leaves out a field that is 0.
    template <int N>
    void Enumeration(char const* key, int32_t& field, char const* const (&names)[N],
                     NKeywordResolver<N, 2, int>& resolver, int32_t defaultValue, bool writeZero = true)
    {
        NStringAndHashT<24> const k = Key(key);
        if (loading)
            field = item.HasAttribute(k) ? Resolve(resolver, item.GetAttribute().GetString()) : defaultValue;
        else if (writeZero || field != 0)
            item.SetAttribute(k, NVariant(NStringT<60>(names[field >= 0 && field < N ? field : 0])));
    }
    // Grey with zero alpha stands for no colour. It is what a missing key gives, and it is the one
    // colour that is not written.
    void Colour(char const* key, NColor& field)
    {
        NStringAndHashT<24> const k = Key(key);
        NColor const none(128, 128, 128, 0);
        if (loading)
        {
            field = none;
            if (item.HasAttribute(k))
            {
                NStringT<60> const text = item.GetAttribute().GetString();
                field = NColor::ParseString(text);
                // Six digits carry no alpha: the colour is opaque.
                if (text.GetLength() != 8)
                    field.a = 255;
            }
        }
        else if (!(field == none))
            item.SetAttribute(k, NVariant(field.GetString()));
    }
};

// Each of these four functions holds its table in a local static, built on the first call and then
// shared by all controls. The language makes that first construction safe when several threads
// arrive at once.
NKeywordResolver<NMultiParameterMode::KeywordCount, 2, int>& ModeResolver()
{
    static NKeywordResolver<NMultiParameterMode::KeywordCount, 2, int> resolver(NMultiParameterMode::Names);
    return resolver;
}
NKeywordResolver<NMultiParameterValueMode::KeywordCount, 2, int>& ValueModeResolver()
{
    static NKeywordResolver<NMultiParameterValueMode::KeywordCount, 2, int> resolver(NMultiParameterValueMode::Names);
    return resolver;
}
NKeywordResolver<NMultiParameterEditorMode::KeywordCount, 2, int>& EditorModeResolver()
{
    static NKeywordResolver<NMultiParameterEditorMode::KeywordCount, 2, int> resolver(NMultiParameterEditorMode::Names);
    return resolver;
}
NKeywordResolver<NMultiParameterPanelType::KeywordCount, 2, int>& PanelTypeResolver()
{
    static NKeywordResolver<NMultiParameterPanelType::KeywordCount, 2, int> resolver(NMultiParameterPanelType::Names);
    return resolver;
}

// Round half to even.
inline double RoundEven(double x) noexcept
{
    return std::nearbyint(x);
}
} // namespace

int NMultiParameterValueMode::ParseString(NStringT<60> const& text)
{
    return Resolve(ValueModeResolver(), text);
}

int NMultiParameterEditorMode::ParseString(NStringT<60> const& text)
{
    return Resolve(EditorModeResolver(), text);
}

int NMultiParameterPanelType::ParseString(NStringT<60> const& text)
{
    return Resolve(PanelTypeResolver(), text);
}

// Runs in both directions and changes the control in both: a save also trims texts, clears fields
// the mode does not use and limits the step and bank counts.
void NMultiParameter::StoreSettings(NXmlStore& store)
{
    NXmlItem& item = *store.GetItem();
    bool const loading = store.IsLoading();
    NSettingsStore s{item, loading};
    // Without a plugin the default is off. It serves GUISameRow and, for older documents, the
    // choice between the normal and the big editor.
    bool const sameRowDefault = plugin != nullptr && plugin->IsMultiParameterSameRowDefault();

    s.Text("Name", Name);
    // A name of nothing but whitespace becomes empty, which other code tests for, such as
    // GetParameterIDForHost.
    Name = Trimmed(Name);
    Enabled.StoreValue(store, NStringT<60>("GUIEnabled"), 1);
    s.Text("Group", Group);
    Group = Trimmed(Group);
    s.Text("Info", Info);
    Info = Trimmed(Info);

    s.Enumeration("Mode", Mode, NMultiParameterMode::Names, ModeResolver(), NMultiParameterMode::kNormal);
    // The two randomizer switches exist only for triggers. In other modes they are reset, so a
    // leftover from an earlier mode cannot change how ProcessSwitchClick behaves.
    if (Mode == NMultiParameterMode::kTrigger)
    {
        s.Switch("Randomizer", Randomizer, false);
        s.Switch("ActLikeRandomizer", ActLikeRandomizer, false);
    }
    else
    {
        Randomizer = false;
        ActLikeRandomizer = false;
    }
    // The same holds for the bank settings: outside bank mode they return to the defaults used
    // when their keys are missing.
    if (Mode == NMultiParameterMode::kBanks)
    {
        s.Switch("XYPad4Banks", XYPad4Banks, false);
        s.Double("BankValuePower", BankValuePower, 1.0);
        s.Double("XYRatioPower", XYRatioPower, 3.0);
    }
    else
    {
        XYPad4Banks = false;
        XYRatioPower = 3.0;
        BankValuePower = 1.0;
    }

    s.Enumeration("ValueMode", ValueMode, NMultiParameterValueMode::Names, ValueModeResolver(), 0);
    s.Switch("MinIsOff", MinIsOff, false);
    s.Switch("MaxIsOff", MaxIsOff, false);
    s.Switch("OriginIsOff", OriginIsOff, false);
    // The expressions are kept only while the value mode uses them; a save in another value mode
    // empties them in the control as well.
    if (ValueMode == NMultiParameterValueMode::kExpression)
    {
        s.Text("VMExpression", VMExpression);
        s.Text("VMExpressionToValue", VMExpressionToValue);
    }
    else
    {
        VMExpression = NStringT<60>();
        VMExpressionToValue = NStringT<60>();
    }

    SwitchTime.StoreValue(store, NStringT<60>("SwitchTime"), 0.0);
    StepCount.StoreValue(store, NStringT<60>("StepCount"), 1);
    Speed.StoreValue(store, NStringT<60>("Speed"), 0.2);
    // Must come before Value, because the default read here is what a document without a value
    // falls back on.
    s.Double("DefaultValue", value.value.defaultValue, 0.5);
    s.Double("Origin", value.value.origin, 0.0);
    value.StoreValue(store, NStringT<60>("Value"), value.value.defaultValue);

    // Saving writes only the newer key. Loading tries that key first, then the older named key,
    // and last the two switches from before editor modes had names.
    if (!loading)
    {
        int32_t mode = GUIEditorMode;
        s.Enumeration("GUIEditorMode2", mode, NMultiParameterEditorMode::Names, EditorModeResolver(), 0);
    }
    else if (item.HasAttribute(Key("GUIEditorMode2")))
    {
        GUIEditorMode = NMultiParameterEditorMode::ParseString(item.GetAttribute().GetString());
    }
    else if (item.HasAttribute(Key("GUIEditorMode")))
    {
        // Older documents: any "XY..." text that begins "XY-pad big" is the big pad.
        NStringT<60> const text = item.GetAttribute().GetString();
        if (text.IsEmpty())
            GUIEditorMode = 0;
        else if (text.GetLength() >= 2 && text[0] == 'X' && text[1] == 'Y')
        {
            NStringT<60> const big("XY-pad big");
            int const n = text.GetLength() < 10 ? text.GetLength() : 10;
            bool const isBig = n <= big.GetLength() && NStringT<60>::CompareStrings(text, 0, big, 0, n) == 0;
            GUIEditorMode = isBig ? NMultiParameterEditorMode::kXYPad3 : NMultiParameterEditorMode::kXYPad1;
        }
        else
            GUIEditorMode = NMultiParameterEditorMode::ParseString(text);
    }
    else
    {
        // The size switch defaults to the opposite of the same-row default, so a document with
        // none of these keys gets the big editor unless the plugin places controls in the same
        // row. Check-boxes win over the size.
        bool size = false;
        bool checkBoxes = false;
        s.Switch("GUISize", size, !sameRowDefault);
        s.Switch("GUICheckBoxes", checkBoxes, false);
        GUIEditorMode = checkBoxes ? NMultiParameterEditorMode::kCheckBoxes
                                   : (size ? NMultiParameterEditorMode::kBig : NMultiParameterEditorMode::kNormal);
    }

    // Always written, because the default depends on the plugin and a missing key could be read
    // differently elsewhere.
    s.Switch("GUISameRow", GUISameRow, sameRowDefault, true);
    s.Switch("GUISeparateCollapse", GUISeparateCollapse, false);
    Visible.StoreValue(store, NStringT<60>("GUIVisible"), 1);
    s.Switch("GUICollapsed", GUICollapsed, false);
    s.Switch("GUIResizable", GUIResizable, true);
    s.Switch("GUIResizableY", GUIResizableY, false);
    s.Switch("GUIShowName", GUIShowName, true);
    s.Switch("GUIAllowSteppedContinous", GUIAllowSteppedContinous, false);
    s.Switch("GUIFineControl", GUIFineControl, false);
    s.Switch("GUIAdvanced", GUIAdvanced, false);

    UpdateIncrements();
    // A document's step count outside 1..1000 is limited like any other edit.
    StepCount.EnsureRange();
    // Taken after the limit above, so that a count of 5000 in a document does not reach the
    // effective count. The copy in value.value has to be kept equal to it.
    EffectiveStepCount = GetStepCount();
    value.value.EffectiveStepCount = EffectiveStepCount;

    s.Switch("GUIRandomizable", GUIRandomizable, true);
    s.Switch("GUIFuncDisabled", GUIFuncDisabled, false);
    s.Switch("MachineLearningEnable", MachineLearningEnable, true);
    s.Switch("Storable", Storable, true);
    s.Switch("StorableInPresets", StorableInPresets, true);
    s.Switch("ControlsMPs", ControlsMPs, false);
    s.Switch("GenerateDoc", GenerateDoc, true);

    // Doing this before the two Colour calls makes such a colour equal to their empty one, so its
    // key is left out.
    if (!loading)
    {
        // A colour without alpha is no colour, whatever its channels.
        if (GUIColor.a == 0)
            GUIColor = NColor(128, 128, 128, 0);
        if (GUIGroupColor.a == 0)
            GUIGroupColor = NColor(128, 128, 128, 0);
    }
    s.Colour("GUIColor", GUIColor);
    s.Colour("GUIGroupColor", GUIGroupColor);

    // The selected tab is stored only when a hash stands after at least one character of the
    // group: "Amp#Main" qualifies, "#Main" and "Amp" do not. Group has already been loaded and
    // trimmed at this point.
    int const hash = NStringT<60>(Group).SearchCST(NStringT<60>("#"), 0);
    if (hash > 0)
        s.Integer("GUISelectedTab", GUISelectedTab, 0);

    // Here a zero is left out, so the key appears only for a panel type other than the first.
    s.Enumeration("GUIPanelType", GUIPanelType, NMultiParameterPanelType::Names, PanelTypeResolver(), 0, false);

    if (Mode == NMultiParameterMode::kBanks || Mode == NMultiParameterMode::kMeter)
    {
        // Read into a local variable so that the document's number passes through SetBankCount
        // before anything uses it. The loop below then runs to the limited BankCount, not to the
        // number in the document.
        int32_t count = BankCount;
        s.Integer("BankCount", count, 4);
        // Untrusted documents: the items hold 128 banks, and no bank divides by zero.
        SetBankCount(count);
        UpdateBankNames();
        s.Switch("CyclicMode", CyclicMode, false);
        for (int i = 0; i < BankCount; ++i)
        {
            // The keys count from 0, unlike the bank numbers shown in the switcher: the first bank
            // is "BankName0".
            s.TextKey(Numbered("BankName", i), BankNames[i]);
            s.TextKey(Numbered("BankNameCheck", i), BankNameChecks[i]);
        }
    }
    else if (loading)
    {
        // Happens only on loading; saving in a mode without banks leaves the bank data in the
        // control alone.
        SetUndefinedBanks();
    }

    s.Switch("ParameterRangesEnabled", ParameterRangesEnabled, true);
    // The switch is on when its key is missing, so a document with neither the key nor a
    // "Parameter" item still ends up with the ranges off.
    if (loading && ParameterRangesEnabled && !item.HasSubItem(NStringT<60>("Parameter")))
        ParameterRangesEnabled = false;
    // A loaded mode or value is looked at by the next part.
    if (loading)
        MarkMoving();
}

// Writes one attribute, named by the control's number from 1 on: Index 4 is saved as "5". The
// preset flag selects which of the two storable switches decides, and a control that is not
// storable leaves the item untouched.
void NMultiParameter::SaveValue(NXmlItem& item, char preset)
{
    if (!(preset != 0 ? StorableInPresets : Storable))
        return;
    NStringT<60> name;
    name.InitializeInt(Index + 1, 10, 0, NChar(uint16_t(' ')));
    NStringT<60> text;
    // The rounded ratio is what gets saved: with 5 values a raw 0.6 is written as 0.5.
    text.InitializeFloat(GetQuantisedRatio(), 10);
    item.SetAttribute(NStringAndHashT<24>(name), NVariant(text));
}

// A locked or non-storable control returns early and leaves its value, the ratios entry and
// Process untouched. The other controls always get a value, from the item or from their default.
void NMultiParameter::LoadValue(NXmlItem& item, NStaticList<double, 0>* ratios, char preset)
{
    // A locked group keeps its values through preset loads.
    if (char const* flag = GetLockFlagPointer(); flag != nullptr && *flag == 1)
        return;
    if (!(preset != 0 ? StorableInPresets : Storable))
        return;
    NStringT<60> name;
    name.InitializeInt(Index + 1, 10, 0, NChar(uint16_t(' ')));
    NStringAndHashT<24> const key(name);
    // NaN stands for no value, so a missing attribute and one that reads as NaN both take the
    // default below.
    double r = std::nan("");
    if (item.HasAttribute(key))
        r = item.GetAttribute().GetDouble();
    if (!std::isnan(r))
    {
        // A preset's ratio is untrusted: limited before it reaches the banks.
        r = r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r);
        // This setter marks the control as moving each time, while SetParameterEdited does nothing
        // for an unchanged ratio. Loading the same ratio again therefore still marks the control.
        value.SetParameterProcessing(r);
        value.SetParameterEdited(r);
    }
    else
    {
        // A control the item does not mention goes back to its default instead of keeping the
        // value it had before the load.
        SetValueBoth(value.value.defaultValue);
    }
    // Reports the ratio after rounding, which can differ from the number in the item. The list may
    // be shorter than the number of controls, so the index is checked.
    if (ratios != nullptr && Index >= 0 && Index < ratios->GetCount())
        (*ratios)[Index] = GetQuantisedRatio();
    // A randomizing trigger is left out, so that loading a preset does not set it off.
    if (!(Mode == NMultiParameterMode::kTrigger && Randomizer))
        Process(false, true);
}

double NMultiParameter::GetQuantisedRatio()
{
    return value.GetParameterEdited();
}

// Rounds the ratio to the nearest of n evenly spaced values, with ties going to the even step.
// With n = 5, 0.6 gives 2.4, step 2 and 0.5; 0.125 gives exactly 0.5, step 0 and 0; 0.375 gives
// 1.5, step 2 and 0.5. The stored raw ratio is not changed.
double NMultiParameter::NParameterMultiParameter::GetParameterEdited()
{
    double r = NParameterDoubleT<NValueMultiParameter, double>::GetParameterEdited();
    int const n = owner.GetValueCount();
    // Counts of 0 and 2 return the raw ratio, so a switch can read as any position between its
    // ends. The test also keeps the divisor at 2 or more.
    if (n >= 3)
        r = RoundEven(r * double(n - 1)) / double(n - 1);
    return r;
}
