/*
 * Receives file drops by the XDND protocol. Client messages come in through Filter, which looks up
 * the registered window and takes a drag from enter through position to leave or drop. These steps
 * share the state of a single drag, so a new enter replaces the old drag, and position or drop
 * messages from another source or for another window are ignored. A drop counts only if the last
 * position was accepted; its URI list is then fetched, decoded to paths and handed to the control.
 * The source is told the outcome of each drop that belongs to the current drag.
 */
#include "gui/windows/x11/NX11Drop.h"

#include <algorithm>

#include "base/core/NBuffer.h"
#include "base/strings/NStringList.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Clipboard.h"

// Last: its macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include "gui/windows/x11/NX11Display.h"
#include "gui/windows/x11/NX11Properties.h"

namespace
{
constexpr long kVersion = 5;
// The oldest source whose messages carry what we read (the drop's time).
constexpr long kOldestVersion = 3;
// Far above any list of dropped files; a larger one fails the drop.
constexpr size_t kMaxListBytes = size_t(4) << 20;
// Passed as the length of the property read, so it counts 32-bit items, one atom each.
constexpr unsigned long kMaxTypes = 1024;
} // namespace

NX11Drop::NX11Drop(Display* display_, int timeoutMs_, NX11Clipboard* clipboard_)
    : display(display_), timeoutMs(timeoutMs_), clipboard(clipboard_)
{
    NX11InternAtoms(display, {{"XdndAware", &aware},
                              {"XdndEnter", &enter},
                              {"XdndPosition", &position},
                              {"XdndStatus", &status},
                              {"XdndLeave", &leave},
                              {"XdndDrop", &drop},
                              {"XdndFinished", &finished},
                              {"XdndSelection", &selection},
                              {"XdndTypeList", &typeList},
                              {"text/uri-list", &uriList},
                              {"XdndActionCopy", &actionCopy}});
}

NX11Drop::~NX11Drop()
{
    // Ends because RemoveTarget erases the entry it is given; it also takes the XdndAware mark off
    // the window.
    while (!targets.empty())
        RemoveTarget(targets.back().window);
}

void NX11Drop::AddTarget(NX11Id window, NControl& control)
{
    // Registering a window again only changes its control, since the window already carries the
    // property.
    if (Target* const t = Find(window))
    {
        t->control = &control;
        return;
    }
    targets.push_back(Target{window, &control});
    NX11ErrorTrap trap(display);
    // Xlib reads format 32 data from an array of longs, whatever the width of long, so this must
    // not become an int.
    long const v = kVersion;
    XChangeProperty(display, window, aware, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char const*>(&v),
                    1);
}

void NX11Drop::RemoveTarget(NX11Id window)
{
    auto const it =
        std::find_if(targets.begin(), targets.end(), [window](Target const& t) { return t.window == window; });
    if (it == targets.end())
        return;
    targets.erase(it);
    // Forgets a drag over this window, so that its later messages match nothing.
    if (dragWindow == window)
        dragWindow = 0;
    // The window may be gone already.
    NX11ErrorTrap trap(display);
    XDeleteProperty(display, window, aware);
}

// The pointer leads into targets, so adding or removing a target may invalidate it.
NX11Drop::Target* NX11Drop::Find(NX11Id window)
{
    auto const it =
        std::find_if(targets.begin(), targets.end(), [window](Target const& t) { return t.window == window; });
    return it == targets.end() ? nullptr : &*it;
}

// Returns true for the four drag messages sent to a registered window, even when the step itself
// ignores them as stale.
bool NX11Drop::Filter(XEvent& event)
{
    if (event.type != ClientMessage || event.xclient.format != 32)
        return false;
    XClientMessageEvent const& m = event.xclient;
    Target* const target = Find(m.window);
    if (target == nullptr)
        return false;
    long const* const l = m.data.l;
    if (m.message_type == enter)
        Enter(*target, l);
    else if (m.message_type == position)
        Position(*target, l);
    else if (m.message_type == leave)
    {
        // A leave from an earlier source must not end the drag that has replaced it.
        if (dragWindow == m.window && Window(l[0]) == source)
            dragWindow = 0;
    }
    else if (m.message_type == drop)
        Drop(*target, l);
    else
        return false;
    return true;
}

// The top byte of l[1] is the source's version and its lowest bit says that the types are in a
// property instead of l[2] to l[4]. For example, 0x05000001 means version 5 with a type list.
void NX11Drop::Enter(Target& target, long const* l)
{
    long const offered = (l[1] >> 24) & 0xFF;
    // Cleared before the version check, so an enter that is too old also ends the previous drag.
    dragWindow = 0;
    if (offered < kOldestVersion)
        return;
    dragWindow = target.window;
    source = Window(l[0]);
    // The lower of the two versions governs the drag: a source at 4 gives 4, one at 6 gives 5.
    version = int(std::min(offered, kVersion));
    accepted = false;
    offersUriList = false;
    if ((l[1] & 1) == 0)
    {
        for (int i = 2; i < 5; ++i)
            offersUriList = offersUriList || Atom(l[i]) == uriList;
        return;
    }
    // More than three types: the source's list, read as far as it is an atom list.
    NX11ErrorTrap trap(display);
    // The source is another client's window and may vanish; if no atom list comes back,
    // offersUriList stays false and each position is refused.
    NX11WindowProperty const types(display, source, typeList, long(kMaxTypes), XA_ATOM);
    if (long const* const atoms = types.Longs(XA_ATOM))
        for (unsigned long i = 0; i < types.Items(); ++i)
            offersUriList = offersUriList || Atom(atoms[i]) == uriList;
}

