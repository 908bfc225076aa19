#include "testhost/NTestHostEmbedUser.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "testhost/NTestHostEmbed.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace
{
// Replies are malloc'd by xcb.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <class T>
Reply<T> Take(T* reply)
{
    return Reply<T>(reply, &std::free);
}

using Verb = NTestHostGuiEvent::Verb;

// The host's heartbeat, and the wait before a picture is grabbed so what the script changed
// has been painted and presented; the bound of every wait for the plug-in.
constexpr int64_t kStepMs = 25;
constexpr int64_t kSettleMs = 4 * kStepMs;
constexpr int64_t kWaitMs = 5000;

void Sleep(int64_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The CPU time of the process but the calling thread, in milliseconds.
int64_t OthersBusyMs()
{
    auto const ms = [](int who) {
        rusage u{};
        getrusage(who, &u);
        return (int64_t(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
    };
    return ms(RUSAGE_SELF) - ms(RUSAGE_THREAD);
}

std::string Printed(char const* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printed(char const* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    int const n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return n < 0 ? std::string() : std::string(text);
}

constexpr uint16_t kButtonMasks = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
} // namespace

void NTestHostEmbedUser::CallBegins() noexcept
{
    calls.fetch_add(1);
    inCall = true;
}

void NTestHostEmbedUser::CallEnds() noexcept
{
    inCall = false;
}

bool NTestHostEmbedUser::Play(std::vector<NTestHostGuiEvent> const& events, int64_t openedAt, std::string const& out,
                              std::string& error)
{
    bool played = true;
    for (size_t i = 0; played && i < events.size(); ++i)
    {
        NTestHostGuiEvent const& e = events[i];
        // A script's times count from the editor's opening, as the headless run's do.
        if (int64_t const wait = openedAt + e.ms - host.Now(); wait > 0)
            Sleep(wait);
        host.Note(Printed("event %s (line %d)", NTestHostGuiVerbName(e.verb), e.line));
        played = PlayOne(e, error);
    }
    if (played)
        played = Shot(out, error);
    CloseLoops();
    return played;
}

bool NTestHostEmbedUser::PlayOne(NTestHostGuiEvent const& e, std::string& error)
{
    std::string const at = "line " + std::to_string(e.line) + ": ";
    // X buttons: 1 left, 2 middle, 3 right.
    unsigned const button = e.button == 1 ? 3u : (e.button == 2 ? 2u : 1u);
    switch (e.verb)
    {
    case Verb::Move: return Point(Pointer::kMotion, 0, e.x, e.y, e.modifiers, error);
    case Verb::Press:
    case Verb::Release:
        return Point(e.verb == Verb::Press ? Pointer::kPress : Pointer::kRelease, button, e.x, e.y, e.modifiers, error);
    case Verb::DblClick:
        // A second press soon after a click at the same place: the window system counts it.
        return Point(Pointer::kPress, button, e.x, e.y, e.modifiers, error) &&
               Point(Pointer::kRelease, button, e.x, e.y, e.modifiers, error) &&
               Point(Pointer::kPress, button, e.x, e.y, e.modifiers, error);
    case Verb::Wheel:
    {
        // One notch a press: up for positive deltas.
        unsigned const notch = e.delta > 0 ? 4 : 5;
        long const notches = std::max(1L, std::lround(std::fabs(e.delta)));
        for (long i = 0; i < notches && i < 100; ++i)
            if (!Point(Pointer::kPress, notch, e.x, e.y, 0, error) || !Point(Pointer::kRelease, notch, e.x, e.y, 0, error))
                return false;
        return true;
    }
    case Verb::Key:
    case Verb::KeyUp:
        if (!Key(e.verb == Verb::Key, e.key, e.modifiers, "code " + std::to_string(e.key), error))
            return (error = at + error), false;
        return true;
    case Verb::Type:
        // One key per character; a keyboard of a US layout has no key for the rest.
        for (char32_t c : e.chars)
        {
            std::string const name = Printed("U+%04X", unsigned(c));
            if (!Key(true, int(c), 0, name, error) || !Key(false, int(c), 0, name, error))
                return (error = at + error), false;
        }
        return true;
    case Verb::Drop: return (error = at + "drop needs the headless editor"), false;
    case Verb::Answer: return (error = at + "answer needs the headless editor"), false;
    case Verb::Resize:
        // A menu or dialog of the plug-in holds the host's thread, so none may be open.
        if (!OpenWindows().empty())
            return (error = at + "resize needs the plug-in's menus and dialogs closed"), false;
        return host.Ask(e, error) || ((error = at + error), false);
    case Verb::Shot: return Shot(e.text, error);
    }
    return true;
}

unsigned NTestHostEmbedUser::State(int mods) const noexcept
{
    auto const bit = [](bool on, unsigned mask) { return on ? mask : 0u; };
    return bit((mods & kGuiModCommand) != 0, XCB_MOD_MASK_CONTROL) | bit((mods & kGuiModOption) != 0, XCB_MOD_MASK_1) |
           bit((mods & kGuiModShift) != 0, XCB_MOD_MASK_SHIFT) | bit((held & 1) != 0, XCB_BUTTON_MASK_1) |
           bit((held & 2) != 0, XCB_BUTTON_MASK_2) | bit((held & 4) != 0, XCB_BUTTON_MASK_3);
}

// The state is what was held before the event.
bool NTestHostEmbedUser::Point(Pointer kind, unsigned button, int x, int y, int mods, std::string& error)
{
    uint32_t const to = Send(kind, button, x, y, State(mods));
    if (kind != Pointer::kMotion)
    {
        int const bit = button == 1 ? 1 : (button == 2 ? 2 : (button == 3 ? 4 : 0));
        held = kind == Pointer::kPress ? held | bit : held & ~bit;
    }
    char const* const what = kind == Pointer::kMotion ? "motion" : (kind == Pointer::kPress ? "press" : "release");
    std::string line = Printed("x %s %u %d %d", what, button, x, y);
    if (to != 0 && to != editor)
        line += Printed(" to 0x%x", unsigned(to));
    host.Note(line);
    return to != 0 || ((error = "the editor's window took no event"), false);
}

bool NTestHostEmbedUser::Key(bool down, int key, int mods, std::string const& name, std::string& error)
{
    bool shifted = false;
    uint32_t const sym = uint32_t(NTestHostKeySym(key, shifted));
    if (Keycode(sym) == 0)
        return (error = "no X key for " + name), false;
    uint32_t const to = SendKey(down, sym, State(mods) | (shifted ? unsigned(XCB_MOD_MASK_SHIFT) : 0u));
    std::string line = Printed("x %s 0x%x", down ? "key" : "keyup", unsigned(sym));
    if (to != 0 && to != editor)
        line += Printed(" to 0x%x", unsigned(to));
    host.Note(line);
    return to != 0 || ((error = "the editor's window took no event"), false);
}

bool NTestHostEmbedUser::Shot(std::string const& path, std::string& error)
{
    Settle();
    return host.Picture(path, error);
}

// Lets what the last events started show. The host's thread may be held by a menu the last
// event opened, which paints in its own time (llvmpipe on a busy machine takes long): until
// the plug-in's windows stayed as they are and the process, this thread aside, used under a
// fifth of a settle's time for a settle's time.
void NTestHostEmbedUser::Settle()
{
    std::vector<uint32_t> seen = OpenWindows();
    int64_t since = host.Now();
    int64_t busySince = OthersBusyMs();
    for (int64_t const end = host.Now() + kWaitMs; host.Now() < end;)
    {
        Sleep(kStepMs);
        std::vector<uint32_t> now = OpenWindows();
        int64_t const busy = OthersBusyMs();
        if (now != seen || (busy - busySince) * 5 >= kSettleMs)
        {
            seen = std::move(now);
            since = host.Now();
            busySince = busy;
        }
        else if (host.Now() - since >= kSettleMs)
            return;
    }
}

// True when the host's thread has been inside one call of the plug-in's for a settle's time:
// a modal loop runs there (every one runs inside a call).
bool NTestHostEmbedUser::HeldByPlugin()
{
    uint64_t const serial = calls.load();
    int64_t const since = host.Now();
    while (inCall.load() && calls.load() == serial)
    {
        if (host.Now() - since >= kSettleMs)
            return true;
        Sleep(5);
    }
    return false;
}

// As Escape would: one key at a time to what holds the focus, until the host's thread is back
// in its loop.
void NTestHostEmbedUser::CloseLoops()
{
    int unmoved = 0;
    while (HeldByPlugin())
    {
        std::vector<uint32_t> const open = OpenWindows();
        uint64_t const serial = calls.load();
        // The host sees the plug-in's windows, not its loops.
        host.Note(Printed("escape closes a modal loop, %zu window%s of the plug-in open", open.size(),
                          open.size() == 1 ? "" : "s"));
        std::string ignored;
        Key(true, 27, 0, "Escape", ignored);
        Key(false, 27, 0, "Escape", ignored);
        bool moved = false;
        for (int64_t waited = 0; !moved && waited < kWaitMs; waited += kStepMs)
        {
            Sleep(kStepMs);
            moved = !inCall.load() || calls.load() != serial || OpenWindows().size() < open.size();
        }
        unmoved = moved ? 0 : unmoved + 1;
        if (unmoved >= 2)
        {
            host.Note(Printed("a modal loop does not end, %zu window%s of the plug-in open", open.size(),
                              open.size() == 1 ? "" : "s"));
            std::fprintf(stderr, "zn-host: a menu or dialog of the plug-in stays open after Escape\n");
            std::_Exit(1);
        }
    }
}

NTestHostEmbedUser::~NTestHostEmbedUser()
{
    if (connection != nullptr)
        xcb_disconnect(connection);
}

bool NTestHostEmbedUser::Connect(std::string& error)
{
    int screenNumber = 0;
    connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection) != 0)
        return (error = "cannot open a second connection to the display"), false;
    xcb_setup_t const* const setup = xcb_get_setup(connection);
    xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && s.rem > 0; ++i)
        xcb_screen_next(&s);
    if (s.rem <= 0)
        return (error = "the display has no such screen"), false;
    root = s.data->root;
    screenWidth = s.data->width_in_pixels;
    screenHeight = s.data->height_in_pixels;
    idMask = setup->resource_id_mask;
    firstKeycode = setup->min_keycode;
    int const codes = int(setup->max_keycode) - int(setup->min_keycode) + 1;
    auto const map = Take(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, uint8_t(codes)), nullptr));
    if (!map)
        return (error = "cannot read the keyboard's map"), false;
    symsPerCode = map->keysyms_per_keycode;
    xcb_keysym_t const* const syms = xcb_get_keyboard_mapping_keysyms(map.get());
    keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map.get()));
    return true;
}

