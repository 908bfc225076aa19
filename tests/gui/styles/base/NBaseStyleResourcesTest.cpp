// The base style's cursors and icons, decoded on first use from the compiled-in tables
// or from tables made here, and the font upper-case rule.

#include <gtest/gtest.h>

#include "gui/core/NControl.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"

using styletest::Bytes;

namespace
{
// Returns the index of the first slot holding the tag, or -1 when none does, so a test can check
// where a tag was placed.
int slotOf(NCursor const& c, int32_t tag)
{
    for (int i = 0; i < 8; ++i)
        if (c.tags.slots[i].tag == tag)
            return i;
    return -1;
}

// Counts destructor runs in a variable of the test, which must outlive the object.
struct Counted : NTagObject
{
    explicit Counted(int& counter) : deaths(counter) {}
    ~Counted() override { ++deaths; }
    int& deaths;
};
} // namespace

TEST(NBaseStyleCursors, EveryCompiledInCursorIsBuiltAtTwiceItsSize)
{
    NTexturedStyle style;
    for (int i = 0; i < NBaseStyle::CursorCount; ++i)
    {
        SCOPED_TRACE(i);
        NCursor& c = style.GetCursor(NStdCursor::Enum(i), nullptr, 0);
        ASSERT_NE(c.image, nullptr);
        // The picture has twice the pixels of a 32 x 32 cursor, and the resolution factor of 2
        // records that.
        EXPECT_EQ(c.image->GetSize(), NVector2DT<int>(64, 64));
        EXPECT_EQ(c.image->resolutionFactor, 2);
        EXPECT_EQ(c.built, 50);
        // The hot spot is copied from the table as it stands and is not doubled with the picture.
        EXPECT_EQ(c.hotSpotX, NStyleCursorTable[i].hotSpotX);
        EXPECT_EQ(c.hotSpotY, NStyleCursorTable[i].hotSpotY);
        // Tag 1769104211 mod 8 = 3: the first free slot from there.
        ASSERT_EQ(slotOf(c, NBaseStyle::CursorIndexTag), 3);
        EXPECT_EQ(c.tags.slots[3].kind, 1);
        // The slot carries the cursor's own index, which lets code that holds just the cursor find
        // out which one it is.
        EXPECT_EQ(c.tags.slots[3].value, i);
        NBitmap* const image = c.image.get();
        // An unchanged image address shows that a second request returns the stored cursor without
        // decoding again.
        EXPECT_EQ(style.GetCursor(NStdCursor::Enum(i), nullptr, 0).image.get(), image) << "built once";
    }
}

TEST(NBaseStyleCursors, TheUnnamedCursorsAreTheArrow)
{
    NTexturedStyle style;
    NCursor& arrow = style.GetCursor(NStdCursor::Enum(0), nullptr, 0);
    ASSERT_NE(arrow.image, nullptr);
    for (int i : {14, 15})
    {
        NCursor& c = style.GetCursor(NStdCursor::Enum(i), nullptr, 0);
        ASSERT_NE(c.image, nullptr);
        EXPECT_EQ(c.hotSpotX, 1);
        EXPECT_EQ(c.hotSpotY, 1);
        // The images are separate objects, so they are compared pixel by pixel rather than by
        // address.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_TRUE(c.image->Pixel(x, y) == arrow.image->Pixel(x, y)) << i << " at " << x << "," << y;
    }
}

// A stream that is not zlib, one cut short, one that inflates to a wrong image, and no
// data at all: the cursor has no image and the next request tries again.
TEST(NBaseStyleCursors, DamagedDataGivesACursorWithoutImage)
{
    Bytes const good = styletest::Deflate(styletest::Tga(64, 64, NColor(1, 2, 3, 255)));
    Bytes const garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    // Half of a valid stream: it begins correctly, so the failure appears only while inflating.
    Bytes const cut(good.begin(), good.begin() + long(good.size() / 2));
    Bytes const notTga = styletest::Deflate(Bytes(40, 0xEE));
    // Entries not filled in below stay zeroed. Entry 5 is the case with neither size nor data.
    NStyleCursorEntry table[NBaseStyle::CursorCount] = {};
    table[0] = {2, 3, (int64_t)good.size(), good.data()};
    table[1] = {0, 0, (int64_t)garbage.size(), garbage.data()};
    table[2] = {0, 0, (int64_t)cut.size(), cut.data()};
    table[3] = {0, 0, (int64_t)notTga.size(), notTga.data()};
    // A negative size with a valid pointer must be refused before it is used as a length.
    table[4] = {0, 0, -5, garbage.data()};
    NTexturedStyle style;
    // The style reads through this pointer at each first request, so the table and its byte arrays
    // are declared before the style and outlive it.
    style.cursorTable = table;
    EXPECT_NE(style.GetCursor(NStdCursor::Enum(0), nullptr, 0).image, nullptr);
    for (int i = 1; i <= 5; ++i)
    {
        NCursor& c = style.GetCursor(NStdCursor::Enum(i), nullptr, 0);
        EXPECT_EQ(c.image, nullptr) << i;
        // The zero leaves the cursor marked as not built, which is what makes the next request try
        // again.
        EXPECT_EQ(c.built, 0) << i;
    }
}

