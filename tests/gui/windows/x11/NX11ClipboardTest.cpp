// The general pasteboard's text over the CLIPBOARD selection of a private X server:
// xclip reads what we copy and gives what we paste, owners of our own misbehave, and the
// UTF-8 conversions agree with Python's strict codec.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <sstream>
#include <thread>

#include "base/core/NException.h"
#include "gui/core/NClipboard.h"
#include "gui/windows/x11/NX11Clipboard.h"
#include "tests/support/NStringTestUtil.h"

// Last: Xlib's macros would break the headers above.
#include "tests/gui/windows/x11/NX11SelectionPeers.h"
#include <X11/Xatom.h>

namespace
{
using x11test::Connection;

// Mismatched text shows up as readable hex instead of raw bytes. The loop takes unsigned char
// because a plain char may be negative from 0x80 on and would index before the table. 0xC3 gives
// digits[12] and digits[3], "c3".
std::string Hex(std::string const& bytes)
{
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
    {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Our side: a connection and the bridge on it, short waits for other clients.
struct Bridge
{
    explicit Bridge(int timeoutMs = 400) : clipboard(connection.display, timeoutMs) {}
    // The returned function holds a pointer to this Bridge, so the Bridge must outlive each wait
    // it is passed to.
    x11test::Filter Pump()
    {
        return [this](XEvent& e) { return clipboard.Filter(e); };
    }
    // Declared before the clipboard: members are built in this order and destroyed in reverse, so
    // the clipboard has an open display for its whole life.
    Connection connection;
    NX11Clipboard clipboard;
};

// Turns the outcome of a clipboard call into one string, so that a failure and a success can both
// be checked by comparison. Exceptions other than NException pass through to the test framework.
std::string ClipboardMessage(std::function<void()> const& body)
{
    try
    {
        body();
    }
    catch (NException const& e)
    {
        return Narrow(e.message);
    }
    return "no exception";
}

struct Sample
{
    char const* name;
    // The same text twice: utf8 is compared with the bytes other clients see, utf16 with what
    // NClipboard::Get returns.
    std::string utf8;
    std::u16string utf16;
    char const* latin1; // the STRING form, null when the text is not Latin-1
};

// The rows grow in difficulty. U+00E9 is C3 A9 in UTF-8 but the single byte E9 in Latin-1. U+1F3B5
// takes four UTF-8 bytes and a surrogate pair, D83C DFB5, in UTF-16, and has no Latin-1 form at
// all.
std::vector<Sample> const kTexts = {
    {"ASCII", "plain text, 2 lines\nend", u"plain text, 2 lines\nend", "plain text, 2 lines\nend"},
    {"Latin-1 letters", "h\xC3\xA9llo w\xC3\xB6rld \xC3\x9F", u"h\u00E9llo w\u00F6rld \u00DF",
     "h\xE9llo w\xF6rld \xDF"},
    {"Greek, a check mark and a note beyond the BMP",
     "\xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 \xE2\x9C\x93 \xF0\x9F\x8E\xB5",
     u"\u03BA\u03CC\u03C3\u03BC\u03B5 \u2713 \U0001F3B5", nullptr},
};

TEST(NX11Clipboard, TextWeCopyIsWhatXclipPrints)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xclip"}));
    Bridge ours;
    ASSERT_NE(ours.connection.display, nullptr);
    for (Sample const& t : kTexts)
    {
        // The copy goes through NClipboard, not through the bridge, and ownership is checked
        // before events are pumped: Set itself must have claimed the selection.
        NClipboard::Set(Text(t.utf8));
        EXPECT_TRUE(ours.clipboard.IsOwner()) << t.name;
        // xclip is another process and its request reaches us as an event on our connection.
        // Events have to be pumped while it runs, or it would wait for an answer that nobody
        // sends.
        auto const utf8 =
            x11test::RunPumping({"xclip", "-o", "-selection", "clipboard"}, ours.connection.display, ours.Pump());
        EXPECT_EQ(utf8.status, 0) << t.name;
        EXPECT_EQ(Hex(utf8.output), Hex(t.utf8)) << t.name;

        auto const latin1 = x11test::RunPumping({"xclip", "-o", "-selection", "clipboard", "-t", "STRING"},
                                                ours.connection.display, ours.Pump());
        if (t.latin1 != nullptr)
            EXPECT_EQ(Hex(latin1.output), Hex(t.latin1)) << t.name;
        else
            EXPECT_NE(latin1.status, 0) << t.name << ": a text Latin-1 cannot hold is refused, not changed";

        // The offered list is the same for each sample, the Greek one included, although STRING is
        // then refused for it. The comparison also fixes the order of the names.
        auto const targets = x11test::RunPumping({"xclip", "-o", "-selection", "clipboard", "-t", "TARGETS"},
                                                 ours.connection.display, ours.Pump());
        std::istringstream lines(targets.output);
        std::vector<std::string> names;
        for (std::string line; std::getline(lines, line);)
            names.push_back(line);
        EXPECT_EQ(names, (std::vector<std::string>{"TARGETS", "TIMESTAMP", "UTF8_STRING", "TEXT", "STRING"})) << t.name;
        // Our own text reads back from the pasteboard as it is.
        EXPECT_EQ(Utf16(NClipboard::Get()), t.utf16) << t.name;
    }
}

TEST(NX11Clipboard, TextXclipOwnsIsWhatWeRead)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xclip"}));
    Bridge ours;
    ASSERT_NE(ours.connection.display, nullptr);
    Display* const d = ours.connection.display;
    Atom const clipboard = XInternAtom(d, "CLIPBOARD", False);
    tooltest::TempFolder folder("zn_xclip");
    for (Sample const& t : kTexts)
    {
        // Each round starts with us as owner. Without this the second round would begin with the
        // selection already lost to the first xclip, and the loss checked below would prove
        // nothing.
        NClipboard::Set(Text("ours first"));
        ASSERT_TRUE(ours.clipboard.IsOwner());
        std::string const input = folder.path + "/input";
        tooltest::WriteText(input, t.utf8);
        // -quiet keeps xclip in the foreground, serving until it is ended.
        posix_spawn_file_actions_t actions;
        // The child reads the sample as its standard input, and both its outputs are discarded.
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int const spawned = tooltest::SpawnTool({"xclip", "-i", "-selection", "clipboard", "-quiet"}, actions, pid);
        // Released before the assertion below, which returns from the test when it fails.
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0);
        // The server is asked for the owner on each turn. None is not enough, since it would only
        // mean that nobody owns the selection, and our own window means that xclip has not taken
        // it yet.
        bool const taken = x11test::PumpUntil(d, ours.Pump(), [&] {
            Window const owner = XGetSelectionOwner(d, clipboard);
            return owner != None && owner != ours.clipboard.GetWindow();
        });
        // From here to the kill the checks are EXPECT, not ASSERT: a failed one must not leave the
        // test while the child is still running.
        EXPECT_TRUE(taken) << t.name << ": xclip never owned CLIPBOARD";
        // Its clear reached us: the pasteboard is no longer ours.
        x11test::PumpUntil(
            d, ours.Pump(), [&] { return !ours.clipboard.IsOwner(); }, 2000);
        EXPECT_FALSE(ours.clipboard.IsOwner()) << t.name;
        // xclip must still be alive here, because the text is fetched from it by a conversion
        // request at this moment.
        EXPECT_EQ(Utf16(NClipboard::Get()), t.utf16) << t.name;
        ::kill(pid, SIGTERM);
        // The child is reaped in the same round, so that no zombie stays behind; how it ended does
        // not matter, as we ended it ourselves.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

// An owner of our own on a second connection, answering every request for CLIPBOARD as
// its case says, on a thread of its own while our side waits.
struct Owner
{
    enum Kind
    {
        kAnswer,         // type, format and bytes as given
        kRefuse,         // no property
        kSilent,         // no answer at all
        kIncremental,    // INCR, then the chunks, then an empty one
        kIncrementalHalt // INCR and the first chunk, then nothing
    };
    Kind kind;
    char const* type;
    // Used by kAnswer alone; the chunks of an incremental transfer are written as 8-bit items.
    int format;
    // Must not be empty for kAnswer, which sends the first entry and ignores the rest.
    // kIncremental sends them all, kIncrementalHalt just the first.
    std::vector<std::string> chunks;

    // Takes the selection, reports through ready whether the server agrees, then serves requests
    // until stop is set or 15 seconds have passed. It runs on the peer thread with a connection of
    // its own, so the two threads do not share a Display.
    void Run(Connection& c, std::atomic<bool>& stop) const
    {
        Display* const d = c.display;
        // A selection is owned by a window; this one is never mapped and exists just for that.
        Window const w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        Atom const clipboard = XInternAtom(d, "CLIPBOARD", False);
        Atom const incr = XInternAtom(d, "INCR", False);
        Atom const typeAtom = XInternAtom(d, type, False);
        XSetSelectionOwner(d, clipboard, w, CurrentTime);
        XSync(d, False);
        ready.store(XGetSelectionOwner(d, clipboard) == w);
        x11test::PumpUntil(
            d,
            [&](XEvent& e) {
                if (e.type != SelectionRequest)
                    return false;
                XSelectionRequestEvent const r = e.xselectionrequest;
                // The request is swallowed without a SelectionNotify, so the requestor can end its
                // wait only by its own timeout.
                if (kind == kSilent)
                    return true;
                // The reply starts with property None, which is how a selection owner refuses.
                // kRefuse sends it as it stands; the other kinds that answer fill the property in
                // below.
                XSelectionEvent reply{SelectionNotify, 0, True, d, r.requestor, r.selection, r.target, None, r.time};
                if (kind == kAnswer)
                {
                    std::string const& bytes = chunks.front();
                    // Xlib reads 32-bit items from an array of long, whatever the size of a long,
                    // so the text cannot be passed directly. The 8 bytes of "abcdefgh" become two
                    // zero longs: the case is about the format, not the values.
                    std::vector<long> longs(bytes.size() / 4);
                    XChangeProperty(d, r.requestor, r.property, typeAtom, format, PropModeReplace,
                                    format == 8 ? reinterpret_cast<unsigned char const*>(bytes.data())
                                                : reinterpret_cast<unsigned char const*>(longs.data()),
                                    int(format == 8 ? bytes.size() : longs.size()));
                    reply.property = r.property;
                }
                else if (kind == kIncremental || kind == kIncrementalHalt)
                {
                    // Property events on the requestor's window are selected before the INCR
                    // property is written. Selected later, its deletion, which asks for the first
                    // chunk, could be missed.
                    XSelectInput(d, r.requestor, PropertyChangeMask);
                    long const size = 16;
                    XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                                    reinterpret_cast<unsigned char const*>(&size), 1);
                    reply.property = r.property;
                }
                // Sent after the property was written, because the requestor may read it as soon
                // as the notification arrives. The flush then pushes both out before the thread
                // goes back to waiting.
                XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
                XFlush(d);
                // The whole transfer happens inside this handler, with a nested wait per chunk.
                // After a halted one the outer loop keeps the window and connection alive, so the
                // requestor sees silence rather than a lost owner.
                if (kind == kIncremental || kind == kIncrementalHalt)
                    SendChunks(d, r.requestor, r.property, typeAtom);
                return true;
            },
            [&] { return stop.load(); }, 15000);
        XDestroyWindow(d, w);
        XSync(d, False);
    }

    // Each chunk once the requestor deleted the one before.
    void SendChunks(Display* d, Window requestor, Atom property, Atom typeAtom) const
    {
        // A copy, as the method is const. Three chunks become four writes, the last one empty,
        // which tells the requestor that the transfer is complete; the halted kind is cut to one
        // write and never sends that end mark.
        std::vector<std::string> all = chunks;
        if (kind == kIncremental)
            all.push_back(std::string());
        else
            all.resize(1);
        for (std::string const& chunk : all)
        {
            // Reset for each chunk. The first wait is for the deletion of the INCR property
            // itself, the later ones for the deletion of the chunk before.
            bool deleted = false;
            x11test::PumpUntil(
                d,
                [&](XEvent& e) {
                    // The state matters: our own XChangeProperty below also raises a
                    // PropertyNotify on this window, with PropertyNewValue. Without the check our
                    // write would pass for the requestor's deletion and the next chunk would
                    // replace an unread one.
                    if (e.type == PropertyNotify && e.xproperty.window == requestor && e.xproperty.atom == property &&
                        e.xproperty.state == PropertyDelete)
                        deleted = true;
                    return true;
                },
                [&] { return deleted; }, 3000);
            // An empty chunk is still written, as a property of length zero.
            XChangeProperty(d, requestor, property, typeAtom, 8, PropModeReplace,
                            reinterpret_cast<unsigned char const*>(chunk.data()), int(chunk.size()));
            XFlush(d);
        }
    }

    // Set on the peer thread and polled on the test's thread, hence atomic; mutable because Run is
    // const.
    mutable std::atomic<bool> ready{false};
};

TEST(NX11Clipboard, OwnersThatMisbehaveFailCleanly)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    struct Case
    {
        char const* name;
        Owner::Kind kind;
        char const* type;
        int format;
        std::vector<std::string> chunks;
        char const* message; // null: the text below is read
        std::u16string text;
    };
    // C3 announces a two-byte sequence, but 28 is no continuation. C0 AF would decode to 2F, a
    // slash, in one byte too many. ED A0 80 would be D800, and E2 9C lacks its third byte. In the
    // good incremental case C3 and A7 arrive in different chunks, so the bytes must be joined
    // before they are decoded: each chunk alone would be refused.
    std::vector<Case> const cases = {
        {"invalid UTF-8",
         Owner::kAnswer,
         "UTF8_STRING",
         8,
         {"ab\xC3\x28"},
         "Error getting data from system clipboard.",
         u""},
        {"an overlong slash",
         Owner::kAnswer,
         "UTF8_STRING",
         8,
         {"\xC0\xAF"},
         "Error getting data from system clipboard.",
         u""},
        {"a surrogate in UTF-8",
         Owner::kAnswer,
         "UTF8_STRING",
         8,
         {"\xED\xA0\x80"},
         "Error getting data from system clipboard.",
         u""},
        {"a truncated sequence",
         Owner::kAnswer,
         "UTF8_STRING",
         8,
         {"ok\xE2\x9C"},
         "Error getting data from system clipboard.",
         u""},
        {"the wrong type", Owner::kAnswer, "STRING", 8, {"text"}, "Error getting data from system clipboard.", u""},
        {"32-bit items",
         Owner::kAnswer,
         "UTF8_STRING",
         32,
         {"abcdefgh"},
         "Error getting data from system clipboard.",
         u""},
        {"no text form", Owner::kRefuse, "UTF8_STRING", 8, {""}, "Clipboard is empty.", u""},
        {"no answer", Owner::kSilent, "UTF8_STRING", 8, {""}, "Error getting data from system clipboard.", u""},
        {"an incremental transfer that stops",
         Owner::kIncrementalHalt,
         "UTF8_STRING",
         8,
         {"abc"},
         "Error getting data from system clipboard.",
         u""},
        {"an incremental transfer of the wrong type",
         Owner::kIncremental,
         "STRING",
         8,
         {"abc"},
         "Error getting data from system clipboard.",
         u""},
        {"an incremental transfer",
         Owner::kIncremental,
         "UTF8_STRING",
         8,
         {"ab", "\xC3", "\xA7!"},
         nullptr,
         u"ab\u00E7!"},
        {"an empty text", Owner::kAnswer, "UTF8_STRING", 8, {""}, nullptr, u""},
    };
    int checked = 0;
    for (Case const& k : cases)
    {
        // Only the silent owners are waited out; the others answer, however slowly a busy
        // machine runs their thread.
        bool const waitedOut = k.kind == Owner::kSilent || k.kind == Owner::kIncrementalHalt;
        Bridge ours(waitedOut ? 400 : 10000);
        ASSERT_NE(ours.connection.display, nullptr);
        // The owner, its connection and the stop flag are captured by reference in the thread and
        // are therefore declared before it.
        Owner const owner{k.kind, k.type, k.format, k.chunks};
        Connection theirs;
        ASSERT_NE(theirs.display, nullptr);
        std::atomic<bool> stop{false};
        std::thread peer([&] { owner.Run(theirs, stop); });
        // Reading before the peer owns the selection would test an empty clipboard instead of the
        // case.
        x11test::PumpUntil(
            ours.connection.display, ours.Pump(), [&] { return owner.ready.load(); }, 5000);
        ASSERT_TRUE(owner.ready.load()) << k.name;
        // Assigned only when Get returns; after an exception it stays empty and is not compared.
        std::u16string read;
        std::string const message = ClipboardMessage([&] { read = Utf16(NClipboard::Get()); });
        if (k.message != nullptr)
            EXPECT_EQ(message, k.message) << k.name;
        else
        {
            EXPECT_EQ(message, "no exception") << k.name;
            EXPECT_EQ(read, k.text) << k.name;
        }
        // The flag comes first, or the join would wait until the peer's own time limit. The join
        // in turn comes before the connection is closed, since the thread uses it to the end.
        stop.store(true);
        peer.join();
        ++checked;
    }
    // The number of rows in the table; a new case has to be counted here too.
    EXPECT_EQ(checked, 12);
    // A copy afterwards makes CLIPBOARD ours again.
    Bridge ours;
    NClipboard::Set(Text("again"));
    EXPECT_TRUE(ours.clipboard.IsOwner());
    EXPECT_EQ(Utf16(NClipboard::Get()), u"again");
}

