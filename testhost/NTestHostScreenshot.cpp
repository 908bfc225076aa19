/*
 * Opens a plug-in's editor on a virtual clock, plays a GUI script into it, saves a picture and
 * writes the trace. NTestHostScreenshot sets up host, clock, trace and window, then alternates
 * Session::Drive, which moves the script or the clock one step, with Pass, which lets timers and
 * queued events react. Session also registers Drive with the run loop, so a nested modal loop
 * keeps pulling from the same script. The virtual clock and TraceLog::now must move together,
 * since event times are compared with the latter.
 */
#include "testhost/NTestHostScreenshot.h"

#include <cstdio>
#include <fstream>

#include "platform/layers/appkit/ZnEventTrace.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnPanelAnswers.h"
#include "platform/layers/appkit/ZnRunLoop.h"
#include "platform/layers/carbon/ZnTimerQueue.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "testhost/NTestHost.h"

namespace
{
namespace ak = zn::appkit;
using Verb = NTestHostGuiEvent::Verb;

// One heartbeat at 40 frames a second: the clock moves in such steps so timers run between
// the script's events as they would in real time.
constexpr int64_t kStepMs = 25;

// Collects the trace into the caller's vector, which must outlive it. It installs itself as the
// event trace's sink for its lifetime; the sink is held by address, hence no copies.
class TraceLog : public ak::ZnEventTraceSink
{
public:
    explicit TraceLog(std::vector<std::string>& lines_) : lines(lines_) { ak::ZnSetEventTraceSink(this); }
    ~TraceLog() override { ak::ZnSetEventTraceSink(nullptr); }
    TraceLog(TraceLog const&) = delete;
    TraceLog& operator=(TraceLog const&) = delete;
    void Trace(char const* line) override { lines.push_back(std::to_string(now) + " " + line); }
    // Whoever advances the virtual clock must add the same step here, as RunUntil and
    // Session::Advance do; otherwise line stamps and event times drift away from the timers.
    int64_t now = 0;

private:
    std::vector<std::string>& lines;
};

// Each script bit is translated on its own: 5 (cmd and shift) gives kCommandFlag | kShiftFlag.
uint32_t NativeModifiers(int mods)
{
    return ((mods & kGuiModCommand) != 0 ? ak::kCommandFlag : 0u) |
           ((mods & kGuiModOption) != 0 ? ak::kOptionFlag : 0u) | ((mods & kGuiModShift) != 0 ? ak::kShiftFlag : 0u);
}

// What a pass of the main loop does at the clock's time: the due timers (heartbeat, change
// timers, the event processor), the queued events, and the display cycle after timers ran
// (they mark views). Bounded: a timer that keeps itself due cannot hold the clock.
void Pass()
{
    for (int i = 0; i < 1000; ++i)
    {
        int const ran = ZnTimerQueuePump();
        // Done only when no timer ran and the poll had nothing to do; work by either one can give
        // the other something new, so both get another turn.
        if (!ak::ZnRunLoopPoll(ran > 0) && ran == 0)
            return;
    }
}

// Runs the loop until the clock reaches the time, a heartbeat at a time.
void RunUntil(TraceLog& trace, int64_t ms)
{
    // From 0 to 60 the steps are 25, 25 and 10, with a pass after each.
    while (trace.now < ms)
    {
        int64_t const step = ms - trace.now < kStepMs ? ms - trace.now : kStepMs;
        ak::ZnRunLoopAdvanceVirtualClock(step);
        trace.now += step;
        Pass();
    }
    // When the time is already reached the loop above is skipped and this pass still handles what
    // is due or queued now; the Shot event and the opening of the editor rely on that.
    Pass();
}

// The window's size in pixels: the caller's answer, else the layer's geometry.
void WindowPixels(NTestHostScreenshotOptions const& options, NPluginWindowLayer& layer, NControl& window, int& w,
                  int& h)
{
    // A callback that fails or reports an empty size may have changed w and h; both are
    // overwritten below.
    if (options.windowPixels && options.windowPixels(window, w, h) && w > 0 && h > 0)
        return;
    NPluginWindowGeometry const g = layer.GetWindowGeometry(window);
    w = g.DisplayedWidth();
    h = g.DisplayedHeight();
}

// Plays the script as the virtual clock's driver, so its events reach every loop that runs,
// nested modal loops too: the clock moves a heartbeat at a time toward the next event, which
// is queued when due. With the script played the picture is written once; loops still open
// then are closed as Escape would close them, and one that Escape does not end is told that
// nothing can wake it any more, so the run always ends.
class Session
{
public:
    Session(NTestHostScreenshotOptions const& options_, NAudioPlugin& plugin_, NPluginWindowLayer& layer_,
            TraceLog& trace_)
        : options(options_), plugin(plugin_), layer(layer_), trace(trace_)
    {
        // The run loop keeps this object's address, so the session cannot be copied and its
        // destructor must remove the driver.
        ak::ZnRunLoopSetVirtualDriver(&Session::Drive, this);
    }
    ~Session() { ak::ZnRunLoopRemoveVirtualDriver(this); }
    Session(Session const&) = delete;
    Session& operator=(Session const&) = delete;

