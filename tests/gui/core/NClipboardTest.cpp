/*
 * Checks NClipboard's text, typed-data and XML entry points against a pasteboard whose contents
 * the tests can plant, inspect and make fail. Writes go through NClipboard::Set and are then
 * examined as raw items and flavours with ZnPasteboardContents; reads start from PutForeign, which
 * plants flavours as another client would leave them, and go through NClipboard::Get. Contents and
 * fault setting are shared between tests, so the fixture empties the one before a test and resets
 * the other after it. XML results are compared by their saved text, while Python decodes the
 * stored form independently.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NClipboard.h"
#include "platform/layers/appkit/ZnPasteboard.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

using namespace zn::appkit;

namespace
{
using Bytes = std::vector<uint8_t>;
using Flavors = std::vector<std::pair<std::string, Bytes>>;

// The flavour Set must use for text. Comparisons with it are by content, since the other side is a
// std::string.
char const* const kText = "public.utf16-plain-text";

class NClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { ZnPasteboardPutForeign(kPasteboardClipboard, {}); }
    void TearDown() override
    {
        // Reset here as well as in the fault test, because a test that stops early would otherwise
        // leave its fault active for the next one.
        ZnSetPasteboardFault(ZnPasteboardFault::None);
        // Runs after every test, so a reference leaked on any path shows up without a check in the
        // test itself.
        EXPECT_EQ(ZnPasteboardLiveReferences(), 0) << "a pasteboard reference was not released";
    }
};

// The units as the compiler encodes them, in machine order, and a zero unit.
Bytes Utf16Bytes(std::u16string const& s, bool terminated)
{
    // Zero-filled, so the terminator needs no write of its own: "ab" terminated makes (2 + 1) * 2
    // = 6 bytes, of which the copy below fills 4.
    Bytes out((s.size() + (terminated ? 1 : 0)) * 2, 0);
    std::memcpy(out.data(), s.data(), s.size() * 2);
    return out;
}

// Replaces the pasteboard's contents with one item per entry, keeping the order of items and of
// the flavours within each; the reading tests depend on both orders.
void PutForeign(std::vector<Flavors> const& items)
{
    std::vector<ZnPasteboardItem> list;
    // Set's own item has id 1. Starting elsewhere means a read must ask the pasteboard for the
    // identifier and cannot assume 1.
    PasteboardItemID id = 100;
    for (Flavors const& f : items)
        list.push_back(ZnPasteboardItem{id++, f});
    ZnPasteboardPutForeign(kPasteboardClipboard, list);
}

// Serves as a deep comparison: two items with the same saved text agree in name, attributes,
// values and children as far as XML records them.
std::string XmlText(NXmlItem const& item)
{
    NMemoryStream s;
    item.SaveXML(s, 0, 0);
    return std::string(reinterpret_cast<char const*>(s.GetData()), size_t(s.GetSize()));
}

std::string ClipboardText()
{
    return Utf8(NClipboard::Get());
}

// Covers what a round trip could damage: a fraction, non-ASCII letters, characters that XML must
// escape, a child item and binary data.
NXmlItem Settings()
{
    NXmlItem item;
    item.name = "settings";
    item.SetAttribute("gain", NVariant(0.25));
    item.SetAttribute("title", NVariant(Text("Grüße & <ok>")));
    NXmlItem* child = item.GetSubItem("band");
    child->SetAttribute("index", NVariant(3));
    // The length is explicit because the third byte is zero; measured as a C string the value
    // would end after two bytes.
    child->SetValue("\x01\x02\x00\x03", 4, 0);
    return item;
}
} // namespace

TEST_F(NClipboardTest, TextGoesAsUtf16InMachineOrderWithOneZeroUnit)
{
    struct Case
    {
        char const* name;
        std::string utf8;
        std::u16string units;
    };
    Case const cases[] = {
        {"empty", "", u""},
        {"ascii", "plain text", u"plain text"},
        {"accents and symbols", "Grüße – ✓", u"Grüße – ✓"},
        {"outside the basic plane", "clef 𝄞 end", u"clef 𝄞 end"},
        {"line ends", "a\r\nb\n", u"a\r\nb\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NClipboard::Set(Text(c.utf8));
        std::vector<ZnPasteboardItem> const contents = ZnPasteboardContents(kPasteboardClipboard);
        // Still one item on the later passes, so each Set replaces what the previous one stored.
        ASSERT_EQ(contents.size(), 1u);
        EXPECT_EQ(contents[0].id, 1u);
        ASSERT_EQ(contents[0].flavors.size(), 1u);
        EXPECT_EQ(contents[0].flavors[0].first, kText);
        // Sizes count UTF-16 units, not characters: the clef sign takes two, so "clef 𝄞 end" is 11
        // units and 24 bytes with the terminator.
        EXPECT_EQ(contents[0].flavors[0].second, Utf16Bytes(c.units, true));
        EXPECT_EQ(Utf16(NClipboard::Get()), c.units);
    }
}

TEST_F(NClipboardTest, TextOfOtherClientsReadsToTheFirstZeroUnit)
{
    struct Case
    {
        char const* name;
        Bytes bytes;
        std::u16string text;
    };
    // Five bytes: two whole units and half of a third.
    Bytes odd = Utf16Bytes(u"ab", false);
    odd.push_back('c');
    // The embedded case passes its length, 5, because the literal alone would end at its inner
    // zero. One stray byte reads as empty text without an error, unlike data of no bytes at all,
    // which the next test expects to raise.
    Case const cases[] = {
        {"no terminator", Utf16Bytes(u"whole text", false), u"whole text"},
        {"terminated", Utf16Bytes(u"whole text", true), u"whole text"},
        {"embedded zero unit", Utf16Bytes(std::u16string(u"ab\0cd", 5), false), u"ab"},
        {"odd byte count: the half unit is left out", odd, u"ab"},
        {"one byte", Bytes{'x'}, u""},
        {"a lone surrogate is kept", Utf16Bytes(std::u16string(1, char16_t(0xD800)), false),
         std::u16string(1, char16_t(0xD800))},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        PutForeign({{{kText, c.bytes}}});
        EXPECT_EQ(Utf16(NClipboard::Get()), c.text);
    }
}

TEST_F(NClipboardTest, WhatIsReadOfAPasteboard)
{
    Bytes const png = {0x89, 'P', 'N', 'G'};
    Bytes const hi = Utf16Bytes(u"hi", true);
    struct Case
    {
        char const* name;
        std::vector<Flavors> items;
        std::string text;    // when readable
        std::string message; // else
    };
    // The messages tell a pasteboard without items from one whose first item yields no text. Later
    // items are never consulted, but within the first item flavours of other types are passed
    // over. The first matching flavour decides even if its data is empty: a second text flavour
    // holding "hi" does not rescue the read.
    Case const cases[] = {
        {"nothing at all", {}, "", "System clipboard is empty."},
        {"an image only", {{{"public.png", png}}}, "", "Clipboard is empty."},
        {"an image first, text in the second item", {{{"public.png", png}}, {{kText, hi}}}, "", "Clipboard is empty."},
        {"only the first item is read", {{{kText, hi}}, {{kText, Utf16Bytes(u"second", true)}}}, "hi", ""},
        {"text behind an image flavour", {{{"public.png", png}, {kText, hi}}}, "hi", ""},
        {"empty text data", {{{kText, {}}}}, "", "Clipboard is empty."},
        {"empty data ends the search", {{{kText, {}}, {kText + std::string(), hi}}}, "", "Clipboard is empty."},
        {"an item without flavours", {{}}, "", "Clipboard is empty."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        PutForeign(c.items);
        // An empty message marks a case that must read successfully.
        if (c.message.empty())
            EXPECT_EQ(ClipboardText(), c.text);
        else
            tooltest::ExpectError([] { NClipboard::Get(); }, c.message, 0);
    }
}

TEST_F(NClipboardTest, TypedDataGoesAsOneItemAndComesBackByConformance)
{
    NBuffer data;
    // Holds a zero byte and a byte above 127, so neither string handling nor text conversion could
    // pass the data through unchanged.
    std::memcpy(data.Allocate(5), "\x00\x01\xFFzz", 5);
    std::string const utf8Type = "com.example.größe";
    NClipboard::Set(Text(utf8Type), data);
    std::vector<ZnPasteboardItem> contents = ZnPasteboardContents(kPasteboardClipboard);
    ASSERT_EQ(contents.size(), 1u);
    EXPECT_EQ(contents[0].id, 1u);
    ASSERT_EQ(contents[0].flavors.size(), 1u);
    EXPECT_EQ(contents[0].flavors[0].first, utf8Type) << "the type name goes as UTF-8";
    EXPECT_EQ(contents[0].flavors[0].second, (Bytes{0x00, 0x01, 0xFF, 'z', 'z'}));

    // An 8-bit literal above 127 is Latin-1, not UTF-8: it goes encoded.
    NClipboard::Set(NStringT<60>("caf\xE9.type"), data);
    contents = ZnPasteboardContents(kPasteboardClipboard);
    ASSERT_EQ(contents.size(), 1u);
    // The single byte E9 must arrive as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(contents[0].flavors[0].first, "café.type");

    Bytes const png = {0x89, 'P', 'N', 'G'};
    Bytes const u16 = Utf16Bytes(u"16", true);
    // The UTF-8 flavour stands before the UTF-16 one on purpose: both conform to the general text
    // types, so the order shows which is chosen.
    PutForeign({{{"public.png", png}, {"public.utf8-plain-text", {'u', '8'}}, {kText, u16}}});
    struct Case
    {
        char const* wanted;
        Bytes bytes;
    };
    // The general text types yield the first conforming flavour, "u8"; naming the UTF-16 type
    // exactly skips past it. The bytes come back raw, so u16 keeps its zero unit here, whereas
    // reading as text drops it.
    Case const cases[] = {
        {"public.plain-text", {'u', '8'}},
        {"public.text", {'u', '8'}},
        {kText, u16},
        {"public.image", png},
    };
    for (Case const& c : cases)
    {
        NBuffer out;
        NClipboard::Get(NStringT<60>(c.wanted), out);
        EXPECT_EQ(Bytes(out.data, out.data + out.size), c.bytes) << c.wanted;
    }
    // PNG and TIFF are both images, but neither conforms to the other, so nothing matches and the
    // buffer stays empty.
    NBuffer out;
    tooltest::ExpectError([&] { NClipboard::Get(NStringT<60>("public.tiff"), out); }, "Clipboard is empty.", 0);
    EXPECT_EQ(out.size, 0);
}

TEST_F(NClipboardTest, XmlItemsInEitherFormReadBack)
{
    NXmlItem const original = Settings();
    struct Case
    {
        char const* name;
        char binary;
        // Reads the clipboard's text with Python's own decoders.
        char const* check;
        std::string expected;
    };
    // The binary script restores the base64 padding (6 characters get 2 signs) and tries to
    // inflate from each of the first 64 offsets, so it does not assume where the compressed stream
    // begins. If none inflates it prints nothing yet exits with 0, and the output comparison is
    // what fails.
    Case const cases[] = {
        {"binary", 1,
         "import sys,base64,zlib\n"
         "s=sys.stdin.read()\n"
         "assert s[0]=='$'\n"
         "b=s[1:].strip().replace('-','/')\n" // the framework's alphabet has '-' for 63
         "d=base64.b64decode(b+'='*(-len(b)%4))\n"
         "for i in range(min(64,len(d))):\n"
         "  try:\n"
         "    print(zlib.decompress(d[i:])[:4].hex()); break\n"
         "  except zlib.error: pass\n",
         "004e4258\n"},
        {"text", 0,
         "import sys,xml.etree.ElementTree as E\n"
         "r=E.fromstring(sys.stdin.buffer.read())\n"
         "print(r.tag, r.get('title'), r.find('band').get('index'))\n",
         "settings Grüße & <ok> 3\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem item = original;
        NClipboard::Set(item, c.binary);
        std::string const text = ClipboardText();
        tooltest::ToolResult const r = tooltest::RunPython(c.check, {}, tooltest::Bytes(text.begin(), text.end()));
        EXPECT_EQ(r.status, 0) << "python3 failed (is /usr/bin/python3 installed?)";
        EXPECT_EQ(std::string(r.output.begin(), r.output.end()), c.expected);

        // Starts with a different name and an extra attribute, so equality below proves that Get
        // replaces the item's contents and does not merge into them.
        NXmlItem back;
        back.name = "before";
        back.SetAttribute("stale", NVariant(1));
        NClipboard::Get(back);
        EXPECT_EQ(XmlText(back), XmlText(original));
    }
}

TEST_F(NClipboardTest, EmptyTextStoresOneZeroUnitAndClearsAnItem)
{
    NClipboard::Set(NStringT<60>());
    std::vector<ZnPasteboardItem> const contents = ZnPasteboardContents(kPasteboardClipboard);
    ASSERT_EQ(contents.size(), 1u);
    // The lone terminator keeps the flavour's data from being empty, which is why the Get below
    // returns empty text and does not raise "Clipboard is empty."
    EXPECT_EQ(contents[0].flavors[0].second, (Bytes{0, 0}));
    EXPECT_TRUE(NClipboard::Get().IsEmpty());

    // Filled first, so that the null checks below show Get removing children and attributes.
    NXmlItem item = Settings();
    NClipboard::Get(item);
    EXPECT_EQ(Utf8(item.name), "settings") << "clearing keeps the name";
    EXPECT_EQ(item.children.first, nullptr);
    EXPECT_EQ(item.attributes.first, nullptr);
}

TEST_F(NClipboardTest, TheLoadersErrorsReachTheCaller)
{
    // Text that is no XML, XML with a tag left open, and a "$", which introduces the binary form,
    // followed by unusable data.
    for (char const* text : {"no document here", "<settings a=\"1\"><unclosed></settings>", "$@@@@"})
    {
        SCOPED_TRACE(text);
        // The loader's own verdict on the same bytes.
        std::string expected;
        try
        {
            NMemoryStream s;
            s.Write(text, (long long)std::strlen(text));
            // Writing leaves the position at the end; without going back, the loader would find no
            // bytes and report on the wrong input.
            s.Seek(0, NStream::FromBeginning);
            NXmlItem direct;
            direct.Load(s);
            ADD_FAILURE() << "the loader took it";
        }
        catch (NException const& e)
        {
            expected = Narrow(e.message);
        }
        NClipboard::Set(Text(text));
        NXmlItem item;
        try
        {
            NClipboard::Get(item);
            ADD_FAILURE() << "no exception";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Narrow(e.message), expected);
        }
    }
}

TEST_F(NClipboardTest, PlatformFailuresRaiseTheirMessages)
{
    struct Case
    {
        ZnPasteboardFault fault;
        bool putting;
        char const* message;
    };
    // The message depends on the step that fails, so each fault is paired with its direction;
    // Create is listed twice because reading and writing both need a pasteboard reference.
    Case const cases[] = {
        {ZnPasteboardFault::Create, true, "Error accessing system clipboard."},
        {ZnPasteboardFault::Clear, true, "Error opening system clipboard."},
        {ZnPasteboardFault::SyncModified, true, "Error opening system clipboard."},
        {ZnPasteboardFault::SyncNotOwner, true, "Error opening system clipboard."},
        {ZnPasteboardFault::DataCreate, true, "Error copying data to system clipboard."},
        {ZnPasteboardFault::PutItemFlavor, true, "Error copying data to system clipboard."},
        {ZnPasteboardFault::Create, false, "Error accessing system clipboard."},
        {ZnPasteboardFault::ItemCount, false, "Error accessing system clipboard."},
        {ZnPasteboardFault::ItemIdentifier, false, "Error accessing system clipboard."},
        {ZnPasteboardFault::CopyItemFlavors, false, "Error accessing system clipboard."},
        {ZnPasteboardFault::CopyItemFlavorData, false, "Error getting data from system clipboard."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.message);
        // Planted before the fault is set, so there is readable text and only the fault can make
        // the Get calls fail.
        PutForeign({{{kText, Utf16Bytes(u"there", true)}}});
        ZnSetPasteboardFault(c.fault);
        if (c.putting)
        {
            tooltest::ExpectError([] { NClipboard::Set(Text("new")); }, c.message, 0);
            NXmlItem item = Settings();
            tooltest::ExpectError([&] { NClipboard::Set(item, 1); }, c.message, 0);
        }
        else
        {
            tooltest::ExpectError([] { NClipboard::Get(); }, c.message, 0);
            NXmlItem item = Settings();
            tooltest::ExpectError([&] { NClipboard::Get(item); }, c.message, 0);
            // Settings always has a child, so a null here would mean the item was cleared before
            // the clipboard had been read.
            EXPECT_NE(item.children.first, nullptr) << "a failed get leaves the item";
        }
        ZnSetPasteboardFault(ZnPasteboardFault::None);
        // Checked per case, so a reference lost on an error path is reported under the trace of
        // its case and not only at teardown.
        EXPECT_EQ(ZnPasteboardLiveReferences(), 0);
    }
}
