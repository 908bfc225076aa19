// The layout loader's registry against a Python model of its hash and bucket order, its
// lookups in the two tables, its teardown, and the rules by which it builds a tree. These
// tests use loaders emptied of the real vocabulary and register names of their own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/support/NToolTestSupport.h"

using loadertest::ParseXml;
using loadertest::ScopedTestLoader;
using loadertest::TestLayout;
using loadertest::TestPanel;
using loadertest::Utf8;

namespace
{
// An owned copy: the text of a char pointer would be kept as an unowned literal.
NStringT<60> S(std::string const& text)
{
    NStringT<60> s;
    // The length is passed along, so an empty name appends nothing and the result is an empty
    // string.
    s.AppendString(text.data(), int(text.size()));
    return s;
}

// The one-at-a-time hash and the bucket order written from the description alone: ASCII
// folded to lower case, no final step; a bucket ascends by the folded names, and a name
// equal to an earlier one is refused.
char const* const kPythonRegistry = R"(
import sys
names = open(sys.argv[1], encoding="ascii").read().split("\n")[:-1]
def fold(s):
    return "".join(chr(ord(c) + 32) if "A" <= c <= "Z" else c for c in s)
def oaat(s):
    h = 0
    for c in fold(s):
        h = (h + ord(c)) & 0xFFFFFFFF
        h = (h + (h << 10)) & 0xFFFFFFFF
        h ^= h >> 6
    h = (h + (h << 3)) & 0xFFFFFFFF
    h ^= h >> 11
    return h
for buckets in (32, 8):
    table = [[] for _ in range(buckets)]
    seen = set()
    for n in names:
        if fold(n) in seen:
            continue
        seen.add(fold(n))
        table[oaat(n) % buckets].append(n)
    for b, entries in enumerate(table):
        for n in sorted(entries, key=fold):
            print("%d %d|%s" % (buckets, b, n))
for n in names:
    print("hash %08x|%s" % (oaat(n), n))
)";

