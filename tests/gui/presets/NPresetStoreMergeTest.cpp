#include <string>
#include <vector>

#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"

// Merging preset trees: the three modes, categories, the exchange index, the counts, keying by
// content, and the errors, through the manager's static Merge with the store registered.

namespace presetmergetest
{
using presettest::PresetStoreTest;
using presettreetest::Child;
using presettreetest::Load;
using presettreetest::Outline;

std::string Setting(NXmlItem& folder, char const* preset, char const* attribute)
{
    NXmlItem* const p = Child(folder, "name", preset);
    return p == nullptr ? std::string("(none)") : Utf8(p->GetAttribute(NStringT<60>(attribute), NStringT<60>("-")));
}

// Names match ignoring case and diacritics ("SÁME" is "Same"); presets the merge appends are not
// looked up again, so the two "New" of the source are both appended whatever the mode.
TEST_F(PresetStoreTest, MergeModes)
{
    char const* const destinationXml =
        R"(<d><preset name="Keep" v="d1"/><preset name="Same" v="d2"/><Directory Name="F"/></d>)";
    char const* const sourceXml =
        R"(<s><preset name="SÁME" v="s2"/><preset name="New" v="s3"/><preset name="New" v="s4"/></s>)";
    struct Case
    {
        char const* name;
        int mode;
        int count;
        char const* outline;
        char const* same;
    };
    Case const cases[] = {
        {"0 skips", 0, 2, "Keep Same F{} New New", "d2"},
        {"1 replaces", 1, 3, "Keep SÁME F{} New New", "s2"},
        {"2 duplicates", 2, 3, "Keep Same F{} SÁME New New", "d2"},
        {"any other value skips", 7, 2, "Keep Same F{} New New", "d2"},
        {"negative values skip", -1, 2, "Keep Same F{} New New", "d2"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem destination, source;
        Load(destination, destinationXml);
        Load(source, sourceXml);
        EXPECT_EQ(NPresetManager::Merge(destination, source, -1, c.mode, 0, 0), c.count);
        EXPECT_EQ(Outline(destination), c.outline);
        NXmlItem* const same = destination.children.first->next;
        EXPECT_EQ(Utf8(same->GetAttribute("v", NStringT<60>())), c.same);
        EXPECT_EQ(Setting(destination, "Keep", "v"), "d1");
        EXPECT_EQ(Outline(source), "SÁME New New"); // the source is only read
        for (NXmlItem* p = destination.children.first; p != nullptr; p = p->next)
            EXPECT_FALSE(p->HasAttribute("ExchangeIndex"));
    }
}

// Replacing with a packed preset takes only its body: the destination keeps its own "name",
// "info" and "Favourite" (and other outer attributes) and loses its child items.
TEST_F(PresetStoreTest, MergeReplacesWithAPackedBody)
{
    struct Case
    {
        char const* name;
        char const* destinationXml;
        char const* kept;
    };
    Case const cases[] = {
        {"packed destination", R"(<preset name="Pad" info="mine" v="old"/>)",
         "name=Pad;info=mine;compressed=1;Favourite=1;"},
        {"unpacked destination with content", R"(<preset name="Pad" info="mine" v="old"><curve/></preset>)",
         "name=Pad;info=mine;v=old;Favourite=1;compressed=1;"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem destination, source;
        destination.name = source.name = NStringT<60>("presets");
        NXmlItem* const target = new NXmlItem;
        Load(*target, c.destinationXml);
        target->SetAttribute("Favourite", NVariant(static_cast<int8_t>(1)));
        if (target->children.first == nullptr)
            presettreetest::Pack(*target);
        target->parent = &destination;
        destination.children.Append(target);

        NXmlItem* const incoming = new NXmlItem;
        Load(*incoming, R"(<preset name="PAD" info="theirs" v="new"><curve x="2"/></preset>)");
        presettreetest::Pack(*incoming);
        incoming->parent = &source;
        source.children.Append(incoming);

        EXPECT_EQ(NPresetManager::Merge(destination, source, -1, 1, 0, 0), 1);
        ASSERT_EQ(destination.children.first, target);
        EXPECT_EQ(target->next, nullptr);
        EXPECT_EQ(target->children.first, nullptr);
        EXPECT_EQ(Utf8(target->value.GetString()), Utf8(incoming->value.GetString()));
        ASSERT_TRUE(target->HasAttribute("compressed"));
        EXPECT_EQ(target->GetAttribute().GetType(), NVariant::kInt8);
        // The outer attributes as the content ID lists them, the body left out.
        NXmlItem outer(*target);
        outer.value = NVariant();
        EXPECT_EQ(Utf8(NPresetManager::GetStoreBackend()->GetPresetIDFromAttributes(outer)), c.kept);
    }
}

// Folders are renamed to the first category word found in them, in the source too, and then
// matched; folders appended in one call are not matched by the next folder of that call.
TEST_F(PresetStoreTest, MergeCategories)
{
    struct Case
    {
        char const* name;
        char const* destinationXml;
        char const* sourceXml;
        char categorize;
        int count;
        char const* outline;
        char const* sourceAfter;
    };
    Case const cases[] = {
        {"pad is tried before key", "<d/>", R"(<s><Directory Name="Keys and Pads"><preset name="k"/></Directory></s>)",
         1, 1, "Pad{k}", "Pad{k}"},
        {"bass before syn", "<d/>", R"(<s><Directory Name="Synth Basses"><preset name="s"/></Directory></s>)", 1, 1,
         "Bass{s}", "Bass{s}"},
        {"bass before fx", "<d/>", R"(<s><Directory Name="FXBass"><preset name="f"/></Directory></s>)", 1, 1, "Bass{f}",
         "Bass{f}"},
        {"effect is FX", "<d/>", R"(<s><Directory Name="Effects"><preset name="e"/></Directory></s>)", 1, 1, "FX{e}",
         "FX{e}"},
        {"no word keeps the name", "<d/>", R"(<s><Directory Name="Ambient"><preset name="a"/></Directory></s>)", 1, 1,
         "Ambient{a}", "Ambient{a}"},
        {"into one existing Bass", R"(<d><Directory Name="bass"><preset name="mine"/></Directory></d>)",
         R"(<s><Directory Name="Deep Bass"><preset name="p1"/></Directory><Directory Name="Bass Lines"><preset name="p2"/></Directory></s>)",
         1, 2, "bass{mine p1 p2}", "Bass{p1} Bass{p2}"},
        {"two Bass folders when none exists", R"(<d><preset name="x"/></d>)",
         R"(<s><Directory Name="Deep Bass"><preset name="p1"/></Directory><Directory Name="Bass Lines"><preset name="p2"/></Directory></s>)",
         1, 2, "x Bass{p1} Bass{p2}", "Bass{p1} Bass{p2}"},
        {"without categories", R"(<d><Directory Name="Bass"><preset name="mine"/></Directory></d>)",
         R"(<s><Directory Name="Deep Bass"><preset name="p1"/></Directory></s>)", 0, 1, "Bass{mine} Deep Bass{p1}",
         "Deep Bass{p1}"},
        {"nested folders of a match categorised too",
         R"(<d><Directory Name="Mine"><Directory Name="Drums"><preset name="d0"/></Directory></Directory></d>)",
         R"(<s><Directory Name="mine"><Directory Name="drum loops"><preset name="d1"/><Directory Name="Big Pads"/></Directory></Directory></s>)",
         1, 1, "Mine{Drums{d0 d1 Pad{}}}", "mine{Drums{d1 Pad{}}}"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem destination, source;
        Load(destination, c.destinationXml);
        Load(source, c.sourceXml);
        EXPECT_EQ(NPresetManager::Merge(destination, source, -1, 2, c.categorize, 0), c.count);
        EXPECT_EQ(Outline(destination), c.outline);
        EXPECT_EQ(Outline(source), c.sourceAfter);
    }
}

// Every preset taken over counts, at the top, in merged folders and anywhere below appended ones;
// the exchange index goes on each of them: an integer where presets are merged one by one, the
// text below appended folders.
TEST_F(PresetStoreTest, MergeCountsAndExchangeIndex)
{
    char const* const destinationXml =
        R"(<d><preset name="t0"/><Directory Name="Old"><preset name="o0"/></Directory></d>)";
    char const* const sourceXml = R"(<s>
      <preset name="t0"/><preset name="t1"/>
      <Directory Name="old"><preset name="o0"/><preset name="o1"/></Directory>
      <Directory Name="New"><preset name="n1"/><Directory Name="Deeper"><preset name="n2"/><preset name="n3"/></Directory></Directory>
    </s>)";
    struct Case
    {
        char const* name;
        int exchangeIndex;
        int mode;
        int count;
        char const* marks;
    };
    Case const cases[] = {
        {"no index, skip", -1, 0, 5, "t0:- o0:- o1:- t1:- n1:- n2:- n3:-"},
        {"no index, replace", -5, 1, 7, "t0:- o0:- o1:- t1:- n1:- n2:- n3:-"},
        {"index 0, skip", 0, 0, 5, "t0:- o0:- o1:i0 t1:i0 n1:s0 n2:s0 n3:s0"},
        {"index 0, replace", 0, 1, 7, "t0:i0 o0:i0 o1:i0 t1:i0 n1:s0 n2:s0 n3:s0"},
        {"index 12, duplicate", 12, 2, 7, "t0:- o0:- o0:i12 o1:i12 t0:i12 t1:i12 n1:s12 n2:s12 n3:s12"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem destination, source;
        Load(destination, destinationXml);
        Load(source, sourceXml);
        EXPECT_EQ(NPresetManager::Merge(destination, source, c.exchangeIndex, c.mode, 0, 0), c.count);
        std::string marks;
        NXmlItem::IteratorRecursive walk(destination);
        while (++walk)
        {
            if (!NXmlItem::NamesMatch(walk->name, NStringT<60>("preset")))
                continue;
            std::string mark = "-";
            if (walk->HasAttribute("ExchangeIndex"))
            {
                NVariant const& v = walk->GetAttribute();
                mark = (v.GetType() == NVariant::kInt32    ? "i"
                        : v.GetType() == NVariant::kString ? "s"
                                                           : "?") +
                       Utf8(v.GetString());
            }
            marks += (marks.empty() ? "" : " ") + Utf8(walk->GetAttribute("name", NStringT<60>())) + ":" + mark;
        }
        EXPECT_EQ(marks, c.marks);
    }
}

// Keyed by content at the top only: a packed preset renamed in the destination still matches its
// body there, but inside a merged folder presets match by name again.
TEST_F(PresetStoreTest, MergeByIdentifierAtTheTopOnly)
{
    auto packed = [](char const* outerName, char const* body) {
        auto* const p = new NXmlItem;
        Load(*p, std::string("<preset name=\"Original\" v=\"") + body + "\"/>");
        presettreetest::Pack(*p);
        p->SetAttribute("name", NVariant(Text(outerName)));
        return p;
    };
    auto add = [](NXmlItem& parent, NXmlItem* child) {
        child->parent = &parent;
        parent.children.Append(child);
        return child;
    };
    auto build = [&](NXmlItem& destination, NXmlItem& source) {
        Load(destination, R"(<d><Directory Name="F"/></d>)");
        Load(source, R"(<s><Directory Name="F"/></s>)");
        add(destination, packed("Renamed", "B"));
        add(*destination.children.first, packed("Renamed", "B"));
        add(source, packed("Original", "B"));
        add(source, packed("Other", "C"));
        add(*source.children.first, packed("Original", "B"));
    };
    struct Case
    {
        char const* name;
        char byIdentifier;
        int count;
        char const* outline;
    };
    Case const cases[] = {
        {"by content", 1, 2, "F{Renamed Original} Renamed Other"},
        {"by name", 0, 3, "F{Renamed Original} Renamed Original Other"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem destination, source;
        build(destination, source);
        EXPECT_EQ(NPresetManager::Merge(destination, source, -1, 0, 0, c.byIdentifier), c.count);
        EXPECT_EQ(Outline(destination), c.outline);
    }
}

// A folder without "Name" on either side and an unkeyable preset stop the merge with their
// messages; what was merged before stays.
TEST_F(PresetStoreTest, MergeErrorsKeepTheWorkDone)
{
    struct Case
    {
        char const* name;
        char const* destinationXml;
        char const* sourceXml;
        char const* message;
        char const* outline;
    };
    Case const cases[] = {
        {"source folder without Name", "<d/>",
         R"(<s><preset name="x"/><Directory Name="A"><preset name="a"/></Directory><Directory/></s>)",
         "Could not find required attribute (Name).", "x A{a}"},
        {"destination folder without Name", R"(<d><Directory/></d>)",
         R"(<s><preset name="x"/><Directory Name="A"/></s>)", "Could not find required attribute (Name).", "{} x"},
        {"source preset with content and no name", "<d/>",
         R"(<s><preset name="x"/><preset v="1"><curve/></preset></s>)", "Cannot merge presets without names.", "x"},
        {"the same deeper down", R"(<d><Directory Name="A"/></d>)",
         R"(<s><preset name="x"/><Directory Name="A"><preset name="y"/><Directory/></Directory></s>)",
         "Could not find required attribute (Name).", "A{y} x"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem destination, source;
        Load(destination, c.destinationXml);
        Load(source, c.sourceXml);
        tooltest::ExpectError([&] { NPresetManager::Merge(destination, source, -1, 2, 1, 0); }, c.message, 0);
        EXPECT_EQ(Outline(destination), c.outline);
    }
}

// Trees as deep as a file can hold merge level by level; deeper ones made in memory stop with an
// error before the stack runs out.
TEST_F(PresetStoreTest, MergeOfDeepTrees)
{
    auto chain = [](NXmlItem& top, int depth) {
        top.name = NStringT<60>("presets");
        NXmlItem* at = &top;
        for (int i = 0; i < depth; ++i)
        {
            auto* const folder = new NXmlItem;
            folder->name = NStringT<60>("Directory");
            folder->SetAttribute("Name", NVariant(NStringT<60>("d")));
            folder->parent = at;
            at->children.Append(folder);
            at = folder;
        }
        auto* const preset = new NXmlItem;
        preset->name = NStringT<60>("preset");
        preset->SetAttribute("name", NVariant(NStringT<60>("bottom")));
        preset->parent = at;
        at->children.Append(preset);
    };
    {
        NXmlItem destination, source;
        chain(destination, NXmlItem::kMaxNBXDepth - 1);
        chain(source, NXmlItem::kMaxNBXDepth - 1);
        EXPECT_EQ(NPresetManager::Merge(destination, source, -1, 2, 0, 0), 1);
        EXPECT_EQ(destination.GetSubItemCountRecursive("preset"), 2);
    }
    {
        NXmlItem destination, source;
        chain(destination, 5000);
        chain(source, 5000);
        tooltest::ExpectError([&] { NPresetManager::Merge(destination, source, -1, 2, 0, 0); },
                              "The presets are nested too deeply to be stored.", 0);
        EXPECT_EQ(destination.GetSubItemCountRecursive("preset"), 1) << "nothing was merged";
    }
}

// A source that is the destination, or holds it, is read as it was when the merge began: the
// merge ends, and what it appends is never merged again.
TEST_F(PresetStoreTest, MergeWithinOneTree)
{
    struct Case
    {
        char const* name;
        bool intoFolder;
        int mode;
        int count;
        char const* outline;
    };
    Case const cases[] = {
        {"itself, duplicate", false, 2, 2, "a F{b b} a"},
        {"itself, skip", false, 0, 0, "a F{b}"},
        {"itself, replace", false, 1, 2, "a F{b}"},
        {"its parent into a folder", true, 2, 2, "a F{b a F{b}}"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem tree;
        Load(tree, R"(<r><preset name="a"/><Directory Name="F"><preset name="b"/></Directory></r>)");
        NXmlItem& destination = c.intoFolder ? *Child(tree, "Name", "F") : tree;
        EXPECT_EQ(NPresetManager::Merge(destination, tree, -1, c.mode, 0, 0), c.count);
        EXPECT_EQ(Outline(tree), c.outline);
    }
}
} // namespace presetmergetest