    // One step of the script; false once nothing is left for the loop that asks.
    static bool Drive(void* self) { return static_cast<Session*>(self)->Step(); }

    bool Failed() const noexcept { return failed; }
    std::string const& Error() const noexcept { return error; }

private:
    // Goes through four phases: the events, a beat to settle, the picture, then the closing of
    // open modal loops. True asks the calling loop to run and come back. The caller may be the
    // main loop or a nested one, so progress is kept in members and never in locals.
    bool Step()
    {
        if (next < options.events.size() && !failed)
        {
            NTestHostGuiEvent const& e = options.events[next];
            // An event at 60 seen at time 0 needs three calls to come due (25, 50, 60), as Advance
            // moves one heartbeat at most; the fourth call plays it.
            if (trace.now < e.ms)
                return Advance(e.ms - trace.now), true;
            // Counted before Play: a shot or a drop may run a loop that calls Step again, and that
            // call must find the next event, not this one a second time.
            ++next;
            ak::ZnTraceEvent("event %s (line %d)", NTestHostGuiVerbName(e.verb), e.line);
            // A failure ends the script, and the remaining events are skipped; the phases below
            // still run so that open loops get closed.
            if (!Play(e, error))
                failed = true;
            return true;
        }
        if (!written)
        {
            // What the last events started is shown before the picture is taken: a loop
            // opened meanwhile (a menu opened on the heartbeat) gets its own beat to paint.
            if (settleUntil < 0 || settleDepth != ak::ZnRunLoopNestingDepth())
            {
                // With the last event at 100 the picture waits until 125. If a menu's loop has
                // opened by then, the depth differs and the wait starts again, until 150.
                settleUntil = trace.now + kStepMs;
                settleDepth = ak::ZnRunLoopNestingDepth();
            }
            if (!failed && trace.now < settleUntil)
                return Advance(settleUntil - trace.now), true;
            // Set before the work, so a loop that runs while the picture is made cannot start a
            // second one. After a failure the phase is passed without a picture.
            written = true;
            if (!failed)
                WritePicture();
            return true;
        }
        int const depth = ak::ZnRunLoopNestingDepth();
        if (depth == 0)
            return false;
        // The count belongs to one depth: when loop 2 closes and loop 1 is left, loop 1 gets its
        // own two Escapes.
        if (depth != escapeDepth)
        {
            escapeDepth = depth;
            escapes = 0;
        }
        // Two Escapes had no effect on this depth. False tells the loop that asks that no more
        // input will come.
        if (escapes >= 2)
        {
            ak::ZnTraceEvent("modal loop %d does not end", depth);
            return false;
        }
        ++escapes;
        // Time moves here too, so timers the loop may depend on still come due between the
        // Escapes.
        Advance(kStepMs);
        ak::ZnTraceEvent("escape closes modal loop %d", depth);
        Key(true, 27, 0, NTestHostGuiEvent());
        Key(false, 27, 0, NTestHostGuiEvent());
        return true;
    }