// The pasteboard's side of the bridge, without a server: when the provider hears of
// clears and synchronisations, and what the clipboard reports of what it puts.
TEST(NX11Clipboard, ThePasteboardTellsItsProviderAndReportsWhatItPuts)
{
    namespace ak = zn::appkit;
    // Stands in the place the bridge has in the other tests. The put hook runs inside the
    // synchronisation call, so it acts like another client whose data arrives just when the
    // pasteboard asks for it.
    struct Recorder : ak::ZnPasteboardProvider
    {
        void PasteboardCleared(char const* name) override { calls.push_back(std::string("cleared ") + name); }
        void PasteboardWillSynchronize(char const* name) override
        {
            calls.push_back(std::string("sync ") + name);
            if (put)
                put();
        }
        std::vector<std::string> calls;
        std::function<void()> put;
    } recorder;
    ak::ZnSetPasteboardProvider(&recorder);
    NClipboard::Set(Text("x"));
    std::string const board = ak::kPasteboardClipboard;
    // One copy must clear first and synchronise second, once each. The hook is still unset, so
    // nothing interferes with the order.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"cleared " + board, "sync " + board}));

    struct Case
    {
        char const* name;
        std::function<void()> put;
        char const* message;
    };
    // Three states that must stay distinguishable to the caller: a text type is present but its
    // data cannot be had, an item is there without a text type, and there are no items.
    std::vector<Case> const cases = {
        {"a text another client offered and did not deliver",
         [] { ak::ZnPasteboardPutForeignUnreadable(ak::kPasteboardClipboard, "public.utf16-plain-text"); },
         "Error getting data from system clipboard."},
        {"an owner without text",
         [] {
             ak::ZnPasteboardPutForeign(ak::kPasteboardClipboard, {ak::ZnPasteboardItem{1, {}}});
         },
         "Clipboard is empty."},
        {"a lost clipboard", [] { ak::ZnPasteboardPutForeign(ak::kPasteboardClipboard, {}); },
         "System clipboard is empty."},
    };
    for (Case const& k : cases)
    {
        recorder.put = k.put;
        EXPECT_EQ(ClipboardMessage([] { NClipboard::Get(); }), k.message) << k.name;
    }
    // Another client writing while a copy synchronises leaves the copy failed.
    recorder.put = cases[2].put;
    EXPECT_EQ(ClipboardMessage([] { NClipboard::Set(Text("y")); }), "Error opening system clipboard.");
    // The recorder lives on the stack and must be unregistered before the test returns. The board
    // is emptied after that, so that the count of live references below is not raised by contents
    // still on it.
    ak::ZnSetPasteboardProvider(nullptr);
    ak::ZnPasteboardPutForeign(ak::kPasteboardClipboard, {});
    EXPECT_EQ(ak::ZnPasteboardLiveReferences(), 0);
}

