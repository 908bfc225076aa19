/*
 * Saves XML trees in binary and text form, compressed or not and optionally as Base64, and checks
 * that loading recognises each form and gives back the same tree. FillTree supplies the tree,
 * Produce its bytes and LoadBytes the way back, while Canonical turns trees into text that can be
 * compared. Further tests feed in damaged data, compare with Python's zlib, and check what file
 * saves leave on disk, including after a failure.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlWriter.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

extern char** environ;

namespace
{
using Bytes = std::string;

// Goes through UTF-8 and copies by size, so characters beyond ASCII survive for the comparison.
std::string Narrow(NStringT<60> const& text)
{
    NBuffer bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

Bytes StreamBytes(NMemoryStream const& stream)
{
    return Bytes(reinterpret_cast<char const*>(stream.GetData()), size_t(stream.GetSize()));
}

void WriteFile(std::string const& path, Bytes const& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as an empty string, so callers check the size or compare with
// known content.
Bytes ReadFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Leaves out the "." and ".." entries, and gives an empty list for a folder that cannot be opened.
// The names come in the order the system returns them.
std::vector<std::string> ListFolder(std::string const& path)
{
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(path.c_str()))
    {
        while (dirent* entry = ::readdir(folder))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(folder);
    }
    return names;
}

// Makes a folder with a unique name and removes it at the end of the test. The destructor deletes
// plain files one level deep; rmdir needs an empty folder, so tests must not leave subfolders in
// it.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a modifiable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/zn_documents_XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder()
    {
        for (std::string const& name : ListFolder(path))
            ::unlink(File(name).c_str());
        ::rmdir(path.c_str());
    }
    std::string File(std::string const& name) const { return path + "/" + name; }

    std::string path;
};

// Runs Debian's python3 without a shell; fails the test (never skips) when it is missing.
void RunPython(std::vector<std::string> const& arguments)
{
    std::vector<std::string> argv = {tooltest::kPython};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    tooltest::RunTool(argv);
}

// A tree with every kind of value the writers know.
void FillTree(NXmlItem& root)
{
    // The values are picked to strain the writers: characters that need escaping, text of two and
    // three bytes per character, an integer beyond 32 bits, and a blob with a zero byte and bytes
    // above 127.
    root.name = Text("Preset");
    root.SetAttribute(NStringAndHashT<24>("name"), NVariant(Text("A & B \xC3\xA9")));
    root.SetAttribute(NStringAndHashT<24>("gain"), NVariant(int32_t(300)));
    root.SetAttribute(NStringAndHashT<24>("big"), NVariant(int64_t(5000000000LL)));
    root.SetAttribute(NStringAndHashT<24>("ratio"), NVariant(0.25));
    root.SetAttribute(NStringAndHashT<24>("wide"), NVariant(Text("\xE4\xB8\xAD \xE2\x82\xAC")));
    const unsigned char blob[] = {0, 1, 2, 250, 251, 252, 253, 254, 255};
    NXmlItem* data = root.GetSubItem(Text("Data"));
    data->SetValue(blob, sizeof(blob), 0);
    root.GetSubItem(Text("Note"))->value = NVariant(Text("Hi <there>"));
    root.GetSubItem(Text("Empty"));
    NXmlItem* deep = root.GetSubItem(Text("Deep"));
    // deep moves down to the item just added, so this makes a chain of 20 nested levels and not 20
    // siblings.
    for (int i = 0; i < 20; ++i)
    {
        deep = deep->GetSubItem(Text("Level"));
        deep->SetAttribute(NStringAndHashT<24>("i"), NVariant(int32_t(i)));
    }
}

// Minimal text XML of a tree: numbers and texts come out the same whichever
// form the tree was read from, so equal output means the same document.
Bytes Canonical(NXmlItem const& item)
{
    NMemoryStream out;
    item.SaveXML(out, 0, 1);
    return StreamBytes(out);
}

// Maps the form names used in the tables to the writers. A name that matches none of the first
// three gives plain XML.
Bytes Produce(NXmlItem const& item, char const* form)
{
    NMemoryStream out;
    const std::string f = form;
    if (f == "nbx-z")
        item.SaveNBX(out, 1);
    else if (f == "nbx")
        item.SaveNBX(out, 0);
    else if (f == "xml-z")
        item.SaveXML(out, 1, 0);
    else
        item.SaveXML(out, 0, 0);
    return StreamBytes(out);
}

// The closing line feed makes the text a complete line. When calls are nested, the inner line feed
// is encoded along with the rest.
Bytes Base64Line(Bytes const& bytes)
{
    NMemoryStream data;
    data.Write(bytes.data(), static_cast<long long>(bytes.size()));
    return Narrow(data.GetBASE64String(1, 1)) + "\n";
}

void LoadBytes(NXmlItem& item, Bytes const& bytes, long long start = 0)
{
    NMemoryStream in;
    in.Write(bytes.data(), static_cast<long long>(bytes.size()));
    // Writing leaves the position behind the data, and Load reads from the current position, so
    // the seek has to come in between.
    in.Seek(start, NStream::FromBeginning);
    item.Load(in);
}

// Runs body and expects NException with a message that begins with prefix.
void ExpectError(std::function<void()> const& body, std::string const& prefix, int code)
{
    // Compares the beginning of the message, so details may follow the prefix. A message shorter
    // than the prefix fails, because substr then returns less text.
    try
    {
        body();
        ADD_FAILURE() << "no exception, expected \"" << prefix << "\"";
    }
    catch (NException const& error)
    {
        EXPECT_EQ(Narrow(error.message).substr(0, prefix.size()), prefix) << Narrow(error.message);
        EXPECT_EQ(error.code, code) << Narrow(error.message);
    }
}

// ---- the five forms ----

struct FormCase
{
    char const* name;
    char const* form;
    bool base64;
};

class NXmlDocumentForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(NXmlDocumentForms, LoadTheSameTreeFromTheCurrentPosition)
{
    NXmlItem original;
    FillTree(original);
    Bytes bytes = Produce(original, GetParam().form);
    if (GetParam().base64)
        bytes = Base64Line(bytes);

    NXmlItem loaded;
    LoadBytes(loaded, bytes);
    // Checks the name against a literal first; two trees that were both empty would otherwise
    // compare as equal.
    EXPECT_EQ(Narrow(loaded.name), "Preset");
    EXPECT_EQ(Canonical(loaded), Canonical(original));

    // Bytes before the position are never read, and each failed attempt
    // seeks back to the position, not to 0.
    const Bytes prefix = "$junk\n<a>";
    // The prefix starts with '$' like Base64 text and ends in an open XML tag, so a load that went
    // back to 0 would meet something that looks like a known form.
    NXmlItem shifted;
    LoadBytes(shifted, prefix + bytes, static_cast<long long>(prefix.size()));
    EXPECT_EQ(Canonical(shifted), Canonical(original));
}

// Each of the four outputs of Produce appears once as raw bytes and once as a Base64 line.
INSTANTIATE_TEST_SUITE_P(Table, NXmlDocumentForms,
    ::testing::Values(FormCase{"CompressedNBX", "nbx-z", false}, FormCase{"PlainNBX", "nbx", false},
                      FormCase{"CompressedXML", "xml-z", false}, FormCase{"PlainXML", "xml", false},
                      FormCase{"Base64CompressedNBX", "nbx-z", true}, FormCase{"Base64PlainNBX", "nbx", true},
                      FormCase{"Base64CompressedXML", "xml-z", true}, FormCase{"Base64PlainXML", "xml", true}),
    [](auto const& test) { return std::string(test.param.name); });

TEST(NXmlDocument, Base64OfBase64Loads)
{
    NXmlItem original;
    FillTree(original);
    NXmlItem loaded;
    // Decoded bytes must go through recognition again: the outer line decodes to another Base64
    // line, and that one to plain NBX.
    LoadBytes(loaded, Base64Line(Base64Line(Produce(original, "nbx"))));
    EXPECT_EQ(Canonical(loaded), Canonical(original));
}

// ---- recognition failures ----

struct FailureCase
{
    char const* name;
    std::string bytes;
    char const* message;
    int code;
};

// Called while the tests are being registered, before any of them runs, so the rows are built from
// local data and kept as copies.
std::vector<FailureCase> FailureCases()
{
    NXmlItem tree;
    FillTree(tree);
    const Bytes compressed = Produce(tree, "nbx-z");
    const Bytes plain = Produce(tree, "nbx");
    Bytes noise(300, '\0');
    // A fixed start value makes the noise the same in each run. The state is kept to 48 bits, and
    // the top eight of them give the next byte.
    uint64_t x = 1234;
    for (char& c : noise)
    {
        x = (x * 0x5DEECE66DULL + 11) & ((1ULL << 48) - 1);
        c = static_cast<char>(x >> 40);
    }
    // Sets the first byte to one that differs from '$', '<' and zero, so the noise does not begin
    // like Base64, XML or plain NBX.
    noise[0] = '\x9C';
    // A lone "$" has no line end and fails while reading the line; "$\n" is a complete line
    // holding no data and fails like the empty stream. The magic is given with its length, since
    // its leading zero byte would otherwise end the literal. The XML prefix ends in a space
    // because the message goes on after it.
    return {
        {"EmptyStream", "", "Could not read the required data from stream.", 256},
        {"DollarAndLineEnd", "$\n", "Could not read the required data from stream.", 256},
        {"DollarAlone", "$", "Could not load a line from stream.", 256},
        // Data in no known form must not pass for an empty document.
        {"Noise", noise, "Invalid file contents.", 256},
        {"Base64OfNoise", Base64Line(noise), "Invalid file contents.", 256},
        {"CompressedNBXCutShort", compressed.substr(0, compressed.size() / 2), "Invalid file contents.", 256},
        {"PlainNBXCutShort", plain.substr(0, plain.size() - 3), "Invalid file contents.", 256},
        {"MagicOnly", Bytes("\0NBX", 4), "Invalid file contents.", 256},
        {"MismatchedXML", "<a></b>", "Invalid file contents. ", 256},
        {"WhitespaceOnly", "  \n\t ", "Invalid file contents.", 256},
        {"PlainWords", "hello world", "Invalid file contents.", 256},
    };
}

class NXmlDocumentFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(NXmlDocumentFailures, RaiseInsteadOfLoadingNothing)
{
    NXmlItem item;
    ExpectError([&] { LoadBytes(item, GetParam().bytes); }, GetParam().message, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Table, NXmlDocumentFailures, ::testing::ValuesIn(FailureCases()),
                         [](auto const& test) { return std::string(test.param.name); });

// ---- switch and Base64 ----

class DisableNBXScope
{
public:
    // The switch is static and so shared by the whole process. The destructor clears it even when
    // a save throws, which keeps it from reaching later tests. It sets 0 and not the earlier
    // value, so scopes should not be nested.
    DisableNBXScope() { NXmlItem::DisableNBX = 1; }
    ~DisableNBXScope() { NXmlItem::DisableNBX = 0; }
};

// Reads in chunks until nothing more comes, so the inflated size need not be known beforehand. The
// source is declared before the zlib stream that points to it and so outlives it.
Bytes Inflate(Bytes const& compressed)
{
    NMemoryStream source;
    source.Write(compressed.data(), static_cast<long long>(compressed.size()));
    source.Seek(0, NStream::FromBeginning);
    NZLibStream zlib;
    zlib.Reset(&source, 0, 100);
    Bytes out;
    char chunk[4096];
    for (long long got; (got = zlib.Read(chunk, sizeof(chunk))) > 0;)
        out.append(chunk, size_t(got));
    return out;
}

Bytes DecodeBase64(NStringT<60> const& text)
{
    NMemoryStream out;
    out.WriteBinarizedBASE64String(text, 1);
    return StreamBytes(out);
}

TEST(NXmlDocument, SaveBase64IsCompressedNBXAndLoadsBack)
{
    NXmlItem original;
    FillTree(original);
    const NStringT<60> text = original.SaveBASE64();
    ASSERT_EQ(uint16_t(text.GetCharacter(0)), '$');
    const Bytes compressed = DecodeBase64(text);
    ASSERT_GE(compressed.size(), 2u);
    EXPECT_EQ(compressed.substr(0, 2), Bytes("\x78\xDA"));
    // Byte equality with a separate plain save also requires that writing the same tree twice
    // gives the same bytes.
    EXPECT_EQ(Inflate(compressed), Produce(original, "nbx"));

    NXmlItem loaded;
    LoadBytes(loaded, Narrow(text));
    EXPECT_EQ(Canonical(loaded), Canonical(original));
}

TEST(NXmlDocument, SwitchTurnsBinaryOutputIntoTextXML)
{
    NXmlItem original;
    FillTree(original);
    Bytes compressed;
    Bytes plain;
    NStringT<60> base64;
    {
        // The switch is on for the three saves and off again before the loads, which therefore run
        // under the normal setting.
        DisableNBXScope off;
        compressed = Produce(original, "nbx-z");
        plain = Produce(original, "nbx");
        base64 = original.SaveBASE64();
    }
    // The switch changes the content but not the packing: compressed output still starts with a
    // zlib header, and the XML shows only after inflating.
    EXPECT_EQ(compressed.substr(0, 2), Bytes("\x78\xDA"));
    EXPECT_EQ(Inflate(compressed).substr(0, 5), "<?xml");
    EXPECT_EQ(plain.substr(0, 5), "<?xml");
    EXPECT_EQ(Inflate(DecodeBase64(base64)).substr(0, 5), "<?xml");
    for (Bytes const& bytes : {compressed, plain, Narrow(base64)})
    {
        NXmlItem loaded;
        LoadBytes(loaded, bytes);
        EXPECT_EQ(Canonical(loaded), Canonical(original));
    }
}

// ---- checked against Python's zlib ----

TEST(NXmlDocument, PythonZlibAgreesBothWays)
{
    TempFolder folder;
    NXmlItem original;
    FillTree(original);
    // Goes through the overload that takes a path, so the file itself is compared and not just a
    // stream in memory.
    original.SaveNBX(Text(folder.File("doc.nbx")), 1);
    const Bytes saved = ReadFile(folder.File("doc.nbx"));
    ASSERT_GE(saved.size(), 2u);
    EXPECT_EQ(saved.substr(0, 2), Bytes("\x78\xDA"));
    WriteFile(folder.File("plain.nbx"), Produce(original, "nbx"));
    WriteFile(folder.File("plain.xml"), Produce(original, "xml"));

    // Python inflates ours to the complete plain document, and deflates
    // plain NBX and text XML at every level for us to read.
    RunPython({"-c",
               "import sys, zlib\n"
               "d = sys.argv[1]\n"
               "nbx = open(d + '/plain.nbx', 'rb').read()\n"
               "xml = open(d + '/plain.xml', 'rb').read()\n"
               "assert zlib.decompress(open(d + '/doc.nbx', 'rb').read()) == nbx\n"
               "for level in range(10):\n"
               "    open(d + '/nbx%d.z' % level, 'wb').write(zlib.compress(nbx, level))\n"
               "    open(d + '/xml%d.z' % level, 'wb').write(zlib.compress(xml, level))\n",
               folder.path});
    // Ten levels and two kinds make 20 files. The zlib header varies with the level, so
    // recognition cannot depend on the two bytes that our own writer produces.
    for (int level = 0; level <= 9; ++level)
        for (char const* kind : {"nbx", "xml"})
        {
            const std::string name = std::string(kind) + std::to_string(level) + ".z";
            NXmlItem loaded;
            loaded.Load(Text(folder.File(name)));
            EXPECT_EQ(Canonical(loaded), Canonical(original)) << name;
        }
}

// ---- files ----

TEST(NXmlDocument, FilesRoundTripInEveryWriterAndKeepTheirMode)
{
    TempFolder folder;
    NXmlItem original;
    FillTree(original);
    const std::string path = folder.File("doc.cfg");
    // A file that already exists is needed: the saves must replace its content and yet keep its
    // mode. 0600 differs from what a new file usually gets, so a lost mode would show.
    WriteFile(path, "old");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    struct Writer
    {
        char const* name;
        std::function<void()> save;
        char const* begins;
    };
    // Each save works on the same path and overwrites the result of the one before. The lambdas
    // hold path and original by reference, so both must outlive the list.
    const std::vector<Writer> writers = {
        {"compressed NBX", [&] { original.SaveNBX(Text(path), 1); }, "\x78\xDA"},
        {"plain NBX", [&] { original.SaveNBX(Text(path), 0); }, Bytes("\0NBX", 4).c_str()},
        {"compressed XML", [&] { original.SaveXML(Text(path), 1); }, "\x78\xDA"},
        {"plain XML", [&] { original.SaveXML(Text(path), 0); }, "<?xml"},
        {"plain NBX with the switch on",
         [&] {
             DisableNBXScope off;
             original.SaveNBX(Text(path), 0);
         },
         "<?xml"},
    };
    for (Writer const& writer : writers)
    {
        writer.save();
        const Bytes saved = ReadFile(path);
        // Plain NBX begins with a zero byte, where strlen would stop, so this row is compared over
        // a fixed four bytes.
        if (std::string(writer.name) != "plain NBX")
            EXPECT_EQ(saved.substr(0, std::strlen(writer.begins)), writer.begins) << writer.name;
        else
            EXPECT_EQ(saved.substr(0, 4), Bytes("\0NBX", 4));
        NXmlItem loaded;
        loaded.Load(Text(path));
        EXPECT_EQ(Canonical(loaded), Canonical(original)) << writer.name;
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask leaves the permission bits and drops the file type.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << writer.name;
        // The exact list also proves that no temporary file stays behind after a successful save.
        EXPECT_EQ(ListFolder(folder.path), std::vector<std::string>{"doc.cfg"}) << writer.name;
    }
}

TEST(NXmlDocument, FileThatCannotBeCreatedRaisesAndLeavesNothing)
{
    TempFolder folder;
    NXmlItem item;
    FillTree(item);
    // The folder "missing" does not exist, so the file cannot be created. The save must report
    // that and not create the folder, as the empty listing confirms.
    const std::string path = folder.File("missing/doc.nbx");
    ExpectError([&] { item.SaveNBX(Text(path), 1); }, "File \"" + path + "\" could not be created.", 257);
    ExpectError([&] { item.SaveXML(Text(path), 0); }, "File \"" + path + "\" could not be created.", 257);
    EXPECT_TRUE(ListFolder(folder.path).empty());
    ExpectError([&] { item.Load(Text(folder.File("absent.nbx"))); }, "File \"", 257);
}

// A save that fails part-way (here: the file size limit, as a full disk
// would) must leave the previous file exactly as it was.
TEST(NXmlDocument, SaveFailingMidwayKeepsThePreviousFile)
{
    TempFolder folder;
    const std::string path = folder.File("settings.nbx");
    NXmlItem previous;
    previous.name = Text("Old");
    previous.SaveNBX(Text(path), 0);
    // Taken before the failing saves, as the reference for the comparison at the end.
    const Bytes before = ReadFile(path);

    NXmlItem large;
    large.name = Text("Large");
    // The tree must exceed the 4096-byte limit in every form, compressed ones included, or a save
    // would succeed. Varying numbers and texts keep it from shrinking too far.
    for (int i = 0; i < 4000; ++i)
        large.GetSubItem(Text("Item"), Text("index"), NVariant(int32_t(i)))
            ->SetAttribute(NStringAndHashT<24>("text"), NVariant(Text("some text that takes room " + std::to_string(i))));

    // The size limit applies to a whole process, and lowering the hard limit cannot normally be
    // undone, so the saves run in a child and the test process keeps its own limits.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status alone. Leaving by _exit skips the destructors, so
    // the TempFolder copy in the child does not delete the folder that the parent still has to
    // inspect.
    if (child == 0)
    {
        // Exceeding the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored the write returns an error instead, and the save gets to handle it.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Two writers with and without compression make four saves, so the child reports success
        // at exactly 4.
        int failures = 0;
        for (int compress = 0; compress < 2; ++compress)
        {
            try
            {
                large.SaveNBX(Text(path), char(compress));
            }
            catch (NException const& error)
            {
                // Counts an error when its message names the target file; any other message leaves
                // the total short and fails the test.
                failures += Narrow(error.message).find(path) != std::string::npos;
            }
            try
            {
                large.SaveXML(Text(path), char(compress));
            }
            catch (NException const& error)
            {
                failures += Narrow(error.message).find(path) != std::string::npos;
            }
        }
        ::_exit(failures == 4 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a normal exit from death by a signal, for which the exit status would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "every save should have failed with an error naming the file";
    EXPECT_EQ(ReadFile(path), before);
    // The failed saves must also clean up: a partly written file under another name would appear
    // in this list.
    EXPECT_EQ(ListFolder(folder.path), std::vector<std::string>{"settings.nbx"});
}
} // namespace
