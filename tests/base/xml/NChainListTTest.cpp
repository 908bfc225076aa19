// Moving one element of an item's child list to another position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Children named by the letters of names, moved, then read forwards and checked backwards.
std::string Moved(std::string const& names, int from, int to)
{
    NXmlItem root;
    for (char c : names)
    {
        auto* const child = new NXmlItem;
        child->name = Text(std::string(1, c));
        child->parent = &root;
        root.children.Append(child);
    }
    root.children.MoveItem(from, to);
    std::string forwards;
    for (NXmlItem* c = root.children.first; c != nullptr; c = c->next)
        forwards += Narrow(c->name);
    std::string backwards;
    for (NXmlItem* c = root.children.last; c != nullptr; c = c->previous)
        backwards.insert(0, Narrow(c->name));
    EXPECT_EQ(backwards, forwards) << "the backward links agree";
    EXPECT_EQ(root.children.count, int(names.size()));
    if (root.children.first != nullptr)
    {
        EXPECT_EQ(root.children.first->previous, nullptr);
        EXPECT_EQ(root.children.last->next, nullptr);
    }
    return forwards;
}
} // namespace

TEST(NChainListT, MoveItemPutsTheElementAtTheTargetPosition)
{
    struct Case
    {
        char const* names;
        int from, to;
        char const* expected;
    } const cases[] = {
        {"abcd", 0, 2, "bcad"},  // down: ends at position 2
        {"abcd", 3, 1, "adbc"},  // up
        {"abcd", 0, 3, "bcda"},  // to the last position
        {"abcd", 3, 0, "dabc"},  // to the head
        {"abcd", 2, -5, "cabd"}, // below 1: the head
        {"abcd", 1, 9, "acdb"},  // beyond the end: last
        {"abcd", 1, 1, "abcd"},  // same position
        {"abcd", 4, 0, "abcd"},  // from outside the list
        {"abcd", -1, 2, "abcd"}, // from outside the list
        {"ab", 0, 1, "ba"},      {"ab", 1, 0, "ba"}, {"a", 0, 1, "a"}, {"", 0, 1, ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Moved(c.names, c.from, c.to), c.expected) << c.names << " " << c.from << " -> " << c.to;
}
