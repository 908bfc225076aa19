// The X11 pointer on a private Xvfb: cursor images at each window scale, the cursor the
// server really shows (read back through XFixes), system cursors from the theme and from
// the cursor font, the drag lock under real xdotool input, capture, and windows that went
// away under our calls.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <poll.h>
#include <set>
#include <string>
#include <vector>

#include "gui/core/NCursor.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Pointer.h"
#include "tests/support/NXvfb.h"

#include "tests/gui/windows/x11/NX11TestSupport.h"

namespace
{
// A unique_ptr calls its deleter for a non-null pointer only, so a failed XOpenDisplay never
// reaches XCloseDisplay. The tests declare the display before the windows, pointers and cursors
// that use it, so the connection is closed last.
struct CloseDisplay
{
    void operator()(Display* d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, CloseDisplay>;

// NX11MakeCursorImage hands its image to the caller to free. XcursorImageDestroy frees the header
// and the pixels together, so pixels may be read only while the ImagePtr lives.
struct DestroyImage
{
    void operator()(XcursorImage* i) const { XcursorImageDestroy(i); }
};
using ImagePtr = std::unique_ptr<XcursorImage, DestroyImage>;

using x11test::HasXFixes;
using x11test::ReadShown;
using x11test::ShownCursor;
using x11test::Xdo;

// Reads events, through the filter when there is one, handing each passed event to seen
// until it answers true. False after five seconds without that, so a lost event fails the
// test instead of hanging it.
bool ReadUntil(Display* d, std::function<bool(XEvent const&)> const& seen, NX11Pointer* filter = nullptr)
{
    // One deadline for the whole call: unwanted events do not extend it, as each poll gets just
    // the time that is left.
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        // XPending sends our buffered requests and reads what has arrived, so XNextEvent below
        // does not block.
        while (XPending(d) > 0)
        {
            XEvent e;
            XNextEvent(d, &e);
            if (filter != nullptr && !filter->Filter(e))
                continue;
            // Returns at the first match; later events stay queued for the next ReadUntil or
            // Drain, while those before it are gone.
            if (seen(e))
                return true;
        }
        auto const left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Reached only once Xlib's own queue is empty, since events already read from the socket
        // would not wake poll. Its result needs no check: a timeout or a signal goes round the
        // loop, which looks at the queue and the deadline again.
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, int(left));
    }
}

// Everything already sent to us, through the filter; the passed motion events.
std::vector<XMotionEvent> Drain(Display* d, NX11Pointer& filter)
{
    // A round trip: events the server made while handling our earlier requests, such as a warp's
    // motion, are queued when it returns. False keeps them; True would throw them away.
    XSync(d, False);
    std::vector<XMotionEvent> passed;
    while (XPending(d) > 0)
    {
        XEvent e;
        XNextEvent(d, &e);
        // The filter stands first in the condition so that it sees every event, not just motion.
        if (filter.Filter(e) && e.type == MotionNotify)
            passed.push_back(e.xmotion);
    }
    return passed;
}

// A plain override-redirect window (no window manager moves it), mapped.
class TestWindow
{
public:
    // If no MapNotify comes within ReadUntil's limit, mapped stays false, so a test must assert it
    // before using the window.
    TestWindow(Display* d, int x, int y, int w, int h) : display(d)
    {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = BlackPixel(d, DefaultScreen(d));
        // StructureNotifyMask brings the MapNotify awaited below; the other masks bring the motion
        // and buttons the pointer tests read.
        a.event_mask = PointerMotionMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
        // With a border width of 0, x and y are also the root position of the window's inside,
        // which the tests' coordinate sums rely on.
        window = XCreateWindow(d, DefaultRootWindow(d), x, y, unsigned(w), unsigned(h), 0, CopyFromParent, InputOutput,
                               nullptr, CWOverrideRedirect | CWBackPixel | CWEventMask, &a);
        XMapRaised(d, window);
        mapped = ReadUntil(d, [this](XEvent const& e) { return e.type == MapNotify && e.xmap.window == window; });
    }
    ~TestWindow()
    {
        if (window != 0)
            XDestroyWindow(display, window);
        // Waits until the server has destroyed the window, so a later request naming it surely
        // fails. The test of windows that went away counts those errors.
        XSync(display, False);
    }
    // A copy would destroy the same X window a second time.
    TestWindow(TestWindow const&) = delete;
    TestWindow& operator=(TestWindow const&) = delete;