TEST(NBaseStyleIcons, DamagedIconDataGivesAnEmptyMask)
{
    Bytes const good = styletest::Deflate(styletest::Mask(13, 13, 200));
    Bytes const garbage = {9, 9, 9};
    Bytes const plain = styletest::Mask(13, 13, 200); // not compressed
    // A header promising 2^31 - 1 squared pixels over one byte of coverage.
    Bytes promise = styletest::Mask(1, 1, 1);
    // Bytes 4 to 11 are width and height as little-endian words. Bytes 7 and 11 become 0x7F and
    // the rest 0xFF, so both read 0x7FFFFFFF.
    for (int i = 4; i < 12; ++i)
        promise[size_t(i)] = i % 4 == 3 ? 0x7F : 0xFF;
    Bytes const huge = styletest::Deflate(promise);
    // The table has the full icon count, so an index without test data still finds an empty entry.
    std::vector<NStyleIconEntry> table(NBaseStyle::IconCount, NStyleIconEntry{0, nullptr});
    table[0] = {(int64_t)good.size(), good.data()};
    table[1] = {(int64_t)garbage.size(), garbage.data()};
    // A well-formed mask that was not deflated must fail too: there is no fallback to reading it
    // raw.
    table[2] = {(int64_t)plain.size(), plain.data()};
    table[3] = {(int64_t)huge.size(), huge.data()};
    NTexturedStyle style;
    style.iconSet = table.data();
    // A target size other than the stored 13 makes GetIcon scale. The coverage is 200 everywhere,
    // so the centre keeps that value.
    style.iconSize = NVector2DT<int>(17, 17);
    NAlphaMask& icon = style.GetIcon(NStdIcon::Enum(0), nullptr, 0);
    EXPECT_EQ(icon.GetSize(), NVector2DT<int>(17, 17));
    EXPECT_EQ(icon.At(8, 8), 200);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(style.GetIcon(NStdIcon::Enum(i), nullptr, 0).IsEmpty()) << i;
}

TEST(NBaseStyleIcons, CompiledInSetsDecodeAtTheirSizes)
{
    NTexturedStyle style;
    for (auto set : {std::pair{style.iconTable13, 13}, std::pair{style.iconTable26, 26}})
    {
        style.iconSet = set.first;
        style.iconSize = NVector2DT<int>(set.second, set.second);
        for (int i = 0; i < NBaseStyle::IconCount; ++i)
        {
            // Decoded icons are kept, so without this the pass over the second set would get back
            // the 13 pixel masks of the first.
            style.icons[i].Clear();
            EXPECT_EQ(style.GetIcon(NStdIcon::Enum(i), nullptr, 0).GetSize(), style.iconSize) << set.second << ":" << i;
        }
    }
}

TEST(NBaseStyleFonts, UpperCaseNeedsTheStyleAndTheControlsPermission)
{
    NTexturedStyle style;
    NControl control;
    // Without a control the style's flag decides alone. With one, both the flag and the control's
    // permission are needed.
    struct Case
    {
        uint8_t styleFlag;
        NControl* control;
        bool permission;
        bool expected;
    } const cases[] = {
        {1, nullptr, false, true}, {0, nullptr, true, false},  {1, &control, false, false},
        {1, &control, true, true}, {0, &control, true, false},
    };
    for (Case const& c : cases)
    {
        style.enableUpperCase = c.styleFlag;
        control.SetA(NControl::kUpperCaseText, c.permission);
        EXPECT_EQ(style.GetFont(NStdFont::kBold, c.control, 0).uppercase, c.expected)
            << int(c.styleFlag) << (c.control != nullptr) << c.permission;
    }
    // The flag stays as last set until the next GetFont.
    EXPECT_FALSE(style.fonts[NStdFont::kBold].uppercase);
    // Changing the style's flag does not reach the stored font. GetFont writes it into the shared
    // entry on each call, so a caller must read it before the next request.
    style.enableUpperCase = 1;
    EXPECT_FALSE(style.fonts[NStdFont::kBold].uppercase);
}

// Kind 2 slots own their object and kind 1 slots hold a plain value, so Clear may delete through
// the first sort only.
TEST(NCursorClear, DeletesOwnedSlotsAndTheImageOnly)
{
    // Declared outside the block so that it is still there when the cursor's destructor deletes
    // the last object.
    int deaths = 0;
    {
        NCursor cursor;
        cursor.image = std::make_unique<NBitmap>(NVector2DT<int>(2, 2));
        cursor.tags.slots[0] = {5, 2, {}};
        cursor.tags.slots[0].object = new Counted(deaths);
        cursor.tags.slots[4] = {7, 1, {}};
        cursor.tags.slots[4].value = 99;
        cursor.hotSpotX = 3;
        cursor.Clear();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(cursor.image, nullptr);
        for (auto const& slot : cursor.tags.slots)
        {
            // A tag of -1 with kind 0 is the state of a free slot, and value slots return to it as
            // well.
            EXPECT_EQ(slot.tag, -1);
            EXPECT_EQ(slot.kind, 0);
        }
        // Clear leaves the hot spot as it was.
        EXPECT_EQ(cursor.hotSpotX, 3);
        // A slot is filled again after Clear, so the end of the block has something left to
        // delete.
        cursor.tags.slots[1] = {6, 2, {}};
        cursor.tags.slots[1].object = new Counted(deaths);
    }
    EXPECT_EQ(deaths, 2) << "the destructor clears too";
}
