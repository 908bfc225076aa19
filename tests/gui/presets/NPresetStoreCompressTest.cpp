// Packing of preset trees: the exchange folder's flattening, the packed form of a preset checked
// against Python's zlib and zn-doc, nameless presets, and walks that delete as they go.

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/streams/NMemoryStream.h"
#include "tests/gui/presets/NPresetTestSupport.h"

namespace compresstest
{
using presettest::PresetStoreTest;

// A tree read from text XML; the stream reads a private copy of the text.
inline void LoadTree(NXmlItem& tree, std::string const& xml)
{
    std::string copy = xml;
    NMemoryStream in;
    in.Attach(copy.data(), (long long)copy.size());
    tree.LoadXML(in);
}

inline std::string NBXBytes(NXmlItem const& item)
{
    NMemoryStream out;
    item.SaveNBX(out, 0);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

// The folders and presets below item: a folder as Name{...}, a preset as its name ("?" when it
// has none) with "*" when packed, anything else as <item name>.
inline std::string Outline(NXmlItem& item)
{
    std::string text;
    for (NXmlItem* c = item.children.first; c != nullptr; c = c->next)
    {
        if (!text.empty())
            text += ' ';
        if (NXmlItem::NamesMatch(c->name, NStringT<60>("Directory")))
            text += Utf8(c->GetAttribute("Name", NStringT<60>())) + "{" + Outline(*c) + "}";
        else if (NXmlItem::NamesMatch(c->name, NStringT<60>("preset")))
        {
            text += c->HasAttribute("name") ? Utf8(c->GetAttribute("name", NStringT<60>())) : std::string("?");
            if (c->HasAttribute("compressed"))
                text += '*';
            if (c->children.first != nullptr)
                text += "{" + Outline(*c) + "}";
        }
        else
            text += "<" + Utf8(c->name) + ">";
    }
    return text;
}

// The attributes in order, each as name=value with /8 or /32 for integers of those widths.
inline std::string Attributes(NXmlItem const& item)
{
    std::string text;
    for (NAttribute const* a = item.attributes.first; a != nullptr; a = a->next)
    {
        if (!text.empty())
            text += ' ';
        text += Utf8(a->name.GetString()) + "=" + Utf8(a->value.GetString());
        if (a->value.GetType() == NVariant::kInt8)
            text += "/8";
        else if (a->value.GetType() == NVariant::kInt32)
            text += "/32";
        else if (a->value.GetType() != NVariant::kString)
            text += "/type" + std::to_string(a->value.GetType());
    }
    return text;
}

// The packed body as the store holds it: the compressed bytes of the item's value.
inline std::string StoredBody(NXmlItem const& packed)
{
    NBuffer const* const bytes = packed.value.GetStoredBuffer();
    if (bytes == nullptr)
        return std::string();
    return std::string(reinterpret_cast<char const*>(bytes->data), size_t(bytes->size));
}

// The document inside a packed preset, read back by the document reader.
inline void Unpack(NXmlItem& packed, NXmlItem& out)
{
    NMemoryStream body;
    packed.GetValue(body, 1);
    out.Load(body);
}

// Python's zlib.compress at level 9 of the bytes.
inline std::string DeflateWithPython(std::string const& plain)
{
    tooltest::ToolResult const r =
        tooltest::RunPython("import sys, zlib\n"
                            "sys.stdout.buffer.write(zlib.compress(sys.stdin.buffer.read(), 9))\n",
                            {}, tooltest::Bytes(plain.begin(), plain.end()));
    EXPECT_EQ(r.status, 0);
    return r.output;
}

// Python's zlib inflating the stored bytes; "error: ..." when it refuses them.
inline std::string InflateWithPython(std::string const& compressed)
{
    tooltest::ToolResult const r = tooltest::RunPython("import sys, zlib\n"
                                                       "data = sys.stdin.buffer.read()\n"
                                                       "try:\n"
                                                       "    sys.stdout.buffer.write(zlib.decompress(data))\n"
                                                       "except zlib.error as e:\n"
                                                       "    sys.stdout.buffer.write(b'error: ' + str(e).encode())\n",
                                                       {}, tooltest::Bytes(compressed.begin(), compressed.end()));
    EXPECT_EQ(r.status, 0);
    return r.output;
}

struct TreeCase
{
    char const* what;
    std::string xml;
    // Applied after loading, for what text XML cannot say.
    std::function<void(NXmlItem&)> prepare;
    std::string outline;
    int result;
    // Whether an item was deleted or moved to another parent (what the window's nodes must
    // hear of).
    bool restructured;
};

// The pass again on a fresh copy of the case, for what it reports of deleted or moved items.
bool Restructured(TreeCase const& c)
{
    NXmlItem tree;
    LoadTree(tree, c.xml);
    if (c.prepare)
        c.prepare(tree);
    bool restructured = false;
    NPresetStore::Instance().Compress(tree, restructured);
    return restructured;
}

class CompressTest : public PresetStoreTest
{
protected:
    NPresetManager manager;
};

std::string const kIssueFolder = "<R><Directory Name=\"ONLINE EXCHANGE\"><preset name=\"p4\"/>"
                                 "<Directory Name=\"D1\"><preset name=\"p1\"/><Directory Name=\"D2\">"
                                 "<preset name=\"p2\"/></Directory><preset name=\"p3\"/></Directory>"
                                 "</Directory></R>";

// The exchange folder ends with presets only, in the order the rounds bring them up; other
// folders keep their sub-folders. Each packed preset and the flattening count one change.
TEST_F(CompressTest, FlattensTheFirstTopLevelExchangeFolderOnly)
{
    std::vector<TreeCase> const cases = {
        {"sub-folders come up in later rounds", kIssueFolder, nullptr, "ONLINE EXCHANGE{p4* p1* p3* p2*}", 5, true},
        {"a chain of folders",
         "<R><Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"D1\"><Directory Name=\"D2\"><Directory Name=\"D3\">"
         "<preset name=\"p1\"/></Directory></Directory><preset name=\"p2\"/></Directory></Directory></R>",
         nullptr, "ONLINE EXCHANGE{p2* p1*}", 3, true},
        {"empty sub-folders just go",
         "<R><Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"D1\"/><preset name=\"p1\"/>"
         "<Directory Name=\"D2\"><Directory Name=\"D3\"/></Directory></Directory></R>",
         nullptr, "ONLINE EXCHANGE{p1*}", 2, true},
        {"a flat exchange folder is no change",
         "<R><Directory Name=\"ONLINE EXCHANGE\"><preset name=\"p1\" compressed=\"1\"/></Directory></R>", nullptr,
         "ONLINE EXCHANGE{p1*}", 0, false},
        {"only the first of two exchange folders",
         "<R><Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"A\"/></Directory>"
         "<Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"B\"/></Directory></R>",
         nullptr, "ONLINE EXCHANGE{} ONLINE EXCHANGE{B{}}", 1, true},
        {"the folder name is compared exactly",
         "<R><Directory Name=\"Online Exchange\"><Directory Name=\"A\"><preset name=\"p1\"/></Directory></Directory>"
         "<Directory Name=\"ONLINE EXCHANGE \"><Directory Name=\"B\"/></Directory></R>",
         nullptr, "Online Exchange{A{p1*}} ONLINE EXCHANGE {B{}}", 1, false},
        {"an exchange folder below the top is a plain folder",
         "<R><Directory Name=\"X\"><Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"A\"/></Directory>"
         "</Directory></R>",
         nullptr, "X{ONLINE EXCHANGE{A{}}}", 0, false},
        {"non-folder items move with the presets",
         "<R><Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"A\"><note/><preset name=\"p1\"/></Directory>"
         "</Directory></R>",
         nullptr, "ONLINE EXCHANGE{<note> p1*}", 2, true},
    };
    for (TreeCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NXmlItem tree;
        LoadTree(tree, c.xml);
        EXPECT_EQ(manager.Compress(tree), c.result);
        EXPECT_EQ(Outline(tree), c.outline);
        EXPECT_EQ(Restructured(c), c.restructured);
        // Moved items answer to their new folder, or deleting that folder would miss them.
        NXmlItem::IteratorRecursive walk(tree);
        while (++walk)
            for (NXmlItem* child = walk->children.first; child != nullptr; child = child->next)
                EXPECT_EQ(child->parent, walk.GetCurrent());
        EXPECT_EQ(manager.Compress(tree), 0) << "a second pass on its own output";
    }
}

// Nameless presets: empty ones are deleted wherever they are (the walk goes on after each),
// one with content ends the pass with 0, leaving what came before packed and what follows not.
TEST_F(CompressTest, NamelessPresetsAreDeletedWhenEmptyAndStopThePassOtherwise)
{
    std::vector<TreeCase> const cases = {
        {"empty between named ones", "<R><preset name=\"a\"/><preset/><preset name=\"b\"/></R>", nullptr, "a* b*", 2,
         true},
        {"runs of empty ones at every end of folders",
         "<R><preset/><Directory Name=\"F\"><preset/><preset/><Directory Name=\"G\"><preset/></Directory>"
         "<preset/></Directory><preset/></R>",
         nullptr, "F{G{}}", 0, true},
        {"empty one as the very last item", "<R><Directory Name=\"F\"><preset name=\"a\"/><preset/></Directory></R>",
         nullptr, "F{a*}", 1, true},
        {"one with an attribute", "<R><preset name=\"a\"/><preset v=\"1\"/><preset name=\"b\"/></R>", nullptr, "a* ? b",
         0, false},
        {"one with a child item",
         "<R><preset name=\"a\"/><Directory Name=\"F\"><preset><x/></preset></Directory>"
         "<preset name=\"b\"/></R>",
         nullptr, "a* F{?{<x>}} b", 0, false},
        {"one with a value only", "<R><preset name=\"a\"/><preset/><preset name=\"b\"/></R>",
         [](NXmlItem& tree) {
             char const bytes[] = "body";
             tree.children.first->next->SetValue(bytes, 4, 0);
         },
         "a* ? b", 0, false},
        {"the flattening stays in memory when the pass stops",
         "<R><Directory Name=\"ONLINE EXCHANGE\"><Directory Name=\"A\"><preset name=\"p1\"/></Directory></Directory>"
         "<preset info=\"x\"/></R>",
         nullptr, "ONLINE EXCHANGE{p1*} ?", 0, true},
        {"\"Name\" is the name", "<R><preset Name=\"a\" v=\"1\"/></R>", nullptr, "a*", 1, false},
    };
    for (TreeCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NXmlItem tree;
        LoadTree(tree, c.xml);
        if (c.prepare)
            c.prepare(tree);
        EXPECT_EQ(manager.Compress(tree), c.result);
        EXPECT_EQ(Outline(tree), c.outline);
        EXPECT_EQ(Restructured(c), c.restructured);
    }
}

struct PackCase
{
    char const* what;
    std::string preset;
    std::string packedAttributes;
};

// The packed item keeps name, info, compressed, Favourite and ExchangeIndex in that order and
// typed as stored; its value holds the item as it was, which Python's zlib inflates to the very
// bytes of the item's plain NBX document.
TEST_F(CompressTest, PacksEveryPresetIntoOneCompressedDocumentOfItself)
{
    std::vector<PackCase> const cases = {
        {"name only", "<preset name=\"p1\" v=\"3\"/>", "name=p1 compressed=1/8"},
        {"every outer attribute, out of order, with content",
         "<preset ExchangeIndex=\"17\" Favourite=\"1\" info=\"warm pad\" v=\"3\" name=\"p2\" SharedAttribute0=\"x\">"
         "<Osc Wave=\"2\"><Env A=\"0.5\"/></Osc><Osc Wave=\"1\"/></preset>",
         "name=p2 info=warm pad compressed=1/8 Favourite=1/8 ExchangeIndex=0/32"},
        {"an empty info is left out", "<preset info=\"\" name=\"p3\" n=\"4\"/>", "name=p3 compressed=1/8"},
        {"a Favourite of 0 still marks a favourite", "<preset name=\"p4\" FAVOURITE=\"0\"/>",
         "name=p4 compressed=1/8 Favourite=1/8"},
        {"an empty name is a name", "<preset name=\"\" v=\"1\"/>", "name= compressed=1/8"},
        {"non-ASCII text", "<preset name=\"Äther ☃\" info=\"für\"/>", "name=Äther ☃ info=für compressed=1/8"},
    };
    for (PackCase const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NXmlItem tree;
        LoadTree(tree, "<R>" + c.preset + "</R>");
        NXmlItem original(*tree.children.first);
        ASSERT_EQ(manager.Compress(tree), 1);
        NXmlItem& packed = *tree.children.first;
        EXPECT_EQ(Attributes(packed), c.packedAttributes);
        EXPECT_EQ(packed.children.first, nullptr);
        EXPECT_EQ(packed.value.GetType(), NVariant::kBuffer);
        EXPECT_NE(packed.value.GetCompressedFlag(), 0);

        std::string const expected = NBXBytes(original);
        std::string const inflated = InflateWithPython(StoredBody(packed));
        ASSERT_GE(inflated.size(), 4u) << inflated;
        EXPECT_EQ(std::memcmp(inflated.data(), "\0NBX", 4), 0) << "a plain NBX document";
        EXPECT_TRUE(inflated == expected) << "the body is the item's own document, byte for byte";
        // Level 9 and no scrambling: the very stream Python's zlib makes of the document.
        EXPECT_TRUE(StoredBody(packed) == DeflateWithPython(expected));

        NXmlItem unpacked;
        Unpack(packed, unpacked);
        EXPECT_EQ(unpacked.CompareTheEntireXML(original), 0);
        EXPECT_TRUE(NBXBytes(unpacked) == expected);
    }
}

// What an independent reader sees in a saved tree: zn-doc shows the packed attributes in their
// order and the body, inflated by Python, as the original preset item.
TEST_F(CompressTest, SavedPackedPresetsReadBackWithZnDocAndPython)
{
    NXmlItem tree;
    LoadTree(tree, "<Testpresets><preset name=\"p1\" info=\"soft\" Favourite=\"1\" ExchangeIndex=\"5\" v=\"abc\">"
                   "<Part k=\"7\"/></preset><Directory Name=\"F\"><preset name=\"p2\" n=\"2\"/></Directory>"
                   "</Testpresets>");
    NXmlItem original(*tree.children.first);
    ASSERT_EQ(manager.Compress(tree), 2);
    tooltest::TempFolder folder("zn_compress");
    std::string const store = folder.File("Test.presets");
    tree.SaveNBX(Text(store), 0);

    tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", store});
    ASSERT_EQ(dump.status, 0) << dump.output;
    size_t const name = dump.output.find("name=");
    size_t const info = dump.output.find("info=");
    size_t const compressed = dump.output.find("compressed=");
    size_t const favourite = dump.output.find("Favourite=");
    size_t const exchange = dump.output.find("ExchangeIndex=");
    ASSERT_NE(exchange, std::string::npos) << dump.output;
    EXPECT_TRUE(name < info && info < compressed && compressed < favourite && favourite < exchange) << dump.output;
    EXPECT_EQ(dump.output.find("<Part"), std::string::npos) << "the content is inside the body";

    std::string const body = folder.File("body.nbx");
    std::string const original_nbx = folder.File("original.nbx");
    tooltest::WriteText(body, InflateWithPython(StoredBody(*tree.children.first)));
    original.SaveNBX(Text(original_nbx), 0);
    tooltest::ToolResult const bodyDump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", body});
    tooltest::ToolResult const originalDump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", original_nbx});
    ASSERT_EQ(bodyDump.status, 0) << bodyDump.output;
    EXPECT_EQ(bodyDump.output, originalDump.output);
    EXPECT_NE(bodyDump.output.find("ExchangeIndex"), std::string::npos) << "the body keeps its own index";
}

// The body is binary even while documents are saved as text XML: readers expect NBX there.
TEST_F(CompressTest, BodiesStayBinaryWhileTextDocumentsAreOn)
{
    NXmlItem tree;
    LoadTree(tree, "<R><preset name=\"p1\" v=\"3\"/></R>");
    std::string const expected = NBXBytes(*tree.children.first);
    char const saved = NXmlItem::DisableNBX;
    NXmlItem::DisableNBX = 1;
    int const result = manager.Compress(tree);
    NXmlItem::DisableNBX = saved;
    ASSERT_EQ(result, 1);
    std::string const inflated = InflateWithPython(StoredBody(*tree.children.first));
    EXPECT_TRUE(inflated == expected);
}

// Trees far deeper than any call stack pack without recursion.
TEST_F(CompressTest, WalksTreesOfAnyDepth)
{
    int const depth = 200000;
    NXmlItem tree;
    NXmlItem* folder = &tree;
    for (int i = 0; i < depth; ++i)
    {
        NXmlItem* const sub = new NXmlItem;
        sub->name = NStringT<60>("Directory");
        sub->parent = folder;
        folder->children.Append(sub);
        folder = sub;
    }
    for (char const* name : {"", "a", ""})
    {
        NXmlItem* const preset = new NXmlItem;
        preset->name = NStringT<60>("preset");
        if (*name != 0)
            preset->SetAttribute("name", NVariant(name));
        preset->parent = folder;
        folder->children.Append(preset);
    }
    EXPECT_EQ(manager.Compress(tree), 1);
    ASSERT_NE(folder->children.first, nullptr);
    EXPECT_EQ(folder->children.first, folder->children.last) << "both empty nameless presets went";
    EXPECT_TRUE(folder->children.first->HasAttribute("compressed"));
}
} // namespace compresstest
