/*
 * Checks how the equalizer processors, their dynamic settings and the frequency areas write
 * themselves into an XML item tree and read themselves back. One Store method serves both
 * directions; the flag given to NXmlStore picks which, and the Save and Load helpers wrap that
 * choice. Tests either save an object and inspect its attributes, or build a document by hand,
 * load it and inspect the fields. A processor gets its Create call first, because that sets the
 * band count and the default layout which a load then changes. Many defaults are left out of the
 * document, so absent attributes are tested as much as present ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlStore.h"
#include "dsp/eq/NDynamicEqProcessor.h"
#include "dsp/eq/NEqualizerProcessor.h"

namespace
{
constexpr uint32_t kSave = NXmlStore::kStoring;

// Finds the i-th point element under Graph, counting from 0, and gives nullptr when Graph is
// missing or holds i points or fewer. The null result is itself used as a check: index 6 of a
// six-band document proves that no seventh point was written.
NXmlItem* Point(NXmlItem& doc, int i)
{
    NXmlItem* graph = doc.GetExistingSubItem(NStringT<60>("Graph"));
    if (!graph)
        return nullptr;
    NXmlItem::IteratorName it(*graph, NStringT<60>("point"));
    // The iterator starts ahead of the first match: ++it both advances and tells whether an
    // element is there, so k is 0 on the first point.
    for (int k = 0; ++it; ++k)
        if (k == i)
            return it.GetCurrent();
    return nullptr;
}

bool Has(NXmlItem* item, char const* key) { return item->HasAttribute(NStringAndHashT<24>(NStringT<60>(key))); }

double Number(NXmlItem* item, char const* key)
{
    return item->GetExistingAttribute(NStringAndHashT<24>(NStringT<60>(key))).GetDouble();
}

std::string Text(NXmlItem* item, char const* key)
{
    auto s = item->GetExistingAttribute(NStringAndHashT<24>(NStringT<60>(key))).GetString();
    std::string out;
    // Each character is narrowed to a single char, which suits the ASCII keywords compared here
    // but would mangle wider ones.
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

// The document may already hold an earlier state; one test saves twice into the same one to show
// that an outdated child element disappears.
template <class E>
void Save(E& eq, NXmlItem& doc)
{
    NXmlStore store(&doc, kSave);
    eq.Store(store);
}

// Reading can also change the document: after loading an empty one, Graph and Areas exist in it.
// That is why doc is not const.
template <class E>
void Load(E& eq, NXmlItem& doc)
{
    NXmlStore store(&doc, 0);
    eq.Store(store);
}

// A one-point document for band loading.
void OnePoint(NXmlItem& doc, std::vector<std::pair<char const*, NVariant>> const& attributes)
{
    // GetSubItem adds Graph to the new document, whereas GetExistingSubItem in Point only looks
    // for it.
    NXmlItem* graph = doc.GetSubItem(NStringT<60>("Graph"));
    NXmlItem* p = NFrequencyAreas::AppendChild(*graph, NStringT<60>("point"));
    for (auto const& [k, v] : attributes)
        p->SetAttribute(NStringAndHashT<24>(NStringT<60>(k)), v);
}
} // namespace

// A fresh processor writes X for each band and little else, so this pins down which defaults are
// implied by an absent attribute. Adding an attribute to fresh documents breaks it.
TEST(NEqualizerStore, FreshSixBandStaticDocument)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 6, 0);
    NXmlItem doc;
    Save(eq, doc);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        NXmlItem* p = Point(doc, i);
        ASSERT_NE(p, nullptr);
        // X is the base-10 logarithm of the frequency. Six bands sit at sevenths of the three
        // decades above 20 Hz: band 0 gets 1.30103 + 3/7 = 1.7296, about 53.7 Hz, and band 5 gets
        // about 7455 Hz.
        EXPECT_NEAR(Number(p, "X"), std::log10(20.0) + 3.0 * (i + 1) / 7.0, 1e-12);
        // The attribute appears only with the value 0, for a disabled band; band 3 has none.
        EXPECT_EQ(Has(p, "Enabled"), i != 3);
        if (i != 3)
        {
            EXPECT_EQ(Number(p, "Enabled"), 0.0);
        }
        for (char const* key : {"q", "Order", "L", "R", "Mute", "Y"})
            EXPECT_FALSE(Has(p, key)) << key;
        EXPECT_FALSE(p->HasSubItem(NStringT<60>("Harmonics")));
        // Only the two outer bands are shelves. The inner ones have the default type, which is not
        // written.
        EXPECT_EQ(Has(p, "type"), i == 0 || i == 5);
    }
    EXPECT_EQ(Text(Point(doc, 0), "type"), "LowShelf");
    EXPECT_EQ(Text(Point(doc, 5), "type"), "HighShelf");
    EXPECT_EQ(Point(doc, 6), nullptr);
    EXPECT_TRUE(doc.HasSubItem(NStringT<60>("Areas")));
}

TEST(NEqualizerStore, BandLayouts)
{
    struct Row
    {
        int count;
        std::vector<double> hz;
        std::vector<int> types;
        std::vector<bool> enabled;
    };
    // One band lands on the geometric middle of 20 Hz and 20 kHz, sqrt(20 * 20000) = 632.46 Hz.
    // Two follow the even division, 20 * 10 = 200 and 20 * 100 = 2000 Hz. Three do not: even
    // division would start at 112 Hz, but the expected layout is 200 Hz, 10 kHz and their
    // geometric middle, 1414.2 Hz.
    const std::vector<Row> rows = {
        {1, {632.4555320336759}, {3}, {true}},
        {2, {200.0, 2000.0}, {2, 3}, {false, true}},
        {3, {200.0, 1414.213562373095, 10000.0}, {2, 0, 3}, {false, false, false}},
    };
    for (auto const& r : rows)
    {
        NEqualizerProcessor<0> eq;
        eq.Create(nullptr, r.count, 0);
        // Loading an empty document clears Enabled but must leave the frequencies and types that
        // Create laid out.
        NXmlItem empty;
        Load(eq, empty); // no "Graph": every band disabled
        for (int i = 0; i < r.count; ++i)
        {
            EXPECT_NEAR(std::pow(10.0, eq.bands[i].X), r.hz[size_t(i)], 1e-6);
            EXPECT_EQ(eq.bands[i].type, r.types[size_t(i)]);
            EXPECT_FALSE(eq.bands[i].Enabled);
        }
        // A second processor is needed to see the default Enabled flags, since the load has
        // already cleared those of the first.
        NEqualizerProcessor<0> fresh;
        fresh.Create(nullptr, r.count, 0);
        for (int i = 0; i < r.count; ++i)
            EXPECT_EQ(fresh.bands[i].Enabled, r.enabled[size_t(i)]);
        EXPECT_TRUE(empty.HasSubItem(NStringT<60>("Graph")));
        EXPECT_TRUE(empty.HasSubItem(NStringT<60>("Areas")));
    }
}

TEST(NEqualizerStore, WidthIsStoredAsQ)
{
    struct Row
    {
        double width;
        bool written;
        double q;
    };
    // The scale runs backwards: the widest band, 1, is stored as Q 0.05 and the narrowest, 0, as Q
    // 20. The default width writes no q at all.
    for (auto const& r : std::vector<Row>{{kEqDefaultWidth, false, 0}, {1.0, true, 0.05}, {0.0, true, 20.0}})
    {
        NEqualizerProcessor<0> eq;
        eq.Create(nullptr, 1, 0);
        eq.bands[0].width = r.width;
        NXmlItem doc;
        Save(eq, doc);
        ASSERT_EQ(Has(Point(doc, 0), "q"), r.written) << r.width;
        if (r.written)
        {
            EXPECT_NEAR(Number(Point(doc, 0), "q"), r.q, 1e-12);
        }
    }
    // Q 0.7071 comes back as the default width; Q 40 is the narrowest band, not a wide one
    // (the mapping is not folded back beyond Q 20).
    struct Load
    {
        double q;
        double width;
    };
    // A width of -1 is a marker, not an expected value: that row is judged by saving again and
    // finding no q, which shows that 0.7071 was recognised as the default. Q 0 is limited at the
    // other end, to width 1. The local struct hides the Load helper, hence the :: in the call.
    for (auto const& l : std::vector<Load>{{0.7071, -1.0}, {20.0, 0.0}, {40.0, 0.0}, {1e9, 0.0}, {0.0, 1.0}})
    {
        NEqualizerProcessor<0> eq;
        eq.Create(nullptr, 1, 0);
        NXmlItem doc;
        OnePoint(doc, {{"q", NVariant(l.q)}});
        ::Load(eq, doc);
        if (l.width >= 0.0)
        {
            EXPECT_NEAR(eq.bands[0].width, l.width, 1e-12) << l.q;
        }
        NXmlItem again;
        Save(eq, again);
        if (l.width < 0.0)
        {
            EXPECT_FALSE(Has(Point(again, 0), "q"));
        }
    }
}

TEST(NEqualizerStore, OrderHarmonicsAndTypes)
{
    NEqualizerProcessor<0> st;
    st.Create(nullptr, 1, 0);
    st.bands[0].Order = 5;
    st.bands[0].harmonicItems[3] = false;
    NXmlItem doc;
    Save(st, doc);
    EXPECT_EQ(Number(Point(doc, 0), "Order"), 5.0);
    NXmlItem* h = Point(doc, 0)->GetExistingSubItem(NStringT<60>("Harmonics"));
    ASSERT_NE(h, nullptr);
    // Only cleared harmonics are written, so switching off item 3 leaves a single attribute, Item3
    // = 0.
    EXPECT_EQ(h->attributes.count, 1);
    EXPECT_EQ(Number(h, "Item3"), 0.0);
    // Saving over the same document must remove the Harmonics child once all items are on again; a
    // leftover would switch item 3 off at the next load.
    st.bands[0].harmonicItems[3] = true;
    Save(st, doc);
    EXPECT_FALSE(Point(doc, 0)->HasSubItem(NStringT<60>("Harmonics")));

    NDynamicEqProcessor dy;
    dy.Create(nullptr, 1, 0);
    NXmlItem ddoc;
    Save(dy, ddoc);
    EXPECT_FALSE(Has(Point(ddoc, 0), "Order"));

    struct Row
    {
        bool dynamic;
        char const* text;
        int type;
    };
    // Type names are matched without regard to case, and empty or unknown text gives type 0. The
    // numbers belong to the processor: AllPass is 10 in the static one and 14 in the dynamic one,
    // so a type number must not be carried from one to the other.
    const std::vector<Row> rows = {
        {false, "lowshelf", 2}, {false, "AllPass", 10}, {false, "", 0}, {false, "Bogus", 0},
        {true, "AllPass", 14},  {true, "highslope", 9}, {true, "Bogus", 0},
    };
    for (auto const& r : rows)
    {
        SCOPED_TRACE(r.text);
        NXmlItem d;
        OnePoint(d, {{"type", NVariant(r.text)}});
        if (r.dynamic)
        {
            NDynamicEqProcessor eq;
            eq.Create(nullptr, 1, 0);
            Load(eq, d);
            EXPECT_EQ(eq.bands[0].type, r.type);
        }
        else
        {
            NEqualizerProcessor<0> eq;
            eq.Create(nullptr, 1, 0);
            Load(eq, d);
            EXPECT_EQ(eq.bands[0].type, r.type);
        }
    }
}

// Harmonic switches stored as text: "true" is on, while "0.5" and the empty string are off. Item 6
// has no attribute and stays on, so empty and absent differ.
TEST(NEqualizerStore, HarmonicItemTexts)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 1, 0);
    NXmlItem doc;
    OnePoint(doc, {});
    NXmlItem* h = Point(doc, 0)->GetSubItem(NStringT<60>("Harmonics"));
    h->SetAttribute(NStringAndHashT<24>(NStringT<60>("Item2")), NVariant("0.5"));
    h->SetAttribute(NStringAndHashT<24>(NStringT<60>("Item4")), NVariant("true"));
    h->SetAttribute(NStringAndHashT<24>(NStringT<60>("Item5")), NVariant(""));
    Load(eq, doc);
    EXPECT_FALSE(eq.bands[0].harmonicItems[2]);
    EXPECT_TRUE(eq.bands[0].harmonicItems[4]);
    EXPECT_FALSE(eq.bands[0].harmonicItems[5]);
    EXPECT_TRUE(eq.bands[0].harmonicItems[6]);
    // The old form: a child item per entry whose "value" is required.
    h->GetSubItem(NStringT<60>("Item7"));
    // Item7 was added without a value, so this load has to throw instead of picking a default.
    NEqualizerProcessor<0> other;
    other.Create(nullptr, 1, 0);
    EXPECT_THROW(Load(other, doc), NException);
}

TEST(NEqualizerStore, UntrustedValuesAreLimitedOnLoad)
{
    // Fault: Order and detector values were taken as stored; a static Order of 17 or more
    // read past the harmonic items and grew the filter list, a dynamic one indexed past the
    // Butterworth table, a detector delay sized a delay line of any length.
    struct Row
    {
        char const* key;
        NVariant value;
        bool dynamic;
        std::function<double(NEqualizerBandPoint&)> field;
        double expected;
    };
    // Reads the loaded order back as double, so that all rows can share one field signature.
    auto order = [](NEqualizerBandPoint& b) { return double(b.Order); };
    // Each row stores one out-of-range value and names the limit it must end at. The order limit
    // depends on the processor: 16 in the static one, 9 in the dynamic one. The NaN row must come
    // out as the upper frequency limit; a NaN that got through would fail the comparison, as it
    // equals nothing.
    const std::vector<Row> rows = {
        {"Order", NVariant(int32_t(17)), false, order, 16.0},
        {"Order", NVariant(int32_t(2000000000)), false, order, 16.0},
        {"Order", NVariant(int32_t(-5)), false, order, 0.0},
        {"Order", NVariant(int32_t(40)), true, order, 9.0},
        {"Harmonics.MaxCount", NVariant(int32_t(1000)), false, [](auto& b) { return double(b.HarmonicsMaxCount); }, 16.0},
        {"Dynamics.DetectorDelay", NVariant(5.0), true, [](auto& b) { return b.dynamics.DetectorDelay; }, 1.0},
        {"Dynamics.LinkChannels", NVariant(-1.0), true, [](auto& b) { return b.dynamics.LinkChannels; }, 0.0},
        {"Dynamics.Transient", NVariant(3.0), true, [](auto& b) { return b.dynamics.Transient; }, 1.0},
        {"Dynamics.Threshold", NVariant(2.0), true, [](auto& b) { return b.dynamics.Threshold; }, 1.0},
        {"X", NVariant(5.0), false, [](auto& b) { return b.X; }, MAXEQFREQUENCYLOG},
        {"Y", NVariant(-40.0), false, [](auto& b) { return b.Y; }, -24.0},
        {"X", NVariant(std::nan("")), false, [](auto& b) { return b.X; }, MAXEQFREQUENCYLOG},
    };
    for (auto const& r : rows)
    {
        SCOPED_TRACE(r.key);
        NXmlItem doc;
        OnePoint(doc, {{r.key, r.value}});
        if (r.dynamic)
        {
            NDynamicEqProcessor eq;
            eq.Create(nullptr, 1, 0);
            Load(eq, doc);
            EXPECT_EQ(r.field(eq.bands[0]), r.expected);
        }
        else
        {
            NEqualizerProcessor<0> eq;
            eq.Create(nullptr, 1, 0);
            Load(eq, doc);
            EXPECT_EQ(r.field(eq.bands[0]), r.expected);
            // The limited value is then put to use: the band is enabled, given type 4 and
            // initialised, and the sections it takes must fit the room for one band.
            eq.bands[0].Enabled = true;
            eq.bands[0].type = 4;
            eq.Setup(1, 48000.0);
            eq.Initialize();
            EXPECT_LE(eq.filtersInUse, NEqualizerProcessor<0>::kSectionsPerBand);
        }
    }
}

TEST(NEqualizerStore, DynamicSettingsRecord)
{
    NEqualizerBandPointDynamicSettings s;
    NXmlItem item;
    {
        NXmlStore store(&item, kSave);
        s.Store(store, kEqDefaultWidth);
    }
    // A fresh record still writes Shape. The rows below show why leaving it out is not neutral:
    // absent loads as 0 and empty as 1.
    EXPECT_EQ(item.attributes.count, 1);
    EXPECT_EQ(Text(&item, "Dynamics.Shape"), "Squared");
    EXPECT_EQ(item.children.count, 0);

    // Shape keywords: absent 0, empty 1; mode: any case.
    struct Row
    {
        char const* key;
        char const* text;
        int mode, shape;
    };
    for (auto const& r : std::vector<Row>{{"Dynamics.Shape", "", 0, 1},
                                          {"Dynamics.Mode", "entire SPECTRUM", 2, 0},
                                          {"Dynamics.Mode", "nothing", 0, 0}})
    {
        NXmlItem d;
        d.SetAttribute(NStringAndHashT<24>(NStringT<60>(r.key)), NVariant(r.text));
        NEqualizerBandPointDynamicSettings t;
        NXmlStore load(&d, 0);
        t.Store(load, kEqDefaultWidth);
        EXPECT_EQ(t.Mode, r.mode) << r.text;
        EXPECT_EQ(t.Shape, r.shape) << r.text;
    }

    // Link grid: LinkGrid01 = 0.5 on 2 × 2 loads into 4 × 4 with the other cells 1.
    NEqualizerBandPointDynamicSettings g;
    g.LinkGridEnabled = true;
    g.Link(0, 1) = 0.5f;
    NXmlItem gi;
    {
        NXmlStore store(&gi, kSave);
        g.Store(store, kEqDefaultWidth);
    }
    EXPECT_EQ(Number(&gi, "LinkGrid01"), 0.5);
    NEqualizerBandPointDynamicSettings big;
    // The grid is filled with 7 beforehand, so a cell that the load skips shows up. Cells without
    // an attribute must become 1, not keep their old value.
    big.ResizeLinkGrid(4);
    for (float& v : big.linkGrid)
        v = 7.0f;
    NXmlStore load(&gi, 0);
    big.Store(load, kEqDefaultWidth);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(big.Link(r, c), r == 0 && c == 1 ? 0.5f : 1.0f);
    // Fault: names of cells collided from index 10 on (row 1 column 11, row 11 column 1).
    EXPECT_EQ(NEqualizerBandPointDynamicSettings::LinkCellName(2, 3, 10).GetLength(), 10);
    // With plain digits both names would end in 111 and one cell would overwrite the other. Sizes
    // up to 10 keep the short form, such as LinkGrid23 with its 10 characters; size 12 must tell
    // the two cells apart.
    const auto a = NEqualizerBandPointDynamicSettings::LinkCellName(1, 11, 12);
    const auto b = NEqualizerBandPointDynamicSettings::LinkCellName(11, 1, 12);
    EXPECT_NE(NStringT<60>::CompareStrings(a, 0, b, 0, 100), 0);
}

TEST(NEqualizerStore, SectionTypesAndAreas)
{
    NDynamicEqProcessor eq;
    eq.Create(nullptr, 2, 0);
    eq.highPassActivated = eq.lowPassActivated = true;
    eq.highPassType = 5;
    NXmlItem doc;
    // An empty type text resets the high-pass type to 2, while a missing attribute, tried next on
    // the low-pass, leaves the current value.
    doc.SetAttribute(NStringAndHashT<24>(NStringT<60>("HighPassType")), NVariant(""));
    Load(eq, doc);
    EXPECT_EQ(eq.highPassType, 2);
    eq.lowPassType = 7;
    NXmlItem none;
    Load(eq, none);
    EXPECT_EQ(eq.lowPassType, 7); // absent: unchanged

    NFrequencyAreas areas;
    NXmlItem ai;
    {
        NXmlStore s(&ai, kSave);
        areas.Store(s);
    }
    EXPECT_TRUE(Has(&ai, "MaximizeRows"));
    // Each item omits something. The first has no colour and gets all zeros; the second has one,
    // read as hex pairs in the order of the NColor arguments, but no check state, which then
    // becomes 1.
    NXmlItem* item = NFrequencyAreas::AppendChild(ai, NStringT<60>("Item"));
    item->SetAttribute(NStringAndHashT<24>(NStringT<60>("Name")), NVariant("Kick"));
    NXmlItem* second = NFrequencyAreas::AppendChild(ai, NStringT<60>("Item"));
    second->SetAttribute(NStringAndHashT<24>(NStringT<60>("Color")), NVariant("11223344"));
    {
        NXmlStore s(&ai, 0);
        areas.Store(s);
    }
    ASSERT_EQ(areas.items.size(), 2u);
    EXPECT_TRUE(areas.items[0]->color == NColor(0, 0, 0, 0));
    EXPECT_TRUE(areas.items[1]->color == NColor(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(areas.items[1]->check, 1);
}

TEST(NEqualizerStore, EveryStoreRoundTripsThroughCompressedNbx)
{
    NDynamicEqProcessor eq;
    eq.Create(nullptr, 5, 0);
    eq.Setup(2, 48000.0);
    eq.highPassActivated = true;
    eq.highPassFrequency = 2.0;
    auto& b = eq.bands[1];
    b.Enabled = true;
    b.Y = 4.5;
    b.type = 9;
    b.width = 0.3;
    b.Order = 3;
    b.R = false;
    b.harmonicItems[0] = false;
    b.dynamics.Depth = -7.0;
    b.dynamics.GainShapeEnabled = true;
    b.dynamics.GainShapeScale = 0.5;
    b.dynamics.LinkGridEnabled = true;
    b.dynamics.Link(1, 0) = 0.25f;
    b.dynamics.Mode = 1;
    auto area = std::make_unique<NFrequencyAreas::Item>();
    area->Row = 2;
    eq.areas.items.push_back(std::move(area));
    NXmlItem doc;
    Save(eq, doc);

    NMemoryStream stream;
    doc.SaveNBX(stream, 1);
    // Writing leaves the stream position at the end, so it goes back to the start before the load.
    stream.Seek(0, NStream::FromBeginning);
    NXmlItem loadedDoc;
    loadedDoc.Load(stream);
    NDynamicEqProcessor other;
    // The receiver gets the same band count, channel count and active high-pass as the source
    // before it loads; the comparison of the two documents rests on that.
    other.Create(nullptr, 5, 0);
    other.Setup(2, 48000.0);
    other.highPassActivated = true;
    Load(other, loadedDoc);
    NXmlItem again;
    Save(other, again);
    EXPECT_EQ(doc.CompareTheEntireXML(again), 0);
    // Direct checks are needed too: a value that was never written would be missing from both
    // documents, and they would still compare equal.
    EXPECT_EQ(other.bands[1].dynamics.Link(1, 0), 0.25f);
    EXPECT_EQ(other.bands[1].snapshotDepth, -7.0);
    EXPECT_EQ(other.areas.items.size(), 1u);
}

// Unlike the plain Store tests, the receiver starts with a different band count: two bands must
// grow to the four in the document. The count is asserted before bands 2 and 3 are indexed.
TEST(NEqualizerStore, VariableBandList)
{
    NEqualizerProcessor<0> eq;
    eq.Create(nullptr, 4, 0);
    eq.bands[2].Y = 30.0; // beyond the range: clamped on load
    NXmlItem state;
    {
        NXmlStore s(&state, kSave);
        eq.StoreBandList(s);
    }
    NEqualizerProcessor<0> other;
    other.Create(nullptr, 2, 0);
    NXmlStore load(&state, 0);
    other.StoreBandList(load);
    ASSERT_EQ(other.bands.GetCount(), 4);
    EXPECT_EQ(other.bands[2].Y, 24.0);
    EXPECT_EQ(other.bands[3].type, 3);
}
