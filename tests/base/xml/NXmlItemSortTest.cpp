/*
 * Tests sorting an item's children by one attribute and comparing two whole trees. The sort cases
 * build a flat list of children, sort it in place, then read back the names and walk the links, so
 * a wrong order and a broken list show up separately. A list of attributes is sorted with its own
 * comparator, and random keys are checked against std::stable_sort. The comparison cases change
 * one thing in a copy of a fixed tree and check for zero or nonzero in both directions.
 */
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/xml/NXmlItemSort.h"

namespace
{
std::string Std(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(char(uint16_t(s.GetCharacter(i))));
    return out;
}

NStringT<60> Copy(std::string const& s)
{
    NStringT<60> t;
    t = const_cast<char*>(s.c_str());
    return t;
}

// Children named by their position, with attribute "k" when given.
void AddChild(NXmlItem& parent, std::string const& childName, char const* key)
{
    NXmlItem* c = new NXmlItem;
    c->name = Copy(childName);
    // A null key leaves the attribute out, while an empty string sets it to empty text.
    if (key != nullptr)
        c->SetAttribute("k", NVariant(Copy(key)));
    parent.children.Append(c);
    c->parent = &parent;
}

std::vector<std::string> ChildNames(NXmlItem const& item)
{
    std::vector<std::string> out;
    for (NXmlItem const* c = item.children.first; c != nullptr; c = c->next)
        out.push_back(Std(c->name));
    return out;
}

// The links of a list agree in both directions with its first, last and count.
void ExpectConsistent(NXmlItem const& item)
{
    int n = 0;
    NXmlItem const* previous = nullptr;
    for (NXmlItem const* c = item.children.first; c != nullptr; c = c->next)
    {
        EXPECT_EQ(c->previous, previous);
        EXPECT_EQ(c->parent, &item);
        previous = c;
        ++n;
    }
    // For an empty list the loop never runs, so last must be null and count 0.
    EXPECT_EQ(item.children.last, previous);
    EXPECT_EQ(n, item.children.count);
}
} // namespace

TEST(NXmlItemSort, ByAttributeTextStable)
{
    NXmlItem root;
    AddChild(root, "ten", "10");
    AddChild(root, "a", "A");
    AddChild(root, "none1", nullptr);
    AddChild(root, "nine", "9");
    // Equal to "A" once case is ignored, so a2 has to stay behind a.
    AddChild(root, "a2", "a");
    AddChild(root, "none2", nullptr);
    AddChild(root, "e-acute", "\xC9"); // widened to U+00C9, sorts as 'e'
    AddChild(root, "d", "d");
    root.SortByAttribute("k");
    // Texts, not numbers: "10" before "9"; missing attributes first; equal keep order.
    EXPECT_EQ(ChildNames(root),
              (std::vector<std::string>{"none1", "none2", "ten", "nine", "a", "a2", "d", "e-acute"}));
    ExpectConsistent(root);
}

TEST(NXmlItemSort, FewerThanTwoChildrenUnchanged)
{
    NXmlItem empty;
    empty.SortByAttribute("k");
    EXPECT_EQ(empty.children.count, 0);
    NXmlItem one;
    AddChild(one, "only", "z");
    one.SortByAttribute("k");
    EXPECT_EQ(ChildNames(one), (std::vector<std::string>{"only"}));
    ExpectConsistent(one);
}

// The list sort is generic: an attribute list relinks the same way, with its
// first and last mended and its elements never copied.
TEST(NXmlItemSort, AttributeListSortsByItsOwnComparator)
{
    struct ByValue
    {
        int32_t Compare(NAttribute const& a, NAttribute const& b) const
        {
            // Negative, zero or positive as a sorts before, with or after b; the values are 0 to
            // 3, so the subtraction cannot overflow.
            return a.value.GetInt32() - b.value.GetInt32();
        }
    };
    NXmlItem item;
    int32_t const values[] = {3, 1, 2, 1, 0};
    char const* const names[] = {"c", "b1", "x", "b2", "z"};
    for (int i = 0; i < 5; ++i)
        item.SetAttribute(NStringAndHashT<24>(NStringT<60>(names[i])), NVariant(values[i]));
    // This node holds 3, the largest value, so it must end up last. Comparing its address
    // afterwards proves the node was relinked and not copied.
    NAttribute* const firstBefore = item.attributes.first;
    item.attributes.BubbleSort(ByValue());
    std::vector<std::string> order;
    for (NAttribute const* a = item.attributes.first; a != nullptr; a = a->next)
        order.push_back(Std(a->name.GetString()));
    EXPECT_EQ(order, (std::vector<std::string>{"z", "b1", "b2", "x", "c"}));
    EXPECT_EQ(item.attributes.last, firstBefore);
    EXPECT_EQ(item.attributes.first->previous, nullptr);
    EXPECT_EQ(item.attributes.last->next, nullptr);
    EXPECT_EQ(item.attributes.count, 5);
}

