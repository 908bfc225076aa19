/*
 * Checks the text that SaveXML produces from NXmlItem trees in its indented, minimal and
 * zlib-compressed forms. Small trees are compared with the exact expected bytes, which pins down
 * escaping, line breaking, indentation and where line feeds go. Numbers are also loaded back and
 * compared bit for bit, since their text must be short yet lose nothing. The last tests write a
 * very deep tree and let Python's parser read the output as an independent check.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/core/NVariant.h"
#include "base/streams/NZLibStream.h"
#include "tests/base/xml/NXmlTextTestUtil.h"

using namespace textxml_test;

namespace
{

// An array and not a pointer, so that sizeof gives the text's length plus its terminating zero;
// the deep-tree test relies on this.
char const kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Root "Preset" (name = A & B, gain = int32 -3), child "Note" (Hi <there>), child "Empty".
void BuildPreset(NXmlItem& root)
{
    // Attributes and children appear in the output in the order they are added here, so reordering
    // these calls changes the expected texts below.
    root.name = NStringT<60>("Preset");
    root.SetAttribute(NStringAndHashT<24>("name"), NVariant("A & B"));
    root.SetAttribute(NStringAndHashT<24>("gain"), NVariant(int32_t(-3)));
    AddChild(root, "Note")->value = NVariant("Hi <there>");
    AddChild(root, "Empty");
}

// In this form a value stands on its own line, one tab deeper than its tags, and an item with
// neither value nor children closes itself.
TEST(NXmlWriter, WorkedExampleIndented)
{
    NXmlItem root;
    BuildPreset(root);
    EXPECT_EQ(Written(root, 0, 0), std::string(kDeclaration) +
                                       "<Preset name=\"A &amp; B\" gain=\"-3\">\n"
                                       "\t<Note>\n"
                                       "\t\tHi &lt;there&gt;\n"
                                       "\t</Note>\n"
                                       "\t<Empty/>\n"
                                       "</Preset>\n");
}

// The minimal form has no tabs and keeps a value directly between its tags. Line feeds remain
// after Note, after Empty and at the end, but none follows the opening Preset tag.
TEST(NXmlWriter, WorkedExampleMinimal)
{
    NXmlItem root;
    BuildPreset(root);
    EXPECT_EQ(Written(root, 0, 1), std::string(kDeclaration) +
                                       "<Preset name=\"A &amp; B\" gain=\"-3\"><Note>Hi &lt;there&gt;</Note>\n"
                                       "<Empty/>\n"
                                       "</Preset>\n");
}

TEST(NXmlWriter, CompressedIsZlibOfMinimalWhateverMinimalSays)
{
    NXmlItem root;
    BuildPreset(root);
    std::string const minimal = Written(root, 0, 1);
    // Compression always packs the minimal form, so both flag values must unpack to the same text.
    for (char minimalFlag : {0, 1})
    {
        std::string packed = Written(root, 1, minimalFlag);
        ASSERT_GE(packed.size(), 2u);
        // 0x78 is the usual first byte of a zlib stream (deflate with a 32 KB window); 0xDA after
        // it marks the highest compression level.
        EXPECT_EQ((unsigned char)packed[0], 0x78);
        EXPECT_EQ((unsigned char)packed[1], 0xDA) << "level 9";
        NMemoryStream in;
        in.Attach(packed.data(), (long long)packed.size());
        NZLibStream zlib;
        zlib.Reset(&in, 0, 100);
        // The 16 spare bytes let output that is too long show up as a mismatch instead of being
        // cut to the expected length. The string is then shrunk to the count that Read returned.
        std::string plain(minimal.size() + 16, '\0');
        long long const n = zlib.Read(plain.data(), (long long)plain.size());
        plain.resize(size_t(n));
        EXPECT_EQ(plain, minimal);
    }
}

TEST(NXmlWriter, NumberValueIsNeverEmpty)
{
    NXmlItem root;
    root.name = NStringT<60>("a");
    root.value = NVariant(int32_t(5));
    EXPECT_EQ(Written(root, 0, 0), std::string(kDeclaration) + "<a>\n\t5\n</a>\n");
    EXPECT_EQ(Written(root, 0, 1), std::string(kDeclaration) + "<a>5</a>\n");

    // An item whose value was never set has nothing to write, so both forms give the same
    // self-closing tag.
    NXmlItem empty;
    empty.name = NStringT<60>("a");
    EXPECT_EQ(Written(empty, 0, 1), std::string(kDeclaration) + "<a/>\n");
    EXPECT_EQ(Written(empty, 0, 0), std::string(kDeclaration) + "<a/>\n");
}

struct ValueLineCase
{
    char const* name;
    std::string value;
    std::string lines; // the value lines, each after one tab
};

// Builds cycling letters a to z, so that a cut at the wrong place changes the text, and puts
// spaces at the given positions. Each position must be less than length, as the index is not
// checked.
std::string WithSpacesAt(int length, std::initializer_list<int> spaces)
{
    std::string s;
    for (int i = 0; i < length; ++i)
        s += char('a' + i % 26);
    for (int p : spaces)
        s[size_t(p)] = ' ';
    return s;
}

class NXmlWriterValueLines : public ::testing::TestWithParam<ValueLineCase> {};

// A value line breaks at the first space that is 60 or more characters from the line's own start,
// and that space is dropped. With spaces at 60 and 130 the first line has 60 characters; the
// second starts at 61 and reaches 130 after 69, so it breaks again. A space at 59 does not break,
// however long the line grows, and a break at the final space adds no empty line.
TEST_P(NXmlWriterValueLines, BreakAtFirstSpaceFromSixty)
{
    NXmlItem root;
    root.name = NStringT<60>("v");
    root.value = NVariant(NStringT<60>(const_cast<char*>(GetParam().value.c_str())));
    EXPECT_EQ(Written(root, 0, 0), std::string(kDeclaration) + "<v>\n" + GetParam().lines + "</v>\n");
}

ValueLineCase const kValueLines[] = {
    {"seventyTwoLines", WithSpacesAt(70, {30, 65}),
     "\t" + WithSpacesAt(70, {30, 65}).substr(0, 65) + "\n\t" + WithSpacesAt(70, {30, 65}).substr(66) + "\n"},
    {"exactlySixty", WithSpacesAt(60, {10, 59}), "\t" + WithSpacesAt(60, {10, 59}) + "\n"},
    {"noSpaceAfterSixty", WithSpacesAt(90, {20, 59}), "\t" + WithSpacesAt(90, {20, 59}) + "\n"},
    {"spaceIsLast", WithSpacesAt(62, {61}), "\t" + WithSpacesAt(62, {61}).substr(0, 61) + "\n"},
    {"threeLines", WithSpacesAt(150, {60, 130}),
     "\t" + WithSpacesAt(150, {60, 130}).substr(0, 60) + "\n\t" + WithSpacesAt(150, {60, 130}).substr(61, 69) +
         "\n\t" + WithSpacesAt(150, {60, 130}).substr(131) + "\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NXmlWriterValueLines, ::testing::ValuesIn(kValueLines),
                         [](auto const& p) { return std::string(p.param.name); });

// XML parsers turn a raw line feed inside an attribute into a space, so it is written as a
// character reference, here in the value as well. Both kinds of quote are escaped in attributes.
TEST(NXmlWriter, LineFeedEscapedTabAndCarriageReturnRaw)
{
    NXmlItem root;
    root.name = NStringT<60>("r");
    root.SetAttribute(NStringAndHashT<24>("t"), NVariant("a\nb\tc\rd'\""));
    root.value = NVariant("x\ny");
    EXPECT_EQ(Written(root, 0, 1),
              std::string(kDeclaration) + "<r t=\"a&#10;b\tc\rd&apos;&quot;\">x&#10;y</r>\n");
}

// Items down to level 32 get as many tabs as their level, and deeper ones stay at 32. The value
// line still adds one to the capped indent, which gives 33 for "deep".
TEST(NXmlWriter, IndentStopsGrowingAtThirtyTwoTabs)
{
    NXmlItem root;
    root.name = NStringT<60>("L0");
    NXmlItem* x = &root;
    for (int level = 1; level <= 35; ++level)
        x = AddChild(*x, ("L" + std::to_string(level)).c_str());
    x->value = NVariant("deep");
    std::string const text = Written(root, 0, 0);

    // Returns what stands between the preceding line feed and the first match of tag. The searched
    // texts must be unique, which is why the tags are given with their brackets.
    auto lineStarting = [&](std::string const& tag) {
        size_t const at = text.find(tag);
        size_t const begin = text.rfind('\n', at) + 1;
        return text.substr(begin, at - begin);
    };
    EXPECT_EQ(lineStarting("<L31>"), std::string(31, '\t'));
    EXPECT_EQ(lineStarting("<L32>"), std::string(32, '\t'));
    EXPECT_EQ(lineStarting("<L35>"), std::string(32, '\t'));
    EXPECT_EQ(lineStarting("</L34>"), std::string(32, '\t'));
    EXPECT_EQ(lineStarting("</L31>"), std::string(31, '\t'));
    EXPECT_EQ(lineStarting("deep"), std::string(33, '\t'));
}

// The indented form writes the nameless child as "</>", while the minimal form raises. The error
// comes in the middle of writing, after the declaration and the root's opening tag have reached
// the stream.
TEST(NXmlWriter, EmptyNameRaisesOnlyInMinimalForm)
{
    NXmlItem root;
    root.name = NStringT<60>("r");
    AddChild(root, "");
    EXPECT_EQ(Written(root, 0, 0), std::string(kDeclaration) + "<r>\n\t</>\n</r>\n");

    NMemoryStream out;
    ExpectInsideException([&] { root.SaveXML(out, 0, 1); }, "XML entity cannot have empty name.", 0);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize())),
              std::string(kDeclaration) + "<r>")
        << "what was written before the error stays";
    NMemoryStream packed;
    // Raises although the minimal flag is 0, because compressed output uses the minimal form.
    ExpectInsideException([&] { root.SaveXML(packed, 1, 0); }, "XML entity cannot have empty name.", 0);
}

// Regression: floats were written with six decimals and doubles with twelve
// digits, so 1e-7 came back as 0 and most doubles lost their last digits.
struct NumberCase
{
    char const* name;
    double value;
    // Chooses the variant's type; a float case narrows value first, so the text has to identify
    // only the nearest float.
    bool isFloat;
    char const* text; // expected text, or null when only the round trip counts
};

class NXmlWriterNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NXmlWriterNumbers, ShortestTextReadsBackExactly)
{
    NumberCase const& c = GetParam();
    NVariant const v = c.isFloat ? NVariant(float(c.value)) : NVariant(c.value);
    NStringT<60> const text = NXmlWriter::GetValueText(v);
    if (c.text != nullptr)
    {
        EXPECT_EQ(Narrow(text), c.text);
    }
    // The longest shortest-form double has 24 characters: sign, 17 digits, point and a
    // five-character exponent, as in -2.2250738585072014e-308.
    EXPECT_LE(text.GetLength(), 24);

    NXmlItem root;
    root.name = NStringT<60>("n");
    // The number is stored both as an attribute and as the item's value, since the two are written
    // and read back separately.
    root.SetAttribute(NStringAndHashT<24>("a"), v);
    root.value = v;
    NXmlItem back;
    Load(back, Written(root, 0, 0));
    NVariant const& attribute = back.GetExistingAttribute(NStringAndHashT<24>("a"));
    if (c.isFloat)
    {
        float const expected = float(c.value);
        float const got = attribute.GetFloat();
        float const gotValue = back.value.GetFloat();
        // Comparing bytes is stricter than ==, which would accept a zero of the wrong sign.
        EXPECT_EQ(std::memcmp(&got, &expected, 4), 0) << Narrow(text);
        EXPECT_EQ(std::memcmp(&gotValue, &expected, 4), 0) << Narrow(text);
    }
    else
    {
        double const got = attribute.GetDouble();
        double const gotValue = back.value.GetDouble();
        EXPECT_EQ(std::memcmp(&got, &c.value, 8), 0) << Narrow(text);
        EXPECT_EQ(std::memcmp(&gotValue, &c.value, 8), 0) << Narrow(text);
    }
}

// A float 0.1 must give "0.1" and not the longer digits of its double expansion, and whole doubles
// such as 48000 get no decimal point. The largest and the denormal floats check only the round
// trip.
INSTANTIATE_TEST_SUITE_P(
    Cases, NXmlWriterNumbers,
    ::testing::Values(NumberCase{"floatTiny", 1e-7, true, "1e-07"},
                      NumberCase{"floatTenth", 0.1, true, "0.1"},
                      NumberCase{"floatThird", 1.0 / 3.0, true, nullptr},
                      NumberCase{"floatMax", double(std::numeric_limits<float>::max()), true, nullptr},
                      NumberCase{"floatDenormal", double(std::numeric_limits<float>::denorm_min()), true, nullptr},
                      NumberCase{"floatNegativeHalf", -0.5, true, "-0.5"},
                      NumberCase{"doubleTiny", 1e-7, false, "1e-07"},
                      NumberCase{"doubleThird", 1.0 / 3.0, false, "0.3333333333333333"},
                      NumberCase{"doublePi", 3.141592653589793, false, "3.141592653589793"},
                      NumberCase{"doubleHuge", 1e300, false, "1e+300"},
                      NumberCase{"doubleDenormal", 4.9406564584124654e-324, false, nullptr},
                      NumberCase{"doubleInteger", 48000.0, false, "48000"}),
    [](auto const& p) { return std::string(p.param.name); });

TEST(NXmlWriter, EveryFloatOfASweepReadsBack)
{
    // Fixed pseudo-random bit patterns (LCG, seed 12345): shortest text must
    // survive the reader's path through double.
    uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i)
    {
        // Unsigned arithmetic wraps modulo 2^32, so every run yields the same patterns; the first
        // is 87628868.
        state = state * 1664525u + 1013904223u;
        uint32_t bits = state;
        float f;
        std::memcpy(&f, &bits, 4);
        // Patterns with all exponent bits set are infinities or NaNs, which this sweep leaves out.
        if (!std::isfinite(f))
            continue;
        NStringT<60> const text = NXmlWriter::GetValueText(NVariant(f));
        float const back = NVariant(text).GetFloat();
        // ASSERT stops at the first bad value instead of reporting up to 20000 of them.
        ASSERT_EQ(std::memcmp(&back, &f, 4), 0) << Narrow(text);
    }
}

TEST(NXmlWriter, VeryDeepTreeIsWrittenWithoutRecursion)
{
    NXmlItem root;
    root.name = NStringT<60>("d");
    NXmlItem* x = &root;
    int const levels = 200000;
    for (int i = 0; i < levels; ++i)
        x = AddChild(*x, "d");
    std::string const minimal = Written(root, 0, 1);
    // Each of the 200000 items with a child takes 7 characters, <d> and </d>. The innermost <d/>
    // takes 4, and the whole text has 2 line feeds, so 1400006 characters follow the declaration.
    EXPECT_EQ(minimal.size(), sizeof(kDeclaration) - 1 + 7 * size_t(levels) + 4 + 2);
    // The cap of 32 tabs keeps this text manageable: indenting by full depth would take about 4 *
    // 10^10 tabs for the opening and closing tags.
    std::string const indented = Written(root, 0, 0);
    EXPECT_GT(indented.size(), minimal.size());
}

// Python's own parser must read our text to the same names, attributes and values.
TEST(NXmlWriter, PythonReadsTheSameAttributes)
{
    NXmlItem root;
    root.name = NStringT<60>("Preset");
    root.SetAttribute(NStringAndHashT<24>("name"), NVariant(Wide(u"A & B <\"x\"> 'y' \u00e9\u20ac")));
    root.SetAttribute(NStringAndHashT<24>("gain"), NVariant(int32_t(-3)));
    root.SetAttribute(NStringAndHashT<24>("ratio"), NVariant(0.1f));
    root.SetAttribute(NStringAndHashT<24>("lines"), NVariant("one\ntwo"));
    NXmlItem* note = AddChild(root, "Note");
    note->value = NVariant("Hi <there> & more");
    // 2^40 is 1099511627776, too large for 32 bits, so it shows that 64-bit integers are written
    // in full.
    AddChild(*note, "Inner")->SetAttribute(NStringAndHashT<24>("deep"), NVariant(int64_t(1) << 40));
    AddChild(root, "Empty");

    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char folder[] = "/tmp/zn_textxml_py_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    for (char minimal : {0, 1})
    {
        std::string const path = std::string(folder) + "/doc.xml";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before Python opens it.
        std::ofstream(path, std::ios::binary) << Written(root, 0, minimal);
        int status = 0;
        // The script splits each text on whitespace and joins it with single spaces. This removes
        // the tabs and line feeds of the indented form, so one expected output fits both forms.
        std::string const output = RunPython(
            "import sys, xml.etree.ElementTree as ET\n"
            "def dump(e, depth):\n"
            "    items = ' '.join('%s=%r' % kv for kv in e.attrib.items())\n"
            "    text = ' '.join((e.text or '').split())\n"
            "    print('%s%s [%s] %r' % ('.' * depth, e.tag, items, text))\n"
            "    for c in e: dump(c, depth + 1)\n"
            "dump(ET.parse(sys.argv[1]).getroot(), 0)\n",
            path, status);
        ASSERT_EQ(status, 0) << "Python 3 (" << Python() << ") is needed for this check: " << output;
        EXPECT_EQ(output,
                  "Preset [name='A & B <\"x\"> \\'y\\' \xC3\xA9\xE2\x82\xAC' gain='-3' ratio='0.1' lines='one\\ntwo'] ''\n"
                  ".Note [] 'Hi <there> & more'\n"
                  "..Inner [deep='1099511627776'] ''\n"
                  ".Empty [] ''\n")
            << "minimal " << int(minimal);
        std::remove(path.c_str());
    }
    // rmdir removes only an empty directory, so each pass deletes its document first.
    rmdir(folder);
}

} // namespace
