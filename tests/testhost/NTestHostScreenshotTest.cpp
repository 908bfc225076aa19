// The screenshot verb's engine on a window layer that records: the script's events reach the
// native event queue as the view would get them from a display (points from the bottom at
// pixel centres, held buttons, click counts, modifiers, key characters), at their times on
// the virtual clock; pictures go through the layer's screenshot slot; answers queue for
// the file panels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnPanelAnswers.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "platform/layers/carbon/ZnTimerQueue.h"
#include "testhost/NTestHost.h"
#include "testhost/NTestHostGuiScript.h"
#include "testhost/NTestHostScreenshot.h"
#include "tests/hosts/NEditorWindowSupport.h"
#include "tests/hosts/NLibraryEditorSupport.h"

namespace
{
namespace ak = zn::appkit;

// Plays GUI scripts through NTestHostScreenshot and checks what comes out at the far end: native
// events, pictures, trace lines, errors and file drops. The fixture's tests run on a recording
// layer; the module factory and the event handler capture nothing, so they reach the layer and the
// event list through globals that SetUp fills before a run. The last test runs on the library's
// own headless layer and checks the painted pixels too. Where time matters, the virtual clock is
// switched on before a timer is added, and timers are removed before the locals they point to go
// away.
class PictureLayer : public NHeadlessWindowLayer
{
public:
    // Keeps the path and reports success without writing a file, so the paths under /tmp in these
    // tests are names to compare, not pictures to look for.
    bool SaveScreenshot(NControl&, char const* path) override
    {
        pictures.emplace_back(path);
        return true;
    }
    std::vector<std::string> pictures;
};

// Points into the running fixture. The registered factory dereferences it when the module is
// created, so "picture face" may be opened only between SetUp and TearDown.
PictureLayer* gLayer = nullptr;

// The compared fields of one event, held by value so that they outlast the handler's call.
struct Seen
{
    ak::ZnEventKind kind;
    double x, y;
    int clicks;
    uint32_t mods;
    int held;
    char16_t character;
    double scroll;
};
std::vector<Seen> gSeen;

// Keeps the first character alone: a surrogate pair shows up as its high half, and an event
// without characters as 0, which is what the mouse rows of the expected table hold.
void Record(ak::ZnNativeEvent const& e, void*)
{
    gSeen.push_back({e.kind, e.x, e.y, e.clickCount, e.modifierFlags, e.heldButtons,
                     e.characterCount > 0 ? e.characters[0] : u'\0', e.scrollDeltaY});
}

struct ScreenshotEngine : ::testing::Test
{
    // The factory reads gLayer when it is called, not when it is registered. The event list and
    // the answer queue live outside the fixture, so both are emptied here lest a previous test's
    // entries be counted. A window factor of 2 makes points half as large as pixels, so a mix-up
    // of the two shows.
    void SetUp() override
    {
        gLayer = &layer;
        layer.geometry.width = 200;
        layer.geometry.height = 100;
        layer.windowFactor = 2.0;
        NTestHostRegisterModule("picture face",
                                [] { return static_cast<NAudioPlugin*>(new NEditorFacePlugin(*gLayer)); });
        gSeen.clear();
        ak::ZnClearPanelAnswers();
        ak::ZnRunLoopSetPassHandler(&Record, nullptr);
    }
    // The handler goes first, so that no event is recorded once the test is over; answers a script
    // queued and nobody popped are dropped for the next test.
    void TearDown() override
    {
        ak::ZnRunLoopSetPassHandler(nullptr, nullptr);
        ak::ZnClearPanelAnswers();
        gLayer = nullptr;
    }
    PictureLayer layer;
};

// Uses EXPECT, as an ASSERT cannot leave a function that returns a value. A script with a mistake
// therefore marks the test failed and the test goes on with what was parsed. An empty text has to
// parse, too.
std::vector<NTestHostGuiEvent> Script(std::string const& text)
{
    std::vector<NTestHostGuiEvent> events;
    std::string error;
    EXPECT_TRUE(NTestHostParseGuiScript(text, events, error)) << error;
    return events;
}
} // namespace

