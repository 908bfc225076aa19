/*
 * Pins down the NBX binary form of an NXmlItem tree, for SaveNBX and for both loaders. A document
 * is the bytes 00 N B X, after which X opens an item with a zero-terminated name, A adds an
 * attribute, V sets the item's value, a slash closes a child and a tilde closes the root. Save and
 * Load wrap memory streams around the item, Doc puts the magic in front of a hand-written body,
 * and Dump turns a tree into text for comparison. The tests go from exact bytes through malformed
 * input and the depth cap to full round trips, with Python's zlib as an independent check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "base/streams/NMemoryStream.h"
#include "tests/base/xml/NXmlTestUtil.h"

namespace
{
Bytes Save(NXmlItem const& item, char compress = 0)
{
    NMemoryStream out;
    item.SaveNBX(out, compress);
    return StreamBytes(out);
}

void Load(NXmlItem& item, Bytes const& bytes, bool compressed = false)
{
    NMemoryStream in;
    // The data pointer of an empty vector may be null, so nothing is written in that case.
    if (!bytes.empty())
        in.Write(bytes.data(), (long long)bytes.size());
    // Writing leaves the position at the end, and the loaders read from the current position.
    in.Seek(0, NStream::FromBeginning);
    if (compressed)
        item.LoadNBXCompressed(in);
    else
        item.LoadNBX(in);
}

// Cuts each int to one byte after the magic. The closing tilde is left to the caller, so that
// documents with a broken ending can be written as well.
Bytes Doc(std::initializer_list<int> body)
{
    Bytes b = {0x00, 'N', 'B', 'X'};
    for (int v : body)
        b.push_back((unsigned char)v);
    return b;
}

// Integers come back in their narrowest type, so only the kind is compared.
std::string Kind(NVariant const& v)
{
    // Relies on the integer types being numbered up to kInt8. An int32 of 1 comes back as an int8,
    // and both give "int" here; other types keep their number.
    return v.GetType() <= NVariant::kInt8 ? "int" : std::to_string(v.GetType());
}

// Every item, attribute (name, type, text) and value in document order.
std::string Dump(NXmlItem& root)
{
    std::string out;
    NXmlItem::IteratorRecursive it(root);
    while (++it)
    {
        NXmlItem* x = it.GetCurrent();
        out += "<" + Narrow(x->name) + ">";
        for (NAttribute* a = x->attributes.first; a != nullptr; a = a->next)
            out += Narrow(NStringT<60>(a->name.GetString())) + "=" + Kind(a->value) + ":" + Narrow(a->value.GetString()) + ";";
        // An empty value is not written to NBX, so it leaves no mark here either.
        if (!x->value.IsEmpty())
            out += "V" + Kind(x->value) + ":" + Narrow(x->value.GetString());
        // Counts all ancestors up to the top. The names alone would not tell a child from a
        // sibling, so the depth is what makes the text describe the shape.
        int depth = 0;
        for (NXmlItem* p = x->parent; p != nullptr; p = p->parent)
            ++depth;
        out += "@" + std::to_string(depth) + "|";
    }
    return out;
}
} // namespace

TEST(NXmlNBX, KnownDocumentsAreByteExact)
{
    NXmlItem root;
    root.name = "root";
    root.SetAttribute(NStringAndHashT<24>("n"), NVariant(int32_t(300)));
    root.GetSubItem(NStringT<60>("item"));
    // After the magic come X and "root", then A and "n" with the code 2 and the bytes 2C 01, which
    // is 300 with the low byte first. The child is closed by 2F, the root by 7E.
    Bytes const expected = {0x00, 0x4E, 0x42, 0x58, 0x58, 0x72, 0x6F, 0x6F, 0x74, 0x00, 0x41, 0x6E,
                            0x00, 0x32, 0x2C, 0x01, 0x58, 0x69, 0x74, 0x65, 0x6D, 0x00, 0x2F, 0x7E};
    EXPECT_EQ(Save(root), expected);

    NXmlItem back;
    Load(back, expected);
    EXPECT_EQ(Narrow(back.name), "root");
    // Saved as an int32, but 300 fits into two bytes, so it is read back as an int16.
    EXPECT_EQ(back.GetExistingAttribute(NStringAndHashT<24>("n")).GetType(), NVariant::kInt16);
    EXPECT_EQ(back.GetExistingAttribute(NStringAndHashT<24>("n")).GetInt32(), 300);
    ASSERT_EQ(back.children.count, 1);
    EXPECT_EQ(Narrow(back.children.first->name), "item");

    NXmlItem x;
    x.name = "x";
    EXPECT_EQ(Save(x), (Bytes{0x00, 0x4E, 0x42, 0x58, 0x58, 0x78, 0x00, 0x7E}));
}

TEST(NXmlNBX, IntegersTakeTheNarrowestCode)
{
    // The code digit is the number of bytes that follow, low byte first, chosen by the value and
    // not by its declared type. -129 just misses one byte and becomes 7F FF; 32768 just misses two
    // and takes four; 2^31 just misses four and takes eight. Floats and doubles keep their own
    // codes and types. The last column is the type after loading.
    struct { char const* name; NVariant value; Bytes encoding; int readType; } const cases[] = {
        {"int64 -129", NVariant(int64_t(-129)), {'2', 0x7F, 0xFF}, NVariant::kInt16},
        {"int64 127", NVariant(int64_t(127)), {'1', 0x7F}, NVariant::kInt8},
        {"int64 32768", NVariant(int64_t(32768)), {'4', 0x00, 0x80, 0x00, 0x00}, NVariant::kInt32},
        {"int64 2^31", NVariant(int64_t(2147483648LL)), {'8', 0, 0, 0, 0x80, 0, 0, 0, 0}, NVariant::kInt64},
        {"int16 -128", NVariant(int16_t(-128)), {'1', 0x80}, NVariant::kInt8},
        {"int8", NVariant(char(-1)), {'1', 0xFF}, NVariant::kInt8},
        {"zero", NVariant(int32_t(0)), {'1', 0x00}, NVariant::kInt8},
        {"float", NVariant(1.0f), {'f', 0x00, 0x00, 0x80, 0x3F}, NVariant::kFloat},
        {"double", NVariant(-2.0), {'d', 0, 0, 0, 0, 0, 0, 0, 0xC0}, NVariant::kDouble},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem item;
        item.name = "i";
        item.value = c.value;
        Bytes expected = {0x00, 'N', 'B', 'X', 'X', 'i', 0x00, 'V'};
        expected.insert(expected.end(), c.encoding.begin(), c.encoding.end());
        expected.push_back('~');
        EXPECT_EQ(Save(item), expected);
        NXmlItem back;
        Load(back, expected);
        EXPECT_EQ(back.value.GetType(), c.readType);
        // The comparison works across integer types, so an int64 of 127 equals the int8 that was
        // read.
        EXPECT_EQ(back.value.Compare(c.value), 0);
    }
}

TEST(NXmlNBX, TextsAndBuffersPickTheirForms)
{
    // Text with units up to U+00FF uses s, one byte each and a closing zero. Anything wider uses
    // u, with a four-byte length that counts UTF-8 bytes, not characters: U+0100 followed by x has
    // length 3. An empty variant in an attribute is written as empty text, so it is read back as a
    // string.
    struct { char const* name; NVariant value; Bytes encoding; std::u16string readBack; } const cases[] = {
        {"latin-1 text is one byte per character", NVariant(Wide(u"caf\u00e9")), {'s', 'c', 'a', 'f', 0xE9, 0x00}, u"caf\u00e9"},
        {"literal text", NVariant("ab"), {'s', 'a', 'b', 0x00}, u"ab"},
        {"text above U+00FF is UTF-8 with length", NVariant(Wide(u"\u0100x")), {'u', 3, 0, 0, 0, 0xC4, 0x80, 'x'}, u"\u0100x"},
        // Regression: the 's' form ended at the zero and misread the rest of the
        // document as records. The text now ends at the zero, as every byte form does.
        {"text ends at a zero unit", NVariant(Wide(std::u16string(u"a\0b", 3))), {'s', 'a', 0x00}, u"a"},
        {"zero unit after a wide character", NVariant(Wide(std::u16string(u"\u0100\0b", 3))), {'u', 2, 0, 0, 0, 0xC4, 0x80}, u"\u0100"},
        {"empty text attribute", NVariant(), {'s', 0x00}, u""},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NXmlItem item;
        item.name = "i";
        item.SetAttribute(NStringAndHashT<24>("a"), c.value);
        // A second attribute follows the one under test. If the reader stopped a byte too early or
        // too late in the first, this one would not be found intact.
        item.SetAttribute(NStringAndHashT<24>("z"), NVariant(char(1)));
        Bytes expected = {0x00, 'N', 'B', 'X', 'X', 'i', 0x00, 'A', 'a', 0x00};
        expected.insert(expected.end(), c.encoding.begin(), c.encoding.end());
        expected.insert(expected.end(), {'A', 'z', 0x00, '1', 0x01, '~'});
        EXPECT_EQ(Save(item), expected);
        NXmlItem back;
        Load(back, expected);
        NVariant const& v = back.GetExistingAttribute(NStringAndHashT<24>("a"));
        EXPECT_EQ(v.GetType(), NVariant::kString);
        EXPECT_EQ(Utf16(v.GetString()), c.readBack);
        EXPECT_EQ(back.GetExistingAttribute(NStringAndHashT<24>("z")).GetInt32(), 1);
    }

    // An empty buffer attribute is written as 'b' with size 0; an empty value not at all.
    NXmlItem item;
    item.name = "i";
    NVariant emptyBuffer;
    // Builds an empty buffer variant by decoding its own NBX form, the code b and a four-byte size
    // of 0. The temporary unique_ptr frees the NBuffer at the end of the statement.
    emptyBuffer.Load(*std::unique_ptr<NBuffer>([] {
        auto* b = new NBuffer;
        // Static storage outlives the lambda, so the bytes still exist when Load reads them.
        static unsigned char const bytes[] = {'b', 0, 0, 0, 0};
        b->Attach(const_cast<unsigned char*>(bytes), 5);
        return b;
    }()), 0);
    ASSERT_EQ(emptyBuffer.GetType(), NVariant::kBuffer);
    item.SetAttribute(NStringAndHashT<24>("e"), emptyBuffer);
    item.value = emptyBuffer;
    EXPECT_EQ(Save(item), Doc({'X', 'i', 0, 'A', 'e', 0, 'b', 0, 0, 0, 0, '~'}));

    unsigned char const raw[] = {1, 2, 3};
    item.value.SetBuffer(raw, 3, 0);
    // Removes the empty buffer attribute, so that the value is the one record left inside the
    // item.
    item.attributes.Clear(0);
    EXPECT_EQ(Save(item), Doc({'X', 'i', 0, 'V', 'b', 3, 0, 0, 0, 1, 2, 3, '~'}));
    item.value.SetBuffer(raw, 3, 1);
    Bytes const packed = Save(item);
    // Guards the index below and makes sure that a payload follows: four bytes of magic, three for
    // the item, V, the code and a four-byte size come to 13 bytes.
    ASSERT_GT(packed.size(), 12u);
    EXPECT_EQ(packed[8], 'z');
    NXmlItem back;
    Load(back, packed);
    // The loaded value stays packed and remembers it; GetValue unpacks it to the original three
    // bytes.
    EXPECT_NE(back.value.GetCompressedFlag(), 0);
    unsigned char out[3];
    EXPECT_EQ(back.GetValue(out, 3, 1, 0), 3);
    EXPECT_EQ(std::memcmp(out, raw, 3), 0);
}

TEST(NXmlNBX, ItemNamesRoundTripAsUTF8)
{
    // Regression: names were written as UTF-8 but read back byte by byte.
    NXmlItem item;
    item.name = Wide(u"r\u00e9glage \u4e00");
    item.GetSubItem(Wide(u"\u00e9t\u00e9"));
    Bytes const bytes = Save(item);
    // Names have a single form, zero-terminated UTF-8, so the accented e takes C3 A9. In an
    // attribute's text the same letter would be the one byte E9.
    Bytes const head = {0x00, 'N', 'B', 'X', 'X', 'r', 0xC3, 0xA9, 'g', 'l', 'a', 'g', 'e', ' ', 0xE4, 0xB8, 0x80, 0x00};
    // std::equal reads as many bytes as the head has, so the saved data must be at least that
    // long.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), bytes.begin()));
    NXmlItem back;
    Load(back, bytes);
    EXPECT_EQ(Utf16(back.name), u"r\u00e9glage \u4e00");
    EXPECT_EQ(Utf16(back.children.first->name), u"\u00e9t\u00e9");
}

TEST(NXmlNBX, ReaderAcceptsWhatTheWriterNeverWrites)
{
    NXmlItem item;
    // Attribute with a blank in its name, repeated names, 'V' after a child, data after '~'.
    Load(item, Doc({'X', 'r', 0, 'A', 'a', ' ', 'b', 0, '1', 5, 'A', 'a', 'b', 0, '1', 6, 'X', 'c', 0, '/', 'V', '1', 9,
                    'V', '1', 10, '~', 0xEE, 0xEE}));
    // The blank is dropped from the first name, so both attributes are called ab. Loading keeps
    // the two, whereas SetAttribute would have overwritten the first.
    EXPECT_EQ(item.attributes.count, 2);
    EXPECT_EQ(item.GetExistingAttribute(NStringAndHashT<24>("ab")).GetInt32(), 5); // the first wins
    // With values it is the other way round: the second V replaces the first, so 10 remains and
    // not 9.
    EXPECT_EQ(item.value.GetInt32(), 10);
    EXPECT_EQ(item.children.count, 1);
}

TEST(NXmlNBX, MalformedDocumentsRaiseClearErrors)
{
    // Each row breaks one rule and expects the matching text. A name that starts at the very end
    // of the data fails differently from one that has bytes but no closing zero. Sizes are signed
    // with the low byte first: four bytes FF are -1, and FE FF FF FF is -2. B and Z carry
    // eight-byte sizes, so a last byte of 80 makes the smallest negative number. Negative and
    // oversized lengths end in the same range error.
    struct { char const* name; Bytes bytes; char const* message; } const cases[] = {
        {"too short", {0x00, 'N', 'B'}, "Not an NBX file."},
        {"wrong magic", {0x01, 'N', 'B', 'X', 'X', 'r', 0, '~'}, "Not an NBX file."},
        {"empty after magic", Doc({}), "Unexpected NBX end."},
        {"unknown command", Doc({'X', 'r', 0, 'Q'}), "Incorrect NBX command identifier."},
        {"record before the first X", Doc({'A', 'a', 0, '1', 1}), "Incorrect NBX command identifier."},
        {"end inside a child", Doc({'X', 'r', 0, 'X', 'c', 0, '~'}), "Unexpected NBX end."},
        {"slash closing the root", Doc({'X', 'r', 0, '/'}), "Incorrect NBX ending."},
        {"data ends before the root closes", Doc({'X', 'r', 0, 'X', 'c', 0, '/'}), "Unexpected NBX end."},
        {"bang value", Doc({'X', 'r', 0, 'A', 'a', 0, '!', '~'}), "Unknown variant type."},
        {"unknown value code", Doc({'X', 'r', 0, 'V', 'q', '~'}), "Unknown variant type."},
        {"name without terminator", Doc({'X', 'r', 'o'}), "Not a terminated string for GetStringLength."},
        {"name at the end", Doc({'X'}), "Invalid buffer GetStringLength call."},
        {"attribute name at the end", Doc({'X', 'r', 0, 'A'}), "Invalid buffer GetStringLength call."},
        {"value code missing", Doc({'X', 'r', 0, 'V'}), "Data range not available."},
        {"int32 cut short", Doc({'X', 'r', 0, 'V', '4', 1, 2}), "Data range not available."},
        {"double cut short", Doc({'X', 'r', 0, 'V', 'd', 1, 2, 3, 4, 5, 6, 7}), "Data range not available."},
        {"text without terminator", Doc({'X', 'r', 0, 'V', 's', 'a', 'b'}), "Not a terminated string for GetStringLength."},
        {"utf8 size cut short", Doc({'X', 'r', 0, 'V', 'u', 1, 0}), "Data range not available."},
        {"utf8 beyond the data", Doc({'X', 'r', 0, 'V', 'u', 9, 0, 0, 0, 'a', '~'}), "Data range not available."},
        {"utf8 negative size", Doc({'X', 'r', 0, 'V', 'u', 0xFF, 0xFF, 0xFF, 0xFF, '~'}), "Data range not available."},
        {"buffer beyond the data", Doc({'X', 'r', 0, 'V', 'b', 0xFF, 0xFF, 0xFF, 0x7F, '~'}), "Data range not available."},
        {"buffer negative size", Doc({'X', 'r', 0, 'V', 'z', 0xFE, 0xFF, 0xFF, 0xFF, '~'}), "Data range not available."},
        {"wide buffer huge size", Doc({'X', 'r', 0, 'V', 'B', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, '~'}), "Data range not available."},
        {"wide buffer negative size", Doc({'X', 'r', 0, 'V', 'Z', 0, 0, 0, 0, 0, 0, 0, 0x80, '~'}), "Data range not available."},
        // No zlib stream is empty: a compressed value of no bytes is damage.
        {"compressed value of no bytes", Doc({'X', 'r', 0, 'V', 'z', 0, 0, 0, 0, '~'}), "Empty compressed value."},
        {"wide compressed value of no bytes", Doc({'X', 'r', 0, 'A', 'a', 0, 'Z', 0, 0, 0, 0, 0, 0, 0, 0, '~'}),
         "Empty compressed value."},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new item for each row, so that nothing a failed load leaves behind reaches the next
        // one.
        NXmlItem item;
        ExpectInsideException([&] { Load(item, c.bytes); }, c.message);
    }
}

TEST(NXmlNBX, NestingIsCappedAt256Levels)
{
    // Builds a chain of the given number of items below the root. The root itself does not count
    // as a level, so 256 is still accepted and 257 is not.
    auto nested = [](int levels) {
        Bytes b = Doc({'X', 'r', 0});
        for (int i = 0; i < levels; ++i)
            b.insert(b.end(), {'X', 'c', 0});
        for (int i = 0; i < levels; ++i)
            b.push_back('/');
        b.push_back('~');
        return b;
    };
    NXmlItem item;
    Load(item, nested(NXmlItem::kMaxNBXDepth));
    EXPECT_EQ(item.GetSubItemCountRecursive(NStringT<60>("c")), NXmlItem::kMaxNBXDepth);
    ExpectInsideException([&] { Load(item, nested(NXmlItem::kMaxNBXDepth + 1)); },
                     "NBX items are nested deeper than 256 levels.");
    // A crafted document of a million open items fails the same way, quickly.
    Bytes huge = Doc({'X', 'r', 0});
    for (int i = 0; i < 1000000; ++i)
        huge.insert(huge.end(), {'X', 'c', 0});
    // None of the items is closed, yet the error is about depth and not about a missing end: the
    // cap takes effect at the 257th open item, long before the data runs out.
    ExpectInsideException([&] { Load(item, huge); }, "NBX items are nested deeper than 256 levels.");
}

TEST(NXmlNBX, LoadingIntoAChildKeepsItsTreeApart)
{
    NXmlItem outer;
    NXmlItem* child = outer.GetSubItem(NStringT<60>("slot"));
    // The slash closes the root of the document, which here has a real parent. If the reader
    // stepped up to it, q would end up in outer; the count of 1 shows that it does not.
    ExpectInsideException([&] { Load(*child, Doc({'X', 'r', 0, '/', 'X', 'q', 0, '~'})); }, "Incorrect NBX ending.");
    EXPECT_EQ(outer.children.count, 1);
    Load(*child, Doc({'X', 'r', 0, 'X', 'c', 0, '/', '~'}));
    // Loading replaces the name and content of the item but keeps its place under outer.
    EXPECT_EQ(child->parent, &outer);
    EXPECT_EQ(Narrow(child->name), "r");
    EXPECT_EQ(child->children.count, 1);
}

TEST(NXmlNBX, RichTreeRoundTripsPlainAndCompressed)
{
    NXmlItem root;
    root.name = "Document";
    // Too large for four bytes, so the eight-byte form is part of the round trip.
    root.SetAttribute(NStringAndHashT<24>("version"), NVariant(int64_t(5000000000LL)));
    // The snowman lies above U+00FF, so this text takes the UTF-8 form.
    root.SetAttribute(NStringAndHashT<24>(Wide(u"na\u00efve")), NVariant(Wide(u"\u00e9t\u00e9 \u2603")));
    root.SetAttribute(NStringAndHashT<24>("gain"), NVariant(-6.02));
    root.SetAttribute(NStringAndHashT<24>("ratio"), NVariant(0.25f));
    root.SetAttribute(NStringAndHashT<24>("on"), NVariant(char(1)));
    for (int i = 0; i < 30; ++i)
    {
        // The index differs in each round, so the lookup misses and a new Module is added. The
        // values run from 0, which takes one byte, to 29000, which takes two.
        NXmlItem* m = root.GetSubItem(NStringT<60>("Module"), NStringT<60>("index"), NVariant(int32_t(i * 1000)));
        m->SetAttribute(NStringAndHashT<24>("name"), NVariant(NStringT<60>::Format("Mod {0}").arg((long long)i)));
        NXmlItem* p = m->GetSubItem(NStringT<60>("Params"));
        p->value = NVariant(double(i) / 7.0);
        unsigned char blob[40];
        for (int k = 0; k < 40; ++k)
            blob[k] = (unsigned char)(i * 7 + k);
        // Odd rounds store the blob compressed and even ones plain, so both buffer forms occur.
        m->GetSubItem(NStringT<60>("Blob"))->SetValue(blob, 40, char(i % 2));
    }
    std::string const dump = Dump(root);
    Bytes const plain = Save(root);
    NXmlItem back;
    Load(back, plain);
    EXPECT_EQ(Dump(back), dump);
    // Saving the loaded tree gives the same bytes, so the narrowed integers and the packed blobs
    // are stable from the first save on.
    EXPECT_EQ(Save(back), plain);

    // Compressed: zlib level 9 of the very same bytes, as Python inflates it.
    Bytes const packed = Save(root, 1);
    ASSERT_GT(packed.size(), 2u);
    // 78 DA is the zlib header for the strongest compression setting.
    EXPECT_EQ(packed[0], 0x78);
    EXPECT_EQ(packed[1], 0xDA);
    EXPECT_EQ(RunPython("import sys,zlib; sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))", packed), plain);
    NXmlItem fromPacked;
    Load(fromPacked, packed, true);
    EXPECT_EQ(Dump(fromPacked), dump);

    // Python's own deflate of the plain bytes loads too, and plain NBX passes the compressed loader.
    Bytes const pythonPacked = RunPython("import sys,zlib; sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read(), 6))", plain);
    NXmlItem fromPython;
    // Level 6 produces the header 78 9C, so the loader must not insist on 78 DA.
    Load(fromPython, pythonPacked, true);
    EXPECT_EQ(Dump(fromPython), dump);
    NXmlItem fromPlain;
    Load(fromPlain, plain, true);
    EXPECT_EQ(Dump(fromPlain), dump);
    NXmlItem neither;
    // The bytes are neither zlib data nor NBX, and the error that comes out is the one of the
    // plain loader.
    ExpectInsideException([&] { Load(neither, Bytes{'h', 'e', 'l', 'l', 'o'}, true); }, "Not an NBX file.");
}
