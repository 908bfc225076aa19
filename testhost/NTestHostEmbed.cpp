#include "testhost/NTestHostEmbed.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/layers/sdk/vst2/ZnVst2Types.h"
#include "platform/layers/sdk/vst3/ZnVst3Controller.h"
#include "testhost/NTestHostEmbedUser.h"
#include "testhost/NTestHostVST2.h"
#include "testhost/NTestHostVST3.h"
#include "testhost/NTestHostVST3Objects.h"

// Xlib's last: its macros would break the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

char const kNTestHostTraceFileVariable[] = "ZN_EVENT_TRACE_FILE";
char const kNTestHostTraceEpochVariable[] = "ZN_EVENT_TRACE_EPOCH";

namespace
{
using Verb = NTestHostGuiEvent::Verb;
using namespace Steinberg;

// A heartbeat at 40 frames a second: the VST2 idle rate, and the wait before a picture is
// grabbed so what the script changed has been painted and presented.
constexpr int64_t kStepMs = 25;
constexpr int64_t kSettleMs = 4 * kStepMs;
constexpr int64_t kEmbedTimeoutMs = 5000;
// Magenta, a colour no editor frame clears to: a grab of the host's window shows it where
// the editor never presented a frame.
constexpr unsigned long kParentBackground = 0xFF00FF;

int64_t NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Our calls on the plug-in's windows run under this handler, installed for the call: those
// windows may be gone at any moment.
int lastXError = 0;
int KeepXError(Display*, XErrorEvent* e)
{
    lastXError = e->error_code;
    return 0;
}

class ScopedXErrors
{
public:
    explicit ScopedXErrors(Display* display_) : display(display_)
    {
        XSync(display, False);
        lastXError = 0;
        previous = XSetErrorHandler(&KeepXError);
    }
    ~ScopedXErrors() { XSetErrorHandler(previous); }
    ScopedXErrors(ScopedXErrors const&) = delete;
    ScopedXErrors& operator=(ScopedXErrors const&) = delete;
    // Waits for the server's answers; true when none was an error.
    bool Ok()
    {
        XSync(display, False);
        return lastXError == 0;
    }

private:
    Display* display;
    int (*previous)(Display*, XErrorEvent*) = nullptr;
};

class Log
{
public:
    Log(std::string const& path, int64_t epoch_) : epoch(epoch_)
    {
        if (!path.empty())
            fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
    }
    ~Log()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Log(Log const&) = delete;
    Log& operator=(Log const&) = delete;
    bool Failed(std::string const& path) const { return !path.empty() && fd < 0; }
    // Any thread.
    void Line(char const* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (fd < 0)
            return;
        char what[480];
        va_list args;
        va_start(args, format);
        int const m = std::vsnprintf(what, sizeof what, format, args);
        va_end(args);
        if (m < 0)
            return;
        // The script's thread and the host's write here, and the library appends its lines
        // to the same file: the time is read under the file's lock, so times never go back.
        std::lock_guard<std::mutex> const own(lock);
        ::flock(fd, LOCK_EX);
        char text[512];
        int n = std::snprintf(text, sizeof text, "%lld %s", static_cast<long long>(NowMs() - epoch), what);
        n = std::min(n, int(sizeof text) - 2);
        text[n++] = '\n';
        ssize_t const written = ::write(fd, text, size_t(n));
        (void)written;
        ::flock(fd, LOCK_UN);
    }

private:
    int fd = -1;
    int64_t epoch;
    std::mutex lock;
};

} // namespace

// The host: its connection, its window, its loop and the face it drives.
struct NTestHostEmbeddedEditor::Impl : NTestHostEmbedUser::Host
{
    explicit Impl(NTestHostEmbedOptions const& options_)
        : options(options_), epoch(NowMs()), log(options_.logPath, epoch)
    {
    }
    ~Impl() override { Close(); }
    Impl(Impl const&) = delete;
    Impl& operator=(Impl const&) = delete;

