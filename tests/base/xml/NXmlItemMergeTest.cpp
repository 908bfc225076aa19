#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/NRandT.h"
#include "base/xml/NXmlItemSort.h"

namespace
{
using Rand = NRandT<NRandBase, unsigned int>;

std::string Std(NStringT<60> const& s)
{
    std::string out;
    for (int i = 0; i < s.GetLength(); ++i)
        out.push_back(char(uint16_t(s.GetCharacter(i))));
    return out;
}

// Fixed seeds spread over the 48 bits: small consecutive seeds give draws
// whose low bits hardly vary.
uint64_t SpreadSeed(uint64_t i)
{
    return (i * 0x9E3779B97F4A7C15ULL) & NRandBase::kMask;
}

std::vector<std::string> ChildNames(NXmlItem const& item)
{
    std::vector<std::string> out;
    for (NXmlItem const* c = item.children.first; c != nullptr; c = c->next)
        out.push_back(Std(c->name));
    return out;
}
} // namespace

// Known answers computed with Python from x <- x * 0x5DEECE66D + 11 mod 2^48, draw = x >> 16.
TEST(NRandT, KnownSequence)
{
    Rand r(0x1234);
    unsigned int const expected[] = {1792929874u, 1335097451u, 4143545427u, 325961591u, 3344139500u};
    for (unsigned int e : expected)
        EXPECT_EQ(r.Get(), e);

    // The state whose next draw would be 4294967295 delivers 0 instead.
    Rand top(0x64f2c5d88ba2ULL);
    EXPECT_EQ(top.Get(), 0u);
    EXPECT_EQ(top.GetState(), (uint64_t(0xFFFFFFFFu) << 16) | 5u);

    // Seeds keep 48 bits.
    Rand wide(0xFFFF000000001234ULL);
    EXPECT_EQ(wide.GetState(), 0x000000001234ULL);
}

// With no children and no attributes in other, only one draw happens and
// only the value may change.
TEST(NXmlItemRandomMerge, EmptyOtherChangesAtMostValue)
{
    for (uint64_t seed = 1; seed <= 16; ++seed)
    {
        NXmlItem item;
        item.value = NVariant("mine");
        item.SetAttribute("a", NVariant(int32_t(1)));
        item.GetSubItem("child");
        NXmlItem other;
        other.value = NVariant("theirs");

        Rand::Global.SetSeed(seed);
        Rand predictor(seed);
        bool const takes = (predictor.Get() & 1) != 0;
        item.RandomMerge(other, 1);
        EXPECT_EQ(Rand::Global.GetState(), predictor.GetState()) << "seed " << seed;
        EXPECT_EQ(Std(item.value.GetString()), takes ? "theirs" : "mine");
        EXPECT_EQ(item.attributes.count, 1);
        EXPECT_EQ(ChildNames(item), std::vector<std::string>{"child"});
    }
}

// One paired child, one unpaired child and one attribute in other, not
// recursive: every outcome follows the draws of a second generator. Seeds are
// taken until each outcome has been seen both ways: which outcomes a fixed
// handful of seeds reaches is a property of the generator's low bits (64
// consecutive seeds never draw k = 1), not of the merge.
TEST(NXmlItemRandomMerge, FollowsTheDraws)
{
    int copied = 0, appended = 0, attributed = 0, runs = 0;
    auto const covered = [&] {
        return copied >= 2 && runs - copied >= 2 && appended >= 2 && runs - appended >= 2 && attributed >= 2 &&
               runs - attributed >= 2;
    };
    for (uint64_t i = 1; i <= 4096 && !covered(); ++i, ++runs)
    {
        uint64_t const seed = SpreadSeed(i);
        NXmlItem item;
        item.value = NVariant("v1");
        item.GetSubItem("a")->SetAttribute("x", NVariant(int32_t(1)));
        NXmlItem other;
        other.value = NVariant("v2");
        NXmlItem* oa = other.GetSubItem("A"); // names match ignoring case
        oa->SetAttribute("x", NVariant(int32_t(2)));
        oa->GetSubItem("grandchild");
        NXmlItem* ob = other.GetSubItem("b");
        ob->SetAttribute("y", NVariant(int32_t(3)));
        ob->GetSubItem("dropped");
        other.SetAttribute("z", NVariant(int32_t(5)));

        Rand::Global.SetSeed(seed);
        Rand p(seed);
        bool const takesValue = (p.Get() & 1) != 0;
        uint32_t const k = p.Get() & 7;
        bool const takesB = (p.Get() & 1) != 0;
        bool const takesZ = p.Get() % 3u == 0;

        item.RandomMerge(other, 0);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(Rand::Global.GetState(), p.GetState());
        EXPECT_EQ(Std(item.value.GetString()), takesValue ? "v2" : "v1");

        NXmlItem* a = item.children.first;
        ASSERT_NE(a, nullptr);
        if (k == 1)
        {
            ++copied;
            EXPECT_EQ(Std(a->name), "A");
            EXPECT_EQ(a->GetAttribute("x", "").GetLength(), 1);
            EXPECT_EQ(Std(a->GetAttribute("x", "")), "2");
            EXPECT_EQ(ChildNames(*a), std::vector<std::string>{"grandchild"});
        }
        else
        {
            EXPECT_EQ(Std(a->name), "a");
            EXPECT_EQ(Std(a->GetAttribute("x", "")), "1");
            EXPECT_EQ(a->children.count, 0);
        }
        // The paired child is consumed whatever happened to it.
        EXPECT_EQ(ChildNames(other), std::vector<std::string>{"b"});
        if (takesB)
        {
            ++appended;
            ASSERT_EQ(item.children.count, 2);
            NXmlItem* b = item.children.last;
            EXPECT_EQ(Std(b->name), "b");
            EXPECT_EQ(Std(b->GetAttribute("y", "")), "3");
            EXPECT_EQ(b->children.count, 0); // joins without its children
            EXPECT_EQ(b->parent, &item);
        }
        else
            EXPECT_EQ(item.children.count, 1);
        EXPECT_EQ(item.GetAttribute("z", "").GetLength() != 0, takesZ);
        attributed += takesZ ? 1 : 0;
    }
    EXPECT_TRUE(covered()) << runs << " seeds: copied " << copied << ", appended " << appended << ", attributed "
                           << attributed;
}