    // Moves at most one heartbeat, however large ms is; callers return to their loop and ask again
    // for the rest.
    void Advance(int64_t ms)
    {
        int64_t const step = ms < kStepMs ? ms : kStepMs;
        ak::ZnRunLoopAdvanceVirtualClock(step);
        trace.now += step;
    }

    void WritePicture()
    {
        NControl& window = *plugin.editor;
        // The hook runs even when no picture is wanted. Its refusal prevents the save, and the
        // error text is then the one it filled in.
        if (options.beforeSave && !options.beforeSave(window, error))
            failed = true;
        else if (!options.out.empty() && !layer.SaveScreenshot(window, options.out.c_str()))
        {
            error = "could not write " + options.out;
            failed = true;
        }
    }

public:
    // Pointer, wheel and key events are only queued here and take effect in a later Pass, while
    // drop, resize and shot act at once. False, with the reason in why, comes from a drop without
    // a handler or a shot that could not be written.
    bool Play(NTestHostGuiEvent const& e, std::string& why)
    {
        NControl& window = *plugin.editor;
        switch (e.verb)
        {
        case Verb::Move:
            // With a button held a move becomes a drag, left taking precedence over right and
            // right over the rest: held 3 (left and right) gives kLeftDragged.
            Push(held == 0         ? ak::ZnEventKind::kMoved
                 : (held & 1) != 0 ? ak::ZnEventKind::kLeftDragged
                 : (held & 2) != 0 ? ak::ZnEventKind::kRightDragged
                                   : ak::ZnEventKind::kOtherDragged,
                 e, 0);
            return true;
        case Verb::Press:
        case Verb::DblClick:
        {
            // Changed before Push because Make copies held into the event: a press already
            // includes its own button and a release no longer does. The button also indexes the
            // table below, so it must be 0, 1 or 2.
            held |= 1 << e.button;
            static constexpr ak::ZnEventKind kDown[] = {ak::ZnEventKind::kLeftDown, ak::ZnEventKind::kRightDown,
                                                        ak::ZnEventKind::kOtherDown};
            Push(kDown[e.button], e, e.verb == Verb::DblClick ? 2 : 1);
            return true;
        }
        case Verb::Release:
        {
            held &= ~(1 << e.button);
            static constexpr ak::ZnEventKind kUp[] = {ak::ZnEventKind::kLeftUp, ak::ZnEventKind::kRightUp,
                                                      ak::ZnEventKind::kOtherUp};
            Push(kUp[e.button], e, 1);
            return true;
        }
        case Verb::Wheel:
        {
            ak::ZnNativeEvent n = Make(ak::ZnEventKind::kScroll, e, 0);
            n.scrollDeltaY = e.delta;
            Queue(n);
            return true;
        }
        case Verb::Key:
        case Verb::KeyUp: Key(e.verb == Verb::Key, e.key, e.modifiers, e); return true;
        case Verb::Type:
            // One key down and up per character, not per UTF-8 byte.
            for (char32_t c : e.chars)
            {
                Typed(true, c, e);
                Typed(false, c, e);
            }
            return true;
        case Verb::Drop:
        {
            if (!options.dropFiles)
                return (why = "line " + std::to_string(e.line) + ": drop is not available here"), false;
            // A drop does not go through Make, so the position that later key events use is stored
            // here.
            lastX = e.x;
            lastY = e.y;
            // A refused drop is only traced; it does not fail the run.
            bool const taken = options.dropFiles(window, e.x, e.y, e.paths);
            ak::ZnTraceEvent("drop %d file%s at %d %d %s", int(e.paths.size()), e.paths.size() == 1 ? "" : "s", e.x,
                             e.y, taken ? "taken" : "refused");
            return true;
        }
        case Verb::Resize: layer.SetWindowSize(window, e.x, e.y); return true;
        case Verb::Shot:
            // Handles what earlier events left in the queue, so the shot shows their effect. The
            // clock does not move.
            RunUntil(trace, trace.now);
            if (!layer.SaveScreenshot(window, e.text.c_str()))
                return (why = "could not write " + e.text), false;
            ak::ZnTraceEvent("shot %s", e.text.c_str());
            return true;
        // Kept for a panel that opens later, so a script must give the answer before the event
        // that opens the panel.
        case Verb::Answer: ak::ZnPushPanelAnswer(e.text); return true;
        }
        return true;
    }

private:
    // Fills in a native event for the editor's view from a script event. The window's height is
    // asked for each time, because a resize changes the row from which y is counted. The position
    // is also remembered for key events, which have none of their own.
    ak::ZnNativeEvent Make(ak::ZnEventKind kind, NTestHostGuiEvent const& e, int clicks)
    {
        NControl& window = *plugin.editor;
        ak::ZnNativeEvent n;
        n.kind = kind;
        n.view = layer.GetSystemViewHandle(window);
        int w = 0, h = 0;
        WindowPixels(options, layer, window, w, h);
        NTestHostPixelToPoint(e.x, e.y, h, layer.GetDPIFactor(window), n.x, n.y);
        n.clickCount = clicks;
        n.modifierFlags = NativeModifiers(e.modifiers);
        n.heldButtons = int8_t(held);
        lastX = e.x;
        lastY = e.y;
        // Script pixels are the editor's; the window on top there (an open menu) gets the event.
        ak::ZnRunLoopTargetEvent(n);
        return n;
    }

