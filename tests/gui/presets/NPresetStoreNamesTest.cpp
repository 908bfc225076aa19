// Random preset names: seeded draws on small word lists against a Python model of the
// process generator and of the reading rule, and the lists' files as seen from outside.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "NPresetTestSupport.h"
#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "system/presets/NPresetManager.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace presetnamestest
{
// argv: list 1, list 2, the position the first draw must hit (-1: seed 1 as it is).
// Prints the seed, then the hex of the first list's word and of the whole name, or
// "error" where the reading rule has no line to give.
char const kModel[] = R"PY(
import sys
M, A, MASK = 25214903917, 11, (1 << 48) - 1

def draws(seed):
    x = seed & MASK
    while True:
        x = (x * M + A) & MASK
        r = x >> 16
        yield 0 if r == 0xFFFFFFFF else r

def line_at(data, i):
    # One line from i: ends at LF or NUL, CR dropped; None when nothing was left.
    if i >= len(data):
        return None, i
    out = bytearray()
    while i < len(data):
        b = data[i]; i += 1
        if b in (10, 0):
            return bytes(out), i
        if b != 13:
            out.append(b)
    return (bytes(out) if out else None), i

def word(data, r):
    if not data:
        raise ValueError
    _, i = line_at(data, r % len(data))
    w, _ = line_at(data, i)
    if w is None:
        w, _ = line_at(data, 0)
        if w is None:
            raise ValueError
    return w.strip(bytes(range(33)))

lists = [open(p, 'rb').read() for p in sys.argv[1:3]]
want = int(sys.argv[3])
seed = 1
if want >= 0:
    seed = next(s for s in range(1 << 20) if next(draws(s)) % len(lists[0]) == want)
g = draws(seed)
print(seed)
try:
    first = word(lists[0], next(draws(seed)))
    print(first.hex() or '-')
    name = (word(lists[0], next(g)) + b' ' + word(lists[1], next(g))).decode('latin-1').lower()
    if name[:1] in 'abcdefghijklmnopqrstuvwxyz' and name:
        name = name[0].upper() + name[1:]
    print(name.encode('latin-1').hex())
except ValueError:
    print('error')
)PY";