    bool Open(std::string& error)
    {
        if (log.Failed(options.logPath))
            return (error = "cannot write " + options.logPath), false;
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return (error = "--vst3 and --vst2 need a display (DISPLAY)"), false;
        if (!user.Connect(error))
            return false;
        // As hosts do, the window is made large enough before the editor comes and then fits it:
        // it only shrinks, so nothing of the editor is exposed anew after it painted.
        screenW = DisplayWidth(display, DefaultScreen(display));
        screenH = DisplayHeight(display, DefaultScreen(display));
        int const top = std::max(0, options.parentY);
        parent = XCreateSimpleWindow(display, DefaultRootWindow(display), options.parentX, top,
                                     unsigned(std::max(1, screenW - options.parentX)),
                                     unsigned(std::max(1, screenH - top)), 0, 0, kParentBackground);
        XStoreName(display, parent, "zn-host");
        XMapWindow(display, parent);
        XSync(display, False);
        log.Line("parent 0x%lx", static_cast<unsigned long>(parent));
        // The library's trace joins ours in the same file, on the same clock: it reads these
        // as its entry first runs.
        if (!options.logPath.empty())
        {
            setenv(kNTestHostTraceFileVariable, options.logPath.c_str(), 1);
            setenv(kNTestHostTraceEpochVariable, std::to_string(epoch).c_str(), 1);
        }
        bool const loaded = Load(error);
        unsetenv(kNTestHostTraceFileVariable);
        unsetenv(kNTestHostTraceEpochVariable);
        if (!loaded)
            return false;
        opened = true;
        if (!WaitForEditor(error))
            return false;
        user.SetEditor(uint32_t(editor));
        if (vst2 && !SizeFromRect(error))
            return false;
        if (options.width > 0 && options.height > 0 && !Resize(options.width, options.height, error))
            return false;
        FitParent();
        log.Line("open %dx%d", width, height);
        openedAt = Now();
        return true;
    }

