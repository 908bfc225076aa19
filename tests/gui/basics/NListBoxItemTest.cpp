// Rows and providers: the interface's defaults, a text row's content following its text,
// the bound check copy, clamped moves, identity lookups, stable sorting, comparing rows of
// different classes, the layout list box's rows and "selected", IDs, and a plug-in-level
// row shown through its adapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"

namespace
{
// Casts each character's value to a char, so the result is right only for characters that fit in
// one; the texts in these tests are plain ASCII.
std::string Narrow(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out += char(s.GetCharacter(i).value);
    return out;
}

// Relies on every default but the content.
struct BareRow : NListBoxItem
{
    NContent GetContent(NListBox&, NListItemState::Set) override { return NContent(); }
};

// Counts destructions through a borrowed counter. The destructor writes to that counter, so the
// int must outlive the object, which is why the tests declare it first.
struct Tracked
{
    explicit Tracked(int* deaths_) : deaths(deaths_) {}
    ~Tracked() { ++*deaths; }
    int* deaths;
};

using Strings = NListBoxStringList;

// Reads the rows in list order, so a changed order shows as a changed vector. The static cast
// holds because the list type admits only string rows.
std::vector<std::string> Texts(NListBoxT<Strings>& box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box.GetCount(); ++i)
        out.push_back(Narrow(static_cast<NListBoxStringItem*>(box.GetItem(i))->text));
    return out;
}

// Returns a new row that the caller must hand to a list. A constant text is kept as a literal
// rather than copied, so pass literals or static strings, as the callers here do.
NListBoxStringItem* Row(char const* text)
{
    return new NListBoxStringItem(NStringT<60>(text));
}

// A plug-in's row as the plug-in core shows it: red while bypassed.
struct FakePluginRow : NPluginListRow
{
    virtual ~FakePluginRow() = default;
    // Builds the content afresh on each call, so the colour follows the bypass state without any
    // notification. While not bypassed, textColor stays at its default, which the adapter shows as
    // the standard text colour.
    NPluginRowContent GetContent(NListBox&, uint32_t) override
    {
        NPluginRowContent c;
        c.text = "Delay";
        c.styleFlags = kStyleFlags;
        if (bypassed)
            c.textColor = "red";
        return c;
    }
    // Every call flips the state, so an even number of clicks restores it. The true result comes
    // back through the adapter's own ProcessRClick.
    bool ProcessRClick(NListBox&) override
    {
        bypassed = !bypassed;
        return true;
    }
    bool bypassed = false;
};
} // namespace

TEST(NListBoxItemTest, DefaultsOfTheInterface)
{
    BareRow row;
    // 36 is 32 + 4, so exactly two state bits are set; the check value and the mark both start at
    // zero.
    EXPECT_EQ(row.GetState(), 36) << "enabled with a check box";
    EXPECT_TRUE(row.HasCheckBox());
    row.SetCheck(1);
    EXPECT_EQ(row.GetCheck(), 0) << "the default SetCheck stores nothing";
    row.SetSelected(1);
    EXPECT_FALSE(row.IsSelected());
    EXPECT_FALSE(row.CanGenerateID());
    EXPECT_EQ(row.GetItemID().GetLength(), 0);
    // The desktop is only a parent for the list. Declared first, it is destroyed after the list
    // that refers to it.
    NControl desktop;
    NListBox list(desktop, NStringT<60>("l"));
    EXPECT_FALSE(row.ProcessLClick(list));
    EXPECT_FALSE(row.ProcessRClick(list));
    // The default comparison does not look at the text at all: a row without an ID still reports 0
    // against "x".
    EXPECT_EQ(row.Compare(NStringT<60>("x")), 0);

    NListBoxStringItem text;
    EXPECT_EQ(text.GetState(), 36) << "a feature row starts enabled, unchecked, unmarked, with a check box";
}

