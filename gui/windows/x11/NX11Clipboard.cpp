#include "gui/windows/x11/NX11Clipboard.h"

#include <chrono>
#include <cstring>
#include <poll.h>

// Last: its macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "gui/windows/x11/NX11Display.h"
#include "gui/windows/x11/NX11Properties.h"

namespace ak = zn::appkit;
using Clock = std::chrono::steady_clock;

namespace
{
char const* const kTextType = "public.utf16-plain-text";
// Far above any text an edit field copies; a larger offer is refused, not truncated.
constexpr size_t kMaxTextBytes = size_t(16) << 20;

// What a wait takes from the queue.
struct Match
{
    Window requestor;
    Atom selection;
    Atom property; // PropertyNotify (new value) of it, when not None
    Window served; // selection requests and clears of this window go to the clipboard
};

Bool Matches(Display*, XEvent* e, XPointer arg)
{
    Match const& m = *reinterpret_cast<Match const*>(arg);
    switch (e->type)
    {
    case SelectionNotify: return e->xselection.requestor == m.requestor && e->xselection.selection == m.selection;
    case PropertyNotify:
        return m.property != None && e->xproperty.window == m.requestor && e->xproperty.atom == m.property &&
               e->xproperty.state == PropertyNewValue;
    case SelectionRequest: return m.served != 0 && e->xselectionrequest.owner == m.served;
    case SelectionClear: return m.served != 0 && e->xselectionclear.window == m.served;
    default: return False;
    }
}

// The next matching event before the deadline; requests for the served window are
// answered meanwhile.
bool WaitFor(Display* display, Match const& match, Clock::time_point deadline, NX11Clipboard* served, XEvent& out)
{
    for (;;)
    {
        XEvent e;
        if (XCheckIfEvent(display, &e, Matches, reinterpret_cast<XPointer>(const_cast<Match*>(&match))))
        {
            if ((e.type == SelectionRequest || e.type == SelectionClear) && served != nullptr)
            {
                served->Filter(e);
                continue;
            }
            out = e;
            return true;
        }
        auto const now = Clock::now();
        if (now >= deadline)
            return false;
        // No flush here: XCheckIfEvent flushed and looked at all it read. A flush now
        // could read the awaited event into the queue, where poll would never see it.
        auto const ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        pollfd p{ConnectionNumber(display), POLLIN, 0};
        ::poll(&p, 1, int(ms) + 1);
    }
}

// Reads and deletes the property: its type, format and bytes (8-bit data only keeps
// its bytes). False for an X error; tooLarge when more than maxBytes are there.
bool ReadProperty(Display* display, Window w, Atom property, size_t maxBytes, Atom& type, int& format,
                  std::vector<char>& bytes, bool& tooLarge)
{
    tooLarge = false;
    NX11WindowProperty const read(display, w, property, long(maxBytes / 4 + 1), AnyPropertyType, true);
    if (!read.Ok())
        return false;
    type = read.Type();
    format = read.Format();
    if (read.BytesAfter() != 0 || (format == 8 && read.Items() > maxBytes))
    {
        tooLarge = true;
        XDeleteProperty(display, w, property);
    }
    else if (char const* const data = read.Bytes())
        bytes.assign(data, data + read.Items());
    else
        bytes.clear();
    return true;
}
} // namespace