TEST_F(ScreenshotEngine, ScriptEventsReachTheQueueAsTheViewGetsThem)
{
    NTestHostScreenshotOptions options;
    options.kind = "picture face";
    options.out = "/tmp/final.png";
    // Modifiers belong to their own line: the +cmd of the press at 40 is gone in the drag at 50.
    // The held button does carry over, and is what turns that second move into a drag.
    options.events = Script("0 move 20 30\n"
                            "40 press L 20 30 +cmd\n"
                            "50 move 25 30\n"
                            "60 release L 25 30\n"
                            "70 dblclick R 5 5 +opt+shift\n"
                            "75 release R 5 5\n"
                            "80 wheel 1 2 -3\n"
                            "90 key up +shift\n"
                            "95 keyup f1\n"
                            "100 type ab\n"
                            "110 answer /tmp/x.xml\n"
                            "120 shot /tmp/mid.png\n");
    std::vector<std::string> trace;
    std::string error;
    ASSERT_TRUE(NTestHostScreenshot(options, trace, error)) << error;

    using K = ak::ZnEventKind;
    // Worked for the first row: pixel (20, 30) gives x = 20.5 / 2 = 10.25 and y = (100 - 30 - 0.5)
    // / 2 = 34.75. In the held column the left button is 1 and the right one 2; a press already
    // counts its own button, a release no longer does. A dblclick is one press with a click count
    // of 2, and the release after it has 1.
    uint32_t const cmd = ak::kCommandFlag, opt = ak::kOptionFlag, shift = ak::kShiftFlag;
    // Height 100 at scale 2: pixel (x, y) is the point ((x + 0.5) / 2, (100 - y - 0.5) / 2).
    std::vector<Seen> const expected = {
        {K::kMoved, 10.25, 34.75, 0, 0, 0, 0, 0},
        {K::kLeftDown, 10.25, 34.75, 1, cmd, 1, 0, 0},
        {K::kLeftDragged, 12.75, 34.75, 0, 0, 1, 0, 0},
        {K::kLeftUp, 12.75, 34.75, 1, 0, 0, 0, 0},
        {K::kRightDown, 2.75, 47.25, 2, opt | shift, 2, 0, 0},
        {K::kRightUp, 2.75, 47.25, 1, 0, 0, 0, 0},
        {K::kScroll, 0.75, 48.75, 0, 0, 0, 0, -3},
        // Keys go where the pointer last was.
        {K::kKeyDown, 0.75, 48.75, 0, shift, 0, ak::kUpArrowKey, 0},
        {K::kKeyUp, 0.75, 48.75, 0, 0, 0, ak::kF1Key, 0},
        {K::kKeyDown, 0.75, 48.75, 0, 0, 0, u'a', 0},
        {K::kKeyUp, 0.75, 48.75, 0, 0, 0, u'a', 0},
        {K::kKeyDown, 0.75, 48.75, 0, 0, 0, u'b', 0},
        {K::kKeyUp, 0.75, 48.75, 0, 0, 0, u'b', 0},
    };
    // Twelve script lines make 13 events: "type ab" gives four, a down and an up for each letter,
    // while "answer" and "shot" give none. The size has to match before the loop may index both
    // lists.
    ASSERT_EQ(gSeen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(gSeen[i].kind, expected[i].kind);
        EXPECT_DOUBLE_EQ(gSeen[i].x, expected[i].x);
        EXPECT_DOUBLE_EQ(gSeen[i].y, expected[i].y);
        EXPECT_EQ(gSeen[i].clicks, expected[i].clicks);
        EXPECT_EQ(gSeen[i].mods, expected[i].mods);
        EXPECT_EQ(gSeen[i].held, expected[i].held);
        EXPECT_EQ(gSeen[i].character, expected[i].character);
        EXPECT_DOUBLE_EQ(gSeen[i].scroll, expected[i].scroll);
    }
    // The first path comes from the script's shot line, the second from options.out once the
    // script is through.
    EXPECT_EQ(layer.pictures, (std::vector<std::string>{"/tmp/mid.png", "/tmp/final.png"}));
    std::string answer;
    // No file panel opened during the run, so the answer is still queued for this test to pop.
    EXPECT_TRUE(ak::ZnPopPanelAnswer(answer));
    EXPECT_EQ(answer, "/tmp/x.xml");

    // The trace: the editor's size, then each event at its time, and the picture.
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "0 open 200x100");
    std::vector<std::string> events;
    // Other trace lines are left out. A shot passes the filter twice, once as the event and once
    // as the picture taken, hence the two lines at 120.
    for (std::string const& line : trace)
        if (line.find(" event ") != std::string::npos || line.find(" shot ") != std::string::npos)
            events.push_back(line);
    EXPECT_EQ(events, (std::vector<std::string>{
                          "0 event move (line 1)", "40 event press (line 2)", "50 event move (line 3)",
                          "60 event release (line 4)", "70 event dblclick (line 5)", "75 event release (line 6)",
                          "80 event wheel (line 7)", "90 event key (line 8)", "95 event keyup (line 9)",
                          "100 event type (line 10)", "110 event answer (line 11)", "120 event shot (line 12)",
                          "120 shot /tmp/mid.png"}));
    // Opened as a host opens it (headless without a parent) and closed as a host closes it.
    std::string calls;
    for (std::string const& call : layer.calls)
        calls += call + "; ";
    // The joined string is compared whole, so an extra call, a missing one or a changed order
    // fails alike.
    EXPECT_EQ(calls, "Fit now; Show; Hide; Detach; ");
}