    Display* display;
    Window window = 0;
    bool mapped = false;
};

// A style's cursor in four quadrants: opaque red, half-covering green, transparent with
// white under it, and a faint blue.
std::unique_ptr<NCocoaCursor> StyleCursor(int w, int h, int factor, int hotX, int hotY, NCursor& style)
{
    // The image, its factor and the hot spot are all set before the cursor is made from the style.
    // Callers declare the style before the cursor, so it outlives it.
    style.image = std::make_unique<NBitmap>(NVector2DT<int>(w, h));
    style.image->resolutionFactor = factor;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // The sizes used are even, so the four quadrants are equal.
            bool const right = x >= w / 2;
            bool const bottom = y >= h / 2;
            style.image->Pixel(x, y) = !bottom ? (!right ? NColor(255, 0, 0, 255) : NColor(0, 255, 0, 128))
                                               : (!right ? NColor(255, 255, 255, 0) : NColor(40, 80, 200, 64));
        }
    style.hotSpotX = int16_t(hotX);
    style.hotSpotY = int16_t(hotY);
    return std::make_unique<NCocoaCursor>(style);
}

// The quadrant's colour as Xcursor wants it: ARGB, each channel times alpha / 255.
uint32_t ExpectedPixel(int x, int y, int w, int h)
{
    // Works on the size of the scaled image, not the style's. Doubling avoids a rounded half: at
    // width 24, column 11 gives 22 and is left, column 12 gives 24 and is right.
    bool const right = 2 * x >= w;
    bool const bottom = 2 * y >= h;
    double const c[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {255, 255, 255, 0}, {40, 80, 200, 64}};
    // Rows run top left, top right, bottom left, bottom right, so bottom adds 2 and right adds 1.
    double const* k = c[(bottom ? 2 : 0) + (right ? 1 : 0)];
    // Green 255 at alpha 128 becomes 128, giving 0x80008000. The faint blue (40, 80, 200) at alpha
    // 64 becomes 10, 20, 50, giving 0x400A1432. The white under alpha 0 must vanish to 0.
    auto const channel = [&](double v) { return uint32_t(std::lround(v * k[3] / 255.0)); };
    return uint32_t(k[3]) << 24 | channel(k[0]) << 16 | channel(k[1]) << 8 | channel(k[2]);
}