TEST(NListBoxItemTest, StringRowContentFollowsItsText)
{
    NControl desktop;
    NListBox list(desktop, NStringT<60>("l"));
    NListBoxStringItem row(NStringT<60>("Alpha"));
    // This copy is held on purpose while the row's text changes below. If the row edited its
    // content in place, the copy would change too.
    NContent const first = row.GetContent(list, 0);
    EXPECT_EQ(Narrow(first.GetText()), "Alpha");
    // 8 | 16 is 24, the same flags value that the content rows in the later tests are given as
    // char(24).
    EXPECT_EQ(first.GetFlags().GetValue(), 8 | 16);

    // A content a caller still holds keeps its text when the row's text changes.
    row.text = NStringT<60>("Bravo");
    NContent second = row.GetContent(list, 0);
    EXPECT_EQ(Narrow(second.GetText()), "Bravo");
    EXPECT_EQ(Narrow(first.GetText()), "Alpha");
    // And a caller changing its copy does not change the row.
    second.Modify().text = NStringT<60>("changed");
    EXPECT_EQ(Narrow(row.GetContent(list, 0).GetText()), "Bravo");

    // Texts too long to keep inline, and back to an empty one.
    std::string const longText(150, 'q');
    // The const_cast selects the constructor for non-constant text, which copies the characters
    // instead of keeping the pointer as a literal.
    row.text = NStringT<60>(const_cast<char*>(longText.c_str()));
    EXPECT_EQ(Narrow(row.GetContent(list, 0).GetText()), longText);
    row.text = NStringT<60>("");
    EXPECT_EQ(row.GetContent(list, 0).GetText().GetLength(), 0);
    // The flags do not depend on the text, so an empty row keeps the same 24.
    EXPECT_EQ(row.GetContent(list, 0).GetFlags().GetValue(), 8 | 16);
}

TEST(NListBoxItemTest, CheckCopyWritesTheBoundBoolean)
{
    // Starts at 1 so that the first case, a check of 0, has to write to the variable to pass.
    char bound = 1;
    NListBoxStringItem row(NStringT<60>("a"));
    row.checkStorage = NTypeStorage<char, char>(&bound);
    // The row keeps the full check value while the bound boolean only learns whether it is
    // non-zero: a check of 2 reads back as 2 but writes 1.
    struct Case
    {
        int check;
        char expected;
    };
    for (Case c : {Case{0, 0}, Case{2, 1}, Case{1, 1}, Case{0, 0}})
    {
        row.SetCheck(c.check);
        EXPECT_EQ(row.GetCheck(), c.check);
        EXPECT_EQ(bound, c.expected) << c.check;
        // The storage must stay set after each write, because the following cases go through the
        // same one.
        EXPECT_TRUE(row.checkStorage.isSet);
    }
}

TEST(NListBoxItemTest, ProviderMovesIdentityAndOwnership)
{
    // Both indices are clamped to the rows that exist, and "to" is the index the row has
    // afterwards. With five rows, {0, 2} takes "a" out and leaves it at index 2, while {-3, 99}
    // becomes 0 to 4 and puts "a" last. A move onto itself still returns true.
    struct Case
    {
        int from, to;
        bool result;
        std::vector<std::string> order;
    };
    Case const cases[] = {
        {3, 3, true, {"a", "b", "c", "d", "e"}},
        {7, 100, true, {"a", "b", "c", "d", "e"}}, // the last row onto itself
        {0, 2, true, {"b", "c", "a", "d", "e"}},
        {4, 1, true, {"a", "e", "b", "c", "d"}},
        {-3, 99, true, {"b", "c", "d", "e", "a"}},
    };
    NControl desktop;
    for (Case const& c : cases)
    {
        // A new box for each case, so every move starts from a, b, c, d, e.
        NListBoxT<Strings> box(desktop, NStringT<60>("l"));
        for (char const* t : {"a", "b", "c", "d", "e"})
            box.GetList().Add(Row(t));
        EXPECT_EQ(box.provider->Move(c.from, c.to), c.result);
        EXPECT_EQ(Texts(box), c.order) << c.from << " to " << c.to;
    }
    NListBoxT<Strings> box(desktop, NStringT<60>("l"));
    // With no rows there is no index to clamp to, so this is the one move here that fails.
    EXPECT_FALSE(box.provider->Move(0, 1)) << "nothing to move in an empty list";
    box.GetList().Add(Row("a"));
    // This row is never added to the list. It has the same text as the one that was, so a lookup
    // by text would wrongly find it.
    NListBoxStringItem twin(NStringT<60>("a"));
    EXPECT_EQ(box.provider->GetIndexOf(twin), -1) << "same text, another object";
    EXPECT_EQ(box.provider->GetIndexOf(*box.GetItem(0)), 0);
    EXPECT_TRUE(box.HasFlag(NListBoxFlags::OwnsProvider));

    // An owned attached object goes with its row, a referenced one stays.
    int deaths = 0;
    // Lives outside the inner block, so it outlasts the list box whose row refers to it. Its own
    // destructor adds to the counter only after the check below.
    Tracked kept(&deaths);
    {
        NListBoxT<Strings> owner(desktop, NStringT<60>("o"));
        NListBoxStringItem* const r = Row("x");
        // Ownership passes to the row here, so nothing else may delete this object; it goes when
        // the list box is destroyed at the end of the block.
        r->attached.Set(new Tracked(&deaths), NListBoxAttachedObject::kOwned);
        owner.GetList().Add(r);
        NListBoxStringItem* const s = Row("y");
        s->attached.Set(&kept, NListBoxAttachedObject::kReferenced);
        owner.GetList().Add(s);
    }
    // Exactly one death: 0 would mean the owned object leaked, and 2 that the referenced one was
    // deleted as well.
    EXPECT_EQ(deaths, 1);
}

