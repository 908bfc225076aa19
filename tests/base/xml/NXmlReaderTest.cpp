/*
 * Feeds XML text to the reader and compares the resulting tree, written out by Dump, with the
 * expected one. Two parameterised tables cover accepted and malformed input, the latter with exact
 * message and error code. Further tests cover loading into used items and into items that have a
 * parent, the nesting cap, and the compressed loader with its plain fallback. At the end, trees
 * make the round trip through the writer, and a document written by Python has to load as the tree
 * that Python itself sees.
 */
#include <cstring>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/core/NVariant.h"
#include "base/xml/NWordParser.h"
#include "tests/base/xml/NXmlTextTestUtil.h"

using namespace textxml_test;

namespace
{

// One line per item: dots for depth, name, attributes, value.
std::string Dump(NXmlItem& root)
{
    std::string out;
    NXmlItem::IteratorRecursive it(root);
    while (++it)
    {
        NXmlItem* x = it.GetCurrent();
        int depth = 0;
        // Stops at the given root and not at the top, so an item that has a parent can be dumped
        // on its own.
        for (NXmlItem* p = x; p != &root; p = p->parent)
            ++depth;
        out += std::string(size_t(depth), '.') + Utf8(x->name) + " [";
        for (NAttribute* a = x->attributes.first; a != nullptr; a = a->next)
            out += (a == x->attributes.first ? "" : " ") + Utf8(NStringT<60>(a->name.GetString())) + "=" +
                   Utf8(a->value.GetString());
        out += "] '" + Utf8(x->value.GetString()) + "'\n";
    }
    return out;
}

// Entities are decoded and the blanks around text are gone, as both forms of the document must
// load.
std::string const kPresetTree = "Preset [name=A & B gain=-3] ''\n"
                                ".Note [] 'Hi <there>'\n"
                                ".Empty [] ''\n";

TEST(NXmlReader, WorkedExampleLoadsFromBothForms)
{
    std::string const indented = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                 "<Preset name=\"A &amp; B\" gain=\"-3\">\n"
                                 "\t<Note>\n\t\tHi &lt;there&gt;\n\t</Note>\n\t<Empty/>\n</Preset>\n";
    std::string const minimal = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                "<Preset name=\"A &amp; B\" gain=\"-3\"><Note>Hi &lt;there&gt;</Note>\n"
                                "<Empty/>\n</Preset>\n";
    // The two texts differ in the whitespace around the elements and the note text, which must
    // leave no trace in the tree.
    for (std::string const& text : {indented, minimal})
    {
        NXmlItem item;
        Load(item, text);
        EXPECT_EQ(Dump(item), kPresetTree);
        // The reader does not guess types: attributes stay text, and the conversion to a number
        // happens when the value is asked for.
        EXPECT_EQ(item.GetExistingAttribute(NStringAndHashT<24>("gain")).GetType(), NVariant::kString);
        EXPECT_EQ(item.GetExistingAttribute(NStringAndHashT<24>("gain")).GetInt32(), -3);
    }
}

struct TreeCase
{
    // Becomes the last part of the GoogleTest name, so it must be unique within its table and made
    // of letters and digits.
    char const* name;
    std::string input;
    std::string tree;
};

class NXmlReaderTrees : public ::testing::TestWithParam<TreeCase> {};

TEST_P(NXmlReaderTrees, Loads)
{
    NXmlItem item;
    Load(item, GetParam().input);
    EXPECT_EQ(Dump(item), GetParam().tree);
}

// Text pieces are trimmed, runs of blanks shrink to one, and pieces split by a child or comment
// are joined with a blank: x and y give "x y". CDATA follows the same rule. Raw line breaks in a
// quoted value vanish, but one written as an entity stays. Single quotes are ordinary characters
// of a bare value. Entity names ignore case, and an unknown one such as &nbsp; is left as it
// stands. A tag ending in ?> closes the open element of that name. Reading ends with the first
// element.
TreeCase const kTrees[] = {
    {"tagOverLines", "<a\n  x\n =\n \"1\"\n  y=2\n\n>v</a>", "a [x=1 y=2] 'v'\n"},
    {"bareValues", "<a x=5 y='5' z=&amp;/>", "a [x=5 y='5' z=&] ''\n"},
    {"closingCaseIgnored", "<a></A>", "a [] ''\n"},
    {"questionTagCloses", "<a><a ?>tail", "a [] ''\n"},
    {"textAroundChild", "<a>x<b/>y</a>", "a [] 'x y'\n.b [] ''\n"},
    {"commentSplitsText", "<a>x<!-- c -->y</a>", "a [] 'x y'\n"},
    {"cdataCollapsed", "<a><![CDATA[a <b>  c]]></a>", "a [] 'a <b> c'\n"},
    {"cdataOfSpaces", "<a>x<![CDATA[   ]]></a>", "a [] 'x'\n"},
    {"entitiesEverywhere", "<a q=\"&amp;&nbsp;\">&amp; &nbsp; &LT;</a>", "a [q=&&nbsp;] '& &nbsp; <'\n"},
    {"quotedValueOverLines", "<a v=\"ab\ncd\"/>", "a [v=abcd] ''\n"},
    {"lineFeedEntitySurvivesInside", "<a v=\"1&#10;2\">x&#10;y</a>", "a [v=1\n2] 'x\ny'\n"},
    {"byteOrderMark", "\xEF\xBB\xBF<a b=\"1\"/>", "a [b=1] ''\n"},
    {"carriageReturns", "<?xml version=\"1.0\"?>\r\n<a>\r\n <b c=\"d\"/>\r\n</a>\r\n", "a [] ''\n.b [c=d] ''\n"},
    {"declaredUpperCaseUtf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\xA9</a>", "a [] '\xC3\xA9'\n"},
    {"declaredLatin1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<a>\xE9</a>", "a [] '\xC3\xA9'\n"},
    {"doctypeSkipped", "<!DOCTYPE a><a/>", "a [] ''\n"},
    {"spacesAfterBracket", "< a >< / a >", "a [] ''\n"},
    {"strayBracketIsText", "<a><>x</a>", "a [] 'x'\n"},
    {"secondElementNeverRead", "<a/><b/>garbage <", "a [] ''\n"},
    {"duplicateAttributesKept", "<a x=\"1\" x=\"2\"/>", "a [x=1 x=2] ''\n"},
    {"whitespaceCollapsed", "<a>  one \n\t two  </a>", "a [] 'one two'\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NXmlReaderTrees, ::testing::ValuesIn(kTrees),
                         [](auto const& p) { return std::string(p.param.name); });

struct ErrorCase
{
    char const* name;
    std::string input;
    std::string message;
    // 256 goes with syntax errors, whose text starts with the shared prefix below; the other
    // failures in the table have code 0.
    int code;
};

class NXmlReaderErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(NXmlReaderErrors, Raise)
{
    NXmlItem item;
    ExpectInsideException([&] { Load(item, GetParam().input); }, GetParam().message, GetParam().code);
}

std::string const kInvalid = "Invalid file contents. ";

// The quoted character is the one that stopped the parser, and a blank is also reported when the
// input simply ended. Stray text is quoted up to 32 characters, so 40 x are cut to 32. Input with
// nothing but whitespace fails differently from input that has a declaration but no element. For
// input cut short, the innermost open element is named: with a and b open after a finished c, the
// message names b.
ErrorCase const kErrors[] = {
    {"closingSyntax", "<a></a x>", kInvalid + "Invalid closing element syntax. 'a'", 256},
    {"noElementName", "<a><", kInvalid + "No element name found. ' '", 256},
    {"attributeWithoutEquals", "<a x y=1>", kInvalid + "Invalid character found where attribute was expected. ' '", 256},
    {"attributeSpecial", "<a x/>", kInvalid + "Invalid character found where attribute was expected. '/'", 256},
    {"attributeAtEnd", "<a x", kInvalid + "Invalid character found where attribute was expected. ' '", 256},
    {"tagAtEnd", "<a ", kInvalid + "Invalid character found where attribute was expected. ' '", 256},
    {"specialInTag", "<a =1>", kInvalid + "Special character found where attribute was expected. '='", 256},
    {"slashNotClosing", "<a /x>", kInvalid + "Invalid element finishing sequence. ' '", 256},
    {"slashThenSpecial", "<a /=>", kInvalid + "Invalid element finishing sequence. '='", 256},
    {"questionNotClosing", "<a ? x>", kInvalid + "Invalid special element sequence. ' '", 256},
    {"wrongClosingName", "<a></b>", kInvalid + "Invalid closing element name.", 256},
    {"wrongQuestionClose", "<a><b ?>", kInvalid + "Invalid closing element name.", 256},
    {"endTagFirst", "</a>", kInvalid + "Invalid closing element name.", 256},
    {"openQuote", "<a x=\"abc", kInvalid + "No ending delimiter found.", 256},
    {"openComment", "<a><!-- never", kInvalid + "No ending delimiter found.", 256},
    {"openCdata", "<a><![CDATA[ x", kInvalid + "No ending delimiter found.", 256},
    {"openDeclaration", "<!DOCTYPE a", kInvalid + "No ending delimiter found.", 256},
    {"textBeforeElement", "hello <a/>", "Text outside of any element. 'hello'", 0},
    {"longTextBeforeElement", std::string(40, 'x') + "<a/>", "Text outside of any element. '" + std::string(32, 'x') + "'", 0},
    {"emptyInput", "", "Error parsing a XML file.", 0},
    {"whitespaceOnly", " \n\t \n", "Error parsing a XML file.", 0},
    {"declarationOnly", "<?xml version=\"1.0\"?>\n<!-- c -->", "The XML does not contain any elements.", 0},
    {"unknownEncoding", "<?xml encoding=\"klingon\"?><a/>", "No codec found for encoding klingon.", 0},
    // Regression: input cut off inside an open element used to load as a
    // silently truncated tree.
    {"truncatedInsideRoot", "<a><b/>", kInvalid + "Element 'a' is not closed.", 256},
    {"truncatedInsideChild", "<a><b><c/>text", kInvalid + "Element 'b' is not closed.", 256},
};

INSTANTIATE_TEST_SUITE_P(Cases, NXmlReaderErrors, ::testing::ValuesIn(kErrors),
                         [](auto const& p) { return std::string(p.param.name); });

TEST(NXmlReader, DocumentWithoutElementsRaisesEvenIntoANamedItem)
{
    NXmlItem item;
    // The name left from before must not pass for a loaded element.
    item.name = NStringT<60>("old");
    ExpectInsideException([&] { Load(item, "<!-- only a comment -->"); }, "The XML does not contain any elements.", 0);
}

TEST(NXmlReader, ParseEndsAtTheElementEvenForAnItemWithAParent)
{
    NXmlItem parent;
    parent.name = NStringT<60>("parent");
    NXmlItem* item = AddChild(parent, "old");
    // The item has a parent, so reaching the end of the document's element cannot be recognised by
    // a missing parent. If the parser went on, the text or b would land in the outer item.
    Load(*item, "<a>x</a>text<b/>");
    EXPECT_EQ(Dump(parent), "parent [] ''\n.a [] 'x'\n");
}

TEST(NXmlReader, LoadReplacesContentAndName)
{
    NXmlItem item;
    Load(item, "<a x=\"1\"><b/><c/></a>");
    Load(item, "<z/>");
    // Neither the attribute nor the children of the first document survive the second load.
    EXPECT_EQ(Dump(item), "z [] ''\n");
}

// Regression: nesting was unbounded, so a crafted document could exhaust the
// stack in whatever walked the tree afterwards.
TEST(NXmlReader, NestingDepthIsCapped)
{
    // Writes one element more than the given number, because the root is not counted as a level.
    auto nested = [](int levels) {
        std::string text;
        for (int i = 0; i <= levels; ++i)
            text += "<d>";
        for (int i = 0; i <= levels; ++i)
            text += "</d>";
        return text;
    };
    NXmlItem item;
    Load(item, nested(NXMLParser::kMaxDepth));
    // Follows the first children down and counts the steps below the root, which must come to
    // exactly the cap.
    int depth = 0;
    for (NXmlItem* x = &item; x->children.first != nullptr; x = x->children.first)
        ++depth;
    EXPECT_EQ(depth, NXMLParser::kMaxDepth);

    ExpectInsideException([&] { Load(item, nested(NXMLParser::kMaxDepth + 1)); },
                "Invalid file contents. Elements are nested deeper than 256 levels.", 256);
    std::string bomb;
    for (int i = 0; i < 1000000; ++i)
        bomb += "<d>";
    // No element is closed, so the depth message shows that the parser gave up at the cap and did
    // not first read on to the end of the input.
    ExpectInsideException([&] { Load(item, bomb); }, "Invalid file contents. Elements are nested deeper than 256 levels.", 256);
}

TEST(NXmlReader, CompressedWithPlainFallback)
{
    NXmlItem source;
    source.name = NStringT<60>("Preset");
    source.SetAttribute(NStringAndHashT<24>("name"), NVariant("A & B"));
    source.SetAttribute(NStringAndHashT<24>("gain"), NVariant(int32_t(-3)));
    AddChild(source, "Note")->value = NVariant("Hi <there>");
    AddChild(source, "Empty");

    for (char compress : {1, 0})
    {
        // The document sits after a prefix: the fallback rewinds to where it started.
        std::string data = "PREFIX" + Written(source, compress, 0);
        // The stream is attached to the string's own memory, so the string is declared first and
        // outlives it.
        NMemoryStream in;
        in.Attach(data.data(), (long long)data.size());
        // Six is the length of the prefix. A fallback that rewound to 0 would meet PREFIX and fail
        // with text outside of any element.
        in.Seek(6, NStream::FromBeginning);
        NXmlItem item;
        item.LoadXMLCompressed(in);
        // The integer gain was written as text, so the tree dumps the same as the one loaded from
        // plain XML.
        EXPECT_EQ(Dump(item), kPresetTree) << "compressed " << int(compress);
    }

    std::string garbage = "x garbage";
    NMemoryStream in;
    in.Attach(garbage.data(), (long long)garbage.size());
    NXmlItem item;
    // Data that cannot be inflated is read as plain XML, so the error is the one of the text
    // reader.
    ExpectInsideException([&] { item.LoadXMLCompressed(in); }, "Text outside of any element. 'x garbage'", 0);
}

TEST(NXmlReader, RoundTripOfARichTree)
{
    NXmlItem source;
    source.name = NStringT<60>("Root");
    // Blanks in attribute values must survive exactly, unlike those in element text. The reader
    // drops raw line breaks inside quotes, so the line feed comes back only because the writer
    // escapes it.
    source.SetAttribute(NStringAndHashT<24>("text"), NVariant(Wide(u"  lead & <tail>  \"q\" '\u00e9' \n end")));
    source.SetAttribute(NStringAndHashT<24>("i64"), NVariant(int64_t(-1234567890123LL)));
    source.SetAttribute(NStringAndHashT<24>("f"), NVariant(1e-7f));
    // The sum is not exactly 0.3, so it needs 17 significant digits to come back as the same
    // double.
    source.SetAttribute(NStringAndHashT<24>("d"), NVariant(0.1 + 0.2));
    NXmlItem* a = AddChild(source, "A");
    // The double blank is the one thing this tree loses: element text is collapsed on loading, so
    // a single blank is expected.
    a->value = NVariant("value with  two spaces");
    // Includes a zero and values above 127, which could not stand in XML as raw characters.
    unsigned char bytes[] = {0, 1, 2, 250, 251, 252};
    NXmlItem* stored = AddChild(*a, "Bytes");
    stored->value.SetBuffer(bytes, sizeof(bytes), 0);
    AddChild(source, "B")->SetAttribute(NStringAndHashT<24>("empty"), NVariant(""));

    for (char minimal : {0, 1})
    {
        NXmlItem back;
        Load(back, Written(source, 0, minimal));
        EXPECT_EQ(Dump(back), "Root [text=  lead & <tail>  \"q\" '\xC3\xA9' \n end i64=-1234567890123 f=1e-07 "
                              "d=0.30000000000000004] ''\n"
                              ".A [] 'value with two spaces'\n"
                              "..Bytes [] '" + Utf8(stored->value.GetString()) + "'\n"
                              ".B [empty=] ''\n");
        // The buffer comes back as text. GetValue turns that text into bytes again, so the content
        // survives although the type does not.
        NMemoryStream decoded;
        back.children.first->children.first->GetValue(decoded, 0);
        ASSERT_EQ(decoded.GetSize(), (long long)sizeof(bytes));
        EXPECT_EQ(std::memcmp(decoded.GetData(), bytes, sizeof(bytes)), 0);
        // Compared without any tolerance, because the written digits have to identify the exact
        // value.
        EXPECT_EQ(back.GetExistingAttribute(NStringAndHashT<24>("d")).GetDouble(), 0.1 + 0.2);
        EXPECT_EQ(back.GetExistingAttribute(NStringAndHashT<24>("f")).GetFloat(), 1e-7f);
    }
}

// Python writes the document; we must read the tree Python itself sees.
TEST(NXmlReader, ReadsPythonWrittenXml)
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/zn_textxml_py_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string const path = std::string(folder) + "/doc.xml";
    int status = 0;
    // The script writes the document to the path it is given, parses it again and prints the tree
    // in the format of Dump, joining words with one blank as our reader does. Doubled backslashes
    // leave the escapes for Python to resolve.
    std::string const expected = RunPython(
        "import sys, xml.etree.ElementTree as ET\n"
        "root = ET.Element('Settings', {'name': 'A & B <c> \"d\"', 'unicode': '\\u00e9\\u20ac', 'multi': 'x\\ny'})\n"
        "band = ET.SubElement(root, 'Band', {'freq': '1000.5', 'gain': '-3'})\n"
        "band.text = 'low & <mid>'\n"
        "ET.SubElement(band, 'Empty')\n"
        "for i in range(3):\n"
        "    ET.SubElement(root, 'Item', {'index': str(i)}).text = 'v%d' % i\n"
        "ET.indent(root)\n"
        "with open(sys.argv[1], 'w', encoding='utf-8') as f:\n"
        "    f.write('<?xml version=\"1.0\" encoding=\"utf-8\"?>\\n')\n"
        "    f.write(ET.tostring(root, encoding='unicode'))\n"
        "def dump(e, depth):\n"
        "    attrs = ' '.join('%s=%s' % kv for kv in e.attrib.items())\n"
        "    text = ' '.join((e.text or '').split())\n"
        "    sys.stdout.buffer.write(('%s%s [%s] \\'%s\\'\\n' % ('.' * depth, e.tag, attrs, text)).encode('utf-8'))\n"
        "    for c in e: dump(c, depth + 1)\n"
        "dump(ET.parse(sys.argv[1]).getroot(), 0)\n",
        path, status);
    // A missing or failing Python is reported here together with its output, instead of showing up
    // later as a puzzling difference between trees.
    ASSERT_EQ(status, 0) << "Python 3 (" << Python() << ") is needed for this check: " << expected;

    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    NXmlItem item;
    Load(item, content.str());
    EXPECT_EQ(Dump(item), expected);
    // The file has to go first, since rmdir removes only empty folders.
    std::remove(path.c_str());
    rmdir(folder);
}

} // namespace