TEST(NX11Cursor, ImagesAtEachWindowScale)
{
    struct Case
    {
        char const* name;
        int w, h, factor, hotX, hotY; // the style's image, in pixels
        // Points are the style's pixels divided by its factor; the Xcursor image is points times
        // the window's scale. So 32 pixels at factor 2 are 16 points, and 24 pixels at scale 1.5,
        // with the hot spot going 16, 8, 12.
        NVector2DT<int> points, pointHot;
        double scale;
        int width, height, xhot, yhot; // the Xcursor image
        bool everyPixel;               // else pixels next to the quadrants' edges are blends
    };
    // In the last case the hot spot keeps its odd value in points, (40, -5), and is brought inside
    // the 16 pixel image only when that is made: 40 becomes the last column, 15, and -5 becomes 0.
    Case const cases[] = {
        {"scale 2 image on a scale 2 window", 32, 32, 2, 16, 16, {16, 16}, {8, 8}, 2.0, 32, 32, 16, 16, true},
        {"scale 2 image on a scale 1 window", 32, 32, 2, 16, 16, {16, 16}, {8, 8}, 1.0, 16, 16, 8, 8, true},
        {"scale 2 image on a scale 1.5 window", 32, 32, 2, 16, 16, {16, 16}, {8, 8}, 1.5, 24, 24, 12, 12, false},
        {"scale 1 image on a scale 2 window", 16, 16, 1, 3, 2, {16, 16}, {3, 2}, 2.0, 32, 32, 6, 4, false},
        {"a hot spot outside the image", 16, 16, 1, 40, -5, {16, 16}, {40, -5}, 1.0, 16, 16, 15, 0, true},
    };
    for (Case const& k : cases)
    {
        NCursor style;
        std::unique_ptr<NCocoaCursor> const made = StyleCursor(k.w, k.h, k.factor, k.hotX, k.hotY, style);
        ASSERT_TRUE(made->native) << k.name;
        EXPECT_EQ(made->native->sizeInPoints, k.points) << k.name;
        EXPECT_EQ(made->native->hotSpot, k.pointHot) << k.name;
        ImagePtr const image(NX11MakeCursorImage(*made->native, k.scale));
        ASSERT_NE(image, nullptr) << k.name;
        EXPECT_EQ(int(image->width), k.width) << k.name;
        EXPECT_EQ(int(image->height), k.height) << k.name;
        EXPECT_EQ(int(image->xhot), k.xhot) << k.name;
        EXPECT_EQ(int(image->yhot), k.yhot) << k.name;
        // Wrong pixels are counted, so a bad image gives one failure with its first row instead of
        // one for each pixel.
        int wrong = 0;
        for (int y = 0; y < k.height; ++y)
            for (int x = 0; x < k.width; ++x)
            {
                // Compares doubled pixel centres with the middle line, which leaves out two pixels
                // on either side of it: at width 24, columns 10 to 13.
                bool const nearEdge = std::abs(2 * x + 1 - k.width) < 4 || std::abs(2 * y + 1 - k.height) < 4;
                if ((k.everyPixel || !nearEdge) &&
                    image->pixels[y * k.width + x] != ExpectedPixel(x, y, k.width, k.height))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << k.name << ": first row "
                            << ::testing::PrintToString(std::vector<uint32_t>(image->pixels, image->pixels + k.width));
    }
}

// Each case must give a null image, whether the cursor has no picture, the scale is unusable or
// the resulting size is out of range.
TEST(NX11Cursor, CursorsThatCannotBeShownMakeNoImage)
{
    NCursor style;
    std::unique_ptr<NCocoaCursor> const small = StyleCursor(16, 16, 1, 0, 0, style);
    NCursor big;
    std::unique_ptr<NCocoaCursor> const huge = StyleCursor(300, 300, 1, 0, 0, big);
    NHeadlessCursor const empty;
    struct Case
    {
        char const* name;
        NHeadlessCursor const* cursor;
        double scale;
    };
    // The small cursor is 16 points wide, so scale 0.02 gives 0.32 of a pixel and scale 17 gives
    // 272 pixels. Not-a-number needs its own case because every ordered comparison with it is
    // false, so a plain test for scale <= 0 lets it through.
    Case const cases[] = {
        {"no image", &empty, 1.0},
        {"scale 0", small->native.get(), 0.0},
        {"a negative scale", small->native.get(), -2.0},
        {"scale not a number", small->native.get(), std::numeric_limits<double>::quiet_NaN()},
        {"an infinite scale", small->native.get(), std::numeric_limits<double>::infinity()},
        {"below one device pixel", small->native.get(), 0.02},
        {"beyond the largest cursor", huge->native.get(), 1.0},
        {"a small cursor scaled beyond it", small->native.get(), 17.0},
    };
    // The ImagePtr frees an image that was made against expectation.
    for (Case const& k : cases)
        EXPECT_EQ(ImagePtr(NX11MakeCursorImage(*k.cursor, k.scale)), nullptr) << k.name;
}

TEST(NX11Cursor, TheServerShowsTheImageAndHidesIt)
{
    // Comes before XOpenDisplay(nullptr), which connects to whatever DISPLAY names at that moment.
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    DisplayPtr const d(XOpenDisplay(nullptr));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(HasXFixes(d.get()));
    TestWindow w(d.get(), 100, 100, 200, 200);
    ASSERT_TRUE(w.mapped);
    // The server shows the cursor of the window under the pointer, so the pointer must rest inside
    // this one, which covers 100 to 299 both ways.
    ASSERT_TRUE(Xdo({"mousemove", "150", "150"}));
    NCursor style;
    std::unique_ptr<NCocoaCursor> const made = StyleCursor(32, 32, 2, 16, 16, style);
    NX11Pointer pointer(d.get());
    for (double scale : {1.0, 2.0})
    {
        NX11Cursor const cursor(d.get(), *made->native, scale);
        ASSERT_NE(cursor.Get(), 0u) << scale;
        EXPECT_EQ(cursor.GetSource(), NX11Cursor::kImage);
        // The reference comes from the same function, so this test proves that the picture reaches
        // the screen unchanged; whether its pixels are right is checked in
        // ImagesAtEachWindowScale.
        ImagePtr const image(NX11MakeCursorImage(*made->native, scale));
        pointer.SetCursor(w.window, cursor.Get());
        EXPECT_EQ(pointer.GetErrors(), 0) << scale;
        ShownCursor const shown = ReadShown(d.get());
        EXPECT_EQ(shown.width, int(image->width)) << scale;
        EXPECT_EQ(shown.height, int(image->height)) << scale;
        EXPECT_EQ(shown.xhot, int(image->xhot)) << scale;
        EXPECT_EQ(shown.yhot, int(image->yhot)) << scale;
        EXPECT_EQ(shown.pixels, std::vector<uint32_t>(image->pixels, image->pixels + image->width * image->height))
            << scale;

        // Hiding nests as the system's hide and unhide calls do.
        pointer.Hide();
        // The count is now 2, so the first Unhide leaves 1 and the pointer must stay hidden.
        pointer.Hide();
        EXPECT_TRUE(ReadShown(d.get()).Invisible()) << scale;
        EXPECT_EQ(pointer.Shown(w.window), pointer.Invisible());
        pointer.Unhide();
        EXPECT_TRUE(ReadShown(d.get()).Invisible()) << "still hidden once";
        pointer.Unhide();
        // The last Unhide brings back the window's own cursor with no new SetCursor call.
        EXPECT_EQ(ReadShown(d.get()).pixels, shown.pixels) << scale;
        // The count must stop at 0. At -1 the next Hide would only bring it back to 0 and the
        // pointer would stay visible.
        pointer.Unhide();
        EXPECT_EQ(pointer.GetHideCount(), 0) << "an unhide too many changes nothing";
        // The window goes back to its parent's cursor before ours is freed.
        pointer.SetCursor(w.window, 0);
    }
    EXPECT_EQ(pointer.GetErrors(), 0);
}

TEST(NX11Cursor, EverySystemCursorFromTheThemeAndFromTheCursorFont)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    DisplayPtr const d(XOpenDisplay(nullptr));
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(HasXFixes(d.get()));
    TestWindow w(d.get(), 100, 100, 200, 200);
    ASSERT_TRUE(w.mapped);
    ASSERT_TRUE(Xdo({"mousemove", "150", "150"}));
    NX11Pointer pointer(d.get());
    NHeadlessBackend::SystemCursor const all[] = {
        NHeadlessBackend::kArrow,        NHeadlessBackend::kCrosshair,  NHeadlessBackend::kIBeam,
        NHeadlessBackend::kPointingHand, NHeadlessBackend::kClosedHand, NHeadlessBackend::kResizeLeftRight,
        NHeadlessBackend::kResizeUpDown,
    };
    for (bool useTheme : {true, false})
    {
        // Equal pictures fall together in the set, so its size reaches the number of cursors only
        // if no two look the same.
        std::set<std::vector<uint32_t>> pictures;
        for (NHeadlessBackend::SystemCursor which : all)
        {
            NX11Cursor const cursor(d.get(), which, useTheme);
            ASSERT_NE(cursor.Get(), 0u) << which << " theme " << useTheme;
            // Without the theme the source must be the cursor font. With it any real source will
            // do, as an installed theme may lack some of the shapes.
            if (!useTheme)
                EXPECT_EQ(cursor.GetSource(), NX11Cursor::kFont) << which;
            else
                EXPECT_NE(cursor.GetSource(), NX11Cursor::kNone) << which;
            pointer.SetCursor(w.window, cursor.Get());
            ShownCursor const shown = ReadShown(d.get());
            EXPECT_GT(shown.width, 1) << which << " theme " << useTheme;
            EXPECT_FALSE(shown.Invisible()) << which << " theme " << useTheme;
            EXPECT_LT(shown.xhot, shown.width) << which;
            EXPECT_LT(shown.yhot, shown.height) << which;
            pictures.insert(shown.pixels);
            pointer.SetCursor(w.window, 0);
        }
        EXPECT_EQ(pictures.size(), std::size(all)) << "each system cursor looks its own; theme " << useTheme;
    }
    // kNoCursor is no failure: it yields handle 0 and source kNone, and adds nothing to the
    // pointer's errors.
    NX11Cursor const none(d.get(), NHeadlessBackend::kNoCursor);
    EXPECT_EQ(none.Get(), 0u);
    EXPECT_EQ(none.GetSource(), NX11Cursor::kNone);
    EXPECT_EQ(pointer.GetErrors(), 0);
}