// Rows of different classes compare through the interface, never by reading the other
// row as their own class.
TEST(NListBoxItemTest, RowsOfDifferentClassesCompareByText)
{
    NListBoxStringItem const b(NStringT<60>("b"));
    NListBoxContentItem a;
    // Flags 24 equal the 8 | 16 a string row gives its own content, so the two classes differ here
    // only in text and type.
    a.content = NContent(NStringT<60>("a"), NSet<char>(char(24)));
    BareRow const bare;
    // Holds references, not copies, so the rows above must stay alive while the table is used.
    struct Case
    {
        char const* name;
        NListBoxItem const& left;
        NListBoxItem const& right;
        int sign;
    };
    // The left row's class decides how the comparison is done. A string row reads the other's ID,
    // so "b" sorts after the bare row's empty one, but the bare row on the left uses the default
    // and answers 0. Swapping the operands therefore does not always flip the sign.
    Case const cases[] = {
        {"text after content", b, a, 1},
        {"content before text", a, b, -1},
        {"text after a row without an ID", b, bare, 1},
        {"text with itself", b, b, 0},
        {"a bare row compares as equal", bare, b, 0},
    };
    for (Case const& c : cases)
    {
        int const r = c.left.Compare(c.right);
        // Reduces the result to -1, 0 or 1, since only the sign matters: 5 gives 1 - 0 = 1, and -3
        // gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.name;
    }
    EXPECT_EQ(b.Compare(NStringT<60>("b")), 0);
    EXPECT_LT(a.Compare(NStringT<60>("b")), 0);
}

TEST(NListBoxItemTest, SortingIsStable)
{
    NListBoxContentList rows;
    // The two equal texts surround the smaller one, so the sort has to move rows and could swap
    // the equal pair if it were not stable.
    char const* texts[] = {"b", "a", "b"};
    for (char const* t : texts)
    {
        auto* const r = new NListBoxContentItem;
        r->content = NContent(NStringT<60>(t), NSet<char>(char(24)));
        rows.Add(r);
    }
    // Equal texts cannot tell the two rows apart afterwards, so their addresses are noted before
    // the sort.
    NListBoxContentItem* const firstB = rows[0];
    NListBoxContentItem* const secondB = rows[2];
    NSortListBoxRows(rows);
    EXPECT_EQ(Narrow(rows[0]->content.GetText()), "a");
    EXPECT_EQ(rows[1], firstB);
    EXPECT_EQ(rows[2], secondB);
}