bool NTestHostEmbedUser::Ours(uint32_t window) const noexcept
{
    // Every client's resource ids share the bits outside the mask: the editor's are the
    // library's connection.
    return window != 0 && (window & ~idMask) == (editor & ~idMask);
}

bool NTestHostEmbedUser::Origin(uint32_t window, int& x, int& y)
{
    auto const at = Take(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!at)
        return false;
    x = at->dst_x;
    y = at->dst_y;
    return true;
}

std::vector<NTestHostEmbedUser::Place> NTestHostEmbedUser::Windows()
{
    std::vector<Place> out;
    auto const tree = Take(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return out;
    xcb_window_t const* const tops = xcb_query_tree_children(tree.get());
    int const count = xcb_query_tree_children_length(tree.get());
    std::vector<uint32_t> candidates;
    for (int i = 0; i < count; ++i)
    {
        if (Ours(tops[i]))
        {
            candidates.push_back(tops[i]);
            continue;
        }
        // A window manager's frame holds a dialog one level down (the host's window holds
        // the editor).
        auto const frame = Take(xcb_query_tree_reply(connection, xcb_query_tree(connection, tops[i]), nullptr));
        if (!frame)
            continue;
        xcb_window_t const* const inner = xcb_query_tree_children(frame.get());
        for (int j = 0; j < xcb_query_tree_children_length(frame.get()); ++j)
            if (Ours(inner[j]) && inner[j] != editor)
                candidates.push_back(inner[j]);
    }
    for (uint32_t w : candidates)
    {
        auto const a = Take(xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, w), nullptr));
        auto const g = Take(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, w), nullptr));
        Place p;
        p.window = w;
        if (!a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class != XCB_WINDOW_CLASS_INPUT_OUTPUT ||
            !Origin(w, p.x, p.y))
            continue;
        p.width = g->width;
        p.height = g->height;
        // A helper kept off the screen is no menu or dialog.
        if (p.x + p.width <= 0 || p.y + p.height <= 0 || p.x >= screenWidth || p.y >= screenHeight)
            continue;
        out.push_back(p);
    }
    return out;
}

