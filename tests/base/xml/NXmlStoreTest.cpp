/*
 * Exercises NXmlStore, whose Store calls copy values between fields and the attributes of an
 * NXmlItem, in a direction fixed by the flags given to the constructor. The sample fields
 * implement NStorable, so one Store method serves both saving and loading. Most tests save or
 * hand-build an item, read it through a second store, and compare fields, flags or attribute
 * counts. Elements are often filled beforehand with values that match neither the default nor the
 * expected result, which separates "reset to default" from "left alone".
 */
#include <string>

#include <gtest/gtest.h>

#include "base/core/NArrayBase.h"
#include "base/core/NException.h"
#include "base/xml/NXmlStore.h"

namespace
{
// Keeps only the low byte of each 16-bit character, so it suits the ASCII texts compared here.
std::string Std(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(char(uint16_t(s.GetCharacter(i))));
    return out;
}

NStringT<60> Chars(std::string const& s)
{
    NStringT<60> t;
    t = const_cast<char*>(s.c_str()); // a private copy, not a literal
    return t;
}

// A stored integer with a default of 0.
class NStoredInt : public NStorable
{
public:
    // The default is whatever the caller passes: gain rests at 0, mix at 100.
    NStoredInt(char const* attributeName, int defaultValue) : NStorable(attributeName), value(defaultValue), def(defaultValue) {}
    NStringT<60> GetString() const override
    {
        NStringT<60> s;
        s.InitializeInt(value, 10, 0, NChar(uint16_t(' ')));
        return s;
    }
    void ParseString(NStringT<60> const& text) override { value = NXmlStore::ParseLeadingInt32(text); }
    void SetDefault() override
    {
        value = def;
        // Counting the calls lets a test tell a default that was loaded from a value that merely
        // happens to equal it.
        ++defaults;
    }
    bool IsDefault() const override { return value == def; }

    int value;
    int def;
    int defaults = 0;
};

class NStoredText : public NStorable
{
public:
    NStoredText(char const* attributeName, char const* defaultValue) : NStorable(attributeName), value(defaultValue), def(defaultValue) {}
    NStringT<60> GetString() const override { return value; }
    void ParseString(NStringT<60> const& text) override { value = text; }
    void SetDefault() override { value = def; }
    bool IsDefault() const override
    {
        // Both conditions must hold: a text that compares as 0 but has another length still counts
        // as changed.
        return NStringT<60>::CompareStringsCS(value, 0, def, 0, 0x7fffffff) == 0 && value.GetLength() == def.GetLength();
    }

    NStringT<60> value;
    NStringT<60> def;
};

// A small settings class: one symmetric Store for both directions. "Mix"
// was added after documents without it had been written.
struct NSettingsSample
{
    NStoredText title{"Title", "Untitled"};
    NStoredInt gain{"Gain", 0};
    NStoredInt mix{"Mix", 100};
    // Starts zeroed, which is the default that Store passes for the array; leftover non-zero
    // elements would otherwise be written as attributes.
    NArray<int, 32, 0> types{};

    void Store(NXmlStore& store)
    {
        // Writes the "#" mark when storing; when loading it sets or clears bit 1 of the store's
        // flags from that mark.
        store.StoreNewParameterIDs();
        title.Store(store);
        gain.Store(store);
        mix.Store(store);
        // Covers Types0 to Types5 only, with default 0. Elements 6 to 31 are neither written nor
        // touched on loading.
        store.StoreArrayOfTypesWithCount(types, 6, "Types", 0, 0);
    }
};
} // namespace

TEST(NXmlStore, SettingsRoundTripThroughOneStore)
{
    NSettingsSample saved;
    saved.title.value = Chars("Warm Pad");
    saved.gain.value = -12;
    saved.mix.value = 40;
    saved.types[1] = 3;
    saved.types[5] = -7;

    NXmlItem document;
    NXmlStore out(&document, NXmlStore::kStoring);
    saved.Store(out);
    EXPECT_EQ(document.attributes.count, 6); // "#", three values, two types

    NSettingsSample loaded;
    loaded.types[2] = 99; // overwritten by the default
    // Flags of 0 mean loading, and bit 1 starts clear, so the check on UsesNewParameterIDs below
    // can pass only if "#" was read.
    NXmlStore in(&document, 0);
    loaded.Store(in);
    EXPECT_TRUE(in.UsesNewParameterIDs());
    EXPECT_EQ(Std(loaded.title.value), "Warm Pad");
    EXPECT_EQ(loaded.gain.value, -12);
    EXPECT_EQ(loaded.mix.value, 40);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(loaded.types[i], i < 6 ? saved.types[i] : 0) << "element " << i;
}