TEST(NListBoxItemTest, LayoutListBoxReadsItsRowsAndSelected)
{
    NRegisterContentPainter();
    struct Case
    {
        int items;
        int selected;
        int current;
        int checkboxes;
        bool itemChecks;
    };
    static char const* const kTexts[] = {"a", "b", "c"};
    // A "selected" outside the rows leaves row 0 current: 2 is valid with three items but not with
    // two, and -1 never is. Any non-zero "checkboxes" turns the check boxes on, as 1 and 3 show.
    Case const cases[] = {{3, 2, 2, 1, true}, {2, 2, 0, 0, false}, {3, -1, 0, 3, true}};
    NControl desktop;
    for (Case const& c : cases)
    {
        NXmlItem element;
        element.SetAttribute(NStringAndHashT<24>("selected"), NVariant(int32_t(c.selected)));
        element.SetAttribute(NStringAndHashT<24>("checkboxes"), NVariant(int32_t(c.checkboxes)));
        for (int i = 0; i < c.items; ++i)
        {
            // The different "n" values keep the children apart; three items get n = 0, 1 and 2.
            NXmlItem* const child = element.GetSubItem(NStringT<60>("item"), NStringT<60>("n"), NVariant(int32_t(i)));
            child->SetAttribute(NStringAndHashT<24>("text"), NVariant(kTexts[i]));
            // Only row 1 is disabled. Each case therefore needs at least two items, because that
            // row is read further down.
            if (i == 1)
                child->SetAttribute(NStringAndHashT<24>("enabled"), NVariant(int32_t(0)));
        }
        NListBoxContent box(desktop, NStringT<60>());
        box.LoadDefinition(element);
        // An assertion that stops the test, because the checks below index rows 0 and 1.
        ASSERT_EQ(box.GetCount(), c.items);
        EXPECT_EQ(box.GetSelected(), c.current) << c.items << "/" << c.selected;
        EXPECT_EQ(box.HasListFlag(NListBox::kItemChecks), c.itemChecks);
        // The definition sets no ID of its own, so the row's text serves as one.
        EXPECT_EQ(Narrow(box.GetItem(0)->GetItemID()), "a");
        EXPECT_FALSE(box.GetItem(1)->IsEnabled());
        EXPECT_EQ(box.GetItemByID(NStringT<60>("b")), 1);
        EXPECT_EQ(box.GetItemByID(NStringT<60>("B")), -1) << "IDs match exactly";
        EXPECT_EQ(box.GetItemByID(NStringT<60>()), -1);
    }
}

TEST(NListBoxItemTest, PluginRowTurnsRedWhileBypassed)
{
    NControl desktop;
    NListBox list(desktop, NStringT<60>("l"));
    FakePluginRow plugin;
    NListBoxPluginItem row(plugin);
    EXPECT_EQ(row.GetState(), 36);
    EXPECT_FALSE(row.CanGenerateID());
    // The content is read before each click, so the rounds see the text colour, red, then the text
    // colour again, and the third click leaves the plug-in bypassed.
    for (int click = 0; click < 3; ++click)
    {
        NContent const c = row.GetContent(list, 0);
        EXPECT_EQ(Narrow(c.GetText()), "Delay");
        EXPECT_EQ(c.GetData()->textColor, plugin.bypassed ? NStdColor::kRed : NStdColor::kText) << click;
        EXPECT_TRUE(row.ProcessRClick(list));
    }
    EXPECT_TRUE(plugin.bypassed);
}

TEST(NListBoxItemTest, RowsWithoutIDsAreNotFoundByID)
{
    NControl desktop;
    NListBoxT<NList<NListBoxPluginItem, 0>> box(desktop, NStringT<60>("l"));
    FakePluginRow plugin;
    box.GetList().Add(new NListBoxPluginItem(plugin));
    // "Delay" is the text the row shows, but a row that cannot generate an ID is not matched by
    // what it shows.
    EXPECT_EQ(box.GetItemByID(NStringT<60>("Delay")), -1);
}