std::vector<uint32_t> NTestHostEmbedUser::OpenWindows()
{
    std::vector<uint32_t> out;
    for (Place const& p : Windows())
        out.push_back(p.window);
    return out;
}

uint32_t NTestHostEmbedUser::Time() noexcept
{
    // Milliseconds that never go back: presses far apart in the script are no double click.
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    uint32_t const now = uint32_t(int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000);
    lastTime = now > lastTime ? now : lastTime + 1;
    return lastTime;
}

uint32_t NTestHostEmbedUser::Deliver(uint8_t type, uint8_t detail, uint32_t window, int rootX, int rootY,
                                      unsigned state)
{
    int ox = 0, oy = 0;
    if (!Origin(window, ox, oy))
        return 0;
    // Pointer and key events share one layout.
    xcb_button_press_event_t e{};
    e.response_type = type;
    e.detail = detail;
    e.time = Time();
    e.root = root;
    e.event = window;
    e.child = XCB_NONE;
    e.root_x = int16_t(rootX);
    e.root_y = int16_t(rootY);
    e.event_x = int16_t(rootX - ox);
    e.event_y = int16_t(rootY - oy);
    e.state = uint16_t(state);
    e.same_screen = 1;
    uint32_t const mask = type == XCB_MOTION_NOTIFY    ? XCB_EVENT_MASK_POINTER_MOTION
                          : type == XCB_BUTTON_PRESS   ? XCB_EVENT_MASK_BUTTON_PRESS
                          : type == XCB_BUTTON_RELEASE ? XCB_EVENT_MASK_BUTTON_RELEASE
                          : type == XCB_KEY_PRESS      ? XCB_EVENT_MASK_KEY_PRESS
                                                       : XCB_EVENT_MASK_KEY_RELEASE;
    char raw[32] = {};
    static_assert(sizeof e <= sizeof raw);
    std::memcpy(raw, &e, sizeof e);
    // Checked: the window may have gone since it was found (a menu the last click closed).
    if (auto const failed = Take(xcb_request_check(connection, xcb_send_event_checked(connection, 0, window, mask, raw))))
        return 0;
    return window;
}

