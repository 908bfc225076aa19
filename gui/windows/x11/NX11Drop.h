#pragma once

// Files dropped on our views by other programs, through XDND (version 5, as a target
// only): the drop's text/uri-list, decoded strictly, goes to the view's control as a
// list of local paths. Main thread (the one that pumps the display).

#include <cstddef>
#include <string>
#include <vector>

#include "base/core/NVector2DT.h"
#include "gui/windows/x11/NX11Clipboard.h"

class NControl;

// The local paths of a text/uri-list, in order, reading only the size bytes given.
// Lines end with CR LF (a lone LF, or the end of the data, ends one too); empty lines
// and lines starting with '#' are skipped. Only "file://" URLs with an empty host or
// "localhost" give a path; other URLs are ignored. The path is percent-decoded (a '%'
// needs two hex digits) and must be UTF-8; a line with a bad escape, a character no URL
// may hold unescaped, a query or fragment, or a name with a control character or NUL is
// dropped. True when at least one path survived. Any thread; allocates.
bool NX11DecodeUriList(char const* data, size_t size, std::vector<std::string>& paths);

// An XDND target for the windows added to it. A drop over a window hands its files to
// the window's control (NControl::PerformAcceptFiles) with the pointer at the drop
// position; a drop whose data cannot be fetched, or in which no file survives, shows
// "Paste Error" / "Sorry, the drag & drop operation failed." through the message hook.
// Main thread; allocates.
class NX11Drop
{
public:
    // timeoutMs bounds the wait for the source's data; the clipboard, when given, keeps
    // answering requests for CLIPBOARD meanwhile.
    explicit NX11Drop(Display* display, int timeoutMs = 2000, NX11Clipboard* clipboard = nullptr);
    ~NX11Drop();
    NX11Drop(NX11Drop const&) = delete;
    NX11Drop& operator=(NX11Drop const&) = delete;

    // Marks the view's window XdndAware; its drops go to the control.
    void AddTarget(NX11Id window, NControl& control);
    // Forgets the window (destroyed or no longer ours); a drag over it ends.
    void RemoveTarget(NX11Id window);
    // True when it consumed the event (an XDND message for one of its windows).
    bool Filter(XEvent& event);

    // The pixel, relative to the control, a window point falls in (pixel centres, so the
    // bottom row is height - 1), and the pointer placed there.
    static NVector2DT<int> PlaceDropPoint(NControl& control, int windowX, int windowY);

private:
    struct Target
    {
        NX11Id window;
        NControl* control;
    };
    Target* Find(NX11Id window);
    // Each takes the client message's five items.
    void Enter(Target& target, long const* l);
    void Position(Target& target, long const* l);
    void Drop(Target& target, long const* l);
    bool Deliver(Target& target, NX11Id time);
    void Send(NX11Id to, NX11Id type, long l0, long l1, long l2, long l3, long l4);
    void Finish(bool accepted);

    Display* display;
    int timeoutMs;
    NX11Clipboard* clipboard;
    std::vector<Target> targets;

    // The drag over one of our windows now (one pointer, one drag).
    NX11Id dragWindow = 0;
    NX11Id source = 0;
    int version = 0;
    bool offersUriList = false;
    bool accepted = false;
    int x = 0;
    int y = 0;

    NX11Id aware, enter, position, status, leave, drop, finished, selection, typeList, uriList, actionCopy;
};
