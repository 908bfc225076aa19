// libFuzzer target: arbitrary bytes as a script run by the heartbeats of modal loops on
// the virtual clock. A modal loop runs on the first of four panels; at each beat the
// next byte picks an operation: queue a native event, open a nested modal loop, end a
// window's loop with a value, move a panel, pump pending events, destroy a window under
// its own loop, or ask the application loop to end. When the bytes run out every loop is
// ended, so each input terminates.
#include <cstddef>
#include <cstdint>

#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "platform/layers/appkit/ZnNativeEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"

namespace
{
constexpr int kPanels = 4;
constexpr int kMaxDepth = 6;

class Manager : public NWindowManager
{
public:
    NWindowSystem* GetWindowSystem() override { return &system; }
    void OnTimer() override;

    NWindowSystemCocoa system;
    NControl panels[kPanels];
    bool hasWindow[kPanels] = {};
    uint8_t const* data = nullptr;
    size_t size = 0;
    size_t at = 0;
};

void Manager::OnTimer()
{
    if (at >= size)
    {
        for (NControl& p : panels)
            system.EndModal(p, NModalValue::kCancel);
        return;
    }
    uint8_t const op = data[at++];
    int const i = (op >> 4) % kPanels;
    NControl& p = panels[i];
    switch (op % 7)
    {
    case 0:
    {
        zn::appkit::ZnNativeEvent e;
        e.kind = zn::appkit::ZnEventKind((op >> 3) % 15);
        e.view = hasWindow[i] ? static_cast<void*>(NWindowSystemCocoa::Find(p)->view) : nullptr;
        e.x = double(op & 63);
        e.y = double(op >> 2);
        zn::appkit::ZnMainEventQueue().Push(e);
        break;
    }
    case 1:
        if (system.ModalDepth() < kMaxDepth)
            system.DoModal(p);
        break;
    case 2: system.EndModal(p, NModalValue::Enum(1 + (op >> 6))); break;
    case 3:
        if (hasWindow[i])
            system.SetPosition(p, NVector2DT<int>(op, op >> 1));
        break;
    case 4: system.FlushMessages(p); break;
    case 5:
        if (hasWindow[i])
        {
            system.DestroyWindowControl(p);
            hasWindow[i] = false;
        }
        break;
    default: system.EndNWindows(); break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    NHeadlessBackend::Get().Reset();
    zn::appkit::ZnRunLoopUseVirtualClock(true, 0);
    {
        Manager m;
        NWindowManager::Register(&m);
        m.system.Initialize(m);
        m.data = data;
        m.size = size;
        for (int i = 0; i < kPanels; ++i)
        {
            m.panels[i].size = NVector2DT<int>(40 + i, 30);
            m.system.CreateWindowControl(m.panels[i], NStringT<60>(), 0, NVector2DT<int>(), m.panels[i].size, 0);
            m.hasWindow[i] = true;
        }
        m.system.DoModal(m.panels[0]);
        for (int i = 0; i < kPanels; ++i)
            if (m.hasWindow[i])
                m.system.DestroyWindowControl(m.panels[i]);
        zn::appkit::ZnMainEventQueue().Clear();
        NWindowManager::Register(nullptr);
    }
    zn::appkit::ZnRunLoopUseVirtualClock(false);
    return 0;
}