// Answers each matching position with a status whose second value is 3 for accepted and 2 for
// refused. It also stores x and y, which a later drop uses as its place.
void NX11Drop::Position(Target& target, long const* l)
{
    if (dragWindow != target.window || Window(l[0]) != source)
        return;
    // l[2] packs the root coordinates, x in the upper 16 bits and y in the lower: 0x03200258 is x
    // 800, y 600.
    int const rootX = int((unsigned long)(l[2]) >> 16 & 0xFFFF);
    int const rootY = int((unsigned long)(l[2]) & 0xFFFF);
    accepted = false;
    {
        NX11ErrorTrap trap(display);
        XWindowAttributes a;
        Window child = 0;
        // Translates from the root of the target's own screen, which yields window pixels that are
        // then tested against the window's current size.
        if (XGetWindowAttributes(display, target.window, &a) != 0 &&
            XTranslateCoordinates(display, a.root, target.window, rootX, rootY, &x, &y, &child) != 0 &&
            trap.SyncedErrors() == 0)
            accepted = offersUriList && x >= 0 && y >= 0 && x < a.width && y < a.height;
    }
    // Every move is reported (an empty rectangle), the files are opened as a copy.
    Send(source, status, long(target.window), (accepted ? 1 : 0) | 2, 0, 0, accepted ? long(actionCopy) : long(None));
}

void NX11Drop::Drop(Target& target, long const* l)
{
    // Returns before the Finisher exists, so a drop that is not part of the current drag gets no
    // finished message.
    if (dragWindow != target.window || Window(l[0]) != source)
        return;
    // The source hears the end whatever the control does, an exception included.
    struct Finisher
    {
        NX11Drop& drop;
        bool delivered = false;
        ~Finisher() { drop.Finish(delivered); }
    } finisher{*this};
    // A refused drop fetches nothing. If Deliver throws, delivered is still false when the
    // Finisher reports.
    finisher.delivered = accepted && Deliver(target, Time(l[2]));
}

bool NX11Drop::Deliver(Target& target, NX11Id time)
{
    NControl& control = *target.control;
    std::vector<char> bytes;
    std::vector<std::string> paths;
    // Passing the clipboard lets it answer other programs' requests while this blocks for up to
    // timeoutMs.
    NX11Transfer const result = NX11FetchSelection(display, target.window, selection, uriList, time, timeoutMs,
                                                   kMaxListBytes, bytes, clipboard);
    if (result != NX11Transfer::kOk || !NX11DecodeUriList(bytes.data(), bytes.size(), paths))
    {
        NControlHooks::ShowMessage(&control, NStringT<60>("Paste Error"),
                                   NStringT<60>("Sorry, the drag & drop operation failed."));
        return false;
    }
    NStringList files;
    for (std::string& p : paths)
    {
        NBuffer utf8;
        utf8.Attach(p.data(), (long long)p.size());
        NStringT<60> name;
        name.SetUTF8(utf8);
        files.Add(name);
    }
    // Must precede PerformAcceptFiles, so that a control asking for the pointer there gets the
    // drop's position.
    PlaceDropPoint(control, x, y);
    return control.PerformAcceptFiles(files) != 0;
}

// Turns a window pixel, counted from the top, into view points counted from the bottom. At scale 2
// and height 200, pixel (10, 20) becomes (5.25, 89.75); with the panel at (100, 50) the pointer is
// set to (105.25, 139.75). Without a descriptor the scale is 1 and the pointer stays as it was.
NVector2DT<int> NX11Drop::PlaceDropPoint(NControl& control, int windowX, int windowY)
{
    NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(control);
    double const scale = d != nullptr ? d->scale : 1.0;
    int const height = control.GetEffectiveSize().y;
    // The centre of the pixel, in view points with y upwards.
    NVector2DT<double> const point((windowX + 0.5) / scale, (height - windowY - 0.5) / scale);
    if (d != nullptr)
    {
        // The source holds the pointer during a drag, so no motion told us where it is:
        // the drop's position is where it is now.
        NHeadlessPanel const* const panel = d->view != nullptr ? d->view->window : nullptr;
        NVector2DT<double> const origin = panel != nullptr ? NVector2DT<double>(panel->frame.x, panel->frame.y)
                                                           : NVector2DT<double>(control.position.x, control.position.y);
        NHeadlessBackend::Get().pointer = NVector2DT<double>(origin.x + point.x, origin.y + point.y);
    }
    return NWindowSystemCocoa::ViewPointToPixel(point, scale, height);
}

void NX11Drop::Send(NX11Id to, NX11Id type, long l0, long l1, long l2, long l3, long l4)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = to;
    e.xclient.message_type = type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = l0;
    e.xclient.data.l[1] = l1;
    e.xclient.data.l[2] = l2;
    e.xclient.data.l[3] = l3;
    e.xclient.data.l[4] = l4;
    // The source may be gone.
    NX11ErrorTrap trap(display);
    // With an empty event mask the server sends the event to the client that created the window.
    XSendEvent(display, to, False, NoEventMask, &e);
}

void NX11Drop::Finish(bool delivered)
{
    Window const target = dragWindow;
    // Cleared before sending, so a repeated drop message for this drag is ignored.
    dragWindow = 0;
    // Before version 5 the message carries no result.
    bool const withResult = version >= 5;
    // A version 4 source gets 0 and None even after a delivered drop; a version 5 source gets 1
    // and the copy action.
    Send(source, finished, long(target), withResult && delivered ? 1 : 0,
         withResult && delivered ? long(actionCopy) : long(None), 0, 0);
}