// Random keys against std::stable_sort on the same insensitive order.
TEST(NXmlItemSort, MatchesStableSortReference)
{
    // A fixed seed gives the same keys on every run, so a failing round can be repeated.
    std::mt19937 rng(4242);
    for (int round = 0; round < 60; ++round)
    {
        NXmlItem root;
        std::vector<std::pair<std::string, std::string>> reference;
        int const n = 2 + int(rng() % 40);
        for (int i = 0; i < n; ++i)
        {
            std::string key;
            // Keys have 0 to 2 characters that fold to a, b or 1, which leaves 1 + 3 + 9 = 13
            // distinct keys. With up to 41 children ties are common, and ties are what test
            // stability.
            int len = int(rng() % 3);
            for (int k = 0; k < len; ++k)
                key += "aAbB1"[rng() % 5];
            std::string childName = "c" + std::to_string(i);
            AddChild(root, childName, key.c_str());
            std::string folded = key;
            std::transform(folded.begin(), folded.end(), folded.begin(), [](char c) { return char(std::tolower(c)); });
            reference.emplace_back(folded, childName);
        }
        // Compares the key alone. Comparing whole pairs would order ties by name and put "c10"
        // before "c2", while the sort under test must keep them in insertion order.
        std::stable_sort(reference.begin(), reference.end(),
                         [](auto const& x, auto const& y) { return x.first < y.first; });
        root.SortByAttribute("k");
        std::vector<std::string> expected;
        for (auto const& r : reference)
            expected.push_back(r.second);
        ASSERT_EQ(ChildNames(root), expected) << "round " << round;
        ExpectConsistent(root);
    }
}

namespace
{
// root(a=1, b="x") { child(v=2) { leaf }, child2 }
NXmlItem* MakeTree()
{
    NXmlItem* root = new NXmlItem;
    root->name = "root";
    root->SetAttribute("a", NVariant(int32_t(1)));
    root->SetAttribute("b", NVariant("x"));
    NXmlItem* child = root->GetSubItem("child");
    child->SetAttribute("v", NVariant(2.0));
    child->GetSubItem("leaf")->value = NVariant("text");
    root->GetSubItem("child2");
    return root;
}
} // namespace

TEST(NXmlItemCompare, TreesEqualAndDifferent)
{
    std::unique_ptr<NXmlItem> a(MakeTree());
    std::unique_ptr<NXmlItem> b(MakeTree());
    EXPECT_EQ(a->CompareTheEntireXML(*b), 0);
    EXPECT_EQ(a->CompareTheEntireXML(*a), 0);

    struct Row
    {
        char const* name;
        void (*change)(NXmlItem&);
        bool equal;
    } const rows[] = {
        {"AttributeOrderIgnored",
         [](NXmlItem& t) {
             // Setting a again puts it behind b, with both values unchanged.
             t.DeleteAttribute("a");
             t.SetAttribute("a", NVariant(int32_t(1)));
         },
         true},
        {"NumberTypesCompareByValue",
         [](NXmlItem& t) { t.GetSubItem("child")->SetAttribute("v", NVariant(int32_t(2))); }, true},
        {"NameCaseIgnored", [](NXmlItem& t) { t.name = "ROOT"; }, true},
        {"ChildOrderMatters",
         [](NXmlItem& t) {
             NXmlItem* first = t.children.first;
             // Only unlinks the node here: the same pointer goes back in at the end of the list.
             t.children.Delete(first, 1);
             t.children.Append(first);
         },
         false},
        {"OneAttributeValueDiffers", [](NXmlItem& t) { t.SetAttribute("b", NVariant("y")); }, false},
        {"AttributeNameDiffers",
         [](NXmlItem& t) {
             // Swapping b for c keeps the count and the value, so the name alone tells the trees
             // apart.
             t.DeleteAttribute("b");
             t.SetAttribute("c", NVariant("x"));
         },
         false},
        {"ExtraAttribute", [](NXmlItem& t) { t.SetAttribute("z", NVariant(int32_t(0))); }, false},
        {"DeepValueDiffers", [](NXmlItem& t) { t.GetSubItem("child")->GetSubItem("leaf")->value = NVariant("other"); },
         false},
        {"DeepExtraChild", [](NXmlItem& t) { t.GetSubItem("child")->GetSubItem("leaf")->GetSubItem("x"); }, false},
        {"ChildNameDiffers", [](NXmlItem& t) { t.GetSubItem("child2")->name = "child3"; }, false},
    };
    for (Row const& row : rows)
    {
        std::unique_ptr<NXmlItem> changed(MakeTree());
        row.change(*changed);
        EXPECT_EQ(a->CompareTheEntireXML(*changed) == 0, row.equal) << row.name;
        // Guards against a one-sided comparison: with an extra z in changed, every attribute of a
        // still has a match, and only a count or the reverse walk finds z.
        EXPECT_EQ(changed->CompareTheEntireXML(*a) == 0, row.equal) << row.name << " reversed";
    }
}

// Trees far deeper than any call stack could follow compare without recursion.
TEST(NXmlItemCompare, VeryDeepTrees)
{
    // Both are locals, so destroying them at the end of the test also has to cope with this depth.
    NXmlItem a, b;
    NXmlItem* x = &a;
    NXmlItem* y = &b;
    for (int i = 0; i < 200000; ++i)
    {
        x = x->GetSubItem("n");
        y = y->GetSubItem("n");
    }
    EXPECT_EQ(a.CompareTheEntireXML(b), 0);
    // y is the last node, 200000 levels down, so the comparison must get to the bottom to see the
    // only difference.
    y->SetAttribute("deep", NVariant(int32_t(1)));
    EXPECT_NE(a.CompareTheEntireXML(b), 0);
}