    bool Load(std::string& error)
    {
        if (!options.vst3.empty())
        {
            vst3 = std::make_unique<NTestHostVST3>();
            if (!vst3->Load(options.vst3, error))
                return false;
            LogCalls();
            view = vst3->CreateView();
            if (view == nullptr)
                return (error = "the plug-in has no editor view"), false;
            view->setFrame(&frame);
            if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue)
                return (error = "the editor view does not take X11EmbedWindowID"), false;
            if (view->attached(reinterpret_cast<void*>(uintptr_t(parent)), kPlatformTypeX11EmbedWindowID) != kResultOk)
                return (error = "the editor view refused the host's window"), false;
            log.Line("attached X11EmbedWindowID");
        }
        else
        {
            vst2 = std::make_unique<NTestHostVST2>();
            if (!vst2->Load(options.vst2, error))
                return false;
            LogCalls();
            if (Dispatch(Vst2::effEditOpen, reinterpret_cast<void*>(uintptr_t(parent))) == 0)
                return (error = "effEditOpen failed"), false;
            log.Line("effEditOpen");
        }
        return true;
    }

    // Runs the host's loop until the time (ms since the epoch), or until the script's
    // thread is done; serves that thread's requests.
    void RunUntil(int64_t until)
    {
        for (;;)
        {
            int64_t const now = NowMs() - epoch;
            int64_t wait = until - now;
            if (wait <= 0 || userDone.load())
                break;
            wait = std::min(wait, FireTimers(now));
            std::vector<pollfd> fds;
            fds.push_back({ConnectionNumber(display), POLLIN, 0});
            fds.push_back({wakeFd, POLLIN, 0});
            for (vst3test::RunLoopFrame::Handler const& h : frame.handlers)
                fds.push_back({h.fd, POLLIN, 0});
            int const ready = ::poll(fds.data(), nfds_t(fds.size()), int(wait));
            DrainOwnEvents();
            LogCalls();
            if (ready <= 0)
                continue;
            if ((fds[1].revents & POLLIN) != 0)
                Serve();
            // The handler list may change in a handler: call those registered now whose
            // descriptor is readable.
            std::vector<vst3test::RunLoopFrame::Handler> const now2 = frame.handlers;
            for (size_t i = 2; i < fds.size(); ++i)
                if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                    for (vst3test::RunLoopFrame::Handler const& h : now2)
                        if (h.fd == fds[i].fd && Registered(h.handler))
                        {
                            InCall const in(user);
                            h.handler->onFDIsSet(h.fd);
                            ++descriptorCalls;
                        }
        }
        FireTimers(NowMs() - epoch);
        DrainOwnEvents();
        LogCalls();
    }

    // The screen over the host's window, menus of the plug-in above it included.
    bool Shot(std::string const& path, std::string& error)
    {
        RunUntil(Now() + kSettleMs);
        return Picture(path, error);
    }

    bool Picture(std::string const& path, std::string& error) override
    {
        std::vector<uint8_t> rgba;
        if (!user.Grab(uint32_t(parent), width, height, rgba, error))
            return false;
        if (!options.writePng || !options.writePng(path, width, height, rgba))
            return (error = "could not write " + path), false;
        log.Line("shot %s %dx%d", path.c_str(), width, height);
        return true;
    }

    int64_t Now() const override { return NowMs() - epoch; }
    void Note(std::string const& line) override { log.Line("%s", line.c_str()); }

    // The script as a user plays it, on a thread of its own while this one runs the host's
    // loop and plays what only it may.
    bool PlayScript(std::string& error)
    {
        wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0)
            return (error = "cannot make the script thread's wake-up"), false;
        bool played = false;
        std::string why;
        std::thread script([&] {
            played = user.Play(options.events, openedAt, options.out, why);
            userDone = true;
            Wake();
        });
        RunUntil(std::numeric_limits<int64_t>::max());
        script.join();
        userDone = false;
        ::close(wakeFd);
        wakeFd = -1;
        if (!played)
            error = why;
        return played;
    }

    // Closes the editor as the host does and reports what is left of it.
    void CloseEditor()
    {
        if (!opened)
            return;
        opened = false;
        if (view != nullptr)
        {
            view->removed();
            view->setFrame(nullptr);
            view->release();
            view = nullptr;
            log.Line("removed");
        }
        else if (vst2)
        {
            Dispatch(Vst2::effEditClose, nullptr);
            log.Line("effEditClose");
        }
        LogCalls();
        log.Line("closed, %zu windows left", Children().size());
    }

    void Close()
    {
        CloseEditor();
        if (vst3)
            vst3->Close();
        if (vst2)
            vst2->Close();
        vst3.reset();
        vst2.reset();
        if (display != nullptr)
        {
            XDestroyWindow(display, parent);
            XCloseDisplay(display);
            display = nullptr;
        }
    }

    // What the plug-in called back on its host (gestures among them), as it came: the
    // face's calls since the last line.
    void LogCalls()
    {
        NTestHostFace const* const face =
            vst3 ? static_cast<NTestHostFace const*>(vst3.get()) : static_cast<NTestHostFace const*>(vst2.get());
        for (; face != nullptr && callsLogged < face->calls.size(); ++callsLogged)
            log.Line("host %s", face->calls[callsLogged].c_str());
    }

    int descriptorCalls = 0;
    int timerCalls = 0;
    int idleCalls = 0;

    intptr_t Dispatch(int32_t opcode, void* ptr)
    {
        Vst2::AEffect* const effect = vst2 ? vst2->Effect() : nullptr;
        return effect != nullptr ? effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f) : 0;
    }

    bool Registered(Linux::IEventHandler* handler) const
    {
        for (vst3test::RunLoopFrame::Handler const& h : frame.handlers)
            if (h.handler == handler)
                return true;
        return false;
    }

    // Fires what is due at the time; gives the wait until the next one.
    int64_t FireTimers(int64_t now)
    {
        int64_t next = kStepMs;
        if (vst2)
        {
            if (now >= nextIdle)
            {
                InCall const in(user);
                Dispatch(Vst2::effEditIdle, nullptr);
                ++idleCalls;
                nextIdle = now + kStepMs;
            }
            return std::max<int64_t>(0, nextIdle - now);
        }
        std::vector<vst3test::RunLoopFrame::Timer> const timers = frame.timers;
        for (vst3test::RunLoopFrame::Timer const& t : timers)
        {
            int64_t const interval = std::max<int64_t>(1, int64_t(t.ms));
            auto [it, added] = due.emplace(t.handler, now + interval);
            if (!added && now >= it->second)
            {
                bool live = false;
                for (vst3test::RunLoopFrame::Timer const& u : frame.timers)
                    live = live || u.handler == t.handler;
                if (live)
                {
                    InCall const in(user);
                    t.handler->onTimer();
                    ++timerCalls;
                }
                it->second = now + interval;
            }
            next = std::min(next, std::max<int64_t>(0, it->second - now));
        }
        return next;
    }

    void DrainOwnEvents()
    {
        while (XPending(display) > 0)
        {
            XEvent e;
            XNextEvent(display, &e);
        }
    }

    std::vector<Window> Children()
    {
        ScopedXErrors guard(display);
        Window root = None, up = None;
        Window* kids = nullptr;
        unsigned count = 0;
        std::vector<Window> out;
        if (XQueryTree(display, parent, &root, &up, &kids, &count) != 0 && kids != nullptr)
            out.assign(kids, kids + count);
        if (kids != nullptr)
            XFree(kids);
        guard.Ok();
        return out;
    }

    // Waits until our window holds the editor's, mapped; takes its size.
    bool WaitForEditor(std::string& error)
    {
        int64_t const end = Now() + kEmbedTimeoutMs;
        for (;;)
        {
            std::vector<Window> const kids = Children();
            if (kids.size() == 1)
            {
                XWindowAttributes a{};
                ScopedXErrors guard(display);
                if (XGetWindowAttributes(display, kids[0], &a) != 0 && guard.Ok() && a.map_state != IsUnmapped &&
                    a.width > 0 && a.height > 0)
                {
                    editor = kids[0];
                    width = a.width;
                    height = a.height;
                    log.Line("embedded 0x%lx %dx%d", static_cast<unsigned long>(editor), width, height);
                    return true;
                }
            }
            if (Now() >= end)
                return (error = "the editor never showed in the host's window"), false;
            RunUntil(Now() + 5);
        }
    }

    // As a VST2 host does: its window takes the editor's rectangle once the editor is open.
    bool SizeFromRect(std::string& error)
    {
        Vst2::ERect* r = nullptr;
        if (Dispatch(Vst2::effEditGetRect, &r) == 0 || r == nullptr)
            return (error = "effEditGetRect gave no rectangle"), false;
        width = r->right - r->left;
        height = r->bottom - r->top;
        log.Line("rect %dx%d", width, height);
        if (width < 1 || height < 1)
            return (error = "effEditGetRect gave an empty rectangle"), false;
        return true;
    }

    bool Resize(int w, int h, std::string& error)
    {
        if (view == nullptr)
            return (error = "resize needs --vst3 (VST2 has no host-side resize)"), false;
        ViewRect rect{0, 0, w, h};
        if (view->onSize(&rect) != kResultOk)
            return (error = "onSize refused " + std::to_string(w) + "x" + std::to_string(h)), false;
        RunUntil(Now() + kSettleMs);
        XWindowAttributes a{};
        ScopedXErrors guard(display);
        if (XGetWindowAttributes(display, editor, &a) == 0 || !guard.Ok())
            return (error = "the editor's window is gone"), false;
        width = a.width;
        height = a.height;
        log.Line("resized %dx%d", width, height);
        return true;
    }

    void FitParent()
    {
        // By default the bottom-left corner of the screen, where the headless editor sits (its
        // origin is the screen's): a menu fits the screen alike, so a script's pictures match.
        int const top = options.parentY >= 0 ? options.parentY : std::max(0, screenH - height);
        XMoveResizeWindow(display, parent, options.parentX, top, unsigned(width), unsigned(height));
        XSync(display, False);
        RunUntil(Now() + kSettleMs);
    }

    void Wake()
    {
        uint64_t const one = 1;
        ssize_t const written = ::write(wakeFd, &one, sizeof one);
        (void)written;
    }

    // A call into the plug-in from the host's loop; the user sees how long it lasts.
    struct InCall
    {
        explicit InCall(NTestHostEmbedUser& user_) : user(user_) { user.CallBegins(); }
        ~InCall() { user.CallEnds(); }
        InCall(InCall const&) = delete;
        InCall& operator=(InCall const&) = delete;
        NTestHostEmbedUser& user;
    };

    // The user's thread: the event played on the host's, once it is back in its loop.
    bool Ask(NTestHostGuiEvent const& e, std::string& error) override
    {
        std::unique_lock<std::mutex> waiting(requestLock);
        request = &e;
        Wake();
        answered.wait(waiting, [this] { return request == nullptr; });
        error = requestError;
        return requestDone;
    }

    // The host's thread: what the user asked for (a resize).
    void Serve()
    {
        uint64_t count = 0;
        ssize_t const got = ::read(wakeFd, &count, sizeof count);
        (void)got;
        NTestHostGuiEvent const* asked = nullptr;
        {
            std::lock_guard<std::mutex> const held(requestLock);
            asked = request;
        }
        if (asked == nullptr)
            return;
        std::string why;
        bool const done = asked->verb == Verb::Resize && Resize(asked->x, asked->y, why);
        if (done)
            FitParent();
        std::lock_guard<std::mutex> const held(requestLock);
        requestDone = done;
        requestError = why;
        request = nullptr;
        answered.notify_all();
    }

    NTestHostEmbedOptions const& options;
    int64_t epoch;
    Log log;
    Display* display = nullptr;
    Window parent = None;
    Window editor = None;
    int width = 0;
    int height = 0;
    std::unique_ptr<NTestHostVST3> vst3;
    std::unique_ptr<NTestHostVST2> vst2;
    vst3test::RunLoopFrame frame;
    IPlugView* view = nullptr;
    bool opened = false;
    std::map<Linux::ITimerHandler*, int64_t> due;
    int64_t nextIdle = 0;
    int screenW = 0;
    int screenH = 0;
    int64_t openedAt = 0;
    // Plays the script; its connection also grabs the pictures.
    NTestHostEmbedUser user{*this};
    size_t callsLogged = 0;
    // PlayScript's: the wake-up of this thread's loop, the script's end and request.
    int wakeFd = -1;
    std::atomic<bool> userDone{false};
    std::mutex requestLock;
    std::condition_variable answered;
    NTestHostGuiEvent const* request = nullptr;
    bool requestDone = false;
    std::string requestError;
};

