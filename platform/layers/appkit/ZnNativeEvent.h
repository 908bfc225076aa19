#pragma once

#include <cstddef>
#include <cstdint>

// The native input record both window-system backends produce (the headless backend from
// injected input, the X11 backend from X events) and the one queue they go through, so
// the editor view's translation runs the same way in every test and host. Main thread.
namespace zn::appkit
{
enum class ZnEventKind : uint8_t
{
    kLeftDown,
    kLeftUp,
    kRightDown,
    kRightUp,
    kOtherDown,
    kOtherUp,
    kLeftDragged,
    kRightDragged,
    kOtherDragged,
    kMoved,
    kScroll,
    kKeyDown,
    kKeyUp,
    kEntered,
    kExited,
};

// Modifier flags. Linux keyboards have no Command key: producers set kCommand for Ctrl and
// kOption for Alt, and never a Control flag, so a Ctrl+left click stays a left click.
constexpr uint32_t kShiftFlag = 1u << 17;
constexpr uint32_t kOptionFlag = 1u << 19;
constexpr uint32_t kCommandFlag = 1u << 20;

// Key characters of the function keys (as the native key table numbers them).
constexpr char16_t kUpArrowKey = 0xF700;
constexpr char16_t kDownArrowKey = 0xF701;
constexpr char16_t kLeftArrowKey = 0xF702;
constexpr char16_t kRightArrowKey = 0xF703;
constexpr char16_t kF1Key = 0xF704;
constexpr char16_t kInsertKey = 0xF727;
constexpr char16_t kDeleteKey = 0xF728;
constexpr char16_t kHomeKey = 0xF729;
constexpr char16_t kBeginKey = 0xF72A;
constexpr char16_t kEndKey = 0xF72B;
constexpr char16_t kPageUpKey = 0xF72C;
constexpr char16_t kPageDownKey = 0xF72D;
constexpr char16_t kPrintScreenKey = 0xF72E;
constexpr char16_t kPrintKey = 0xF738;
constexpr char16_t kHelpKey = 0xF746;

struct ZnNativeEvent
{
    ZnEventKind kind = ZnEventKind::kMoved;
    // The view the event is for (the backend's view object).
    void* view = nullptr;
    // Location in the window in points, y upwards from the bottom.
    double x = 0.0;
    double y = 0.0;
    int clickCount = 0;
    uint32_t modifierFlags = 0;
    double scrollDeltaX = 0.0;
    double scrollDeltaY = 0.0;
    // The characters ignoring modifiers; only their count matters beyond the first.
    char16_t characters[4] = {};
    int characterCount = 0;
    // The virtual key code (the keypad's numbers of the native table).
    uint16_t keyCode = 0;
    // The buttons held once the event happened (bit 0 left, 1 right, 2 middle), so the
    // button query answers for this event when several wait in the queue; -1 when the
    // producer keeps the backend's state itself (injection).
    int8_t heldButtons = -1;
    // Where the pointer was on the screen when the event happened, in device pixels
    // (top-down), when the producer knows it: the pointer queries then answer for the
    // event being handled without asking the display.
    bool hasScreenPixel = false;
    int32_t screenPixelX = 0;
    int32_t screenPixelY = 0;
};

// A fixed ring of events: pushing never allocates; a full queue drops the new event.
class ZnEventQueue
{
public:
    static constexpr size_t kCapacity = 1024;

    // False when the queue is full.
    bool Push(ZnNativeEvent const& event) noexcept;
    // False when empty.
    bool Pop(ZnNativeEvent& event) noexcept;
    size_t Count() const noexcept { return count; }
    // Removes every event of the kind (the pointer's own motion after a warp).
    size_t Remove(ZnEventKind kind) noexcept;
    void Clear() noexcept { head = count = 0; }

private:
    ZnNativeEvent ring[kCapacity];
    size_t head = 0;
    size_t count = 0;
};

// The application's queue.
ZnEventQueue& ZnMainEventQueue() noexcept;
} // namespace zn::appkit