// The current row by ID and the checked or marked rows round-trip into a fresh list.
TEST(NListBoxItemTest, SavedStateRoundTrips)
{
    // The "checked" and "marked" members list row indices. The expected results are derived from
    // them, so a new case needs no separate expectations.
    struct Case
    {
        char const* name;
        bool multi, checks;
        int current;
        std::vector<int> checked, marked;
    };
    Case const cases[] = {
        {"checks", false, true, 2, {0, 3}, {}},
        {"marks", true, false, 1, {}, {1, 4}},
        {"both", true, true, 4, {2}, {2, 3}},
        {"neither", false, false, 3, {}, {}},
    };
    static char const* const kTexts[] = {"a", "b", "c", "d", "e"};
    NControl desktop;
    // Returns a raw pointer that the caller must own; both uses wrap it at once. The saved and the
    // loaded box get the same rows and flags, as the state identifies rows by ID and does not
    // create them.
    auto make = [&](Case const& c) {
        auto* box = new NListBoxT<Strings>(desktop, NStringT<60>("l"));
        for (char const* t : kTexts)
            box->GetList().Add(Row(t));
        box->SetFlag(NListBoxFlags::MultiSelect, c.multi);
        box->SetListFlag(NListBox::kItemChecks, c.checks);
        return box;
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<NListBoxT<Strings>> saved(make(c));
        // This overload takes a storage and makes the row current. The one taking an index and a
        // value marks a row instead, so the two calls are not interchangeable.
        saved->SetSelected(NTypeStorage<int, int>(c.current), 0);
        for (int i : c.checked)
            saved->SetItemCheck(i, 1, 0);
        for (int i : c.marked)
            saved->GetItem(i)->SetSelected(1);
        NXmlItem state;
        EXPECT_TRUE(saved->SaveState(state)) << c.name;
        // The current row is saved by ID rather than by index: index 2 is stored as "c".
        EXPECT_EQ(Narrow(state.GetAttribute(NStringAndHashT<24>("selected"), NStringT<60>())),
                  std::string(kTexts[c.current]))
            << c.name;

        // Counts all child elements and, among them, those without a "check" attribute, which
        // stand for rows that are only marked.
        int children = 0, noCheck = 0;
        for (NXmlItem* child = state.children.first; child != nullptr; child = child->next, ++children)
            noCheck += child->HasAttribute(NStringAndHashT<24>("check")) ? 0 : 1;
        // Works out which rows should be saved. In the "both" case, {2} and {2, 3} join to {2, 2,
        // 3} and reduce to {2, 3}: two children, one with a check.
        std::vector<int> both = c.checked;
        if (c.multi)
            both.insert(both.end(), c.marked.begin(), c.marked.end());
        std::sort(both.begin(), both.end());
        // std::unique removes only neighbouring duplicates, so the sort above has to come first.
        both.erase(std::unique(both.begin(), both.end()), both.end());
        EXPECT_EQ(children, int(both.size())) << c.name << ": one \"item\" per checked or marked row";
        EXPECT_EQ(children - noCheck, int(c.checked.size())) << c.name << ": \"check\" only when non-zero";

        std::unique_ptr<NListBoxT<Strings>> loaded(make(c));
        loaded->GetItem(0)->SetCheck(2); // cleared by the load unless saved
        loaded->LoadState(state);
        EXPECT_EQ(loaded->GetSelected(), c.current) << c.name;
        for (int i = 0; i < 5; ++i)
        {
            bool const checked = std::find(c.checked.begin(), c.checked.end(), i) != c.checked.end();
            bool const marked = std::find(c.marked.begin(), c.marked.end(), i) != c.marked.end();
            // Row 0 was given a check of 2 before the load. It must read 1 in the "checks" case,
            // where row 0 was saved, and 0 in the others, including those with check boxes
            // switched off.
            EXPECT_EQ(loaded->GetItem(i)->GetCheck(), checked ? 1 : 0) << c.name << " row " << i;
            EXPECT_EQ(loaded->GetItem(i)->IsSelected(), c.multi && marked) << c.name << " row " << i;
        }
    }

    // Rows that cannot name themselves: only the control's own state.
    NListBoxT<NList<NListBoxPluginItem, 0>> plugins(desktop, NStringT<60>("p"));
    FakePluginRow plugin;
    plugins.GetList().Add(new NListBoxPluginItem(plugin));
    // Check boxes are on, so the missing children below come from the rows having no ID and not
    // from the flag being off.
    plugins.SetListFlag(NListBox::kItemChecks, true);
    NXmlItem state;
    plugins.SaveState(state);
    EXPECT_FALSE(state.HasAttribute(NStringAndHashT<24>("selected")));
    EXPECT_EQ(state.children.first, nullptr);
}

