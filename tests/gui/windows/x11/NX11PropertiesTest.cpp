// The bounded property read and the atom interning the X11 parts share, on properties of
// a window of our own on the private server: what a read gives at each bound, for each
// format and type, and what it leaves; atoms against the server's one-by-one answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gui/windows/x11/NX11SelectionPeers.h"
#include <X11/Xatom.h>

#include "gui/windows/x11/NX11Display.h"
#include "gui/windows/x11/NX11Properties.h"

namespace
{
using x11test::Connection;

// A 1x1 window that is never mapped, with one property the tests rewrite and read back. It borrows
// the display, so it must be declared after the Connection: locals go in reverse order, and the
// destructor still needs the connection open.
struct OwnWindow
{
    explicit OwnWindow(Display* d_) : d(d_)
    {
        w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        property = XInternAtom(d, "ZN_TEST_PROPERTY", False);
    }
    ~OwnWindow() { XDestroyWindow(d, w); }
    OwnWindow(OwnWindow const&) = delete;
    OwnWindow& operator=(OwnWindow const&) = delete;
    // Replaces the whole property with 8-bit items, so the count is the text's length in bytes. An
    // empty text still leaves a property that exists and has a type, but no items.
    void Bytes(std::string const& text, Atom type = XA_STRING)
    {
        XChangeProperty(d, w, property, type, 8, PropModeReplace, reinterpret_cast<unsigned char const*>(text.data()),
                        int(text.size()));
    }
    // For format 32 Xlib takes an array of C long, even where long is 64 bits wide, so the
    // vector's data goes in unconverted and the count is in items, not bytes.
    void Longs(std::vector<long> const& items, Atom type)
    {
        XChangeProperty(d, w, property, type, 32, PropModeReplace, reinterpret_cast<unsigned char const*>(items.data()),
                        int(items.size()));
    }
    // Asks with a bound of 0, so no data is fetched: the server reports the type of a property
    // that is there, and None for one that isn't.
    bool Exists()
    {
        NX11WindowProperty const p(d, w, property, 0);
        return p.Type() != None;
    }
    Display* d;
    Window w;
    Atom property;
};

TEST(NX11Properties, AReadGivesNoMoreThanItsBound)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Connection c;
    ASSERT_NE(c.display, nullptr);
    OwnWindow own(c.display);
    struct Case
    {
        char const* name;
        std::string text;
        // The bound counts 32-bit units, whatever the format of the property: 1 lets through four
        // 8-bit items.
        long maxLongs;
        std::string read;
        // Bytes the server still holds past the bound: of the ten in "0123456789" a bound of 1
        // reads four and leaves 6.
        unsigned long after;
    };
    Case const cases[] = {
        {"all of it", "hello", 2, "hello", 0},
        {"cut at the bound", "0123456789", 1, "0123", 6},
        {"exactly the bound", "abcdefgh", 2, "abcdefgh", 0},
        {"nothing asked", "abc", 0, "", 3},
        {"empty", "", 4, "", 0},
    };
    for (Case const& k : cases)
    {
        // Each case replaces the text of the one before, so one window serves them all.
        own.Bytes(k.text);
        NX11WindowProperty const p(c.display, own.w, own.property, k.maxLongs);
        ASSERT_TRUE(p.Ok()) << k.name;
        EXPECT_EQ(p.Type(), XA_STRING) << k.name;
        EXPECT_EQ(p.Format(), 8) << k.name;
        EXPECT_EQ(p.Items(), k.read.size()) << k.name;
        EXPECT_EQ(p.BytesAfter(), k.after) << k.name;
        // With nothing read, the pointer is left unchecked; only the count of 0 above is required.
        if (!k.read.empty())
        {
            ASSERT_NE(p.Bytes(), nullptr) << k.name;
            EXPECT_EQ(std::string(p.Bytes(), p.Items()), k.read) << k.name;
        }
        EXPECT_EQ(p.Longs(XA_STRING), nullptr) << k.name << ": 8-bit data is no list of longs";
    }
}

TEST(NX11Properties, LongsOnlyOfTheTypeAndCountAsked)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Connection c;
    ASSERT_NE(c.display, nullptr);
    OwnWindow own(c.display);
    own.Longs({10, 20, 30}, XA_CARDINAL);
    struct Case
    {
        char const* name;
        Atom asked; // AnyPropertyType: whichever it has
        long maxLongs;
        Atom wanted;
        // Measured against the items actually read, not those the property holds: a bound of 2
        // gets two of the three, so a wish for 3 is refused.
        unsigned long minItems;
        bool given;
        unsigned long items;
    };
    Case const cases[] = {
        {"all three", XA_CARDINAL, 4, XA_CARDINAL, 3, true, 3},
        {"any type", AnyPropertyType, 4, XA_CARDINAL, 0, true, 3},
        {"fewer than wanted", XA_CARDINAL, 4, XA_CARDINAL, 4, false, 3},
        {"cut below the count wanted", XA_CARDINAL, 2, XA_CARDINAL, 3, false, 2},
        {"another type wanted", AnyPropertyType, 4, XA_ATOM, 0, false, 3},
        {"another type asked: no items", XA_ATOM, 4, XA_ATOM, 0, false, 0},
    };
    for (Case const& k : cases)
    {
        NX11WindowProperty const p(c.display, own.w, own.property, k.maxLongs, k.asked);
        ASSERT_TRUE(p.Ok()) << k.name;
        EXPECT_EQ(p.Type(), Atom(XA_CARDINAL)) << k.name << ": the actual type";
        EXPECT_EQ(p.Items(), k.items) << k.name;
        EXPECT_EQ(p.Bytes(), nullptr) << k.name;
        long const* const v = p.Longs(k.wanted, k.minItems);
        EXPECT_EQ(v != nullptr, k.given) << k.name;
        if (v != nullptr)
        {
            // The cases that give a list both read all three items, so one expected list is
            // enough.
            EXPECT_EQ(std::vector<long>(v, v + p.Items()), (std::vector<long>{10, 20, 30})) << k.name;
        }
    }
}