    void Push(ak::ZnEventKind kind, NTestHostGuiEvent const& e, int clicks) { Queue(Make(kind, e, clicks)); }

    // Sends a key event at the last pointer position, by way of a copy of the event since Make
    // takes the position from there. The modifiers are passed apart from the event so that Step
    // can send a plain Escape with an empty one.
    void Key(bool down, int key, int mods, NTestHostGuiEvent const& e)
    {
        NTestHostGuiEvent at = e;
        at.x = lastX;
        at.y = lastY;
        at.modifiers = mods;
        ak::ZnNativeEvent n = Make(down ? ak::ZnEventKind::kKeyDown : ak::ZnEventKind::kKeyUp, at, 0);
        n.characters[0] = NTestHostNativeKey(key);
        n.characterCount = 1;
        Queue(n);
    }

    void Typed(bool down, char32_t c, NTestHostGuiEvent const& e)
    {
        NTestHostGuiEvent at = e;
        at.x = lastX;
        at.y = lastY;
        // Typed text carries no modifiers, so it cannot act as a shortcut; a capital is given by
        // its character alone.
        at.modifiers = 0;
        ak::ZnNativeEvent n = Make(down ? ak::ZnEventKind::kKeyDown : ak::ZnEventKind::kKeyUp, at, 0);
        n.characterCount = NTestHostTypedCharacters(c, n.characters);
        Queue(n);
    }

    void Queue(ak::ZnNativeEvent const& n)
    {
        // An event that finds the queue full is lost and leaves only a trace line; the run goes
        // on.
        if (!ak::ZnMainEventQueue().Push(n))
            ak::ZnTraceEvent("queue full");
    }

    NTestHostScreenshotOptions const& options;
    NAudioPlugin& plugin;
    NPluginWindowLayer& layer;
    TraceLog& trace;
    // Index of the first event not yet played.
    size_t next = 0;
    // Negative until the script has run out, then the time at which the picture may be taken.
    int64_t settleUntil = -1;
    int settleDepth = 0;
    bool written = false;
    bool failed = false;
    std::string error;
    // The depth that the Escapes counted below were sent to.
    int escapeDepth = 0;
    int escapes = 0;
    // Bit 1 << button for each button that is down: 1 left, 2 right, 4 middle.
    int held = 0;
    int lastX = 0;
    int lastY = 0;
};

} // namespace

void NTestHostPixelToPoint(int x, int y, int heightPixels, double scale, double& px, double& py) noexcept
{
    // A scale of zero or less counts as 1. In a view 100 pixels high at scale 2, pixel (10, 0)
    // becomes (5.25, 49.75): half a pixel is added to reach the centre, and y is taken from the
    // height.
    double const s = scale > 0.0 ? scale : 1.0;
    px = (x + 0.5) / s;
    py = (heightPixels - y - 0.5) / s;
}