// Plays the event loop of a drag: read a motion, call Hold, which warps the pointer back to the
// saved place, and let the filter drop the motion that the warp itself causes.
TEST(NX11Pointer, ARelativeDragIsHeldInPlaceWithNoEchoOfTheWarps)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    DisplayPtr const d(XOpenDisplay(nullptr));
    ASSERT_NE(d, nullptr);
    TestWindow w(d.get(), 100, 100, 600, 400);
    ASSERT_TRUE(w.mapped);
    NX11Pointer pointer(d.get());
    ASSERT_TRUE(Xdo({"mousemove", "400", "300"}));
    NVector2DT<int> at;
    ASSERT_TRUE(NX11QueryPointer(d.get(), at));
    EXPECT_EQ(at, NVector2DT<int>(400, 300)) << "screen pixels";
    ASSERT_TRUE(Xdo({"mousedown", "1"}));
    // Reading up to the press also uses up the motion of the mousemove above, which would
    // otherwise be taken for the first drag step.
    ASSERT_TRUE(ReadUntil(
        d.get(), [](XEvent const& e) { return e.type == ButtonPress; }, &pointer));
    unsigned mask = 0;
    ASSERT_TRUE(NX11QueryPointer(d.get(), at, &mask));
    EXPECT_NE(mask & Button1Mask, 0u) << "the button is held";

    // Hold answers whether it warped. The first call has nothing to undo, and the second finds the
    // pointer still at the saved place.
    EXPECT_FALSE(pointer.Hold()) << "the first call only saves and hides";
    EXPECT_TRUE(pointer.IsLocked());
    EXPECT_EQ(pointer.GetHideCount(), 1);
    EXPECT_EQ(pointer.GetSavedPosition(), NVector2DT<int>(400, 300));
    EXPECT_FALSE(pointer.Hold()) << "the pointer has not moved";

    for (x11test::Drag const& k : x11test::kRelativeDrags)
    {
        // The counters run for the pointer's whole life, so each drag is judged by the difference.
        int const warpsBefore = pointer.GetWarps();
        int const droppedBefore = pointer.GetDroppedMotions();
        std::vector<NVector2DT<int>> moves;
        for (int i = 0; i < k.steps; ++i)
        {
            // The "--" ends xdotool's options, so a negative step is not read as one.
            ASSERT_TRUE(Xdo({"mousemove_relative", "--", std::to_string(k.step.x), std::to_string(k.step.y)}));
            ASSERT_TRUE(ReadUntil(
                d.get(),
                [&](XEvent const& e) {
                    if (e.type != MotionNotify)
                        return false;
                    // Measured from the held point (400, 300). As each step starts there again,
                    // each motion must equal one step; without the warps the distances would add
                    // up.
                    moves.emplace_back(e.xmotion.x_root - 400, e.xmotion.y_root - 300);
                    return true;
                },
                &pointer))
                << k.name << " step " << i;
            EXPECT_TRUE(pointer.Hold()) << k.name << " step " << i << ": warped back";
        }
        // The last warp's motion may still be unread, and the dropped count below needs it
        // filtered. Any motion that does pass here lengthens moves and fails the comparison.
        for (XMotionEvent const& m : Drain(d.get(), pointer))
            moves.emplace_back(m.x_root - 400, m.y_root - 300);
        EXPECT_EQ(moves, std::vector<NVector2DT<int>>(size_t(k.steps), k.step)) << k.name;
        EXPECT_EQ(pointer.GetWarps() - warpsBefore, k.steps) << k.name;
        EXPECT_EQ(pointer.GetDroppedMotions() - droppedBefore, k.steps) << k.name << ": one motion per warp";
        ASSERT_TRUE(NX11QueryPointer(d.get(), at));
        EXPECT_EQ(at, NVector2DT<int>(400, 300)) << k.name;
    }

    // Two moves before the program looks: the warp after the first undoes the second too,
    // so the second is not delivered as if it had come after the warp.
    ASSERT_TRUE(Xdo({"mousemove_relative", "10", "0", "mousemove_relative", "10", "0"}));
    // The server already has the pointer at 420 while the motions to 410 and 420 are both still
    // unread here.
    ASSERT_TRUE(NX11QueryPointer(d.get(), at));
    ASSERT_EQ(at, NVector2DT<int>(420, 300));
    XMotionEvent first{};
    ASSERT_TRUE(ReadUntil(
        d.get(),
        [&](XEvent const& e) {
            // Set for every event seen, so it holds a motion only once ReadUntil has answered
            // true.
            first = e.xmotion;
            return e.type == MotionNotify;
        },
        &pointer));
    EXPECT_EQ(first.x_root, 410);
    int const droppedBefore = pointer.GetDroppedMotions();
    EXPECT_TRUE(pointer.Hold());
    EXPECT_TRUE(Drain(d.get(), pointer).empty()) << "the undone move and the warp's own are dropped";
    // The two are the unread motion to 420 and the warp's own back to 400.
    EXPECT_EQ(pointer.GetDroppedMotions() - droppedBefore, 2);

    ASSERT_TRUE(Xdo({"mouseup", "1"}));
    ASSERT_TRUE(ReadUntil(
        d.get(), [](XEvent const& e) { return e.type == ButtonRelease; }, &pointer));
    pointer.Release();
    EXPECT_FALSE(pointer.IsLocked());
    EXPECT_EQ(pointer.GetHideCount(), 0) << "the lock ends, the pointer shows";
    // A second Release must not lower the hide count, or it would undo a Hide made by someone
    // else.
    pointer.Release();
    EXPECT_EQ(pointer.GetHideCount(), 0) << "no lock: visibility unchanged";
    // After the lock, motion passes untouched.
    ASSERT_TRUE(Xdo({"mousemove_relative", "5", "5"}));
    XMotionEvent after{};
    ASSERT_TRUE(ReadUntil(
        d.get(),
        [&](XEvent const& e) {
            after = e.xmotion;
            return e.type == MotionNotify;
        },
        &pointer));
    // The pointer was left at the held point, so 400 + 5 and 300 + 5.
    EXPECT_EQ(NVector2DT<int>(after.x_root, after.y_root), NVector2DT<int>(405, 305));
    EXPECT_EQ(pointer.GetErrors(), 0);
}