NTestHostEmbeddedEditor::NTestHostEmbeddedEditor(NTestHostEmbedOptions const& options)
    : impl(std::make_unique<Impl>(options))
{
}
NTestHostEmbeddedEditor::~NTestHostEmbeddedEditor() = default;
bool NTestHostEmbeddedEditor::Open(std::string& error)
{
    return impl->Open(error);
}
int64_t NTestHostEmbeddedEditor::Now() const
{
    return impl->Now();
}
void NTestHostEmbeddedEditor::RunUntil(int64_t ms)
{
    impl->RunUntil(ms);
}
bool NTestHostEmbeddedEditor::PlayScript(std::string& error)
{
    return impl->PlayScript(error);
}
bool NTestHostEmbeddedEditor::Shot(std::string const& path, std::string& error)
{
    return impl->Shot(path, error);
}
void NTestHostEmbeddedEditor::CloseEditor()
{
    impl->CloseEditor();
}
unsigned long NTestHostEmbeddedEditor::ParentWindow() const
{
    return impl->parent;
}
unsigned long NTestHostEmbeddedEditor::EditorWindow() const
{
    return impl->editor;
}
size_t NTestHostEmbeddedEditor::WindowsLeft()
{
    return impl->display != nullptr ? impl->Children().size() : 0;
}
int NTestHostEmbeddedEditor::DescriptorCalls() const
{
    return impl->descriptorCalls;
}
int NTestHostEmbeddedEditor::TimerCalls() const
{
    return impl->timerCalls;
}
int NTestHostEmbeddedEditor::IdleCalls() const
{
    return impl->idleCalls;
}
void NTestHostEmbeddedEditor::Note(std::string const& text)
{
    impl->log.Line("%s", text.c_str());
}