// A document written before "Mix" existed loads Mix's default; values at their
// default leave no attribute at all.
TEST(NXmlStore, OldDocumentLacksNewerAttribute)
{
    NXmlItem old;
    old.SetAttribute("Title", NVariant("Bass"));
    old.SetAttribute("Gain", NVariant(int32_t(6)));

    NSettingsSample loaded;
    // Neither the stored nor the default value, so reaching 100 proves that the missing attribute
    // led to SetDefault.
    loaded.mix.value = 5;
    // The bit starts set so that its clearing can be seen.
    NXmlStore in(&old, NXmlStore::kNewParameterIDs);
    loaded.Store(in);
    EXPECT_EQ(Std(loaded.title.value), "Bass");
    EXPECT_EQ(loaded.gain.value, 6);
    EXPECT_EQ(loaded.mix.value, 100);
    EXPECT_EQ(loaded.mix.defaults, 1);
    EXPECT_FALSE(in.UsesNewParameterIDs()); // no "#": bit 1 cleared

    NSettingsSample defaults;
    NXmlItem written;
    NXmlStore out(&written, NXmlStore::kStoring);
    defaults.Store(out);
    // Every field is at its default, so the one attribute is the mark, which is written regardless
    // of the fields.
    EXPECT_EQ(written.attributes.count, 1);
    EXPECT_TRUE(written.HasAttribute("#"));
}

TEST(NXmlStore, NewParameterIdsMark)
{
    NXmlItem item;
    NXmlStore out(&item, NXmlStore::kStoring);
    out.StoreNewParameterIDs();
    ASSERT_TRUE(item.HasAttribute("#"));
    EXPECT_EQ(item.GetAttribute().GetType(), NVariant::kInt8);
    EXPECT_EQ(Std(item.GetAttribute().GetString()), "1");

    // The low bit of the mark's number decides: 3 sets bit 1 and 2 clears it, while a text "1"
    // counts as 1. Other flags must survive, as in 0x10 becoming 0x12 and back.
    struct Row
    {
        char const* name;
        bool present;
        NVariant mark;
        uint32_t flagsBefore;
        uint32_t flagsAfter;
    } const rows[] = {
        {"MarkSetsBit", true, NVariant(int8_t(1)), 0x10, 0x12},
        {"TextOne", true, NVariant("1"), 0, 2},
        {"EvenValueClears", true, NVariant(int32_t(2)), 0x12, 0x10},
        {"ThreeIsOdd", true, NVariant(int32_t(3)), 0, 2},
        {"MissingClears", false, NVariant(), 0x2, 0x0},
    };
    for (Row const& row : rows)
    {
        NXmlItem doc;
        if (row.present)
            doc.SetAttribute("#", row.mark);
        NXmlStore in(&doc, row.flagsBefore);
        in.StoreNewParameterIDs();
        EXPECT_EQ(in.flags, row.flagsAfter) << row.name;
    }
}

TEST(NXmlStore, NumberedRunWritesOnlyNonDefaults)
{
    NArray<int, 32, 0> a{};
    a[1] = 3;
    a[3] = -2;
    NXmlItem item;
    NXmlStore out(&item, NXmlStore::kStoring);
    out.StoreArrayOfTypesWithCount(a, 4, "Types", 0, 0);
    // An ASSERT, because the lines below follow first and last and need both attributes to exist.
    ASSERT_EQ(item.attributes.count, 2);
    EXPECT_EQ(Std(item.attributes.first->name.GetString()), "Types1");
    EXPECT_EQ(item.attributes.first->value.GetType(), NVariant::kInt32);
    EXPECT_EQ(item.attributes.first->value.GetInt32(), 3);
    EXPECT_EQ(Std(item.attributes.last->name.GetString()), "Types3");
    EXPECT_EQ(item.attributes.last->value.GetInt32(), -2);

    NArray<int, 32, 0> b;
    // 55 marks untouched elements: b[0] and b[2] must drop to the default 0, while b[4] must keep
    // it.
    for (int& x : b)
        x = 55;
    NXmlStore in(&item, 0);
    in.StoreArrayOfTypesWithCount(b, 4, "Types", 0, 0);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 3);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], -2);
    EXPECT_EQ(b[4], 55); // beyond count: untouched

    // A first index of 5 names the elements from "Types5" on.
    NXmlItem shifted;
    NXmlStore out5(&shifted, NXmlStore::kStoring);
    // The first index shifts the names, not the elements: a[1] becomes Types6 (5 + 1) and a[3]
    // becomes Types8.
    out5.StoreArrayOfTypesWithCount(a, 4, "Types", 5, 0);
    EXPECT_TRUE(shifted.HasAttribute("Types6"));
    EXPECT_TRUE(shifted.HasAttribute("Types8"));
    EXPECT_FALSE(shifted.HasAttribute("Types1"));

    // A negative first index gives signed names; count < 1 does nothing.
    NXmlItem negative;
    NXmlStore outNeg(&negative, NXmlStore::kStoring);
    // a[0] is at its default and is skipped; a[1] gets the index -1 + 1, hence "T0".
    outNeg.StoreArrayOfTypesWithCount(a, 2, "T", -1, 0);
    EXPECT_TRUE(negative.HasAttribute("T0"));
    outNeg.StoreArrayOfTypesWithCount(a, 0, "U", 0, 0);
    outNeg.StoreArrayOfTypesWithCount(a, -3, "U", 0, 0);
    EXPECT_EQ(negative.attributes.count, 1);

    // An attribute already present keeps its value when the element is at its default.
    NXmlItem stale;
    stale.SetAttribute("Types0", NVariant(int32_t(9)));
    NXmlStore outStale(&stale, NXmlStore::kStoring);
    // a[0] is 0, so storing skips it and does not remove the attribute either.
    outStale.StoreArrayOfTypesWithCount(a, 1, "Types", 0, 0);
    ASSERT_TRUE(stale.HasAttribute("Types0"));
    EXPECT_EQ(stale.GetAttribute().GetInt32(), 9);
}