TEST(NX11Pointer, ACapturedWindowGetsMotionFromOutsideIt)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    DisplayPtr const d(XOpenDisplay(nullptr));
    ASSERT_NE(d, nullptr);
    TestWindow w(d.get(), 50, 50, 200, 200);
    ASSERT_TRUE(w.mapped);
    ASSERT_TRUE(Xdo({"mousemove", "100", "100"}));
    NX11Pointer pointer(d.get());
    ASSERT_TRUE(pointer.Capture(w.window));
    EXPECT_EQ(pointer.GetCaptureWindow(), w.window);
    ASSERT_TRUE(Xdo({"mousemove", "800", "700"}));
    XMotionEvent outside{};
    ASSERT_TRUE(ReadUntil(d.get(), [&](XEvent const& e) {
        outside = e.xmotion;
        // The exact column is asked for because the motion to (100, 100) may still be queued.
        return e.type == MotionNotify && e.xmotion.x_root == 800;
    })) << "motion outside the window reaches it while captured";
    EXPECT_EQ(outside.window, w.window);
    // The window's corner is at (50, 50), so 800 - 50 and 700 - 50.
    EXPECT_EQ(NVector2DT<int>(outside.x, outside.y), NVector2DT<int>(750, 650)) << "relative to the window";

    pointer.ReleaseCapture();
    EXPECT_EQ(pointer.GetCaptureWindow(), 0u);
    // One client moves out and then back in, so the move inside comes after the one outside.
    ASSERT_TRUE(Xdo({"mousemove", "900", "650", "mousemove", "120", "130"}));
    bool sawOutside = false;
    ASSERT_TRUE(ReadUntil(d.get(), [&](XEvent const& e) {
        if (e.type != MotionNotify)
            return false;
        // Remembers a stray motion at 900 while the loop reads on to the move inside. Events come
        // in order, so once that one is seen nothing from outside can still follow.
        sawOutside = sawOutside || e.xmotion.x_root == 900;
        return e.xmotion.x_root == 120 && e.xmotion.y_root == 130;
    }));
    EXPECT_FALSE(sawOutside) << "released: motion outside goes elsewhere";

    // Another client's grab refuses ours.
    DisplayPtr const other(XOpenDisplay(nullptr));
    // A second connection, because the server counts grabs by client and a client may replace its
    // own.
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(XGrabPointer(other.get(), DefaultRootWindow(other.get()), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, 0, 0, CurrentTime),
              GrabSuccess);
    XSync(other.get(), False);
    // A refused grab is a status in the server's reply, not an X error, so the error count below
    // stays 0.
    EXPECT_FALSE(pointer.Capture(w.window));
    EXPECT_EQ(pointer.GetCaptureWindow(), 0u);
    XUngrabPointer(other.get(), CurrentTime);
    XSync(other.get(), False);
    EXPECT_EQ(pointer.GetErrors(), 0);
}

