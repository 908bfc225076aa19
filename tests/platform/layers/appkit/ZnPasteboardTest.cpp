/*
 * Checks the pasteboard calls of the AppKit layer: type conformance, change and ownership flags,
 * items with their flavours, data objects and injected faults. The fixture opens one reference on
 * a named board that another client has just emptied, so a test must clear the board before it can
 * put anything there. ZnPasteboardPutForeign plays that other client, and ZnPasteboardContents
 * reads the board by name without a reference. Faults are global state, so they are switched off
 * again after use.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/layers/appkit/ZnPasteboard.h"

using namespace zn::appkit;

namespace
{
// A pasteboard of its own per test, so nothing leaks into the clipboard's.
char const* const kBoard = "zn.test.pasteboard";

class ZnPasteboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Done before the reference is made, so contents and ownership left by an earlier test are
        // gone and the new reference has no change to report.
        ZnPasteboardPutForeign(kBoard, {});
        ASSERT_EQ(PasteboardCreate(kBoard, &ref), noErr);
    }
    void TearDown() override
    {
        // The reference goes first, because the count below must reach 0. A test that forgets to
        // release a second reference fails there.
        PasteboardRelease(ref);
        ZnSetPasteboardFault(ZnPasteboardFault::None);
        EXPECT_EQ(ZnPasteboardLiveReferences(), 0);
    }
    PasteboardRef ref = nullptr;
};

// Makes a data object with a copy of the text's bytes. The length is passed along, so an empty
// text gives an object without bytes, not a null one.
ZnDataRef Data(std::string const& s)
{
    return ZnDataCreate(s.data(), int64_t(s.size()));
}
} // namespace

TEST(ZnPasteboardConformance, TheTableAndItsClosure)
{
    struct Case
    {
        char const* type;
        char const* wanted;
        bool conforms;
    };
    // Conformance goes upwards and over several steps: UTF-16 text is plain text, and plain text
    // is text. It does not go down or sideways, so text is not plain text and UTF-8 is not UTF-16.
    // A type outside the table, even an empty one, still conforms to itself.
    Case const cases[] = {
        {"public.utf16-plain-text", "public.utf16-plain-text", true},
        {"public.utf16-plain-text", "public.plain-text", true},
        {"public.utf16-plain-text", "public.text", true},
        {"public.utf8-plain-text", "public.text", true},
        {"public.plain-text", "public.text", true},
        {"public.plain-text", "public.utf16-plain-text", false},
        {"public.text", "public.plain-text", false},
        {"public.utf8-plain-text", "public.utf16-plain-text", false},
        {"public.png", "public.image", true},
        {"public.png", "public.text", false},
        {"com.example.settings", "com.example.settings", true},
        {"com.example.settings", "public.text", false},
        {"", "", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(UTTypeConformsTo(c.type, c.wanted), c.conforms) << c.type << " / " << c.wanted;
}

TEST_F(ZnPasteboardTest, SynchronisingTellsOwnerAndOthersChanges)
{
    // Another client filled it: modified since the reference was made? No, made after.
    EXPECT_EQ(PasteboardSynchronize(ref), 0u);
    ZnPasteboardPutForeign(kBoard, {{1, {{"public.utf8-plain-text", {'x'}}}}});
    EXPECT_EQ(PasteboardSynchronize(ref), kPasteboardModified);
    EXPECT_EQ(PasteboardSynchronize(ref), 0u) << "seen once, the change is old";

    // Clearing is what makes this client the owner. The put that follows relies on it.
    ASSERT_EQ(PasteboardClear(ref), noErr);
    EXPECT_EQ(PasteboardSynchronize(ref), kPasteboardClientIsOwner) << "our own clearing is no modification";
    ASSERT_EQ(PasteboardPutItemFlavor(ref, 1, "public.text", Data("a"), kPasteboardFlavorNoFlags), noErr);
    EXPECT_EQ(PasteboardSynchronize(ref), kPasteboardClientIsOwner);

    PasteboardRef other = nullptr;
    ASSERT_EQ(PasteboardCreate(kBoard, &other), noErr);
    EXPECT_EQ(ZnPasteboardLiveReferences(), 2);
    // The second reference can put without clearing, because ownership belongs to the client and
    // not to one reference. Changes are tracked per reference, so the first one sees this put as a
    // modification while the owner flag stays set.
    ASSERT_EQ(PasteboardPutItemFlavor(other, 1, "public.png", Data("p"), kPasteboardFlavorNoFlags), noErr);
    EXPECT_EQ(PasteboardSynchronize(ref), kPasteboardModified | kPasteboardClientIsOwner);
    PasteboardRelease(other);
}

TEST_F(ZnPasteboardTest, ItemsFlavoursAndTheirErrors)
{
    EXPECT_EQ(PasteboardPutItemFlavor(ref, 1, "public.text", Data("a"), 0), notPasteboardOwnerErr)
        << "another client owns it until we clear it";
    ASSERT_EQ(PasteboardClear(ref), noErr);
    // The caller picks the item id, and the first put under a new id creates the item.
    EXPECT_EQ(PasteboardPutItemFlavor(ref, 7, "public.png", Data("img"), 0), noErr);
    EXPECT_EQ(PasteboardPutItemFlavor(ref, 7, "public.utf8-plain-text", Data("t"), 0), noErr);
    EXPECT_EQ(PasteboardPutItemFlavor(ref, 7, "public.png", Data("again"), 0), duplicatePasteboardFlavorErr);
    EXPECT_EQ(PasteboardPutItemFlavor(ref, 9, "public.text", Data(""), 0), noErr);
    // Item 9 already has this type, yet the error is paramErr, so missing data is noticed before
    // the duplicate.
    EXPECT_EQ(PasteboardPutItemFlavor(ref, 9, "public.text", nullptr, 0), paramErr);

    uint32_t count = 0;
    ASSERT_EQ(PasteboardGetItemCount(ref, &count), noErr);
    // Two ids were used. The refused puts added no item.
    EXPECT_EQ(count, 2u);
    PasteboardItemID id = 0;
    EXPECT_EQ(PasteboardGetItemIdentifier(ref, 0, &id), badPasteboardIndexErr) << "indexes start at 1";
    EXPECT_EQ(PasteboardGetItemIdentifier(ref, 3, &id), badPasteboardIndexErr);
    // The index follows the order in which the items were created and is separate from the id:
    // index 2 is item 9.
    ASSERT_EQ(PasteboardGetItemIdentifier(ref, 2, &id), noErr);
    EXPECT_EQ(id, 9u);
    ASSERT_EQ(PasteboardGetItemIdentifier(ref, 1, &id), noErr);
    EXPECT_EQ(id, 7u);

    std::vector<std::string> types;
    ASSERT_EQ(PasteboardCopyItemFlavors(ref, 7, &types), noErr);
    // Flavours are listed in the order they were put, and the refused duplicate does not appear
    // twice.
    EXPECT_EQ(types, (std::vector<std::string>{"public.png", "public.utf8-plain-text"}));
    EXPECT_EQ(PasteboardCopyItemFlavors(ref, 8, &types), badPasteboardItemErr);
    ZnDataRef data;
    ASSERT_EQ(PasteboardCopyItemFlavorData(ref, 7, "public.utf8-plain-text", &data), noErr);
    EXPECT_EQ(std::string(data->begin(), data->end()), "t");
    EXPECT_EQ(PasteboardCopyItemFlavorData(ref, 7, "public.text", &data), badPasteboardFlavorErr)
        << "data is read by exact type; conformance is the caller's";
    EXPECT_EQ(PasteboardCopyItemFlavorData(ref, 8, "public.png", &data), badPasteboardItemErr);

    std::vector<ZnPasteboardItem> const contents = ZnPasteboardContents(kBoard);
    ASSERT_EQ(contents.size(), 2u);
    // The bytes are still the first ones, so the refused second put did not overwrite them.
    EXPECT_EQ(contents[0].flavors[0].second, (std::vector<uint8_t>{'i', 'm', 'g'}));
    EXPECT_TRUE(contents[1].flavors[0].second.empty());
}

TEST_F(ZnPasteboardTest, DataObjectsCopyTheirBytes)
{
    std::string bytes = "abc";
    ZnDataRef const data = Data(bytes);
    bytes[0] = 'z';
    EXPECT_EQ(std::string(data->begin(), data->end()), "abc");
    // A null pointer is fine as long as no bytes are to be read from it. With a length of 1, or
    // with a negative length, there is no object.
    EXPECT_NE(ZnDataCreate(nullptr, 0), nullptr);
    EXPECT_EQ(ZnDataCreate(nullptr, 1), nullptr);
    EXPECT_EQ(ZnDataCreate("x", -1), nullptr);
}

TEST_F(ZnPasteboardTest, InjectedFaultsFailTheirCallOnly)
{
    struct Case
    {
        ZnPasteboardFault fault;
        char const* name;
    };
    Case const cases[] = {
        {ZnPasteboardFault::Create, "create"},           {ZnPasteboardFault::Clear, "clear"},
        {ZnPasteboardFault::SyncModified, "modified"},   {ZnPasteboardFault::SyncNotOwner, "not owner"},
        {ZnPasteboardFault::DataCreate, "data"},         {ZnPasteboardFault::PutItemFlavor, "put"},
        {ZnPasteboardFault::ItemCount, "count"},         {ZnPasteboardFault::ItemIdentifier, "identifier"},
        {ZnPasteboardFault::CopyItemFlavors, "flavors"}, {ZnPasteboardFault::CopyItemFlavorData, "flavor data"},
    };
    // The same calls run under one fault after another. Each check compares failed with should
    // have failed, so it catches both a fault without effect and one that spreads to another call.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ZnSetPasteboardFault(c.fault);
        // Starts as nullptr because the release at the end of the pass also runs when the create
        // has failed.
        PasteboardRef second = nullptr;
        EXPECT_EQ(PasteboardCreate(kBoard, &second) != noErr, c.fault == ZnPasteboardFault::Create);
        EXPECT_EQ(PasteboardClear(ref) != noErr, c.fault == ZnPasteboardFault::Clear);
        uint32_t const flags = PasteboardSynchronize(ref);
        EXPECT_EQ((flags & kPasteboardModified) != 0, c.fault == ZnPasteboardFault::SyncModified);
        // The owner flag is missing in two cases: when its report is faulted, and when the clear
        // failed and the board still belongs to the other client.
        EXPECT_EQ((flags & kPasteboardClientIsOwner) == 0,
                  c.fault == ZnPasteboardFault::SyncNotOwner || c.fault == ZnPasteboardFault::Clear);
        ZnDataRef const data = Data("d");
        EXPECT_EQ(data == nullptr, c.fault == ZnPasteboardFault::DataCreate);
        // After a failed clear or without data the put would fail for a reason of its own, which
        // would break the comparison below.
        if (c.fault != ZnPasteboardFault::Clear && c.fault != ZnPasteboardFault::DataCreate)
        {
            EXPECT_EQ(PasteboardPutItemFlavor(ref, 1, "public.text", data, 0) != noErr,
                      c.fault == ZnPasteboardFault::PutItemFlavor);
        }
        uint32_t count = 0;
        EXPECT_EQ(PasteboardGetItemCount(ref, &count) != noErr, c.fault == ZnPasteboardFault::ItemCount);
        PasteboardItemID id = 0;
        std::vector<std::string> types;
        ZnDataRef out;
        // Item 1 exists only after a successful put, so the calls that read it are skipped
        // otherwise.
        bool const put = c.fault != ZnPasteboardFault::Clear && c.fault != ZnPasteboardFault::DataCreate &&
                         c.fault != ZnPasteboardFault::PutItemFlavor;
        if (put)
        {
            EXPECT_EQ(PasteboardGetItemIdentifier(ref, 1, &id) != noErr, c.fault == ZnPasteboardFault::ItemIdentifier);
            EXPECT_EQ(PasteboardCopyItemFlavors(ref, 1, &types) != noErr,
                      c.fault == ZnPasteboardFault::CopyItemFlavors);
            EXPECT_EQ(PasteboardCopyItemFlavorData(ref, 1, "public.text", &out) != noErr,
                      c.fault == ZnPasteboardFault::CopyItemFlavorData);
        }
        PasteboardRelease(second);
        // The fault goes first so that the clean-up runs normally. The foreign put then takes
        // ownership away, and the synchronising uses up the change it caused. Without that, the
        // pass with the clear fault would find a modified flag it does not expect.
        ZnSetPasteboardFault(ZnPasteboardFault::None);
        ZnPasteboardPutForeign(kBoard, {});
        PasteboardSynchronize(ref);
    }
}