uint32_t NTestHostEmbedUser::Send(Pointer kind, unsigned button, int x, int y, unsigned state)
{
    int ex = 0, ey = 0;
    if (!Origin(editor, ex, ey))
        return 0;
    int const rx = ex + x, ry = ey + y;
    lastX = rx;
    lastY = ry;
    bool const free = (state & kButtonMasks) == 0 && pressed == 0;
    std::vector<Place> const open = Windows();
    // The press's window holds the buttons, while it is on the screen (a menu the press
    // chose from closes).
    uint32_t to = pressed > 0 ? grabbed : 0;
    if (to != 0 && to != editor &&
        std::none_of(open.begin(), open.end(), [to](Place const& p) { return p.window == to; }))
        to = 0;
    if (to == 0)
    {
        // A mouse moved there: what follows the pointer (where a menu opens) sees it. Not
        // while a button is held, where the real motion would say it was let go.
        if (free && (rx != pointerX || ry != pointerY))
        {
            xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0, int16_t(rx), int16_t(ry));
            pointerX = rx;
            pointerY = ry;
        }
        to = editor;
        for (auto p = open.rbegin(); p != open.rend(); ++p)
            if (rx >= p->x && rx < p->x + p->width && ry >= p->y && ry < p->y + p->height)
            {
                to = p->window;
                break;
            }
    }
    uint8_t const type = kind == Pointer::kMotion  ? XCB_MOTION_NOTIFY
                         : kind == Pointer::kPress ? XCB_BUTTON_PRESS
                                                   : XCB_BUTTON_RELEASE;
    uint32_t const sent = Deliver(type, kind == Pointer::kMotion ? 0 : uint8_t(button), to, rx, ry, state);
    if (kind == Pointer::kPress && pressed++ == 0)
        grabbed = to;
    else if (kind == Pointer::kRelease && pressed > 0 && --pressed == 0)
        grabbed = 0;
    return sent;
}