// At file scope because an Xlib error handler is a plain function and gets no pointer to data of
// ours.
int othersErrors = 0;
// Returning lets the test go on, whereas Xlib's default handler ends the process.
int OthersHandler(Display*, XErrorEvent*)
{
    ++othersErrors;
    return 0;
}

TEST(NX11Pointer, WindowsThatWentAwayAreRecordedAndTheProgramsHandlerKept)
{
    ASSERT_TRUE(tooltest::XvfbWith({}));
    DisplayPtr const d(XOpenDisplay(nullptr));
    ASSERT_NE(d, nullptr);
    // The embedding program's own handler, which must stay in place.
    XErrorHandler const before = XSetErrorHandler(&OthersHandler);
    othersErrors = 0;
    {
        NX11Pointer pointer(d.get());
        NX11Cursor const arrow(d.get(), NHeadlessBackend::kArrow);
        // Keeps the window's id after the TestWindow has destroyed it.
        Window gone = 0;
        {
            TestWindow w(d.get(), 10, 10, 50, 50);
            ASSERT_TRUE(w.mapped);
            gone = w.window;
            pointer.SetCursor(gone, arrow.Get());
            EXPECT_EQ(pointer.GetErrors(), 0);
        }
        pointer.SetCursor(gone, 0);
        EXPECT_EQ(pointer.GetErrors(), 1) << "defining the cursor of a destroyed window";
        // The pointer still remembers the window from SetCursor, so hiding sends a request for it
        // and the server refuses that too.
        pointer.Hide();
        EXPECT_EQ(pointer.GetErrors(), 2) << "hiding over it";
        EXPECT_FALSE(pointer.Capture(gone));
        EXPECT_EQ(pointer.GetErrors(), 3) << "grabbing it";
        // Without this, Unhide would try to restore the cursor of the destroyed window and record
        // a fourth error.
        pointer.Forget(gone);
        pointer.Unhide();
        EXPECT_EQ(pointer.GetErrors(), 3) << "forgotten, nothing is sent for it";
        EXPECT_EQ(othersErrors, 0) << "our errors never reach the program's handler";
    }
    // Errors outside our calls still go to the program's handler.
    XDefineCursor(d.get(), Window(0x7ffffff), 0);
    // X errors arrive later than the request that caused them; the round trip delivers this one
    // before the count is read.
    XSync(d.get(), False);
    EXPECT_EQ(othersErrors, 1);
    // XSetErrorHandler returns the handler it replaces, so one call restores the earlier handler
    // and proves that ours was still installed.
    EXPECT_EQ(XSetErrorHandler(before), &OthersHandler);
}
} // namespace