unsigned long NTestHostKeySym(int key, bool& shifted) noexcept
{
    shifted = false;
    if (key >= 300 && key <= 311)
        return XK_F1 + unsigned(key - 300);
    switch (key)
    {
    case 1: return XK_Home;
    case 4: return XK_End;
    case 8: return XK_BackSpace;
    case 9: return XK_Tab;
    case 11: return XK_Prior;
    case 12: return XK_Next;
    case 13: return XK_Return;
    case 27: return XK_Escape;
    case 28: return XK_Left;
    case 29: return XK_Right;
    case 30: return XK_Up;
    case 31: return XK_Down;
    case 127: return XK_Delete;
    default: break;
    }
    if (key < 0x20 || key > 0x7e)
        return 0;
    // Latin-1 symbols are their characters; upper case and the shifted punctuation of a US
    // keyboard take Shift.
    static char const kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
    shifted = (key >= 'A' && key <= 'Z');
    for (char const* c = kShifted; *c != 0; ++c)
        shifted = shifted || *c == key;
    return (key >= 'A' && key <= 'Z') ? unsigned(key - 'A' + 'a') : unsigned(key);
}

bool NTestHostEmbeddedScreenshot(NTestHostEmbedOptions const& options, std::string& error)
{
    NTestHostEmbeddedEditor host(options);
    bool const done = host.Open(error) && host.PlayScript(error);
    host.CloseEditor();
    host.Note("pumped descriptors " + std::to_string(host.DescriptorCalls()) + " timers " +
              std::to_string(host.TimerCalls()) + " idle " + std::to_string(host.IdleCalls()));
    return done;
}