char16_t NTestHostNativeKey(int key) noexcept
{
    // Twelve consecutive codes map to consecutive function keys: 303 gives kF1Key + 3.
    if (key >= 300 && key <= 311)
        return char16_t(ak::kF1Key + (key - 300));
    switch (key)
    {
    case 1: return ak::kHomeKey;
    case 4: return ak::kEndKey;
    case 11: return ak::kPageUpKey;
    case 12: return ak::kPageDownKey;
    case 28: return ak::kLeftArrowKey;
    case 29: return ak::kRightArrowKey;
    case 30: return ak::kUpArrowKey;
    case 31: return ak::kDownArrowKey;
    case 127: return ak::kDeleteKey;
    // Other codes already are characters, such as the 27 that Step sends for Escape.
    default: return char16_t(key);
    }
}

int NTestHostTypedCharacters(char32_t c, char16_t (&out)[4]) noexcept
{
    if (c < 0x10000)
        return (out[0] = char16_t(c)), 1;
    // For U+1F600 the remainder is 0xF600; its upper bits (0x3D) give 0xD83D and its lower ten
    // (0x200) give 0xDE00.
    c -= 0x10000;
    out[0] = char16_t(0xD800 + (c >> 10));
    out[1] = char16_t(0xDC00 + (c & 0x3FF));
    return 2;
}

bool NTestHostScreenshot(NTestHostScreenshotOptions const& options, std::vector<std::string>& lines, std::string& error)
{
    lines.clear();
    NPluginWindowLayer* const layer = NPluginWindowLayer::Get();
    if (layer == nullptr)
        return (error = "no window layer is registered"), false;
    NAudioPlugin* const plugin = NTestHostCreatePlugin(options.kind);
    if (plugin == nullptr)
        return (error = options.kind.empty() ? "could not create the plug-in" : "unknown module kind " + options.kind),
               false;
    bool done = false;
    {
        NTestHost host(plugin);
        // Leaving here is still before the clock is switched, so there is nothing to undo.
        if (!host.initialized)
            return (error = "the plug-in could not be initialised"), false;
        // The clock starts at 0 before the editor is created, so timers that the editor starts run
        // on the script's time.
        ak::ZnRunLoopUseVirtualClock(true, 0);
        TraceLog trace(lines);
        if (!plugin->CreatePluginWindow() || plugin->editor == nullptr)
            error = "the editor could not be opened";
        else
        {
            NControl& window = *plugin->editor;
            plugin->CreatePluginSystemWindow(false);
            plugin->SetPluginWindowDisplayed(1);
            plugin->ActualisePluginWindowSize(true);
            if (options.width > 0 && options.height > 0)
                layer->SetWindowSize(window, options.width, options.height);
            layer->Show(window);
            int w = 0, h = 0;
            WindowPixels(options, *layer, window, w, h);
            ak::ZnTraceEvent("open %dx%d", w, h);
            // Lets the work of opening finish at time 0, before the session exists and can play
            // its first event.
            RunUntil(trace, 0);
            Session session(options, *plugin, *layer, trace);
            // Each step is followed by a pass, so an event is handled before the script moves on.
            while (Session::Drive(&session))
                Pass();
            done = !session.Failed();
            if (!done)
                error = session.Error();
            plugin->SetPluginWindowDisplayed(0);
            // Events still queued belong to this window and must not reach a later run.
            ak::ZnMainEventQueue().Clear();
        }
        // The session has already removed its driver here, at the end of the block above.
        ak::ZnRunLoopUseVirtualClock(false);
    }
    if (!options.logPath.empty())
    {
        // Written for a run that failed in the script too, so the trace shows how far it came. A
        // log that cannot be written fails the run even when the picture succeeded.
        std::ofstream log(options.logPath, std::ios::binary);
        for (std::string const& line : lines)
            log << line << '\n';
        if (!log)
            return (error = "cannot write " + options.logPath), false;
    }
    return done;
}