bool NX11Utf8ToUtf16(char const* bytes, size_t size, std::u16string& out)
{
    out.clear();
    auto const* b = reinterpret_cast<unsigned char const*>(bytes);
    size_t i = 0;
    while (i < size)
    {
        unsigned const lead = b[i];
        if (lead < 0x80)
        {
            out.push_back(char16_t(lead));
            ++i;
            continue;
        }
        size_t more;
        uint32_t cp, least;
        if ((lead & 0xE0) == 0xC0)
            more = 1, cp = lead & 0x1F, least = 0x80;
        else if ((lead & 0xF0) == 0xE0)
            more = 2, cp = lead & 0x0F, least = 0x800;
        else if ((lead & 0xF8) == 0xF0)
            more = 3, cp = lead & 0x07, least = 0x10000;
        else
            return false;
        if (size - i - 1 < more)
            return false;
        for (size_t k = 1; k <= more; ++k)
        {
            unsigned const c = b[i + k];
            if ((c & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (cp >= 0x10000)
        {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        }
        else
            out.push_back(char16_t(cp));
        i += more + 1;
    }
    return true;
}

void NX11Utf16ToUtf8(char16_t const* units, size_t count, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < count; ++i)
    {
        uint32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        else if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        if (cp < 0x80)
            out.push_back(char(cp));
        else if (cp < 0x800)
        {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
        else if (cp < 0x10000)
        {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
        else
        {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
}

NX11Transfer NX11FetchSelection(Display* display, NX11Id requestor, NX11Id selection, NX11Id target, NX11Id time,
                                int timeoutMs, size_t maxBytes, std::vector<char>& out, NX11Clipboard* ownedBy)
{
    out.clear();
    auto const deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    Atom const property = XInternAtom(display, "ZN_SELECTION", False);
    Atom const incremental = XInternAtom(display, "INCR", False);
    NX11ErrorTrap trap(display);
    // An incremental transfer is paced by property notifications of the requestor.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, requestor, &attributes) == 0)
        return NX11Transfer::kFailed;
    struct MaskBack
    {
        Display* display;
        Window w;
        long mask;
        bool changed;
        ~MaskBack()
        {
            if (changed)
                XSelectInput(display, w, mask);
        }
    } const maskBack{display, requestor, attributes.your_event_mask,
                     (attributes.your_event_mask & PropertyChangeMask) == 0};
    if (maskBack.changed)
        XSelectInput(display, requestor, attributes.your_event_mask | PropertyChangeMask);
    // Answers and chunks of an earlier transfer that was given up are no part of this one.
    XSync(display, False);
    Match const stale{requestor, selection, property, 0};
    for (XEvent old; XCheckIfEvent(display, &old, Matches, reinterpret_cast<XPointer>(const_cast<Match*>(&stale)));)
    {
    }
    XDeleteProperty(display, requestor, property);
    XConvertSelection(display, selection, target, property, requestor, time);
    if (trap.SyncedErrors() != 0)
        return NX11Transfer::kFailed;

    Window const served = ownedBy != nullptr ? ownedBy->GetWindow() : 0;
    XEvent e;
    if (!WaitFor(display, Match{requestor, selection, None, served}, deadline, ownedBy, e))
        return NX11Transfer::kTimedOut;
    if (e.xselection.property == None)
        return NX11Transfer::kRefused;
    Atom const answered = e.xselection.property;
    Atom type = None;
    int format = 0;
    bool tooLarge = false;
    if (!ReadProperty(display, requestor, answered, maxBytes, type, format, out, tooLarge))
        return NX11Transfer::kFailed;
    if (tooLarge)
        return NX11Transfer::kTooLarge;
    if (type != incremental)
        return type == target && format == 8 ? NX11Transfer::kOk : NX11Transfer::kBadFormat;

    // Incremental: the owner writes chunk after chunk once we deleted the last; an empty
    // chunk ends it.
    out.clear();
    std::vector<char> chunk;
    for (;;)
    {
        if (!WaitFor(display, Match{requestor, None, answered, served}, deadline, ownedBy, e))
            return NX11Transfer::kTimedOut;
        if (!ReadProperty(display, requestor, answered, maxBytes - out.size(), type, format, chunk, tooLarge))
            return NX11Transfer::kFailed;
        if (tooLarge)
            return NX11Transfer::kTooLarge;
        // Gone already: a late notification of an earlier transfer's chunk.
        if (type == None)
            continue;
        if (type != target || format != 8)
            return NX11Transfer::kBadFormat;
        if (chunk.empty())
            return NX11Transfer::kOk;
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
}

NX11Clipboard::NX11Clipboard(Display* display_, int timeoutMs_) : display(display_), timeoutMs(timeoutMs_)
{
    XSetWindowAttributes a{};
    a.event_mask = PropertyChangeMask;
    a.override_redirect = True;
    window = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                           CWEventMask | CWOverrideRedirect, &a);
    NX11InternAtoms(display, {{"CLIPBOARD", &clipboard},
                              {"TARGETS", &targets},
                              {"TIMESTAMP", &timestamp},
                              {"UTF8_STRING", &utf8},
                              {"TEXT", &text},
                              {"ZN_SELECTION", &property},
                              {"ZN_TIMESTAMP", &stamp}});
    ak::ZnSetPasteboardProvider(this);
}

NX11Clipboard::~NX11Clipboard()
{
    if (ak::ZnGetPasteboardProvider() == this)
        ak::ZnSetPasteboardProvider(nullptr);
    // Ownership ends with the window.
    NX11ErrorTrap trap(display);
    XDestroyWindow(display, window);
}

void NX11Clipboard::Claim()
{
    // A server time for the claim: the time of a property change of our own window.
    XChangeProperty(display, window, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    Time when = CurrentTime;
    XEvent e;
    if (WaitFor(display, Match{window, None, stamp, window}, Clock::now() + std::chrono::milliseconds(timeoutMs), this,
                e))
        when = e.xproperty.time;
    XSetSelectionOwner(display, clipboard, window, when);
    owning = XGetSelectionOwner(display, clipboard) == window;
    ownedSince = when;
}

void NX11Clipboard::PasteboardCleared(char const* name)
{
    if (name != nullptr && std::strcmp(name, ak::kPasteboardClipboard) == 0)
        Claim();
}

void NX11Clipboard::PasteboardWillSynchronize(char const* name)
{
    if (name == nullptr || std::strcmp(name, ak::kPasteboardClipboard) != 0)
        return;
    Window const owner = XGetSelectionOwner(display, clipboard);
    if (owner == window)
        return;
    if (owning)
    {
        // Lost before its clear arrived: our text is no longer the clipboard's.
        owning = false;
        ak::ZnPasteboardPutForeign(ak::kPasteboardClipboard, {});
    }
    if (owner != None)
        Fetch();
}

void NX11Clipboard::Fetch()
{
    std::vector<char> bytes;
    NX11Transfer const result =
        NX11FetchSelection(display, window, clipboard, utf8, CurrentTime, timeoutMs, kMaxTextBytes, bytes, this);
    if (result == NX11Transfer::kRefused)
    {
        // An owner without text: an item with no text on it.
        ak::ZnPasteboardPutForeign(ak::kPasteboardClipboard, {ak::ZnPasteboardItem{1, {}}});
        return;
    }
    std::u16string units;
    if (result != NX11Transfer::kOk || !NX11Utf8ToUtf16(bytes.data(), bytes.size(), units))
    {
        ak::ZnPasteboardPutForeignUnreadable(ak::kPasteboardClipboard, kTextType);
        return;
    }
    // As this process puts text: machine-order units and one zero unit.
    units.push_back(u'\0');
    std::vector<uint8_t> data(units.size() * 2);
    std::memcpy(data.data(), units.data(), data.size());
    ak::ZnPasteboardPutForeign(ak::kPasteboardClipboard, {ak::ZnPasteboardItem{1, {{kTextType, std::move(data)}}}});
}

bool NX11Clipboard::OurText(std::u16string& out) const
{
    std::vector<ak::ZnPasteboardItem> const items = ak::ZnPasteboardContents(ak::kPasteboardClipboard);
    if (items.empty())
        return false;
    for (auto const& [type, bytes] : items.front().flavors)
    {
        if (type != kTextType)
            continue;
        out.clear();
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        {
            char16_t unit;
            std::memcpy(&unit, bytes.data() + i, 2);
            if (unit == 0)
                break;
            out.push_back(unit);
        }
        return true;
    }
    return false;
}

bool NX11Clipboard::Convert(NX11Id target, NX11Id& type, int& format, std::vector<unsigned char>& data)
{
    std::u16string units;
    bool const hasText = OurText(units);
    auto putLongs = [&](std::vector<long> const& values) {
        format = 32;
        // Xlib takes 32-bit items as longs.
        data.resize(values.size() * sizeof(long));
        std::memcpy(data.data(), values.data(), data.size());
    };
    if (target == targets)
    {
        type = XA_ATOM;
        std::vector<long> list = {long(targets), long(timestamp)};
        if (hasText)
            list.insert(list.end(), {long(utf8), long(text), long(XA_STRING)});
        putLongs(list);
        return true;
    }
    if (target == timestamp)
    {
        type = XA_INTEGER;
        putLongs({long(ownedSince)});
        return true;
    }
    if (!hasText)
        return false;
    format = 8;
    if (target == utf8 || target == text)
    {
        // TEXT lets the owner choose: UTF-8 holds every text.
        type = utf8;
        std::string bytes;
        NX11Utf16ToUtf8(units.data(), units.size(), bytes);
        data.assign(bytes.begin(), bytes.end());
        return true;
    }
    if (target == XA_STRING)
    {
        // Latin-1: a text it cannot hold is refused rather than changed.
        type = XA_STRING;
        data.clear();
        for (char16_t u : units)
        {
            if (u > 0xFF)
                return false;
            data.push_back((unsigned char)u);
        }
        return true;
    }
    return false;
}

void NX11Clipboard::Serve(XEvent const& event)
{
    XSelectionRequestEvent const& request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Obsolete clients name no property: the target stands for it.
    Atom const into = request.property != None ? request.property : request.target;
    bool const current = request.time == CurrentTime || ownedSince == CurrentTime || request.time >= ownedSince;
    NX11ErrorTrap trap(display);
    Atom type = None;
    int format = 8;
    std::vector<unsigned char> data;
    if (owning && request.selection == clipboard && current && Convert(request.target, type, format, data))
    {
        // 32-bit items are held as longs; on the wire each is 4 bytes.
        size_t const units = format == 32 ? data.size() / sizeof(long) : data.size();
        size_t const wireBytes = units * size_t(format / 8);
        long const maxRequest =
            XExtendedMaxRequestSize(display) > 0 ? XExtendedMaxRequestSize(display) : XMaxRequestSize(display);
        // One request carries it, or it is refused: no incremental sending.
        if (wireBytes + 64 < size_t(maxRequest) * 4)
        {
            XChangeProperty(display, request.requestor, into, type, format, PropModeReplace,
                            data.empty() ? nullptr : data.data(), int(units));
            reply.property = into;
        }
    }
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    // A requestor gone meanwhile is no error of ours.
    trap.SyncedErrors();
}

bool NX11Clipboard::Filter(XEvent& event)
{
    switch (event.type)
    {
    case SelectionRequest:
        if (event.xselectionrequest.owner != window)
            return false;
        Serve(event);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window != window)
            return false;
        // A clear from before a later claim of ours changes nothing.
        if (event.xselectionclear.selection == clipboard && owning && XGetSelectionOwner(display, clipboard) != window)
        {
            owning = false;
            ak::ZnPasteboardPutForeign(ak::kPasteboardClipboard, {});
        }
        return true;
    case SelectionNotify: return event.xselection.requestor == window; // late answers of ended waits
    case PropertyNotify: return event.xproperty.window == window;
    default: return false;
    }
}