// A count larger than the array used to write past its end; it is limited to the array.
TEST(NXmlStore, NumberedRunCountLimitedToArray)
{
    NXmlItem item;
    // Types0 holds 1 and Types39 holds 40, so the last element that fits, a[31], must read 32.
    for (int i = 0; i < 40; ++i)
    {
        NStringT<60> n("Types");
        NStringT<60> d;
        d.InitializeInt(i, 10, 0, NChar(uint16_t(' ')));
        n << d;
        item.SetAttribute(NStringAndHashT<24>(n), NVariant(int32_t(i + 1)));
    }
    struct Guarded
    {
        NArray<int, 32, 0> a;
        // Lies behind the array and has room for the 40 - 32 = 8 excess elements, so any overrun
        // would change a -1 here.
        int after[8];
    } g{};
    for (int& x : g.after)
        x = -1;
    NXmlStore in(&item, 0);
    in.StoreArrayOfTypesWithCount(g.a, 40, "Types", 0, 0);
    EXPECT_EQ(g.a[31], 32);
    for (int x : g.after)
        EXPECT_EQ(x, -1);
}

TEST(NXmlStore, NumberedRunReadsOlderChildForm)
{
    NXmlItem item;
    // The same element is given in both forms with different values, 9 as an attribute and 7 in
    // the child's "value", to show which takes precedence. Elements 0 and 1 have neither form and
    // take the default 4.
    item.SetAttribute("Types2", NVariant(int32_t(9)));
    item.GetSubItem("Types2")->SetAttribute("value", NVariant("7"));
    NArray<int, 32, 0> a{};
    NXmlStore in(&item, 0);
    in.StoreArrayOfTypesWithCount(a, 3, "Types", 0, 4);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(a[1], 4);
    EXPECT_EQ(a[2], 7); // the child wins over the attribute

    NXmlItem broken;
    // Called for its side effect: it adds a child named Types0 without a "value" attribute. Such a
    // child is an error and does not fall back to the default.
    broken.GetSubItem("Types0");
    try
    {
        // Points the existing loading store at another item; its flags stay as they were.
        in.item = &broken;
        in.StoreArrayOfTypesWithCount(a, 1, "Types", 0, 0);
        ADD_FAILURE() << "no exception";
    }
    catch (NException& e)
    {
        EXPECT_EQ(Std(e.message), "Could not find required attribute (value).");
        EXPECT_EQ(e.code, 0);
    }
}

// Parsing takes an optional minus sign and then digits, stopping at the first other character.
// Leading spaces and a plus sign are not skipped, and no digits give 0. Nothing is clamped:
// 4294967297 is 2^32 + 1 and yields 1, and 2147483648 wraps to INT32_MIN.
TEST(NXmlStore, LeadingIntegerTexts)
{
    struct Row
    {
        char const* text;
        int32_t expected;
    } const rows[] = {
        {"12abc", 12}, {"-", 0}, {"abc", 0}, {"", 0}, {"-34", -34}, {" 5", 0}, {"+5", 0},
        {"4294967297", 1}, // wraps modulo 2^32
        {"-2147483648", INT32_MIN}, {"2147483648", INT32_MIN}, {"007", 7}, {"--1", 0},
    };
    for (Row const& row : rows)
    {
        // Each text is parsed from a private copy and from a literal, then as an attribute, and
        // all three must agree.
        EXPECT_EQ(NXmlStore::ParseLeadingInt32(Chars(row.text)), row.expected) << row.text;
        EXPECT_EQ(NXmlStore::ParseLeadingInt32(NStringT<60>(row.text)), row.expected) << "literal " << row.text;

        NXmlItem item;
        item.SetAttribute("N0", NVariant(row.text));
        NArray<int, 32, 0> a{};
        // No row expects 77, so an element that the store left alone would fail the comparison.
        a[0] = 77;
        NXmlStore in(&item, 0);
        in.StoreArrayOfTypesWithCount(a, 1, "N", 0, 0);
        EXPECT_EQ(a[0], row.expected) << "attribute " << row.text;
    }
}

// The stored item names of the controller and modulator lists: no padding, no sign for index 0.
TEST(NXmlStore, NumberedNamesJoinThePrefixAndTheDecimalIndex)
{
    EXPECT_EQ(Std(NXmlStore::NumberedName(NStringT<60>("LFO"), 0)), "LFO0");
    EXPECT_EQ(Std(NXmlStore::NumberedName(NStringT<60>("Controller"), 127)), "Controller127");
    EXPECT_EQ(Std(NXmlStore::NumberedName(NStringT<60>(""), 1234567)), "1234567");
}