// Two same-named neighbours: k = 2 either removes the first (the walk then
// stands on the second, which finds no partner any more) or appends a copy.
TEST(NXmlItemRandomMerge, SameNamedNeighbours)
{
    int removed = 0, duplicated = 0;
    for (uint64_t i = 1; i <= 400; ++i)
    {
        uint64_t const seed = SpreadSeed(i);
        NXmlItem item;
        item.GetSubItem("p")->SetAttribute("i", NVariant(int32_t(1)));
        NXmlItem* second = new NXmlItem;
        second->name = "p";
        second->SetAttribute("i", NVariant(int32_t(2)));
        item.children.Append(second);
        second->parent = &item;
        item.HasSubItemRecursive("p"); // a cache that may point at a removed child
        NXmlItem other;
        NXmlItem* o = other.GetSubItem("p");
        o->SetAttribute("i", NVariant(int32_t(9)));
        o->GetSubItem("kid");

        Rand::Global.SetSeed(seed);
        Rand p(seed);
        p.Get(); // value
        uint32_t const k = p.Get() & 7;
        if (k != 2)
            continue;
        bool const remove = (p.Get() & 1) != 0;
        item.RandomMerge(other, 1);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(other.children.count, 0);
        if (remove)
        {
            ++removed;
            ASSERT_EQ(item.children.count, 1);
            EXPECT_EQ(Std(item.children.first->GetAttribute("i", "")), "2");
            EXPECT_EQ(item.subItemCache, nullptr);
            // Nothing left to pair; other has neither children nor attributes.
            EXPECT_EQ(Rand::Global.GetState(), p.GetState());
        }
        else
        {
            ++duplicated;
            ASSERT_EQ(item.children.count, 3);
            NXmlItem* copy = item.children.last;
            EXPECT_EQ(Std(copy->GetAttribute("i", "")), "9");
            EXPECT_EQ(ChildNames(*copy), std::vector<std::string>{"kid"});
            EXPECT_EQ(copy->parent, &item);
        }
    }
    EXPECT_GT(removed, 0);
    EXPECT_GT(duplicated, 0);
}

// Every child of other that had a same-named child in item when it was
// looked up is gone from other afterwards; unpaired ones stay.
TEST(NXmlItemRandomMerge, PairedChildrenLeaveOther)
{
    for (uint64_t seed = 100; seed < 140; ++seed)
    {
        NXmlItem item;
        for (char const* n : {"a", "b", "c", "c"})
        {
            NXmlItem* c = new NXmlItem;
            c->name = n;
            c->GetSubItem("deep")->GetSubItem("deeper");
            item.children.Append(c);
            c->parent = &item;
        }
        NXmlItem other;
        for (char const* n : {"b", "x", "c", "y", "c", "c"})
            other.GetSubItem(NStringT<60>("tmp"))->name = n;
        Rand::Global.SetSeed(seed);
        item.RandomMerge(other, 1);
        std::vector<std::string> left = ChildNames(other);
        // b pairs once; each c of item pairs one while any is left.
        EXPECT_EQ(std::count(left.begin(), left.end(), "b"), 0) << seed;
        EXPECT_LE(std::count(left.begin(), left.end(), "c"), 1) << seed;
        EXPECT_EQ(std::count(left.begin(), left.end(), "x"), 1) << seed;
        EXPECT_EQ(std::count(left.begin(), left.end(), "y"), 1) << seed;
    }
}

// Deep trees merge recursively without exhausting the call stack, and
// merging a tree with its own subtree works on a snapshot.
TEST(NXmlItemRandomMerge, DeepAndAliasedTrees)
{
    NXmlItem a, b;
    NXmlItem* x = &a;
    NXmlItem* y = &b;
    for (int i = 0; i < 100000; ++i)
    {
        x = x->GetSubItem("n");
        y = y->GetSubItem("n");
    }
    Rand::Global.SetSeed(77);
    a.RandomMerge(b, 1);
    EXPECT_EQ(b.children.count, 0);

    NXmlItem tree;
    tree.GetSubItem("s")->GetSubItem("s");
    tree.GetSubItem("t");
    Rand::Global.SetSeed(5);
    tree.RandomMerge(tree, 1);
    tree.RandomMerge(*tree.children.first, 1);
    tree.children.first->RandomMerge(tree, 1);
    EXPECT_GE(tree.children.count, 1);
}