// Decodes the model's hex two digits at a time. The model prints "-" for an empty first word, so
// that its output line is not blank; here it turns back into an empty string.
std::string FromHex(std::string const& hex)
{
    std::string out;
    if (hex == "-")
        return out;
    // Stopping at i + 1 < size means that an odd last digit is ignored rather than read as half a
    // byte.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// The 8-bit text of a word as bytes, one per character.
std::string Bytes8(NStringT<60> const& text)
{
    std::string out;
    // Only the low byte is kept, so U+00E9 becomes the single byte E9. That matches the model,
    // which works on raw bytes and Latin-1, not UTF-8.
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(char(uint16_t(text.GetCharacter(i)) & 0xFF));
    return out;
}

std::string Md5(std::string const& path)
{
    tooltest::ToolResult const r = tooltest::CaptureTool({"md5sum", path});
    // md5sum prints the 32 hex digits first and the file name after them. Cutting there lets
    // copies in different folders compare equal.
    return r.output.substr(0, 32);
}

// Gives each test a user folder without word lists, so that a test either writes its own or sees
// what a missing list leads to. The global generator is not reset here: a test that depends on
// particular draws calls Seed first.
class NamesTest : public presettest::PresetStoreTest
{
protected:
    void SetUp() override
    {
        presettest::PresetStoreTest::SetUp();
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing.
        for (char const* name : {"WORDLIST1.txt", "WORDLIST2.txt"})
            std::filesystem::remove(List(name), error);
    }
    void TearDown() override
    {
        // The lists go before the base class tears down, while its folder path is still in use.
        std::error_code error;
        for (char const* name : {"WORDLIST1.txt", "WORDLIST2.txt"})
            std::filesystem::remove(List(name), error);
        presettest::PresetStoreTest::TearDown();
    }
    std::string List(std::string const& name) const { return user + "/" + name; }
    // Sets the process-wide generator that the test's draws are compared through. Each draw moves
    // its state on, so comparing two calls from the same position needs a new Seed before each of
    // them.
    static void Seed(unsigned long long seed) { NRandT<NRandBase, unsigned int>::Global.SetSeed(seed); }
};

TEST_F(NamesTest, SeededDrawsFollowTheReadingRule)
{
    struct Case
    {
        char const* what;
        // Each second list below holds a single line, so its word is the same wherever the second
        // draw lands, and the position has to be steered for the first list only.
        std::string first, second;
        int position;     // where the first draw lands in the first list; -1: any
        char const* word; // the first list's word there; nullptr: the read fails
        char const* name; // nullptr: only the model's answer is checked
    };
    // The rule drops the rest of the line the draw lands in and takes the next line, going back to
    // the first when none is left. In "alpha\nbeta\ngamma\n", position 6 is the b of beta, so beta
    // is skipped and gamma results; position 13 is inside gamma, nothing follows, and alpha
    // results. An empty line still counts as a line: in "alpha\nbeta\n\n", position 7 leaves the
    // reader at offset 11, where a line end gives an empty word, not a wrap. Literals with a zero
    // byte need the explicit length, or the string would end there.
    std::vector<Case> const cases = {
        {"velvet and Storm", "velvet\n", "Storm\n", 3, "velvet", "Velvet storm"},
        {"carriage returns dropped", "a\r\nve\rlvet\r\n", "Storm\r\n", 0, "velvet", "Velvet storm"},
        {"a zero byte ends a line", std::string("x\0velvet\0rest", 13), "Storm", 0, "velvet", "Velvet storm"},
        {"a position at a line's start skips that line", "alpha\nbeta\ngamma\n", "one\n", 6, "gamma", "Gamma one"},
        {"a position in the last line wraps to the first", "alpha\nbeta\ngamma\n", "one\n", 13, "alpha", nullptr},
        {"a last line without a line end wraps too", "alpha\nbeta", "one", 8, "alpha", nullptr},
        {"a trailing empty line gives an empty word", "alpha\nbeta\n\n", "one\n", 7, "", nullptr},
        {"white space trimmed at both ends", "x\n \t velvet  \n", "Storm\n", 0, "velvet", "Velvet storm"},
        {"an empty first word gives a leading space", "x\n\n", "Storm\n", 0, "", " storm"},
        {"a non-ASCII first letter stays small", "x\n\xE9lan\n", "Vif\n", 0, "\xE9lan", "\xE9lan vif"},
        {"the whole name is lower-cased", "x\nDEEP RED\n", "HUM\n", 0, "DEEP RED", "Deep red hum"},
        {"an empty list has no line", "", "Storm\n", -1, nullptr, nullptr},
        {"a list of line ends only", "\n\n\n", "Storm\n", -1, "", " storm"},
        {"a list of one zero byte", std::string("\0", 1), "Storm\n", -1, "", " storm"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both files must be in place before the model runs, because it reads the same two files
        // and searches for a seed using the first list's length. An empty list has no position to
        // search for, hence its -1.
        tooltest::WriteText(List("WORDLIST1.txt"), c.first);
        tooltest::WriteText(List("WORDLIST2.txt"), c.second);
        tooltest::ToolResult const model =
            tooltest::RunPython(kModel, {List("WORDLIST1.txt"), List("WORDLIST2.txt"), std::to_string(c.position)});
        ASSERT_EQ(model.status, 0) << model.output;
        std::vector<std::string> lines;
        // Takes only lines closed by a line feed: the seed and "error", or the seed, the word and
        // the name.
        for (size_t start = 0, end; (end = model.output.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(model.output.substr(start, end - start));
        ASSERT_GE(lines.size(), 2u) << model.output;
        unsigned long long const seed = std::stoull(lines[0]);

        // The model searched for this seed so that its first draw, modulo the first list's length,
        // is the wanted position.
        Seed(seed);
        if (c.word == nullptr)
        {
            EXPECT_EQ(lines[1], "error");
            tooltest::ExpectError([] { NPresetManager::ReadWordFromWordList(1); }, "Could not load a line from stream.",
                                  256);
            // Seeded again so that the name starts from the same state, whatever the failed read
            // has drawn.
            Seed(seed);
            tooltest::ExpectError([] { NPresetManager::GenerateRandomName(); }, "Could not load a line from stream.",
                                  256);
            continue;
        }
        ASSERT_EQ(lines.size(), 3u) << model.output;
        std::string const word = Bytes8(NPresetManager::ReadWordFromWordList(1));
        // Checked against the table and against the model, so a mistake shared by the code and the
        // model still shows up against the handwritten word.
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(word, FromHex(lines[1]));
        // The single read above has used the first draw. Without going back to the seed, the
        // name's first word would come from the second draw and miss the chosen position.
        Seed(seed);
        std::string const name = Bytes8(NPresetManager::GenerateRandomName());
        EXPECT_EQ(name, FromHex(lines[2]));
        if (c.name != nullptr)
        {
            EXPECT_EQ(name, c.name);
        }
    }
}

// Many seeds over one list with long, short and empty lines: every draw agrees with the model.
TEST_F(NamesTest, ManySeedsAgreeWithTheModel)
{
    std::string const first = "Amber\r\n\nvery long phrase of words here\n\0x\n  spaced  \nlast";
    // The count of 20 keeps the zero byte and the text after it, so GLASS and river are separate
    // lines.
    std::string const second = std::string("Storm\nGLASS\0river\r\n\n", 20);
    tooltest::WriteText(List("WORDLIST1.txt"), first);
    tooltest::WriteText(List("WORDLIST2.txt"), second);
    std::string script = kModel;
    // The model run once per seed in one process: the same functions, its own loop.
    script = script.substr(0, script.find("lists = ["));
    // Nothing catches ValueError in this loop, so a list without a usable line would end the
    // script with a non-zero status and fail the check below.
    script += "lists = [open(p, 'rb').read() for p in sys.argv[1:3]]\n"
              "for seed in range(200):\n"
              "    g = draws(seed * 7919)\n"
              "    a = word(lists[0], next(g)); b = word(lists[1], next(g))\n"
              "    n = (a + b' ' + b).decode('latin-1').lower()\n"
              "    if n[:1] in 'abcdefghijklmnopqrstuvwxyz' and n: n = n[0].upper() + n[1:]\n"
              "    print(n.encode('latin-1').hex())\n";
    tooltest::ToolResult const model = tooltest::RunPython(script, {List("WORDLIST1.txt"), List("WORDLIST2.txt")});
    ASSERT_EQ(model.status, 0) << model.output;
    size_t start = 0;
    // Output line n belongs to seed n * 7919, so the count, the order and the factor must match
    // the Python loop.
    for (int seed = 0; seed < 200; ++seed)
    {
        size_t const end = model.output.find('\n', start);
        // Fatal, because a missing line would leave no valid range to cut out for this seed or the
        // ones after it.
        ASSERT_NE(end, std::string::npos);
        Seed((unsigned long long)seed * 7919);
        EXPECT_EQ(Bytes8(NPresetManager::GenerateRandomName()), FromHex(model.output.substr(start, end - start)))
            << "seed " << seed * 7919;
        start = end + 1;
    }
}

TEST_F(NamesTest, CallsNeverWriteToTheLists)
{
    struct Case
    {
        char const* what;
        std::string first, second;
    };
    std::vector<Case> const cases = {
        {"ordinary lists", "velvet\nsilk\n", "Storm\nrain\n"},
        {"an emptied first list", "", "Storm\n"},
        {"an emptied second list", "velvet\n", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        tooltest::WriteText(List("WORDLIST1.txt"), c.first);
        tooltest::WriteText(List("WORDLIST2.txt"), c.second);
        // Digests are taken after the lists are written and before the first call, so a list that
        // was rewritten, or an empty one filled from the built-in copy, would show.
        std::string const before1 = Md5(List("WORDLIST1.txt")), before2 = Md5(List("WORDLIST2.txt"));
        Seed(42);
        for (int i = 0; i < 20; ++i)
        {
            // An emptied list makes the call throw. That is accepted here, since only the files'
            // contents matter; an exception of another type still fails the test.
            try
            {
                NPresetManager::GenerateRandomName();
            }
            catch (NException const&)
            {
            }
        }
        EXPECT_EQ(Md5(List("WORDLIST1.txt")), before1);
        EXPECT_EQ(Md5(List("WORDLIST2.txt")), before2);
    }
}

// A user folder without lists gets the built-in ones, byte for byte; a list that is there
// (even an empty one) stays the user's.
TEST_F(NamesTest, AMissingListIsCreatedFromTheBuiltInCopy)
{
    std::string const source = zntest::SourcePath("resources/presets/");
    Seed(7);
    // SetUp has removed both lists, so this call has to create them before it can draw. The
    // digests can be compared only after it.
    NStringT<60> const name = NPresetManager::GenerateRandomName();
    EXPECT_EQ(Md5(List("WORDLIST1.txt")), Md5(source + "WORDLIST1.txt"));
    EXPECT_EQ(Md5(List("WORDLIST2.txt")), Md5(source + "WORDLIST2.txt"));
    std::string const text = Bytes8(name);
    size_t const space = text.find(' ');
    ASSERT_NE(space, std::string::npos) << text;
    std::string const firstWords = tooltest::ReadText(source + "WORDLIST1.txt");
    // The generated name is lower-cased apart from its first letter, so the list is lowered too,
    // and the first letter of head below.
    std::string lowered;
    for (char ch : firstWords)
        lowered.push_back(char(std::tolower((unsigned char)ch)));
    std::string head = text.substr(0, space);
    head[0] = char(std::tolower((unsigned char)head[0]));
    // The line feeds on both sides demand a whole line, so a mere part of a word does not match.
    // It also means that seed 7 must draw a one-word line that follows another line; keep that in
    // mind when changing the seed or the list.
    EXPECT_NE(lowered.find("\n" + head + "\n"), std::string::npos) << text;

    std::vector<std::string> leftOver;
    for (auto const& entry : std::filesystem::directory_iterator(user))
        if (entry.path().filename().string().find(".tmp") != std::string::npos)
            leftOver.push_back(entry.path().filename().string());
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // vector.
    EXPECT_TRUE(leftOver.empty()) << leftOver.front();

    // An existing but empty list must be told apart from a missing one: the call fails and the
    // file stays at zero bytes instead of being filled again.
    tooltest::WriteText(List("WORDLIST1.txt"), "");
    tooltest::WriteText(List("WORDLIST2.txt"), "mine\n");
    std::string const kept = Md5(List("WORDLIST2.txt"));
    tooltest::ExpectError([] { NPresetManager::GenerateRandomName(); }, "Could not load a line from stream.", 256);
    EXPECT_EQ(std::filesystem::file_size(List("WORDLIST1.txt")), 0u);
    // No seed is needed, as a list with one line gives that line for every draw.
    EXPECT_EQ(Bytes8(NPresetManager::ReadWordFromWordList(2)), "mine");
    EXPECT_EQ(Md5(List("WORDLIST2.txt")), kept);
}

TEST_F(NamesTest, ListsWithoutABuiltInCopyAreMissingFiles)
{
    try
    {
        NPresetManager::ReadWordFromWordList(3);
        // Reached only if the read returns normally; without it, a missing exception would go
        // unnoticed.
        ADD_FAILURE() << "no exception";
    }
    catch (NException const& e)
    {
        EXPECT_NE(Narrow(e.message).find("WORDLIST3.txt"), std::string::npos) << Narrow(e.message);
    }
    // The failed read must not leave an empty file behind either.
    EXPECT_FALSE(std::filesystem::exists(List("WORDLIST3.txt")));
}

TEST(NamesWithoutStoreTest, NoStoreGivesEmptyText)
{
    // The backend is registered for the whole process, so it is saved here and put back at the end
    // for the tests that run later. The checks between are EXPECT, not ASSERT, so a failed one
    // does not skip the restore.
    NPresetStoreBackend* const previous = NPresetManager::GetStoreBackend();
    NPresetManager::RegisterStoreBackend(nullptr);
    EXPECT_TRUE(NPresetManager::ReadWordFromWordList(1).IsEmpty());
    EXPECT_TRUE(NPresetManager::GenerateRandomName().IsEmpty());
    NPresetManager::RegisterStoreBackend(previous);
}
} // namespace presetnamestest
