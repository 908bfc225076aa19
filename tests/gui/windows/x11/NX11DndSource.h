/*
 * Plays the dragging program's side of XDND, so a test can check a target window from outside. The
 * test fills in the input fields and starts Run on a thread with its own Display. Meanwhile it
 * must pump the target's connection, because Run blocks until the target answers or a wait runs
 * out. Run sends enter, position and drop in that order, then serves the request for the list
 * through AnswerRequest. The result fields are plain, so they are read after the thread is joined;
 * only done may be polled earlier.
 */
#pragma once

// A small XDND source of the drop tests, run on a connection (and thread) of its own.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <string>
#include <vector>

#include "tests/gui/windows/x11/NX11SelectionPeers.h"

namespace x11test
{
// An XDND source on its own connection: offers the types, moves to the point, drops,
// answers the request for the list as its case says, and notes the target's replies.
struct Source
{
    enum Answer
    {
        kList,
        kRefuse,
        kWrongType
    };
    std::vector<std::string> types;
    int rootX, rootY;
    std::string list;
    Answer answer = kList;
    // Leaves after the first status, then drops anyway (a drop the target must ignore).
    bool leaves = false;

    // What the target said.
    long awareVersion = -1;
    bool statusSeen = false;
    // Stays -1 if no status came, which keeps silence apart from a refusal, 0.
    long statusAccepts = -1;
    Atom statusAction = None;
    bool finishedSeen = false;
    long finishedAccepted = -1;
    Atom finishedAction = None;
    std::atomic<bool> done{false};

    void Run(Display* d, Window target)
    {
        Window const w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        auto atom = [d](char const* name) { return XInternAtom(d, name, False); };
        Atom const selection = atom("XdndSelection");
        XSetSelectionOwner(d, selection, w, CurrentTime);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Xlib hands out format 32 data as C longs, whatever their size, hence the cast. Without
        // the property awareVersion stays -1.
        if (XGetWindowProperty(d, target, atom("XdndAware"), 0, 1, False, XA_ATOM, &type, &format, &count, &after,
                               &data) == Success &&
            data != nullptr && count == 1)
            awareVersion = long(*reinterpret_cast<unsigned long*>(data));
        if (data != nullptr)
            XFree(data);

        std::vector<long> typeAtoms;
        for (std::string const& t : types)
            typeAtoms.push_back(long(atom(t.c_str())));
        // XdndEnter has room for three types. With four, bit 0 is set and the whole list goes into
        // XdndTypeList, written before the message so that the target finds it. With one type, the
        // resize below fills the two spare slots with 0.
        bool const many = typeAtoms.size() > 3;
        if (many)
            XChangeProperty(d, w, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char const*>(typeAtoms.data()), int(typeAtoms.size()));
        typeAtoms.resize(3, 0);
        Send(d, target, atom("XdndEnter"), long(w), (5L << 24) | (many ? 1 : 0), typeAtoms[0], typeAtoms[1],
             typeAtoms[2]);
        // The root point is packed with x in the high 16 bits: (90, 110) gives 90 * 65536 + 110 =
        // 5898350.
        Send(d, target, atom("XdndPosition"), long(w), 0, (long(rootX) << 16) | rootY, CurrentTime,
             long(atom("XdndActionCopy")));
        x11test::PumpUntil(
            d,
            [&](XEvent& e) {
                if (e.type == ClientMessage && e.xclient.message_type == atom("XdndStatus"))
                {
                    statusSeen = true;
                    statusAccepts = e.xclient.data.l[1] & 1;
                    statusAction = Atom(e.xclient.data.l[4]);
                }
                return true;
            },
            [&] { return statusSeen; }, 5000);
        if (leaves)
            Send(d, target, atom("XdndLeave"), long(w), 0, 0, 0, 0);
        // Sent even after a refusing status, so the target also has to finish a drop it did not
        // accept.
        Send(d, target, atom("XdndDrop"), long(w), 0, CurrentTime, 0, 0);
        x11test::PumpUntil(
            d,
            [&](XEvent& e) {
                if (e.type == SelectionRequest)
                    AnswerRequest(d, e.xselectionrequest, atom("text/uri-list"));
                else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished"))
                {
                    finishedSeen = true;
                    finishedAccepted = e.xclient.data.l[1] & 1;
                    finishedAction = Atom(e.xclient.data.l[2]);
                }
                return true;
            },
            [&] { return finishedSeen; }, leaves ? 300 : 5000);
        XDestroyWindow(d, w);
        XSync(d, False);
        done.store(true);
    }

    void AnswerRequest(Display* d, XSelectionRequestEvent const& r, Atom uriList) const
    {
        // Property None tells the requestor that the conversion failed. It is replaced only once
        // the data is stored, so kRefuse and requests for other targets get None, while kWrongType
        // reports success with the same bytes typed as a string.
        XSelectionEvent reply{SelectionNotify, 0, True, d, r.requestor, r.selection, r.target, None, r.time};
        if (answer != kRefuse && r.target == uriList)
        {
            XChangeProperty(d, r.requestor, r.property, answer == kWrongType ? XA_STRING : uriList, 8, PropModeReplace,
                            reinterpret_cast<unsigned char const*>(list.data()), int(list.size()));
            reply.property = r.property;
        }
        XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(d);
    }

    static void Send(Display* d, Window to, Atom type, long l0, long l1, long l2, long l3, long l4)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = to;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        e.xclient.data.l[0] = l0;
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        // With an empty event mask the server delivers to the client that created the window.
        XSendEvent(d, to, False, NoEventMask, &e);
        XFlush(d);
    }
};
} // namespace x11test
