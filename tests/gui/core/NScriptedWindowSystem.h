#pragma once

// A window system for tests: windows are back-buffer bitmaps painted through the
// software drawer, screens are configurable rectangles, and every capture, cursor,
// visibility and invalidation call is written into a trace. Registered through a window
// manager that the test owns.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace guitest
{
class ScriptedWindowSystem : public NWindowSystem
{
public:
    struct Window
    {
        NBitmap backBuffer;
        NDrawerToNBitmap drawer;
        bool visible = false;
        bool maximized = false;
        NRectT<int> placement{0, 0, -1, -1};
    };

    unsigned GetCapabilities() const override { return capabilities; }
    NRectT<int> GetControlScreenRect(NControl&) override { return screen; }
    NRectT<int> GetScreenRect(NVector2DT<int> const*) override { return screen; }
    void CreateWindowControl(NControl& c, NStringT<60> const&, char, NVector2DT<int> const& p, NVector2DT<int> const& s,
                             char) override
    {
        Window& w = windows[&c];
        w.placement = NRectT<int>(p.x, p.y, p.x + s.x - 1, p.y + s.y - 1);
    }
    void DestroyWindowControl(NControl& c) override
    {
        windows.erase(&c);
        Log("destroy", c);
    }
    bool IsVisible(NControl& c) override
    {
        auto const i = windows.find(&c);
        return i != windows.end() && i->second.visible;
    }
    NRectT<int> GetPositionAndSize(NControl& c) override { return Get(c).placement; }
    void SetPosition(NControl& c, NVector2DT<int> const& p) override
    {
        NRectT<int>& r = Get(c).placement;
        r = NRectT<int>(p.x, p.y, p.x + r.right - r.left, p.y + r.bottom - r.top);
        Log("position " + std::to_string(p.x) + "," + std::to_string(p.y), c);
    }
    void SetPositionAndSize(NControl& c, NRectT<int> const& r) override { Get(c).placement = r; }
    bool StartWindowMoving(NControl&) override { return systemMoves; }
    bool IsMaximized(NControl& c) override { return Get(c).maximized; }
    void Show(NControl& c) override
    {
        Get(c).visible = true;
        Log("show", c);
    }
    void Hide(NControl& c) override
    {
        Get(c).visible = false;
        Log("hide", c);
    }
    void Activate(NControl& c) override { Log("activate", c); }
    NControl* GetActiveWindow() override { return activeWindow; }
    void EndModal(NControl& c, NModalValue::Enum v) override { Log("endmodal " + std::to_string(int(v)), c); }
    // The nested loop: runs the scripted body, which may end it with a result.
    void DoModal(NControl& c) override
    {
        Log("domodal", c);
        if (modalBody)
            modalBody(c);
    }
    std::function<void(NControl&)> modalBody;
    void EndNWindows() override { trace.push_back("endwindows"); }
    void Invalidate(NControl& c, NRectT<int> r) override
    {
        invalidated.push_back(r);
        Log("invalidate", c);
    }
    void Update(NControl& c) override { Log("update", c); }
    NDrawer* GetDrawer(NControl& c) override
    {
        auto const i = windows.find(&c);
        return i != windows.end() ? &i->second.drawer : nullptr;
    }
    void SetMouseCapture(NControl& c, char on) override { Log(on != 0 ? "capture" : "release", c); }
    void SetMouseCursor(NControl& c, NCursor&, NStdCursor::Enum id) override
    {
        Log("cursor " + std::to_string(int(id)), c);
    }
    void SetDefaultMouseCursor(NControl& c) override { Log("default cursor", c); }
    NVector2DT<int> GetMouseCursorPos() override { return screenMouse; }
    NVector2DT<int> GetWindowMouseCursorPos(NControl&) override { return windowMouse; }
    bool SetWindowMouseCursorPos(NControl& c, NVector2DT<int> p) override
    {
        if (!pointerMoves)
            return false;
        windowMouse = p;
        Log("pointer " + std::to_string(p.x) + "," + std::to_string(p.y), c);
        return true;
    }
    void ProcessMouseEnterLeave(NControl& c, char on) override { Log(on != 0 ? "enter" : "leave", c); }
    int GetButtons() override { return buttons; }

    // Makes the control a window with a back buffer of its size and a renderer, as
    // creating a system window does; partial repaint unless asked otherwise.
    void MakeWindow(NControl& c, NVector2DT<int> size, bool fullRepaint = false)
    {
        CreateWindowControl(c, NStringT<60>(), 0, NVector2DT<int>(), size, 0);
        Window& w = windows[&c];
        w.backBuffer.Create(size);
        w.backBuffer.Fill(NColor(0, 0, 0, 255));
        w.drawer.target = &w.backBuffer;
        c.SetA(NControl::kHasSystemWindow, true);
        delete c.renderer;
        c.renderer = new NRenderer_ToWindow;
        c.SetA(NControl::kFullRepaint, fullRepaint);
        c.size = size;
    }
    Window& Get(NControl& c) { return windows[&c]; }
    void Log(std::string const& what, NControl& c) { trace.push_back(what + " " + Narrow(c.id)); }

    unsigned capabilities = kTracksEnterLeave | kResizesLive;
    NRectT<int> screen{0, 0, 1919, 1079};
    bool systemMoves = false;
    bool pointerMoves = true;
    NVector2DT<int> screenMouse;
    NVector2DT<int> windowMouse;
    int buttons = 0;
    NControl* activeWindow = nullptr;
    std::map<NControl*, Window> windows;
    std::vector<std::string> trace;
    std::vector<NRectT<int>> invalidated;

private:
    static std::string Narrow(NStringT<60> const& s)
    {
        std::string out;
        for (int i = 0; i < s.GetLength(); ++i)
            out += char(s.GetCharacter(i).value);
        return out;
    }
};

// A window manager over the scripted window system, registered while it lives.
class ScriptedWindowManager : public NWindowManager
{
public:
    ScriptedWindowManager() : previous(NWindowManager::Get()) { NWindowManager::Register(this); }
    ~ScriptedWindowManager() override { NWindowManager::Register(previous); }
    ScriptedWindowManager(ScriptedWindowManager const&) = delete;
    ScriptedWindowManager& operator=(ScriptedWindowManager const&) = delete;

    NWindowSystem* GetWindowSystem() override { return &system; }

    ScriptedWindowSystem system;

private:
    NWindowManager* previous;
};
} // namespace guitest
