// Files dropped through XDND on a private X server: the uri-list decoding on a table of
// lists, and drops from a small XDND source of our own (a second connection on a thread)
// onto a window whose control tree lives on the headless window system.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/strings/NStringList.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Drop.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/support/NStringTestUtil.h"

// Last: Xlib's macros would break the headers above.
#include "tests/gui/windows/x11/NX11SelectionPeers.h"
#include "tests/gui/windows/x11/NX11DndSource.h"
#include <X11/Xatom.h>

namespace
{
using x11test::Source;
using Paths = std::vector<std::string>;

TEST(NX11Drop, UriListsDecodeStrictly)
{
    struct Case
    {
        char const* name;
        std::string list;
        Paths paths;
    };
    // Expected paths are raw bytes after unescaping, so %C3%A9 becomes C3 A9. The sequence %C3%28
    // is refused because 28 cannot continue a UTF-8 character. The row with a raw NUL passes its
    // length, 24, since a plain literal would end at the NUL.
    std::vector<Case> const cases = {
        {"two files, CR LF",
         "file:///tmp/a%20b.wav\r\nfile:///tmp/caf%C3%A9.txt\r\n",
         {"/tmp/a b.wav", "/tmp/caf\xC3\xA9.txt"}},
        {"localhost in any case", "file://localhost/x\r\nFILE://LocalHost/y\r\n", {"/x", "/y"}},
        {"escapes in either case", "file:///%41%6a%6A", {"/Ajj"}},
        {"no CR LF after the last line", "file:///a\r\nfile:///b", {"/a", "/b"}},
        {"lines ended by LF alone", "file:///a\nfile:///b\n", {"/a", "/b"}},
        {"comments and empty lines", "# a comment\r\n\r\nfile:///c\r\n#file:///d\r\n", {"/c"}},
        {"other URLs are ignored", "http://example.com/a\r\nfile:///b\r\nsmb://host/c\r\n", {"/b"}},
        {"another host is no local file", "file://server/share/x\r\n", {}},
        {"no authority", "file:/x\r\n", {}},
        {"no path", "file://\r\nfile://localhost\r\n", {}},
        {"a short escape", "file:///a%2\r\nfile:///ok\r\n", {"/ok"}},
        {"a non-hex escape", "file:///a%zz\r\n", {}},
        {"an escape cut by the end", "file:///a%", {}},
        {"an escaped line feed", "file:///a%0Ab\r\n", {}},
        {"an escaped NUL", "file:///a%00b\r\n", {}},
        {"an escaped DEL", "file:///a%7F\r\n", {}},
        {"a raw tab", "file:///a\tb\r\n", {}},
        {"a lone CR inside a line", "file:///a\rb\r\n", {}},
        {"a raw space", "file:///a b\r\n", {}},
        {"raw UTF-8", "file:///caf\xC3\xA9\r\n", {}},
        {"escaped bytes that are no UTF-8", "file:///a%C3%28\r\n", {}},
        {"a query", "file:///a?x=1\r\n", {}},
        {"a fragment", "file:///a#x\r\n", {}},
        {"a raw NUL", std::string("file:///a\0b\r\nfile:///z\r\n", 24), {"/z"}},
        {"empty", "", {}},
        {"only line ends", "\r\n\r\n\n", {}},
    };
    int checked = 0;
    for (Case const& k : cases)
    {
        // A private copy of exactly the list's bytes, so a read beyond them is caught.
        std::vector<char> const bytes(k.list.begin(), k.list.end());
        Paths paths;
        // The result must be true exactly when at least one path came out, so a list of comments
        // or foreign URLs counts as a failure just as an empty one does.
        EXPECT_EQ(NX11DecodeUriList(bytes.data(), bytes.size(), paths), !k.paths.empty()) << k.name;
        EXPECT_EQ(paths, k.paths) << k.name;
        ++checked;
    }
    // Guards against rows lost or added unnoticed; change the number together with the table.
    EXPECT_EQ(checked, 26);
    // The size bounds the read: the first nine bytes of a longer list name "/a".
    Paths paths;
    std::string const longer = "file:///abc";
    EXPECT_TRUE(NX11DecodeUriList(longer.data(), 9, paths));
    EXPECT_EQ(paths, Paths({"/a"}));
}

using windowstest::Headless;
using windowstest::Module;

// A control that takes dropped files and notes them with its name.
class Taker : public NControl
{
public:
    Taker(NControl& parent_, char const* name_, std::vector<std::string>* log_, NRectT<int> r)
        : NControl(parent_, NStringT<60>(name_)), name(name_), log(log_)
    {
        position = NVector2DT<int>(r.left, r.top);
        // The rectangle's right and bottom are inclusive, hence the + 1: 0 to 99 is 100 pixels
        // wide, and the bottom row, 99 to 99, is 1 high.
        size = NVector2DT<int>(r.right - r.left + 1, r.bottom - r.top + 1);
        SetB(kAcceptsFiles, true);
    }
    int AcceptFiles(NStringList& files) override
    {
        // One entry per call, the name followed by the paths in their order, such as "left /only".
        // A second delivery of the same drop would therefore show up as an extra entry.
        std::string line = name;
        for (int i = 0; i < files.GetCount(); ++i)
            line += " " + Utf8(files[i]);
        log->push_back(line);
        return 1;
    }
    std::string name;
    std::vector<std::string>* log;
};

// A 200 x 100 window: left and right halves above a bottom row one pixel high.
struct Tree
{
    explicit Tree(Headless& h)
    {
        top.windowsModule = &module;
        top.id = NStringT<60>("drop");
        top.size = NVector2DT<int>(200, 100);
        new Taker(top, "left", &log, NRectT<int>(0, 0, 99, 98));
        new Taker(top, "right", &log, NRectT<int>(100, 0, 199, 98));
        // Row 99 belongs to this control alone, since the halves end at row 98. A drop point off
        // by one row at the lower edge thus lands in another control or in none.
        new Taker(top, "bottom", &log, NRectT<int>(0, 99, 199, 99));
        h.system.CreateWindowControl(top, NStringT<60>("drop"), 0, NVector2DT<int>(100, 50), top.size, 0);
        // A window of the size given: neither measured nor centred.
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        top.FirstInitialize();
        windowstest::LayOut(top);
    }
    // Declared before top, which points to it, so it is destroyed after top.
    Module module;
    NControl top;
    std::vector<std::string> log;
};

// The coordinates given and expected are both device pixels within the window, so the scale must
// not change them. At scale 2 the odd pixel 37 lies at 18.5 points and still has to come back as
// 37, not 36.
TEST(NX11Drop, DropPointsAreThePixelsThePointerIsIn)
{
    struct Case
    {
        double scale;
        int x, y;
        NVector2DT<int> pixel;
    };
    // Before the pixel-centre rule a pointer on the bottom edge gave y = 100, a row
    // outside the control; every pixel is its own drop point at any scale.
    Case const cases[] = {
        {1.0, 0, 0, {0, 0}}, {1.0, 199, 99, {199, 99}}, {1.0, 37, 50, {37, 50}},
        {2.0, 0, 0, {0, 0}}, {2.0, 199, 99, {199, 99}}, {2.0, 37, 50, {37, 50}},
    };
    for (Case const& k : cases)
    {
        Headless h(k.scale);
        Tree tree(h);
        // Does two things that are checked separately: it returns the pixel, and it moves the
        // headless system's pointer there.
        NVector2DT<int> const pixel = NX11Drop::PlaceDropPoint(tree.top, k.x, k.y);
        EXPECT_EQ(pixel, k.pixel) << k.scale << " " << k.x << "," << k.y;
        // The pointer is there for the control tree too.
        EXPECT_EQ(h.system.GetWindowMouseCursorPos(tree.top), k.pixel) << k.scale << " " << k.x << "," << k.y;
        h.system.DestroyWindowControl(tree.top);
    }
}

// Global because the message hook is a plain function pointer and cannot carry a test's own state.
// It is cleared before each case.
std::vector<std::string> messages;

void NoteMessage(NControl*, NStringT<60> const& title, NStringT<60> const& text)
{
    messages.push_back(Utf8(title) + " / " + Utf8(text));
}

// Two threads talk through the X server: the source runs on one, while this one pumps events into
// the drop target. The X window supplies the place and receives the messages; the controls that
// take the files live in a headless tree of the same 200 x 100 size.
TEST(NX11Drop, DropsFromASourceReachTheControlUnderThePoint)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    std::string const twoFiles = "file:///tmp/drop%20here/one.wav\r\n"
                                 "file:///tmp/Caf%C3%A9%20%C3%9Cber.txt\r\n";
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows,
    // and the "b" and "e" of "ber" are hex digits.
    std::string const decoded = "/tmp/drop here/one.wav /tmp/Caf\xC3\xA9 \xC3\x9C"
                                "ber.txt";
    std::string const failed = "Paste Error / Sorry, the drag & drop operation failed.";
    struct Case
    {
        char const* name;
        std::vector<std::string> types;
        int x, y; // in the window
        std::string list;
        Source::Answer answer;
        // The status answer, given from the offered types before the list is fetched. It can be
        // true although nothing is delivered, as when the source then refuses the list.
        bool accepts;
        std::vector<std::string> log;
        std::vector<std::string> messages;
        bool leaves = false;
    };
    // In the row with four types the uri-list comes last, so XdndEnter does not carry it and the
    // target has to read XdndTypeList. A failure message is expected only where an accepted drop
    // yields no files; a drop without an offered list, or after a leave, stays silent.
    std::vector<Case> const cases = {
        {"two files on the left half",
         {"text/uri-list"},
         30,
         40,
         twoFiles,
         Source::kList,
         true,
         {"left " + decoded},
         {}},
        {"on the right half",
         {"text/plain", "text/uri-list"},
         150,
         40,
         twoFiles,
         Source::kList,
         true,
         {"right " + decoded},
         {}},
        {"on the bottom row", {"text/uri-list"}, 120, 99, twoFiles, Source::kList, true, {"bottom " + decoded}, {}},
        {"a list given as more than three types",
         {"text/plain", "UTF8_STRING", "STRING", "text/uri-list"},
         10,
         10,
         "file:///only\r\n",
         Source::kList,
         true,
         {"left /only"},
         {}},
        {"no file survives",
         {"text/uri-list"},
         30,
         40,
         "http://example.com/x\r\nfile://far/y\r\n",
         Source::kList,
         true,
         {},
         {failed}},
        {"the source refuses the list", {"text/uri-list"}, 30, 40, twoFiles, Source::kRefuse, true, {}, {failed}},
        {"the list comes as another type", {"text/uri-list"}, 30, 40, twoFiles, Source::kWrongType, true, {}, {failed}},
        {"no list offered", {"text/plain"}, 30, 40, twoFiles, Source::kList, false, {}, {}},
        {"a drop after leaving", {"text/uri-list"}, 30, 40, twoFiles, Source::kList, true, {}, {}, true},
    };
    auto const saved = NControlHooks::showMessage;
    NControlHooks::showMessage = &NoteMessage;
    x11test::Connection ours;
    ASSERT_NE(ours.display, nullptr);
    Display* const d = ours.display;
    int const windowX = 60, windowY = 70;
    // The border is 0 wide, so the window's pixel (0, 0) is the root's (60, 70) and the sums below
    // need no correction.
    Window const window = XCreateSimpleWindow(d, DefaultRootWindow(d), windowX, windowY, 200, 100, 0, 0, 0);
    XMapWindow(d, window);
    XSync(d, False);
    int checked = 0;
    for (Case const& k : cases)
    {
        Headless h;
        Tree tree(h);
        NX11Drop drop(d, 1000);
        drop.AddTarget(window, tree.top);
        // The source reads XdndAware over another connection, so the target's requests must have
        // reached the server before its thread starts.
        XSync(d, False);
        messages.clear();
        x11test::Connection theirs;
        ASSERT_NE(theirs.display, nullptr);
        Source source;
        source.types = k.types;
        // The source speaks in root coordinates: x = 150 in the window becomes 60 + 150 = 210.
        source.rootX = windowX + k.x;
        source.rootY = windowY + k.y;
        source.list = k.list;
        source.answer = k.answer;
        source.leaves = k.leaves;
        // Everything the source needs is set before this point. From here until the join this
        // thread touches only source.done, and each Display is used by one thread.
        std::thread peer([&] { source.Run(theirs.display, window); });
        // Pumping here is what lets the target answer while the source waits. The limit of 10000
        // equals the source's two longest waits, 5000 each.
        bool const ended = x11test::PumpUntil(
            d, [&](XEvent& e) { return drop.Filter(e); }, [&] { return source.done.load(); }, 10000);
        // Must come before the checks, even after a timeout: it makes the source's plain fields
        // readable here, and destroying a thread that is still joinable would end the program. The
        // source's waits are bounded, so it returns.
        peer.join();
        EXPECT_TRUE(ended) << k.name;
        EXPECT_EQ(source.awareVersion, 5) << k.name;
        EXPECT_TRUE(source.statusSeen) << k.name;
        EXPECT_EQ(source.statusAccepts, k.accepts ? 1 : 0) << k.name;
        EXPECT_EQ(source.statusAction, k.accepts ? XInternAtom(d, "XdndActionCopy", False) : None) << k.name;
        // After a leave the drop is no drop of ours: nothing is finished.
        EXPECT_EQ(source.finishedSeen, !k.leaves) << k.name;
        // Taken from the expected log: the finishing reply must report success only if a control
        // got files. A drop that fails still has to be finished, with 0 and no action.
        bool const delivered = !k.log.empty();
        if (!k.leaves)
        {
            EXPECT_EQ(source.finishedAccepted, delivered ? 1 : 0) << k.name;
            EXPECT_EQ(source.finishedAction, delivered ? XInternAtom(d, "XdndActionCopy", False) : None) << k.name;
        }
        EXPECT_EQ(tree.log, k.log) << k.name;
        EXPECT_EQ(messages, k.messages) << k.name;
        // The same X window serves all cases, so each one unregisters it before its own tree goes
        // away.
        drop.RemoveTarget(window);
        h.system.DestroyWindowControl(tree.top);
        ++checked;
    }
    EXPECT_EQ(checked, 9);
    // The window is no target once removed.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, window, XInternAtom(d, "XdndAware", False), 0, 1, False, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    // Xlib reports the type None for a property that does not exist, so this shows that the last
    // removal took XdndAware off the window.
    EXPECT_EQ(type, Atom(None));
    if (data != nullptr)
        XFree(data);
    XDestroyWindow(d, window);
    NControlHooks::showMessage = saved;
}
} // namespace
