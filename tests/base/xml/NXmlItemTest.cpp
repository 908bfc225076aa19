/*
 * Checks the in-memory tree of NXmlItem: finding and creating children and attributes, the caches
 * behind HasAttribute and HasSubItem, copying, deletion, iteration and pool memory. The tests
 * build small trees through GetSubItem and SetAttribute, or link new items by hand where two
 * children need the same name, and then read the public lists, counts and cache pointers directly.
 * Names flattens a tree into one string, so that a whole shape is compared at once. Errors are
 * matched by their text through ExpectInsideException.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/xml/NXmlItem.h"
#include "base/streams/NMemoryStream.h"
#include "tests/base/xml/NXmlTestUtil.h"

namespace
{
NStringAndHashT<24> const kX("x");
NStringAndHashT<24> const kId("id");

// A filter with the keyword filter's calling shape: passes texts holding the word.
struct ContainsFilter
{
    std::string word;
    // The search is case-sensitive, unlike the item name lookups below, and an empty word would
    // pass any text.
    bool Is(NStringT<60> const& text) const { return Narrow(text).find(word) != std::string::npos; }
};

// Lists the names in document order, parents before children and the root included. A blank
// follows each name, so expected strings end in one: a root with A (holding A1) and B gives "root
// A A1 B ".
std::string Names(NXmlItem& root)
{
    std::string out;
    NXmlItem::IteratorRecursive it(root);
    // The iterator starts before the first item, so it has to be advanced once before GetCurrent
    // is used; the first step lands on the root itself.
    while (++it)
        out += Narrow(it.GetCurrent()->name) + " ";
    return out;
}
} // namespace

TEST(NXmlItem, GetSubItemCreatesOnceAndNamesIgnoreCaseAndDiacritics)
{
    NXmlItem root;
    NXmlItem* a = root.GetSubItem(NStringT<60>("Preset"));
    EXPECT_EQ(root.children.count, 1);
    // Getting the same pointer back shows that the second call found the child instead of adding
    // another.
    EXPECT_EQ(root.GetSubItem(NStringT<60>("preset")), a);
    EXPECT_EQ(a->parent, &root);
    NXmlItem* e = root.GetSubItem(Wide(u"caf\u00e9"));
    // Item names match across both case and accents, so "CAFE" finds the item created with an
    // accented letter.
    EXPECT_EQ(root.GetExistingSubItem(NStringT<60>("CAFE")), e);
    EXPECT_EQ(root.GetExistingSubItem(NStringT<60>("missing")), nullptr);
    ExpectInsideException([&] { root.GetExistingSubItemOrException(NStringT<60>("missing")); },
                     "Could not find required subitem (missing).");
}

TEST(NXmlItem, AttributesMatchByAsciiCaseButNotByDiacritics)
{
    NXmlItem item;
    item.SetAttribute(NStringAndHashT<24>("Volume"), NVariant(int32_t(1)));
    // The name differs from the first only in ASCII case, so the value is overwritten and the
    // count stays at 1.
    item.SetAttribute(NStringAndHashT<24>("VOLUME"), NVariant(int32_t(2)));
    EXPECT_EQ(item.attributes.count, 1);
    EXPECT_EQ(item.GetExistingAttribute(NStringAndHashT<24>("volume")).GetInt32(), 2);
    item.SetAttribute(NStringAndHashT<24>(Wide(u"e")), NVariant(int32_t(3)));
    item.SetAttribute(NStringAndHashT<24>(Wide(u"\u00e9")), NVariant(int32_t(4)));
    // Plain e and accented e stay two attributes here, unlike in item names: Volume plus these two
    // makes 3.
    EXPECT_EQ(item.attributes.count, 3);
    EXPECT_EQ(Narrow(item.GetAttribute(NStringAndHashT<24>("nope"), NStringT<60>("dflt"))), "dflt");
    // The fallback is empty, so the "3" can come only from the attribute e, found by its capital
    // and turned into text.
    EXPECT_EQ(Narrow(item.GetAttribute(NStringAndHashT<24>("E"), NStringT<60>())), "3");
    ExpectInsideException([&] { item.GetExistingAttribute(NStringAndHashT<24>("gain")); },
                     "Could not find required attribute (gain).");
    item.DeleteAttribute(NStringAndHashT<24>("volume"));
    // Deleting a name that is already gone does nothing: the count goes from 3 to 2 and stays
    // there.
    item.DeleteAttribute(NStringAndHashT<24>("volume"));
    EXPECT_EQ(item.attributes.count, 2);
}

TEST(NXmlItem, CachesFollowTheLastLookup)
{
    NXmlItem item;
    item.SetAttribute(kX, NVariant(int32_t(7)));
    ASSERT_TRUE(item.HasAttribute(kX));
    EXPECT_EQ(item.GetAttribute().GetInt32(), 7);
    // A failed lookup empties the cache. Without that, the parameterless GetAttribute would hand
    // out x from the earlier success.
    EXPECT_FALSE(item.HasAttribute(kId));
    ExpectInsideException([&] { item.GetAttribute(); },
                     "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    ASSERT_TRUE(item.HasAttribute(kX));
    // The cache points at the attribute being deleted, so it has to be dropped along with it.
    item.DeleteAttribute(kX);
    ExpectInsideException([&] { item.GetAttribute(); },
                     "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");

    item.GetSubItem(NStringT<60>("c"));
    EXPECT_TRUE(item.HasSubItem(NStringT<60>("C")));
    // The cache returns the stored item, so the name has its stored spelling and not the one used
    // in the lookup.
    EXPECT_EQ(Narrow(item.GetSubItem()->name), "c");
    EXPECT_FALSE(item.HasSubItem(NStringT<60>("d")));
    ExpectInsideException([&] { item.GetSubItem(); },
                     "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
}

TEST(NXmlItem, RecursiveSearchCachesThePathAndRemovalForgetsIt)
{
    NXmlItem root;
    NXmlItem* a = root.GetSubItem(NStringT<60>("a"));
    NXmlItem* b = root.GetSubItem(NStringT<60>("b"));
    NXmlItem* b1 = b->GetSubItem(NStringT<60>("b1"));
    NXmlItem* deep = b1->GetSubItem(NStringT<60>("deep"));
    a->GetSubItem(NStringT<60>("a1"));
    // The tree is root with a (holding a1) and b, which holds b1, which holds deep. Each item on
    // the way down caches the item found, not its own child on that path.
    ASSERT_TRUE(root.HasSubItemRecursive(NStringT<60>("deep")));
    EXPECT_EQ(root.GetSubItem(), deep);
    EXPECT_EQ(b->GetSubItem(), deep);
    EXPECT_EQ(b1->GetSubItem(), deep);
    EXPECT_EQ(a->subItemCache, nullptr); // searched without success

    // Regression: removing a subtree left ancestors' recursive caches dangling.
    b->DeleteSubItems(NStringT<60>("b1"));
    // Root and b both pointed at deep, which was destroyed inside b1. The removal therefore has to
    // reset caches above the item whose child is deleted, not just its own.
    EXPECT_EQ(root.subItemCache, nullptr);
    EXPECT_EQ(b->subItemCache, nullptr);
    EXPECT_FALSE(root.HasSubItemRecursive(NStringT<60>("deep")));
    EXPECT_EQ(a->subItemCache, nullptr);

    // The same name now sits under x, so a pointer kept from the first search would show up as a
    // mismatch.
    NXmlItem* again = b->GetSubItem(NStringT<60>("x"))->GetSubItem(NStringT<60>("deep"));
    ASSERT_TRUE(root.HasSubItemRecursive(NStringT<60>("deep")));
    EXPECT_EQ(root.GetSubItem(), again);
    // Clear destroys x and deep below b, and root had deep cached, so here too the reset has to
    // travel upwards.
    b->Clear();
    EXPECT_EQ(root.subItemCache, nullptr);
    // b is still found by name, so Clear leaves the name in place. The lookup also fills root's
    // cache again, giving DeleteAllSubItems something to reset.
    ASSERT_TRUE(root.HasSubItem(NStringT<60>("b")));
    root.DeleteAllSubItems();
    EXPECT_EQ(root.subItemCache, nullptr);
}

TEST(NXmlItem, LookupsByAttributeAndByValue)
{
    NXmlItem root;
    NXmlItem* p1 = root.GetSubItem(NStringT<60>("p"), NStringT<60>("id"), NVariant(int32_t(1)));
    // A child matches only if both its name and the attribute value agree. The existing p has id
    // 1, so a second p is created with id 2.
    NXmlItem* p2 = root.GetSubItem(NStringT<60>("p"), NStringT<60>("id"), NVariant(int32_t(2)));
    EXPECT_NE(p1, p2);
    // Values compare as numbers across types, so the double 2.0 finds the integer 2, and the
    // attribute name ignores case.
    EXPECT_EQ(root.GetSubItem(NStringT<60>("P"), NStringT<60>("ID"), NVariant(2.0)), p2);
    EXPECT_EQ(root.GetExistingSubItem(NStringT<60>("p"), NStringT<60>("id"), NVariant(int32_t(3))), nullptr);
    EXPECT_EQ(root.children.count, 2);
    EXPECT_EQ(p1->attributeCache, p1->attributes.first); // examined children cache what they found

    NXmlItem* v = root.GetSubItem(NStringT<60>("v"));
    v->value = NVariant("hello");
    EXPECT_EQ(root.GetExistingSubItemWithValue(NStringT<60>("v"), NStringT<60>("hello")), v);
    // Values are compared with case, although the item name beside them is not.
    EXPECT_EQ(root.GetExistingSubItemWithValue(NStringT<60>("v"), NStringT<60>("Hello")), nullptr);
}

TEST(NXmlItem, ValueIntoMemoryByMode)
{
    NXmlItem item;
    item.SetValue("abcde", 5, 0);
    // Five bytes go into a destination of eight filled with question marks, so the last three show
    // whether the mode touched them.
    struct { char const* name; int mode; int32_t returned; char const* bytes; } const cases[] = {
        {"mode 1 leaves the rest", 1, 5, "abcde???"},
        {"mode 2 pads with zeros", 2, 5, "abcde\0\0\0"},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        char out[8];
        std::memset(out, '?', 8);
        EXPECT_EQ(item.GetValue(out, 8, 0, c.mode), c.returned);
        EXPECT_EQ(std::memcmp(out, c.bytes, 8), 0);
    }
    char out[8];
    // Mode 0 refuses a destination larger than the value, here 8 against 5. An exact fit works,
    // and a smaller one is filled to its size.
    ExpectInsideException([&] { item.GetValue(out, 8, 0, 0); }, "Value doesn't have correct format.");
    char exact[5];
    EXPECT_EQ(item.GetValue(exact, 5, 0, 0), 5);
    EXPECT_EQ(std::memcmp(exact, "abcde", 5), 0);
    char two[2];
    EXPECT_EQ(item.GetValue(two, 2, 0, 0), 2); // never more than the destination

    // A number is not bytes: mode 0 raises, other modes give zeros.
    item.value = NVariant(int32_t(5));
    ExpectInsideException([&] { item.GetValue(out, 8, 0, 0); }, "Not a buffer variant.");
    std::memset(out, '?', 8);
    // The result counts the bytes taken from the value, so it is 0 although all eight bytes of the
    // destination are zeroed.
    EXPECT_EQ(item.GetValue(out, 8, 0, 1), 0);
    EXPECT_EQ(std::memcmp(out, "\0\0\0\0\0\0\0\0", 8), 0);

    // Size 0 leaves an empty value whatever the pointer refers to, and reading that value into a
    // stream yields nothing rather than an error.
    item.SetValue("x", 0, 0);
    EXPECT_TRUE(item.value.IsEmpty());
    NMemoryStream stream;
    item.GetValue(stream, 1);
    EXPECT_EQ(stream.GetSize(), 0);
    item.SetValue("compressed!", 11, 1);
    item.GetValue(stream, 1);
    EXPECT_EQ(stream.GetSize(), 11);
    // The stream is left rewound, so a caller can read the unpacked bytes at once.
    EXPECT_EQ(stream.GetPosition(), 0);
}

TEST(NXmlItem, CopyMergeAndSelfCopies)
{
    NXmlItem a;
    a.name = "a";
    a.SetAttribute(kX, NVariant(int32_t(0)));
    a.GetSubItem(NStringT<60>("mine"));
    NXmlItem b;
    b.name = "b";
    b.SetAttribute(kX, NVariant(int32_t(1)));
    b.GetSubItem(NStringT<60>("theirs"))->GetSubItem(NStringT<60>("leaf"));
    // Merging overwrites attributes of the same name (x goes from 0 to 1) and appends copies of
    // the other item's children after its own. The name of the receiving item stays.
    a += b;
    EXPECT_EQ(a.GetExistingAttribute(kX).GetInt32(), 1);
    EXPECT_EQ(a.children.count, 2);
    EXPECT_EQ(Narrow(a.name), "a");
    EXPECT_EQ(Names(a), "a mine theirs leaf ");

    NXmlItem c;
    c = a;
    EXPECT_EQ(Names(c), "a mine theirs leaf ");
    // Copied children are new objects that point to their new parent; nothing is shared with the
    // source tree.
    EXPECT_EQ(c.children.last->parent, &c);
    EXPECT_NE(c.children.last, a.children.last);

    // Self and related copies go through a temporary.
    c = c;
    EXPECT_EQ(Names(c), "a mine theirs leaf ");
    c += c;
    // Children are not matched by name when merging: both appear a second time, theirs together
    // with its leaf.
    EXPECT_EQ(Names(c), "a mine theirs leaf mine theirs leaf ");
    NXmlItem* theirs = c.GetExistingSubItem(NStringT<60>("theirs"));
    c = *theirs; // a descendant: Clear would have destroyed the source
    EXPECT_EQ(Names(c), "theirs leaf ");
    NXmlItem* leaf = c.GetExistingSubItem(NStringT<60>("leaf"));
    *leaf = c; // an ancestor
    // The item that was leaf now has the name and child that c had before the assignment, so the
    // copy does not contain itself.
    EXPECT_EQ(Names(c), "theirs theirs leaf ");
    // Assignment replaces an item's content but not its place in the tree.
    EXPECT_EQ(leaf->parent, &c);
}

TEST(NXmlItem, DeletingAndCounting)
{
    NXmlItem root;
    for (char const* n : {"k", "x", "k", "y"})
    {
        // Linked by hand because GetSubItem would return the first k instead of adding a second.
        // The tree owns the item from here on, and the parent pointer is set separately from the
        // list.
        NXmlItem* c = new NXmlItem;
        c->name = n;
        c->parent = &root;
        root.children.Append(c);
    }
    root.children.first->GetSubItem(NStringT<60>("k"))->SetAttribute(NStringAndHashT<24>("t"), NVariant("deep bass"));
    // Two direct children named k and the one nested in the first make 3.
    EXPECT_EQ(root.GetSubItemCountRecursive(NStringT<60>("K")), 3);
    ContainsFilter filter{"bass"};
    // Of the three k items only the nested one has t, and no item has u, so exactly one text
    // passes the filter.
    EXPECT_EQ(root.GetSubItemCountRecursiveSearch(NStringT<60>("k"), NStringT<60>("t"), NStringT<60>("u"), filter), 1);
    root.DeleteSubItems(NStringT<60>("zzz"));
    EXPECT_EQ(root.children.count, 4);
    root.DeleteSubItems(NStringT<60>("k"));
    // Both direct k children go, the nested one along with its parent, leaving x and y.
    EXPECT_EQ(root.children.count, 2);
    EXPECT_EQ(Narrow(root.children.first->name), "x");
    // Delete also unlinks the item from its parent, so y moves to the front.
    root.children.first->Delete();
    EXPECT_EQ(root.children.count, 1);
    EXPECT_EQ(Narrow(root.children.first->name), "y");
}

TEST(NXmlItem, Iterators)
{
    NXmlItem root;
    root.name = "root";
    NXmlItem::IteratorName none(root, NStringT<60>("A"));
    EXPECT_FALSE(++none);
    root.GetSubItem(NStringT<60>("A"))->GetSubItem(NStringT<60>("A1"));
    root.GetSubItem(NStringT<60>("B"));
    // GetSubItem would return the existing A for this name, so the second match is linked by hand.
    NXmlItem* extra = new NXmlItem;
    extra->name = "a";
    extra->parent = &root;
    root.children.Append(extra);
    EXPECT_EQ(Names(root), "root A A1 B a ");

    NXmlItem::IteratorName byName(root, NStringT<60>("a"));
    int found = 0;
    while (++byName)
        ++found;
    EXPECT_EQ(found, 2);
    // An exhausted iterator has no current item, so it must not be dereferenced after the loop.
    EXPECT_EQ(byName.GetCurrent(), nullptr);

    NXmlItem::IteratorPrefix byPrefix(root, NStringT<60>("b"));
    ASSERT_TRUE(++byPrefix);
    EXPECT_EQ(Narrow(byPrefix->name), "B");
    EXPECT_FALSE(++byPrefix);
}

TEST(NXmlItem, DeepTreesAreCopiedAndDestroyedWithoutRecursion)
{
    // Far deeper than any stack would take one frame per level.
    int const depth = 200000;
    NXmlItem root;
    NXmlItem* x = &root;
    // Each round hangs one child under the last, so x ends 200000 levels below the root.
    for (int i = 0; i < depth; ++i)
        x = x->GetSubItem(NStringT<60>("n"));
    x->name = "bottom";
    EXPECT_TRUE(root.HasSubItemRecursive(NStringT<60>("bottom")));
    // The lowest item was renamed, which leaves one n fewer than there are levels.
    EXPECT_EQ(root.GetSubItemCountRecursive(NStringT<60>("n")), depth - 1);
    NXmlItem copy(root);
    EXPECT_EQ(copy.GetSubItemCountRecursive(NStringT<60>("bottom")), 1);
    NMemoryStream out;
    copy.SaveNBX(out, 0);
    // Four bytes of magic, two for the unnamed root, three for each n, eight for bottom, one
    // closing slash for each of the 200000 descendants and the final tilde: 800012 bytes. Saving
    // has no depth cap, although loading NBX does.
    EXPECT_EQ(out.GetSize(), 4 + 2 + 3 * (depth - 1) + 8 + depth + 1);
}

// Attributes and items come from pools whose 64 KB blocks go back with their
// last object: a document that is freed gives back every block it filled, and
// one that lives holds about what its objects fill, not a 1 MB block per kind.
TEST(NXmlItem, FreedDocumentsGiveTheirPoolBlocksBack)
{
    size_t const before = NXmlItem::PoolBlocks();
    // The small tree fits in a few blocks and the large one needs many, so both the fixed cost and
    // the growth are checked.
    for (int const items : {10, 20000})
    {
        auto* root = new NXmlItem;
        for (int i = 0; i < items; ++i)
        {
            auto* item = new NXmlItem;
            item->name = "item";
            item->parent = root;
            root->children.Append(item);
            item->SetAttribute(kId, NVariant(int32_t(i)));
            item->SetAttribute(kX, NVariant(int32_t(-i)));
        }
        size_t const held = NXmlItem::PoolBlocks() - before;
        // Counts the root as well as the items, and two attributes for each item.
        size_t const bytes = size_t(items + 1) * sizeof(NXmlItem) + 2 * size_t(items) * sizeof(NAttribute);
        // New objects may fill free room in blocks that existed before the test, so those blocks
        // are counted in.
        EXPECT_GE((held + before) * 65536, bytes) << items;
        // Allows a sixteenth for overhead inside the blocks, plus one partly filled block for each
        // of the two kinds of object.
        EXPECT_LE(held * 65536, bytes + bytes / 16 + 2 * 65536) << items;
        delete root;
        EXPECT_EQ(NXmlItem::PoolBlocks(), before) << items;
    }
}
