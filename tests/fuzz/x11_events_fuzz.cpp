// libFuzzer target: arbitrary bytes as X input events of a view, turned into native records
// and handed to the editor view's translation of a 200 x 100 window. The first 67 bytes
// are the view and the keyboard: byte 0 picks the scale (1, 2, 1.5, 0, -1, 1e-300) and,
// by its top bit, no keyboard map; bytes 1 and 2 the height in pixels; then 16 keysyms of
// 4 bytes, two levels for keycodes 8 to 15. Then 49-byte records: byte 0 picks the event
// type (mostly the input kinds), the other 48 land on the fields from the time on (time,
// positions, state, button, keycode, the crossing's mode and state). Every other byte of
// the event, the display pointer included, is garbage the translation must never read.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/windows/NWindowsTestSupport.h"

// Xlib last: its macros clash with names of ours.
#include <X11/Xlib.h>

#include "gui/windows/x11/NX11Input.h"

namespace
{
constexpr size_t kHeader = 67;
constexpr size_t kRecord = 49;
constexpr int kTypes[] = {ButtonPress, ButtonRelease, MotionNotify, EnterNotify,  LeaveNotify,
                          KeyPress,    KeyRelease,    Expose,       MappingNotify};
constexpr double kScales[] = {1.0, 2.0, 1.5, 0.0, -1.0, 1e-300};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < kHeader)
        return 0;
    windowstest::Headless m;
    // As in the product: the screen bounds a window, so a drag far off it never asks for
    // a buffer of gigabytes.
    NWindowSwitches::AllowWindowsBiggerThanScreen = false;
    {
        NControl top;
        void* const view = windowstest::MakeWindow(m.system, top, 200, 100);

        std::vector<KeySym> syms(16);
        for (size_t i = 0; i < 16; ++i)
        {
            uint32_t v;
            std::memcpy(&v, data + 3 + 4 * i, 4);
            syms[i] = v;
        }
        NX11Keymap keymap;
        keymap.Assign(8, 2, syms);
        int16_t height;
        std::memcpy(&height, data + 1, 2);
        NX11ViewGeometry geometry;
        geometry.view = view;
        geometry.heightPixels = height;
        geometry.scale = kScales[data[0] % (sizeof kScales / sizeof kScales[0])];
        geometry.keymap = (data[0] & 0x80) != 0 ? nullptr : &keymap;
        NX11InputState state;
        for (size_t at = kHeader; at + kRecord <= size; at += kRecord)
        {
            XEvent e;
            std::memset(&e, 0xA5, sizeof e);
            e.type = kTypes[data[at] % (sizeof kTypes / sizeof kTypes[0])];
            std::memcpy(reinterpret_cast<unsigned char*>(&e) + offsetof(XButtonEvent, time), data + at + 1,
                        kRecord - 1);
            // The protocol carries positions as 16 bits; Xlib widens them.
            e.xbutton.x = int16_t(e.xbutton.x);
            e.xbutton.y = int16_t(e.xbutton.y);
            zn::appkit::ZnNativeEvent out;
            if (NX11TranslateEvent(e, geometry, state, out))
            {
                NHeadlessBackend::Get().pressedButtons = state.pressedButtons;
                m.system.HandleNativeEvent(out);
            }
        }
        m.system.DestroyWindowControl(top);
    }
    return 0;
}