TEST_F(ScreenshotEngine, FailuresNameTheirCause)
{
    // The drop case leaves options.dropFiles unset, which is what makes the verb unavailable; the
    // script itself parses, and the refusal comes from the run.
    struct Case
    {
        char const* what;
        char const* kind;
        char const* script;
        bool available;
        char const* error;
    } const cases[] = {
        {"unknown kind", "no such kind", "", true, "unknown module kind no such kind"},
        {"no editor", "picture face", "", false, "the editor could not be opened"},
        {"drop without a hook", "picture face", "10 drop 1 2 /tmp/a.wav\n", true, "line 1: drop is not available here"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The layer is shared by the cases, so this is set for each: the third needs the window
        // back that the second took away.
        layer.available = c.available;
        NTestHostScreenshotOptions options;
        options.kind = c.kind;
        options.out = "/tmp/never.png";
        options.events = Script(c.script);
        std::vector<std::string> trace;
        std::string error;
        EXPECT_FALSE(NTestHostScreenshot(options, trace, error));
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(ScreenshotEngine, TheMainLoopsTimersRunOnTheVirtualClockBetweenEvents)
{
    // A heartbeat of 25 ms installed as the window manager installs its own.
    struct Beat
    {
        // The clock's reading at each tick, to tell a late beat from a missing one.
        std::vector<int64_t> at;
        static void Tick(void* self) { static_cast<Beat*>(self)->at.push_back(ZnTimerQueueNow()); }
    } beat;
    // The clock has to stand at 0 before the timer is added, or the first beat would not be due at
    // 25.
    ak::ZnRunLoopUseVirtualClock(true, 0);
    int const id = ZnTimerQueueAdd(25, 25, &Beat::Tick, &beat);
    NTestHostScreenshotOptions options;
    options.kind = "picture face";
    options.out = "/tmp/final.png";
    options.events = Script("1000 move 1 1\n");
    std::vector<std::string> trace;
    std::string error;
    bool const ok = NTestHostScreenshot(options, trace, error);
    // The queue holds a pointer to the local beat, and an ASSERT returns at once. So the timer is
    // removed and the clock restored before the run's result is checked.
    ZnTimerQueueRemove(id);
    ak::ZnRunLoopUseVirtualClock(false);
    ASSERT_TRUE(ok) << error;
    // 1000 ms of beats before the event, one more before the final picture, each on time.
    ASSERT_EQ(beat.at.size(), 41u);
    // Beat 39 is due at 25 * 40 = 1000, the time of the move itself, and beat 40 at 1025, between
    // the last event and the final picture.
    for (size_t i = 0; i < beat.at.size(); ++i)
        EXPECT_EQ(beat.at[i], int64_t(25 * (i + 1))) << i;
}

TEST_F(ScreenshotEngine, TypeSendsAKeyPerCharacterAndDropHandsItsPathsOn)
{
    struct Drop
    {
        int x, y;
        std::vector<std::string> paths;
    };
    std::vector<Drop> drops;
    NTestHostScreenshotOptions options;
    options.kind = "picture face";
    options.out = "/tmp/final.png";
    // Accepts the first drop and refuses the second, so one run shows both outcomes. A refused
    // drop is a line in the trace and does not fail the run.
    options.dropFiles = [&](NControl&, int x, int y, std::vector<std::string> const& paths) {
        drops.push_back({x, y, paths});
        return drops.size() == 1;
    };
    // The three typed characters take two, three and four bytes of UTF-8; a player going by bytes
    // would send nine pairs of keys instead of three. The quotes keep the path with a space in one
    // piece.
    options.events = Script("10 type \xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb5\n"
                            "20 drop 3 4 \"/tmp/my songs/a b.wav\" /tmp/c.wav\n"
                            "30 drop 5 6 /tmp/d.wav\n");
    std::vector<std::string> trace;
    std::string error;
    ASSERT_TRUE(NTestHostScreenshot(options, trace, error)) << error;
    // Three characters, three downs and three ups; the last one a surrogate pair.
    std::vector<char16_t> const expected = {u'\u00e9', u'\u00e9', u'\u20ac', u'\u20ac', 0xD83C, 0xD83C};
    ASSERT_EQ(gSeen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(gSeen[i].kind, i % 2 == 0 ? ak::ZnEventKind::kKeyDown : ak::ZnEventKind::kKeyUp) << i;
        EXPECT_EQ(gSeen[i].character, expected[i]) << i;
    }
    // Record keeps the first half of a pair, so the second is checked on the conversion itself:
    // 0x1F3B5 - 0x10000 = 0xF3B5, whose upper bits give 0xD800 + 0x3C = 0xD83C and whose lower ten
    // give 0xDC00 + 0x3B5 = 0xDFB5.
    char16_t pair[4] = {};
    EXPECT_EQ(NTestHostTypedCharacters(U'\U0001F3B5', pair), 2);
    EXPECT_EQ(pair[1], char16_t(0xDFB5));
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].x, 3);
    EXPECT_EQ(drops[0].y, 4);
    EXPECT_EQ(drops[0].paths, (std::vector<std::string>{"/tmp/my songs/a b.wav", "/tmp/c.wav"}));
    EXPECT_EQ(drops[1].paths, (std::vector<std::string>{"/tmp/d.wav"}));
    // The event line of a drop holds " drop " as well, so lines with " event " are sorted out to
    // leave the outcomes.
    std::vector<std::string> dropLines;
    for (std::string const& line : trace)
        if (line.find(" drop ") != std::string::npos && line.find(" event ") == std::string::npos)
            dropLines.push_back(line);
    EXPECT_EQ(dropLines, (std::vector<std::string>{"20 drop 2 files at 3 4 taken", "30 drop 1 file at 5 6 refused"}));
}

// On the library's own window layer, whose geometry answers are still 0: the script's rows
// count from the window's real bottom, so presses land on the pixels they name; the window
// manager's heartbeat runs between events.
TEST(ScreenshotEngineOnTheLibraryLayer, PressesLandOnThePixelsTheScriptNames)
{
    // Stops the library on the way out even when an ASSERT returns early. As the first local it is
    // destroyed last, after the options and the probe.
    struct Started
    {
        Started() { libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless); }
        ~Started() { libtest::StopLibrary(); }
    } const started;
    // Static, so that the factory without captures and the probe's static functions can reach it,
    // and reset because a static keeps its value when the test is repeated in one process. It is
    // followed only while the run goes on; afterwards it is just compared with null.
    static libtest::EditorPlugin* plugin = nullptr;
    plugin = nullptr;
    NTestHostRegisterModule("library editor", [] {
        plugin = new libtest::EditorPlugin;
        return static_cast<NAudioPlugin*>(plugin);
    });
    NTestHostScreenshotOptions options;
    options.kind = "library editor";
    options.out = testing::TempDir() + "/library-editor.png";
    // Supplies the real window size, 208 by 128 here, from which the script's rows are counted.
    options.windowPixels = [](NControl& window, int& w, int& h) {
        NVector2DT<int> const s = window.GetEffectiveSize();
        w = s.x;
        h = s.y;
        return true;
    };
    // The knob's corner pixels and the mark's last row (window pixels: the knob is at 44, 34
    // and the mark at 154, 84, inside the window's 4-pixel frame).
    options.events = Script("10 press L 44 34\n20 release L 44 34\n"
                            "30 press L 93 73\n40 release L 93 73\n"
                            "50 press L 154 93\n60 release L 154 93\n"
                            "70 shot " +
                            testing::TempDir() + "/library-editor-mid.png\n1000 move 1 1\n");
    // The window manager's heartbeat between events: a change marked at 500 ms is painted
    // by 900 ms, with no event in between.
    struct Probe
    {
        // -1 stands for a timer that did not run, which a count of 0 paints could not tell.
        int paintsAtMark = -1;
        int paintsLater = -1;
        static void Mark(void* self)
        {
            // The count is read before the change is marked, so the paint that answers the mark
            // can only raise the later count.
            static_cast<Probe*>(self)->paintsAtMark = plugin->editorControl->paints;
            plugin->editorControl->InvalidateThreadSafe();
        }
        static void Later(void* self) { static_cast<Probe*>(self)->paintsLater = plugin->editorControl->paints; }
    } probe;
    ak::ZnRunLoopUseVirtualClock(true, 0);
    // Both times lie between the shot at 70 and the move at 1000, where the script has no event.
    // The move is there to keep the run going past 900.
    int const mark = ZnTimerQueueAdd(500, 0, &Probe::Mark, &probe);
    int const later = ZnTimerQueueAdd(900, 0, &Probe::Later, &probe);
    std::vector<std::string> trace;
    std::string error;
    bool const ok = NTestHostScreenshot(options, trace, error);
    // The timers point to the local probe, so they go before the first ASSERT that could return.
    ZnTimerQueueRemove(mark);
    ZnTimerQueueRemove(later);
    ak::ZnRunLoopUseVirtualClock(false);
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(ok) << error;
    ASSERT_GE(probe.paintsAtMark, 0) << "the main loop's timers ran";
    EXPECT_GT(probe.paintsLater, probe.paintsAtMark) << "the heartbeat painted the change";
    ASSERT_FALSE(trace.empty());
    // The editor's measured size: its 200 x 120 client area in the window's frame of 4.
    EXPECT_EQ(trace.front(), "0 open 208x128");
    std::vector<std::string> dispatched;
    // Cut before the flags, which are not under test here.
    for (std::string const& line : trace)
        if (line.find(" dispatch type=0 ") != std::string::npos)
            dispatched.push_back(line.substr(0, line.find(" flags=")));
    // The first two presses are opposite corners of the knob, columns 44 to 93 and rows 34 to 73,
    // thus 50 by 40 pixels; row 93 is the tenth of the mark that starts at 84. A flip of the rows
    // that is off by one shows in y.
    EXPECT_EQ(dispatched, (std::vector<std::string>{"10 dispatch type=0 x=44 y=34", "30 dispatch type=0 x=93 y=73",
                                                    "50 dispatch type=0 x=154 y=93"}));
    EXPECT_EQ(libtest::ReadPng(options.out, libtest::ProbePoints()), libtest::Expected(libtest::ProbePoints()));
    std::remove(options.out.c_str());
    std::remove((testing::TempDir() + "/library-editor-mid.png").c_str());
}