TEST(NListBoxItemTest, LoadingStateKeepsTheChecksOfRowsThatCannotNameThemselves)
{
    // Nothing was saved of such rows, so nothing may wipe what they hold.
    struct Nameless : NListBoxItemWithFeatures
    {
        NContent GetContent(NListBox&, NListItemState::Set) override { return NContent(); }
        bool CanGenerateID() const override { return false; }
    };
    NControl desktop;
    NListBoxT<NList<Nameless, 0>> box(desktop, NStringT<60>("l"));
    box.GetList().Add(new Nameless);
    box.GetList().Add(new Nameless);
    // Check boxes and multiple selection are both enabled, so that a load which cleared either
    // kind of state would be noticed.
    box.SetListFlag(NListBox::kItemChecks, true);
    box.SetFlag(NListBoxFlags::MultiSelect, true);
    box.GetItem(0)->SetCheck(1);
    box.GetItem(1)->SetSelected(1);
    NXmlItem state;
    box.SaveState(state);
    box.LoadState(state);
    EXPECT_EQ(box.GetItem(0)->GetCheck(), 1);
    EXPECT_TRUE(box.GetItem(1)->IsSelected());
}

TEST(NListBoxItemTest, DefinitionAndStateValuesOutsideTheirRangesAreBounded)
{
    NControl desktop;
    struct Case
    {
        char const* key;
        int32_t value;
        int expected;
    };
    // Each key is tried beyond both ends of its range. The lower bound is 0 except for the column
    // count, which is at least 1. The large value still fits an int32_t, so it reaches the list
    // intact and is bounded there.
    Case const cases[] = {{"itemheight", 2000000000, 4096},     {"itemheight", -5, 0},
                          {"minvisiblerows", 2000000000, 4096}, {"minvisiblerows", -1, 0},
                          {"columncount", 2000000000, 1024},    {"columncount", 0, 1},
                          {"columnwidth", 2000000000, 16384},   {"columnwidth", -3, 0}};
    for (Case const& c : cases)
    {
        NListBox box(desktop, NStringT<60>("l"));
        NXmlItem element;
        element.SetAttribute(NStringAndHashT<24>(c.key), NVariant(c.value));
        box.LoadDefinition(element);
        std::string const key = c.key;
        // The last branch takes whatever key is left, which is "columnwidth" now; a case with a
        // new key needs its own branch.
        int const got = key == "itemheight"       ? box.itemHeight
                        : key == "minvisiblerows" ? box.minVisibleRows
                        : key == "columncount"    ? box.columns
                                                  : box.fixedColumnWidth;
        EXPECT_EQ(got, c.expected) << c.key << " " << c.value;
    }
}

TEST(NListBoxItemTest, AFreshListShowsItsCurrentRowAndDownMovesFromIt)
{
    NControl desktop;
    NListBoxT<Strings> box(desktop, NStringT<60>("l"));
    for (char const* t : {"a", "b", "c"})
        box.GetList().Add(Row(t));
    EXPECT_EQ(box.selectedIndex, 0) << "row 0 is current and shown from the start";
    NSystemEventParams e;
    e.control = &box;
    e.type = NSystemEventParams::kKeyDown;
    e.key = 31; // Down
    // The event goes straight to the list box, so neither focus nor the event queue plays a part.
    box.Event(e);
    EXPECT_EQ(box.GetSelected(), 1);
}

TEST(NListBoxItemTest, DefinitionKeysSetTheFlags)
{
    struct Case
    {
        char const* key;
        NListBoxFlags::Enum flag;
    };
    Case const cases[] = {{"multiselect", NListBoxFlags::MultiSelect},
                          {"selectonmove", NListBoxFlags::SelectOnMove},
                          {"itemmovable", NListBoxFlags::ItemMovable},
                          {"computecolumncount", NListBoxFlags::ComputeColumnCount}};
    NControl desktop;
    for (Case const& c : cases)
    {
        NListBox box(desktop, NStringT<60>("l"));
        // Checked before loading, so that the flag found afterwards can only have come from the
        // definition.
        EXPECT_FALSE(box.HasFlag(c.flag)) << c.key;
        EXPECT_TRUE(box.HasFlag(NListBoxFlags::OwnsProvider));
        EXPECT_TRUE(box.HasFlag(NListBoxFlags::KeepOneMarked));
        NXmlItem element;
        element.SetAttribute(NStringAndHashT<24>(c.key), NVariant(int32_t(1)));
        box.LoadDefinition(element);
        EXPECT_TRUE(box.HasFlag(c.flag)) << c.key;
    }
    NListBox box(desktop, NStringT<60>("l"));
    NXmlItem element;
    element.SetAttribute(NStringAndHashT<24>("columncount"), NVariant(int32_t(3)));
    box.LoadDefinition(element);
    // The column count is a number rather than a flag, so it is tested apart from the table.
    EXPECT_EQ(box.columns, 3);
}