// Hand-worked rows, then a few thousand random byte strings judged by Python's strict
// UTF-8 codec (which, like ours, refuses overlong forms, surrogates and truncation).
TEST(NX11Clipboard, Utf8DecodingAgreesWithPython)
{
    struct Row
    {
        char const* name;
        std::string bytes;
        bool valid;
        // Compared for valid rows only; for the refused ones just the return value counts.
        std::u16string units;
    };
    // The rows sit at the limits of each form. E2 82 AC gives 2000 + 80 + 2C = 20AC in hex. F4 8F
    // BF BF is the highest code point, while F4 90 80 80 would be 110000. ED BF BF would be the
    // surrogate DFFF, and E0 80 AF again 2F, overlong. The row with NUL passes its length, as the
    // literal would otherwise end at the zero.
    Row const rows[] = {
        {"empty", "", true, u""},
        {"ASCII with NUL", std::string("a\0b", 3), true, std::u16string(u"a\0b", 3)},
        {"two-byte", "\xC3\xA9", true, u"\u00E9"},
        {"three-byte", "\xE2\x82\xAC", true, u"\u20AC"},
        {"four-byte", "\xF0\x9F\x8E\xB5", true, u"\U0001F3B5"},
        {"the last code point", "\xF4\x8F\xBF\xBF", true, u"\U0010FFFF"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, u""},
        {"overlong NUL", "\xC0\x80", false, u""},
        {"overlong three-byte", "\xE0\x80\xAF", false, u""},
        {"a surrogate", "\xED\xBF\xBF", false, u""},
        {"a lone continuation", "\x80", false, u""},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80", false, u""},
        {"cut short", "\xF0\x9F\x8E", false, u""},
    };
    for (Row const& r : rows)
    {
        std::u16string units;
        EXPECT_EQ(NX11Utf8ToUtf16(r.bytes.data(), r.bytes.size(), units), r.valid) << r.name;
        if (r.valid)
        {
            EXPECT_EQ(units, r.units) << r.name;
            std::string back;
            // Valid rows are encoded again and must give the same bytes, which checks the other
            // direction with the same table.
            NX11Utf16ToUtf8(units.data(), units.size(), back);
            EXPECT_EQ(Hex(back), Hex(r.bytes)) << r.name;
        }
    }
    std::string back;
    std::u16string const unpaired = u"\xD800x\xDC00";
    NX11Utf16ToUtf8(unpaired.data(), unpaired.size(), back);
    EXPECT_EQ(Hex(back), Hex("\xEF\xBF\xBDx\xEF\xBF\xBD")) << "unpaired surrogates become U+FFFD";

    // A fixed seed, so that a failure comes back with the same strings on the next run.
    std::mt19937 random(46);
    std::string input;
    std::vector<std::string> samples;
    for (int i = 0; i < 4000; ++i)
    {
        std::string s;
        int const length = 1 + int(random() % 5);
        for (int k = 0; k < length; ++k)
        {
            // Leads and continuations often, so that most strings are near misses.
            unsigned const pick = random() % 4;
            // A quarter ASCII, a quarter continuations 80 to BF, and half from C0 to FF, which
            // includes bytes that can never lead a sequence.
            unsigned const byte = pick == 0   ? random() % 0x80
                                  : pick == 1 ? 0x80 + random() % 0x40
                                              : 0xC0 + random() % 0x40;
            s.push_back(char(byte));
        }
        samples.push_back(s);
        // One string per line in hex. The length is at least 1, which matters: the script splits
        // on white space, so an empty line would vanish and shift all later verdicts by one.
        input += Hex(s) + "\n";
    }
    // Prints one line per string: the UTF-16 little-endian units in hex with a plus sign for a
    // valid one, a bare minus for a refused one. C3 A9 gives "e900+".
    std::string const script = "import sys\n"
                               "for line in sys.stdin.read().split():\n"
                               "    try:\n"
                               "        print(bytes.fromhex(line).decode('utf-8').encode('utf-16-le').hex() + '+')\n"
                               "    except UnicodeDecodeError:\n"
                               "        print('-')\n";
    auto const python = tooltest::RunPython(script, {}, tooltest::Bytes(input.begin(), input.end()));
    ASSERT_EQ(python.status, 0) << "/usr/bin/python3 is needed";
    std::istringstream verdicts(python.output);
    int checked = 0, valid = 0;
    for (std::string const& s : samples)
    {
        std::string verdict;
        // Verdicts come in the order of the samples; a missing line stops the test, as nothing
        // after it could be matched.
        ASSERT_TRUE(std::getline(verdicts, verdict));
        std::u16string units;
        bool const ours = NX11Utf8ToUtf16(s.data(), s.size(), units);
        EXPECT_EQ(ours, verdict != "-") << Hex(s);
        // Units are compared when both sides accept; a disagreement has already been reported
        // above.
        if (ours && verdict != "-")
        {
            std::string le;
            // Low byte first, to match the script's encoding on a machine of either byte order:
            // 20AC becomes "ac20".
            for (char16_t u : units)
                le += std::string{char(u & 0xFF), char(u >> 8)};
            EXPECT_EQ(Hex(le) + "+", verdict) << Hex(s);
            ++valid;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 4000);
    // Guards against a mix in which nearly everything is refused and the units are hardly
    // compared. Single ASCII bytes alone should come up about 4000 / 5 / 4 = 200 times.
    EXPECT_GT(valid, 100);
}
} // namespace