// Makes the same names on every run, as the seed is fixed. A failure can thus be repeated with the
// same input.
std::vector<std::string> RandomNames(int count)
{
    // No line break is among these characters, because the names are written to a file one per
    // line. They are plain ASCII too, which is how the script opens the file.
    static char const kUnits[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- .";
    uint64_t x = 0x1234ABCDULL;
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
    {
        // A linear congruential step kept to 48 bits. The shift by 40 below leaves 8 bits, 0 to
        // 255, which the remainder brings down to a length.
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        int const length = int(x >> 40) % 11; // 0..10, so the empty name and short clashes occur
        std::string n;
        for (int k = 0; k < length; ++k)
        {
            x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
            // Bits from 20 upwards are used, since the lowest bits of such a generator repeat
            // after a short period. The subtraction keeps the terminating zero out of the names.
            n += kUnits[(x >> 20) % (sizeof kUnits - 1)];
        }
        names.push_back(n);
    }
    return names;
}

// Prints a line such as "32 5|grid" for each entry, bucket by bucket and in stored order, so a
// wrong bucket and a wrong place within one both show. The format must stay the same as the one
// the script prints.
template <class Table>
std::string DumpTable(Table const& table, int buckets)
{
    std::string out;
    for (int b = 0; b < buckets; ++b)
        for (int i = 0; i < table[b].GetCount(); ++i)
            out += std::to_string(buckets) + " " + std::to_string(b) + "|" + Utf8(table[b][i]->name) + "\n";
    return out;
}

// Registers the same random names in both tables, hashes each of them, and compares the whole as
// one text with what the script works out from the same list.
TEST(NControlXmlLoaderTest, BucketsAndOrderOf1000NamesEqualThePythonModel)
{
    std::vector<std::string> const names = RandomNames(1000);
    loadertest::EmptyLoader loader;
    int accepted = 0;
    std::string list, hashes;
    char buffer[16];
    for (std::string const& n : names)
    {
        // Each name ends with a line break, the last one too. The script drops the piece after the
        // final break, so empty names count as names.
        list += n + "\n";
        // Counts the successes, as equal names are refused. The value table gets the same names in
        // the same order, so one number serves for both counts below.
        accepted += loader.RegisterControl<TestPanel>(S(n)) ? 1 : 0;
        loader.RegisterValue<loadertest::TestDouble>(S(n));
        // Hashed whether or not the name was accepted, since the script also prints a hash line
        // for each name in the list. Eight digits and the terminator fit the buffer.
        std::snprintf(buffer, sizeof buffer, "%08x", NControlXmlLoader::HashName(S(n)));
        hashes += std::string("hash ") + buffer + "|" + n + "\n";
    }
    tooltest::TempFolder folder("zn_loader_names");
    tooltest::WriteText(folder.path + "/names.txt", list);
    tooltest::ToolResult const reference = tooltest::RunPython(kPythonRegistry, {folder.path + "/names.txt"});
    ASSERT_EQ(reference.status, 0) << "/usr/bin/python3 is needed: " << reference.output;
    // The parts have to follow the order in which the script prints: 32 buckets, 8 buckets, then
    // the hashes. The numbers 32 and 8 must agree with the sizes of the two tables and with the
    // script.
    std::string const dump = DumpTable(loader.controlTable, 32) + DumpTable(loader.valueTable, 8) + hashes;
    EXPECT_EQ(dump, reference.output);
    EXPECT_EQ(loader.controlCount, accepted);
    EXPECT_EQ(loader.valueCount, accepted);
    // These bounds check the input, not the loader. With lengths from 0 to 10, roughly one name in
    // eleven is empty, and of those only the first is accepted, so the total has to stay below
    // 1000 but should not fall far.
    EXPECT_GT(accepted, 800) << "the names hardly differ";
    EXPECT_LT(accepted, 1000) << "no clash of equal names was tried";
}

// Takes the creators once by their lower-case names, then asks for other spellings and expects the
// very same objects back.
TEST(NControlXmlLoaderTest, LookupsFoldCaseAndKeepTheTwoTablesApart)
{
    loadertest::EmptyLoader loader;
    loadertest::RegisterTestNames(loader);
    NControlXmlLoader::Creator* const grid = loader.FindCreator(S("grid"));
    NControlXmlLoader::Creator* const panel = loader.FindCreator(S("panel"));
    NControlXmlLoader::ValueCreator* const number = loader.FindValueCreator(S("double"));
    NControlXmlLoader::ValueCreator* const panelValue = loader.FindValueCreator(S("panel"));
    // Needed before the table below is built: if one of these were null, the rows that expect it
    // would be satisfied by a lookup that finds nothing.
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(number, nullptr);
    ASSERT_NE(panelValue, nullptr);
    // One spelling with the creator expected from each table; null means that the table must not
    // know the name.
    struct Case
    {
        char const* name;
        NControlXmlLoader::Creator* control;
        NControlXmlLoader::ValueCreator* value;
    };
    // Names are compared whole and untrimmed, so a space before or after "grid" makes it unknown,
    // and so does one more letter. "panel" stands in both tables and must give a different creator
    // from each.
    Case const cases[] = {
        {"grid", grid, nullptr},     {"Grid", grid, nullptr},      {"GRID", grid, nullptr},
        {" grid", nullptr, nullptr}, {"grid ", nullptr, nullptr},  {"double", nullptr, number},
        {"DOUBLE", nullptr, number}, {"panel", panel, panelValue}, {"PANEL", panel, panelValue},
        {"", nullptr, nullptr},      {"gridx", nullptr, nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem element;
        element.name = S(c.name);
        // GetCreator goes by the name of the element, while FindValueCreator is given the text
        // directly.
        EXPECT_EQ(loader.GetCreator(element), c.control);
        EXPECT_EQ(loader.FindValueCreator(S(c.name)), c.value);
    }
}

// Checks a refusal from three sides: the returned false, the unchanged count, and the first
// creator still being the one found.
TEST(NControlXmlLoaderTest, ASecondRegistrationUnderAnEqualNameIsRefused)
{
    loadertest::EmptyLoader loader;
    ASSERT_TRUE(loader.RegisterLayout<TestLayout>(S("grid")));
    NControlXmlLoader::Creator* const first = loader.FindCreator(S("grid"));
    // A control is refused because of a layout: both kinds share one table, and the names are
    // equal once case is folded.
    EXPECT_FALSE(loader.RegisterControl<TestPanel>(S("GRID")));
    EXPECT_FALSE(loader.RegisterLayout<TestLayout>(S("grid")));
    EXPECT_EQ(loader.controlCount, 1);
    // Compares the pointer taken before the refused attempts, so a silent replacement would be
    // noticed.
    EXPECT_EQ(loader.FindCreator(S("Grid")), first);
    // The value table is its own namespace.
    EXPECT_TRUE(loader.RegisterValue<loadertest::TestDouble>(S("grid")));
    EXPECT_FALSE(loader.RegisterValue<loadertest::TestDouble>(S("Grid")));
    EXPECT_EQ(loader.valueCount, 1);
}

// The buckets are sorted by name; each creator keeps its place among the table's accepted
// registrations, which is what a dump in registration order reads.
TEST(NControlXmlLoaderTest, EachAcceptedCreatorKeepsItsRegistrationNumber)
{
    loadertest::EmptyLoader loader;
    // "zeta" is registered first but sorts after "alpha" and "mid". A number taken from the sorted
    // order could not give the results expected below.
    ASSERT_TRUE(loader.RegisterControl<TestPanel>(S("zeta")));
    ASSERT_TRUE(loader.RegisterLayout<TestLayout>(S("alpha")));
    ASSERT_FALSE(loader.RegisterControl<TestPanel>(S("ZETA")));
    ASSERT_TRUE(loader.RegisterControl<TestPanel>(S("mid")));
    ASSERT_TRUE(loader.RegisterValue<loadertest::TestDouble>(S("mid")));
    EXPECT_EQ(loader.FindCreator(S("zeta"))->registration, 0);
    EXPECT_EQ(loader.FindCreator(S("alpha"))->registration, 1);
    EXPECT_EQ(loader.FindCreator(S("mid"))->registration, 2) << "a refused name takes no number";
    EXPECT_EQ(loader.FindValueCreator(S("mid"))->registration, 0) << "each table counts its own";
}

// Creators that write, as they go, which table they were in and what the loader still held.
struct Teardown
{
    // Set by the test after both objects exist. The creators reach the loader through it while
    // they are being destroyed, so it must be valid until the last one is gone.
    NControlXmlLoader* loader = nullptr;
    std::string log;
    // Adds up what the buckets really contain and does not use the loader's counters, so the two
    // can be checked against each other.
    int StillHeld(bool values) const
    {
        int n = 0;
        if (values)
            for (auto const& b : loader->valueTable)
                n += b.GetCount();
        else
            for (auto const& b : loader->controlTable)
                n += b.GetCount();
        return n;
    }
};
// Its destructor notes how many values the loader still counts at that moment, which tells whether
// the value table went before it.
class LoggedCreator : public NControlXmlLoader::Creator
{
public:
    LoggedCreator(char const* name_, Teardown& t_) : Creator(NStringT<60>(name_)), t(t_) {}
    ~LoggedCreator() override { t.log += "c(values " + std::to_string(t.loader->valueCount) + ") "; }
    void Create(NControl&, NXmlItem&, char) override {}
    // A reference, so the Teardown has to outlive the creators that write to its log.
    Teardown& t;
};
// The counterpart for the value table. It looks into the control buckets themselves, so the log
// shows that those creators are still in place while the values are deleted.
class LoggedValueCreator : public NControlXmlLoader::ValueCreator
{
public:
    LoggedValueCreator(char const* name_, Teardown& t_) : ValueCreator(NStringT<60>(name_)), t(t_) {}
    ~LoggedValueCreator() override { t.log += "v(controls " + std::to_string(t.StillHeld(false)) + ") "; }
    NValue* Create(NXmlItem&) override { return nullptr; }
    Teardown& t;
};

TEST(NControlXmlLoaderTest, TeardownDeletesTheValueTableFirstAndEmptiesBothCounts)
{
    // Declared before the loader and so destroyed after it; a creator deleted as late as the
    // loader's own destructor could still write to the log.
    Teardown t;
    loadertest::EmptyLoader loader;
    t.loader = &loader;
    for (char const* n : {"a", "b", "c"})
    {
        // The loader takes over the creator through the unique pointer, so deleting it is the
        // loader's task from here on.
        loader.AddCreator(std::make_unique<LoggedCreator>(n, t));
        loader.AddValueCreator(std::make_unique<LoggedValueCreator>(n, t));
    }
    loader.DeleteCreators();
    // Each value creator finds the three controls untouched. Each control creator finds a value
    // count of 0, so that counter is cleared before the first control creator goes, not at the
    // very end.
    EXPECT_EQ(t.log, "v(controls 3) v(controls 3) v(controls 3) c(values 0) c(values 0) c(values 0) ");
    EXPECT_EQ(loader.controlCount, 0);
    EXPECT_EQ(loader.valueCount, 0);
    // The counters could be 0 with entries left behind, so the buckets are added up as well.
    EXPECT_EQ(t.StillHeld(true) + t.StillHeld(false), 0);
}

// ---- building trees ----

// id(children)[layouts: name<placed ids>] and * for the client-layout child.
std::string Dump(NControl& c)
{
    std::string out = Utf8(c.id);
    // The mark is kept by the parent, so a control is compared with its parent's pointer; a
    // control without a parent gets no star.
    if (c.GetParent() != nullptr && c.GetParent()->clientLayoutChild == &c)
        out += "*";
    if (c.GetSubControlCount() > 0)
    {
        out += "(";
        for (int i = 0; i < c.GetSubControlCount(); ++i)
            out += (i > 0 ? " " : "") + Dump(*c.GetSubControl(i));
        out += ")";
    }
    for (int i = 0; i < c.layouts.GetCount(); ++i)
    {
        // Only a TestLayout has a name to print. Another kind of layout appears as "?", so it is
        // seen in the comparison and not dropped.
        auto* layout = dynamic_cast<TestLayout*>(c.layouts[i]);
        out += "[" + (layout != nullptr ? layout->name : std::string("?")) + ":";
        for (int k = 0; k < c.layouts[i]->controls.GetCount(); ++k)
            out += (k > 0 ? "," : "") + Utf8(c.layouts[i]->controls[k]->id);
        out += "]";
    }
    return out;
}

// A document and the tree expected from it, written in the form of Dump.
struct TreeCase
{
    // Also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores and must not occur twice.
    char const* name;
    char const* document;
    char const* tree;
};

// Holds nothing; the loader, desktop and root are made anew for each document.
class NControlXmlLoaderTree : public ::testing::TestWithParam<TreeCase>
{
};

TEST_P(NControlXmlLoaderTree, BuildsTheTreeTheDocumentDescribes)
{
    // Stays alive to the end of the test, so the elements are looked up among the test names for
    // as long as root is loading.
    ScopedTestLoader scoped;
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    // Made after desktop, its parent, and therefore destroyed before it.
    TestPanel root(desktop, S("root"));
    std::unique_ptr<NXmlItem> const doc = ParseXml(GetParam().document);
    // The outer w element describes root itself and is not built as a control. Its children become
    // the controls and layouts that the dump shows.
    root.LoadDefinition(*doc);
    EXPECT_EQ(Dump(root), GetParam().tree);
}

// A layout's children join the layout opened last. In ControlsAfterAnInnerLayoutJoinIt, panel c
// follows the inner grid and lands in grid, not in top. This holds only inside a layout element:
// in the first case top is already closed, so a is placed by none. An element the control table
// does not know is skipped along with its contents, which is why "lost" never appears, and
// "double" counts as unknown there as it is only a value name. In the last case the layout keeps
// the spelling of its element, "Top".
TreeCase const kTrees[] = {
    {"ControlInsideAControlJoinsNoLayout", R"(<w><top/><panel id="a"/></w>)", "root(a)[top:]"},
    {"ControlsOfALayoutJoinIt", R"(<w><top><panel id="a"/><control id="b"/></top></w>)", "root(a b)[top:a,b]"},
    {"ClientLayoutChildJoinsNoLayout", R"(<w><top><panel id="a"/><panel id="b" clientlayout="1"/></top></w>)",
     "root(a b*)[top:a]"},
    {"SecondClientLayoutChildReplacesTheFirst",
     R"(<w><top><panel id="a" clientlayout="1"/><panel id="b" clientlayout="1"/></top></w>)", "root(a b*)[top:]"},
    {"ControlsAfterAnInnerLayoutJoinIt",
     R"(<w><top><panel id="a"/><grid><panel id="b"/></grid><panel id="c"/></top></w>)", "root(a b c)[top:a][grid:b,c]"},
    {"TwoLayoutsInARowKeepTheirOwnControls", R"(<w><top><panel id="a"/></top><grid><panel id="b"/></grid></w>)",
     "root(a b)[top:a][grid:b]"},
    {"EmptyLayoutElementMakesAnEmptyLayout", R"(<w><grid/></w>)", "root[grid:]"},
    {"UnregisteredChildIsSkippedAndTheNextBuilt",
     R"(<w><unknown><panel id="lost"/></unknown><double/><value type="double"/><panel id="x"/></w>)", "root(x)"},
    {"NestedControlsLoadTheirOwnElements", R"(<w><PANEL id="p"><Top><Control id="q"/></Top></PANEL></w>)",
     "root(p(q)[Top:q])"},
};
INSTANTIATE_TEST_SUITE_P(Documents, NControlXmlLoaderTree, ::testing::ValuesIn(kTrees),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(NControlXmlLoaderTest, ALayoutReadsThePerControlKeysOfEachOfItsControls)
{
    ScopedTestLoader scoped;
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    TestPanel root(desktop, S("root"));
    root.LoadDefinition(
        *ParseXml(R"(<w><top><panel id="a" span="2"/><panel id="b"/><panel id="c" clientlayout="1"/></top></w>)"));
    // Stops here if there is not exactly one layout, because the next lines use the first.
    ASSERT_EQ(root.layouts.GetCount(), 1);
    // Records each control the layout reads, with its span if there is one. The client-layout
    // child c is absent: it joins no layout, so its keys are not read.
    EXPECT_EQ(static_cast<TestLayout*>(root.layouts[0])->read, "a=2 b ");
    EXPECT_EQ(root.GetSubControl(0)->placingLayout, root.layouts[0]);
    EXPECT_TRUE(root.GetSubControl(0)->HasA(NControl::kClientLayoutChild)) << "a placed control is marked";
}

TEST(NControlXmlLoaderTest, ValuesComeFromTheTypeAttribute)
{
    ScopedTestLoader scoped;
    NControlXmlLoader& loader = scoped.Get();
    // CreateValue returns a new object that the caller has to delete, hence the unique pointer.
    // The upper-case spelling also shows that the type is looked up with case folded.
    std::unique_ptr<NValue> const number(loader.CreateValue(*ParseXml(R"(<value type="DOUBLE"/>)")));
    EXPECT_NE(dynamic_cast<loadertest::TestDouble*>(number.get()), nullptr);
    // An unknown type gives null and no exception, unlike an absent type attribute further down,
    // which throws.
    EXPECT_EQ(loader.CreateValue(*ParseXml(R"(<value type="frequency"/>)")), nullptr);
    EXPECT_EQ(loader.CreateValue(*ParseXml(R"(<value type="grid"/>)")), nullptr) << "a layout name is no type";
    try
    {
        // The attribute is spelled "typ", so there is no "type" to read. The next line is reached
        // only if nothing was thrown.
        loader.CreateValue(*ParseXml(R"(<value typ="double"/>)"));
        ADD_FAILURE() << "no exception";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Could not find required attribute (type).");
    }
}

// A reader's failure leaves what was built before it; nothing after it is built.
TEST(NControlXmlLoaderTest, NestingDeeperThanDocumentsIsRefusedAndTheBuiltPartStays)
{
    ScopedTestLoader scoped;
    struct Case
    {
        int depth; // layout elements around the innermost panel
        bool refused;
    };
    // The panel stands kMaxDepth levels below the root in the first document, one more in the second.
    for (Case c : {Case{NControlXmlLoader::kMaxDepth - 1, false}, Case{NControlXmlLoader::kMaxDepth, true}})
    {
        SCOPED_TRACE(c.depth);
        // Built in code: the document readers stop at this depth themselves.
        NXmlItem item;
        item.name = S("w");
        NXmlItem* inner = &item;
        // GetSubItem returns the child it adds here, so each round goes one level down and the
        // result is a chain of depth layout elements.
        for (int i = 0; i < c.depth; ++i)
            inner = inner->GetSubItem(S("top"));
        inner->GetSubItem(S("panel"));
        // A second child of the outermost element, placed after the whole chain. It shows whether
        // building goes on once the deep part has been refused.
        item.GetSubItem(S("panel"))->SetAttribute(NStringAndHashT<24>("id"), NVariant(S("after")));
        NControl desktop;
        desktop.SetA(NControl::kDesktop, true);
        TestPanel root(desktop, S("root"));
        bool refused = false;
        try
        {
            root.LoadDefinition(item);
        }
        catch (NException const& e)
        {
            refused = true;
            EXPECT_EQ(Utf8(e.message), "Invalid file contents.");
        }
        EXPECT_EQ(refused, c.refused);
        // The nested layouts all belong to root, as no control stands between them. Their count
        // equals the depth in both rounds: even in the refused one, only the innermost panel lies
        // beyond the limit.
        EXPECT_EQ(root.layouts.GetCount(), c.depth);
        // Either both panels are built or neither. The one at the top level is well within the
        // limit, but it comes after the refusal.
        EXPECT_EQ(root.GetSubControlCount(), c.refused ? 0 : 2);
    }
}

// Regression: two hosts opening editors from two threads could each make a loader.
TEST(NControlXmlLoaderTest, GlobalsMakeOneLoaderWhateverTheThreads)
{
    // Static, so the factory below can use it without capturing anything.
    static std::atomic<int> made{0};
    // Set again by hand because a static keeps its value when the test is repeated in the same
    // process.
    made = 0;
    ScopedTestLoader scoped;
    NGlobals& globals = NGetGlobals();
    globals.controlXmlLoaderFactory = []() -> NGlobalsOwned* {
        made.fetch_add(1);
        // Give the other threads time to arrive at an empty pointer.
        std::this_thread::yield();
        return loadertest::MakeTestLoader();
    };
    // Holds the threads back until all eight have been started, so that their calls fall as close
    // together as possible.
    std::atomic<bool> go{false};
    // Sized in advance. Each thread writes only its own element and the vector never grows, so the
    // elements need no lock among themselves.
    std::vector<NGlobalsOwned*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] {
            // The index i is captured by value, since the loop goes on changing its own while the
            // threads run.
            while (!go.load())
                std::this_thread::yield();
            globals.CreateControlXmlLoader();
            // Another thread may still be creating the loader, so the shared pointer is read with
            // the registry lock held.
            NLockerT<1> lock(globals.moduleRegistryLock, true, 1);
            seen[size_t(i)] = globals.controlXmlLoader;
        });
    go = true;
    // Joining comes before the checks: only then have the threads finished with the counter and
    // the vector.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(made.load(), 1);
    for (NGlobalsOwned* p : seen)
        EXPECT_EQ(p, globals.controlXmlLoader);
    // If no loader had been made, the loop above would compare null with null and pass. This line
    // demands a real loader of the right type.
    EXPECT_NE(dynamic_cast<NControlXmlLoader*>(globals.controlXmlLoader), nullptr);
}
} // namespace