uint8_t NTestHostEmbedUser::Keycode(uint32_t keysym) const noexcept
{
    // As Xlib's lookup: the first code with the symbol, the lowest column first.
    if (keysym == 0)
        return 0;
    for (int column = 0; column < symsPerCode; ++column)
        for (size_t i = size_t(column); i < keysyms.size(); i += size_t(symsPerCode))
            if (keysyms[i] == keysym)
                return uint8_t(firstKeycode + i / size_t(symsPerCode));
    return 0;
}

uint32_t NTestHostEmbedUser::SendKey(bool down, uint32_t keysym, unsigned state)
{
    uint8_t const code = Keycode(keysym);
    if (code == 0)
        return 0;
    auto const focus = Take(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    uint32_t const to = focus && Ours(focus->focus) ? focus->focus : editor;
    return Deliver(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, to, lastX, lastY, state);
}

bool NTestHostEmbedUser::Grab(uint32_t window, int width, int height, std::vector<uint8_t>& rgba, std::string& error)
{
    int ox = 0, oy = 0;
    if (width < 1 || height < 1 || !Origin(window, ox, oy))
        return (error = "could not find the host's window"), false;
    // The root's pixels there: the screen, with whatever lies above the window.
    auto const image = Take(xcb_get_image_reply(connection,
                                                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(ox),
                                                              int16_t(oy), uint16_t(width), uint16_t(height), ~0u),
                                                nullptr));
    if (!image)
        return (error = "could not grab the host's window"), false;
    xcb_setup_t const* const setup = xcb_get_setup(connection);
    int bits = 0;
    xcb_format_t const* const formats = xcb_setup_pixmap_formats(setup);
    for (int i = 0; i < xcb_setup_pixmap_formats_length(setup); ++i)
        if (formats[i].depth == image->depth)
            bits = formats[i].bits_per_pixel;
    xcb_visualtype_t const* visual = nullptr;
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(setup); s.rem > 0 && visual == nullptr; xcb_screen_next(&s))
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(s.data); d.rem > 0 && visual == nullptr;
             xcb_depth_next(&d))
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v))
                if (v.data->visual_id == image->visual)
                {
                    visual = v.data;
                    break;
                }
    size_t const bytes = size_t(width) * size_t(height) * 4;
    if (bits != 32 || visual == nullptr || size_t(xcb_get_image_data_length(image.get())) < bytes)
        return (error = "the screen's pixels are not 32 bits of a true-colour visual"), false;
    uint8_t const* const data = xcb_get_image_data(image.get());
    bool const msbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    auto const channel = [](uint32_t pixel, uint32_t mask) {
        if (mask == 0)
            return uint8_t(0);
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;
        return uint8_t(((pixel & mask) >> shift) * 255 / (mask >> shift));
    };
    rgba.resize(bytes);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
    {
        uint8_t const* const b = data + i * 4;
        uint32_t const p = msbFirst ? (uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3])
                                    : (uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0]);
        rgba[i * 4 + 0] = channel(p, visual->red_mask);
        rgba[i * 4 + 1] = channel(p, visual->green_mask);
        rgba[i * 4 + 2] = channel(p, visual->blue_mask);
        rgba[i * 4 + 3] = 255;
    }
    return true;
}
