// libFuzzer target: arbitrary bytes as a stream of native input events (the records an
// X server's events become), 16 bytes each, injected into the application's queue and
// translated by the editor view of a 200 x 100 window with an owned pop-up that is
// sometimes open. Byte 0 of each record picks the kind and whether the event names our
// view, none or a stranger; the rest are position, clicks and the buttons the event
// carries (none when negative, any bits otherwise), modifiers, scroll, characters and the
// virtual key.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "platform/layers/appkit/ZnNativeEvent.h"

namespace
{
int16_t I16(uint8_t const* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    using namespace zn::appkit;
    windowstest::Headless m;
    // As in the product: the screen bounds a window, so a drag far off it never asks for
    // a buffer of gigabytes.
    NWindowSwitches::AllowWindowsBiggerThanScreen = false;
    {
        NControl top;
        void* const view = windowstest::MakeWindow(m.system, top, 200, 100);
        NControl popup;
        popup.size = NVector2DT<int>(50, 50);
        m.system.CreateWindowControl(popup, NStringT<60>(), 0, NVector2DT<int>(), popup.size, 0);
        popup.SetA(NControl::kModal, true);
        popup.SetB(NControl::kShownModally, true);
        popup.SetB(NControl::kCloseModalOnDeactivation, true);
        popup.SetA(NControl::kVisible, size > 0 && (data[0] & 0x80) != 0);
        popup.ownerWindow = &top;
        top.ownedWindows.Add(&popup);
        int stranger = 0;
        ZnEventQueue& queue = ZnMainEventQueue();
        for (size_t at = 0; at + 16 <= size; at += 16)
        {
            uint8_t const* r = data + at;
            ZnNativeEvent e;
            e.kind = ZnEventKind(r[0] % 15);
            e.view = (r[0] >> 4) % 3 == 0 ? view : ((r[0] >> 4) % 3 == 1 ? nullptr : &stranger);
            e.x = I16(r + 1) / 8.0;
            e.y = I16(r + 3) / 8.0;
            e.clickCount = r[5] % 4;
            e.heldButtons = int8_t(int8_t(r[5]) >> 2);
            e.modifierFlags = uint32_t(r[6]) << 16;
            e.scrollDeltaX = int8_t(r[7]) / 16.0;
            e.scrollDeltaY = int8_t(r[8]) / 16.0;
            e.characterCount = r[9] % 5;
            std::memcpy(&e.characters[0], r + 10, 2);
            std::memcpy(&e.characters[1], r + 12, 2);
            e.keyCode = uint16_t(r[14] | r[15] << 8);
            // The pointer's screen pixel, anywhere a producer could put it.
            e.hasScreenPixel = (r[14] & 1) != 0;
            e.screenPixelX = int32_t(I16(r + 1)) * 64;
            e.screenPixelY = int32_t(I16(r + 3)) * 64;
            queue.Push(e);
        }
        m.system.PumpEvents();
        top.ownedWindows.Clear();
        popup.ownerWindow = nullptr;
        m.system.DestroyWindowControl(popup);
        m.system.DestroyWindowControl(top);
    }
    return 0;
}