// A right press on a plug-in's row reaches the plug-in; the release makes the row current.
TEST(NListBoxItemTest, RightClickOnAPluginRowTogglesItsBypass)
{
    NControl desktop;
    NListBoxT<NList<NListBoxPluginItem, 0>> box(desktop, NStringT<60>("l"));
    FakePluginRow first, second;
    box.GetList().Add(new NListBoxPluginItem(first));
    box.GetList().Add(new NListBoxPluginItem(second));
    box.itemHeight = 10;
    box.size = NVector2DT<int>(90, 40);
    // The rows have to be laid out with the height and size set above before a point can be
    // matched to one.
    box.Actualise();
    // Row 0 is made current first, so the first release has a visible effect; in later rounds row
    // 1 is already current.
    box.SetSelectedIndex(0);
    NSystemEventParams click;
    click.x = box.originInWindow.x + 5;
    // With rows 10 high, 15 down from the top lies in row 1, which covers 10 to 19.
    click.y = box.originInWindow.y + 15;
    for (bool bypassed : {true, false, true})
    {
        // The press reaches the row; the release does nothing more.
        click.type = NSystemEventParams::kRightDown;
        EXPECT_EQ(box.Event(click), 1);
        click.type = NSystemEventParams::kRightUp;
        EXPECT_EQ(box.Event(click), 1);
        EXPECT_EQ(second.bypassed, bypassed);
        // The first plug-in must stay untouched, which shows that the click reached only the row
        // under the pointer.
        EXPECT_FALSE(first.bypassed);
        EXPECT_EQ(box.GetItem(1)->GetContent(box, 0).GetData()->textColor,
                  bypassed ? NStdColor::kRed : NStdColor::kText);
        EXPECT_EQ(box.GetSelected(), 1) << "the release makes the row current";
    }
}

// Marks and checks of a multiple-selection list of five rows, rows 1 and 3 marked.
TEST(NListBoxItemTest, MarksAndChecksFollowTheSelectionRules)
{
    // "act" is a plain function pointer, so the lambdas in the table cannot capture anything.
    // "marks" and "checks" hold one entry per row, 0 or 1.
    struct Case
    {
        char const* name;
        void (*act)(NListBox&);
        std::vector<int> marks, checks;
    };
    // Each action starts from marks {0, 1, 0, 1, 0}, no checks and row 0 disabled. Being disabled
    // stops a check toggle but not a mark, so "mark all" includes row 0.
    Case const cases[] = {
        {"only row 4", [](NListBox& b) { b.SetSelectedOnly(4, 0); }, {0, 0, 0, 0, 1}, {0, 0, 0, 0, 0}},
        {"mark all", [](NListBox& b) { b.SelectAll(1, 0); }, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}},
        {"toggle a marked row checks every marked row",
         [](NListBox& b) { b.ToggleCheck(3, 0); },
         {0, 1, 0, 1, 0},
         {0, 1, 0, 1, 0}},
        {"toggle an unmarked row checks it alone",
         [](NListBox& b) { b.ToggleCheck(2, 0); },
         {0, 1, 0, 1, 0},
         {0, 0, 1, 0, 0}},
        {"a disabled row is not toggled", [](NListBox& b) { b.ToggleCheck(0, 0); }, {0, 1, 0, 1, 0}, {0, 0, 0, 0, 0}},
        {"unmark one", [](NListBox& b) { b.SetSelected(1, 0, 0); }, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}},
        {"an invalid row changes nothing",
         [](NListBox& b) {
             // Valid rows are 0 to 4, so 9 and -1 test both sides, one through the mark and one
             // through the check.
             b.SetSelected(9, 1, 0);
             b.SetItemCheck(-1, 1, 0);
         },
         {0, 1, 0, 1, 0},
         {0, 0, 0, 0, 0}},
    };
    NControl desktop;
    for (Case const& c : cases)
    {
        NListBoxT<Strings> box(desktop, NStringT<60>("l"));
        for (char const* t : {"a", "b", "c", "d", "e"})
            box.GetList().Add(Row(t));
        box.SetFlag(NListBoxFlags::MultiSelect, true);
        box.GetItem(0)->SetEnabled(0);
        box.SetSelected(1, 1, 0);
        box.SetSelected(3, 1, 0);
        c.act(box);
        std::vector<int> marks, checks;
        for (int i = 0; i < 5; ++i)
        {
            marks.push_back(box.GetItem(i)->IsSelected() ? 1 : 0);
            // The mask drops the other state bits, such as enabled and marked, and leaves only the
            // check value.
            checks.push_back(box.GetItemState(i) & NListItemState::CheckMask);
        }
        EXPECT_EQ(marks, c.marks) << c.name;
        EXPECT_EQ(checks, c.checks) << c.name;
        // Expected true only when all five marks are set, which happens in the "mark all" case
        // alone.
        EXPECT_EQ(box.IsSelectedAll(), marks == std::vector<int>(5, 1)) << c.name;
    }
    NListBox empty(desktop, NStringT<60>("e"));
    // An empty list has no unmarked row, so it counts as fully marked.
    EXPECT_TRUE(empty.IsSelectedAll());
    // Asking for the state of a row that does not exist gives just the enabled bit.
    EXPECT_EQ(empty.GetItemState(0), NListItemState::Enabled);
}