TEST(NX11Properties, RemovingDeletesOnlyAWholeRead)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Connection c;
    ASSERT_NE(c.display, nullptr);
    OwnWindow own(c.display);
    own.Bytes("0123456789");
    {
        // The last argument asks for removal. The bound of 1 covers four of the ten bytes, and the
        // server deletes a property only when a read leaves nothing after it.
        NX11WindowProperty const p(c.display, own.w, own.property, 1, AnyPropertyType, true);
        EXPECT_EQ(p.BytesAfter(), 6u);
    }
    EXPECT_TRUE(own.Exists()) << "a part was left";
    {
        // Four units make 16 bytes, enough for all ten, so this same request both reads and
        // deletes.
        NX11WindowProperty const p(c.display, own.w, own.property, 4, AnyPropertyType, true);
        EXPECT_EQ(p.BytesAfter(), 0u);
    }
    EXPECT_FALSE(own.Exists());
    // A property that doesn't exist is no failure: the request succeeds, with type None and no
    // items.
    NX11WindowProperty const gone(c.display, own.w, own.property, 4);
    EXPECT_TRUE(gone.Ok());
    EXPECT_EQ(gone.Type(), Atom(None));
    EXPECT_EQ(gone.Items(), 0u);
    EXPECT_EQ(gone.Bytes(), nullptr);
}

TEST(NX11Properties, AReadOfAWindowGoneFailsUnderTheTrap)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Connection c;
    ASSERT_NE(c.display, nullptr);
    Window const w = XCreateSimpleWindow(c.display, DefaultRootWindow(c.display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(c.display, w);
    // Must stand before the read: the window's id is no longer valid, and Xlib's default error
    // handler would end the process on the BadWindow.
    NX11ErrorTrap trap(c.display);
    NX11WindowProperty const p(c.display, w, XA_WM_NAME, 4);
    EXPECT_FALSE(p.Ok());
    EXPECT_EQ(p.Type(), Atom(None));
    EXPECT_EQ(p.Items(), 0u);
    EXPECT_EQ(p.Bytes(), nullptr);
    EXPECT_EQ(p.Longs(XA_STRING), nullptr);
    trap.Sync();
    // The read is the one bad request since the trap was set; creating and destroying the window
    // were valid.
    EXPECT_EQ(trap.Errors(), 1);
}

// More names than one batch: each atom is the one the server gives for its name alone.
TEST(NX11Properties, AtomsAreTheServersForEachName)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    Connection c;
    ASSERT_NE(c.display, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < 20; ++i)
        names.push_back("ZN_TEST_ATOM_" + std::to_string(i));
    // Zero is None, so a slot the call doesn't fill fails the check below.
    Atom got[20] = {};
    // The names are complete by now, so the vector no longer grows and the c_str() pointers hold
    // through the call. The last slot takes a predefined name instead of one of ours.
    NX11InternAtoms(c.display,
                    {{names[0].c_str(), &got[0]},   {names[1].c_str(), &got[1]},   {names[2].c_str(), &got[2]},
                     {names[3].c_str(), &got[3]},   {names[4].c_str(), &got[4]},   {names[5].c_str(), &got[5]},
                     {names[6].c_str(), &got[6]},   {names[7].c_str(), &got[7]},   {names[8].c_str(), &got[8]},
                     {names[9].c_str(), &got[9]},   {names[10].c_str(), &got[10]}, {names[11].c_str(), &got[11]},
                     {names[12].c_str(), &got[12]}, {names[13].c_str(), &got[13]}, {names[14].c_str(), &got[14]},
                     {names[15].c_str(), &got[15]}, {names[16].c_str(), &got[16]}, {names[17].c_str(), &got[17]},
                     {names[18].c_str(), &got[18]}, {"PRIMARY", &got[19]}});
    for (int i = 0; i < 19; ++i)
    {
        EXPECT_NE(got[i], Atom(None)) << names[i];
        // True means only if it exists: the lookup can't create the atom itself, so a match shows
        // that the batch interned exactly this name.
        EXPECT_EQ(got[i], XInternAtom(c.display, names[i].c_str(), True)) << names[i];
    }
    EXPECT_EQ(got[19], Atom(XA_PRIMARY)) << "a predefined atom";
}
} // namespace
