#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "testhost/NTestHostGuiScript.h"

struct xcb_connection_t;

// The user at zn-host's screen: the GUI script played through a connection of its own, its
// pointer and keys routed as the server routes a user's and the pointer moved as a mouse
// moves it, the screen read back. A menu or dialog of the plug-in runs its modal loop inside
// a call of the host's thread, so the script plays on a thread of its own: xcb answers each
// request on its own cookie, where Xlib hands errors to one process-wide handler that the
// loaded library swaps too.
class NTestHostEmbedUser
{
public:
    // What the user asks of its host, from the user's thread.
    class Host
    {
    public:
        virtual ~Host() = default;
        // Milliseconds on the host's clock.
        virtual int64_t Now() const = 0;
        virtual void Note(std::string const& line) = 0;
        // Plays an event only the host's thread may play (a resize) there; waits for it.
        virtual bool Ask(NTestHostGuiEvent const& e, std::string& error) = 0;
        // Writes what the screen shows over the host's window now.
        virtual bool Picture(std::string const& path, std::string& error) = 0;
    };

    explicit NTestHostEmbedUser(Host& host_) : host(host_) {}
    ~NTestHostEmbedUser();
    NTestHostEmbedUser(NTestHostEmbedUser const&) = delete;
    NTestHostEmbedUser& operator=(NTestHostEmbedUser const&) = delete;

    bool Connect(std::string& error);
    // The editor's window: the windows its client made are the plug-in's.
    void SetEditor(uint32_t window) noexcept { editor = window; }

    // The host's thread, around each call into the plug-in: a call that lasts holds a loop.
    void CallBegins() noexcept;
    void CallEnds() noexcept;

    // The user's thread. The script, its times from openedAt on the host's clock; then the
    // picture once what the last events opened has painted, and the plug-in's loops still
    // open closed as Escape would close them. A loop that Escape leaves open holds the
    // host's thread for good: the process ends then, as nothing else could return it.
    bool Play(std::vector<NTestHostGuiEvent> const& events, int64_t openedAt, std::string const& out,
              std::string& error);

    // What the screen shows over the window's area (the plug-in's menus above it included):
    // rows top-down of RGBA pixels, alpha 255. Any one thread at a time.
    bool Grab(uint32_t window, int width, int height, std::vector<uint8_t>& rgba, std::string& error);

private:
    enum class Pointer
    {
        kMotion,
        kPress,
        kRelease
    };
    struct Place
    {
        uint32_t window = 0;
        int x = 0, y = 0, width = 0, height = 0;
    };

    bool PlayOne(NTestHostGuiEvent const& e, std::string& error);
    bool Point(Pointer kind, unsigned button, int x, int y, int mods, std::string& error);
    bool Key(bool down, int key, int mods, std::string const& name, std::string& error);
    unsigned State(int mods) const noexcept;
    bool Shot(std::string const& path, std::string& error);
    void Settle();
    bool HeldByPlugin();
    void CloseLoops();

    // The server's side.
    bool Ours(uint32_t window) const noexcept;
    bool Origin(uint32_t window, int& x, int& y);
    std::vector<Place> Windows();
    std::vector<uint32_t> OpenWindows();
    uint8_t Keycode(uint32_t keysym) const noexcept;
    uint32_t Send(Pointer kind, unsigned button, int x, int y, unsigned state);
    uint32_t SendKey(bool down, uint32_t keysym, unsigned state);
    uint32_t Deliver(uint8_t type, uint8_t detail, uint32_t window, int rootX, int rootY, unsigned state);
    uint32_t Time() noexcept;

    Host& host;
    xcb_connection_t* connection = nullptr;
    uint32_t root = 0;
    uint32_t idMask = 0;
    int screenWidth = 0, screenHeight = 0;
    uint32_t editor = 0;
    // The buttons the script holds (1 left, 2 middle, 4 right), where the pointer was put
    // last (root pixels), the last event's place and the window holding the buttons.
    int held = 0;
    int pressed = 0;
    int pointerX = -1, pointerY = -1;
    int lastX = 0, lastY = 0;
    uint32_t grabbed = 0;
    uint32_t lastTime = 0;
    // The keyboard's map: keysyms per code from the first code on.
    uint8_t firstKeycode = 0;
    int symsPerCode = 0;
    std::vector<uint32_t> keysyms;
    std::atomic<bool> inCall{false};
    std::atomic<uint64_t> calls{0};
};