// A client's int bound as the current row follows every change, and a value storage
// writes into it rather than unbinding it.
TEST(NListBoxItemTest, CurrentRowWritesTheBoundInt)
{
    NControl desktop;
    NListBoxT<Strings> box(desktop, NStringT<60>("l"));
    for (char const* t : {"a", "b", "c", "d"})
        box.GetList().Add(Row(t));
    int mine = 1;
    // A storage built from a pointer binds the variable, and the list takes its current row from
    // it, here 1.
    box.SetSelected(NTypeStorage<int, int>(&mine), 0);
    EXPECT_EQ(box.GetSelected(), 1);
    struct Case
    {
        int index, expected;
    };
    // Rows run from 0 to 3, so 9 and -1 are refused and both the list and the bound int keep 3.
    for (Case c : {Case{3, 3}, Case{9, 3}, Case{-1, 3}, Case{0, 0}})
    {
        box.SetSelected(NTypeStorage<int, int>(c.index), 0);
        EXPECT_EQ(mine, c.expected) << c.index;
        EXPECT_EQ(box.GetSelected(), c.expected);
    }
    // The anchor moves with the current row, so it ends at the last accepted index, 0.
    EXPECT_EQ(box.anchor, 0);
}

TEST(NListBoxItemTest, HelpNamesTheListAndItsKeys)
{
    struct Case
    {
        bool multi, movable;
        char const* name;
        size_t lines;
    };
    // The basic help has five lines; multiple selection adds two and movable rows add one, so both
    // together give 5 + 2 + 1 = 8.
    Case const cases[] = {{false, false, "Listbox", 5},
                          {true, false, "Multi-selection listbox", 7},
                          {false, true, "Listbox", 6},
                          {true, true, "Multi-selection listbox", 8}};
    NControl desktop;
    for (Case const& c : cases)
    {
        NListBox box(desktop, NStringT<60>("l"));
        box.SetFlag(NListBoxFlags::MultiSelect, c.multi);
        box.SetFlag(NListBoxFlags::ItemMovable, c.movable);
        EXPECT_TRUE(box.HasHelpInfo());
        NXmlItem item;
        box.GetHelpInfo(item);
        EXPECT_EQ(Narrow(item.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), c.name);
        std::vector<std::string> lines;
        for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
            if (Narrow(child->name) == "controlitem")
                lines.push_back(Narrow(NStringT<60>(child->value)));
        // Stops the test on a wrong count, because the next checks read lines by index.
        ASSERT_EQ(lines.size(), c.lines) << c.name;
        EXPECT_EQ(lines[0], "<control>Left mouse button</control> selects an item. If you click on a check-box, "
                            "the item will be checked/unchecked.");
        // The line for movable rows comes before the wheel's and pushes it from index 1 to 2.
        EXPECT_EQ(lines[c.movable ? 2 : 1], "<control>Mouse-wheel</control> scrolls the view.");
        if (c.multi)
        {
            // The Shift line comes last even when rows are movable, so it can be read from the
            // back in both multiple-selection cases.
            EXPECT_EQ(lines.back(), "<control>Click with Shift</control> selects all items from the clicked one to "
                                    "the selected one.");
        }
    }
}
