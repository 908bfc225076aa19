#pragma once

// Shared by the tests of the library's message boxes: a fixture that starts the library for
// one display use and takes the editor and the library down after the test, and a real
// click on a button of a box under the program's private Xvfb, where the box's layout put it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "base/events/NEventTarget.h"
#include "gui/core/NControl.h"
#include "gui/styles/NWindows.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/x11/NX11Backend.h"
#include "library/NLibraryWindowLayer.h"
#include "system/module/NMessageBox.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NXvfb.h"

namespace libtest
{
class LibraryFixture : public ::testing::Test
{
protected:
    void Start(NLibraryWindowLayer::DisplayUse use)
    {
        StartLibrary(use);
        NClearRecordedMessageBoxes();
        started = true;
    }
    void TearDown() override
    {
        if (!started)
            return;
        plugin.DestroyPluginWindow();
        StopLibrary();
    }

    EditorPlugin plugin;
    bool started = false;
};

// Where a box's button lies, as the box's own layout placed it. The watcher hears the
// window manager's heartbeat, which the box's modal loop keeps beating on the main thread:
// it finds the shown window with that caption that holds a shown control with that ID,
// once the window is laid out, and publishes the window's X window and the middle of that
// control in window pixels. A box still open at the bound is ended with Cancel (every
// modal window is), so a click that misses fails the test instead of leaving it waiting
// for ever. Made and destroyed on the main thread, while the window manager lives.
class BoxWatcher : public NEventTarget
{
public:
    struct Place
    {
        unsigned long window = 0;
        NVector2DT<int> middle;
    };

    BoxWatcher(NWindows& windows_, std::string caption_, std::string buttonId_,
               std::chrono::seconds bound = std::chrono::seconds(30))
        : windows(windows_),
          caption(std::move(caption_)),
          buttonId(std::move(buttonId_)),
          deadline(std::chrono::steady_clock::now() + bound)
    {
        windows.GetHeartbeatEvent().Add(this, &BoxWatcher::OnBeat);
    }
    ~BoxWatcher() override { Clear(); }
    BoxWatcher(BoxWatcher const&) = delete;
    BoxWatcher& operator=(BoxWatcher const&) = delete;

    std::string const& Caption() const noexcept { return caption; }
    // Any thread: waits at most 20 s for the button's place; false when it never showed.
    bool WaitForButton(Place& at)
    {
        std::unique_lock<std::mutex> held(lock);
        if (!changed.wait_for(held, std::chrono::seconds(20), [&] { return placed; }))
            return false;
        at = place;
        return true;
    }
    // Any thread: true when the box had to be ended at the bound.
    bool TimedOut()
    {
        std::lock_guard<std::mutex> held(lock);
        return timedOut;
    }

private:
    static NControl* FindShown(NControl& c, std::string const& id)
    {
        for (int i = 0; i < c.GetSubControlCount(); ++i)
        {
            NControl& child = *c.GetSubControl(i);
            if (!child.IsVisible())
                continue;
            if (Utf8(child.id) == id)
                return &child;
            if (NControl* const found = FindShown(child, id))
                return found;
        }
        return nullptr;
    }
    void OnBeat(NOnNotifyParams&)
    {
        for (int i = 0; i < windows.windows.GetCount(); ++i)
        {
            NControl& w = *windows.windows[i];
            if (!w.IsVisible() || !w.HasA(NControl::kFirstInitialized) || Utf8(w.GetCaptionText()) != caption)
                continue;
            NControl* const button = FindShown(w, buttonId);
            NCocoaWindowDescriptor* const d = NWindowSystemCocoa::Find(w);
            if (button == nullptr || d == nullptr || d->view == nullptr)
                continue;
            NVector2DT<int> const s = button->GetEffectiveSize();
            std::lock_guard<std::mutex> held(lock);
            place.window = NX11Backend::Get().WindowOf(*d->view);
            place.middle = NVector2DT<int>(button->originInWindow.x + s.x / 2, button->originInWindow.y + s.y / 2);
            placed = place.window != 0;
            changed.notify_all();
            break;
        }
        if (std::chrono::steady_clock::now() < deadline || ended)
            return;
        ended = true;
        for (int i = 0; i < windows.windows.GetCount(); ++i)
            if (windows.windows[i]->HasA(NControl::kModal))
            {
                {
                    std::lock_guard<std::mutex> held(lock);
                    timedOut = true;
                }
                windows.windows[i]->EndModal(NModalValue::kCancel);
            }
    }

    NWindows& windows;
    std::string const caption;
    std::string const buttonId;
    std::chrono::steady_clock::time_point const deadline;
    bool ended = false;
    std::mutex lock;
    std::condition_variable changed;
    bool placed = false;
    bool timedOut = false;
    Place place;
};

// Waits (at most 20 s each) for the watcher to find the box's button and for the server to
// show the box's window under the box's caption, then clicks the middle of the button.
// The output of each step.
inline std::string ClickButtonOf(BoxWatcher& watcher)
{
    BoxWatcher::Place at;
    if (!watcher.WaitForButton(at))
        return "no such button in a shown window's layout";
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", at.window);
    std::string const named = "xwininfo: Window id: " + std::string(id) + " \"" + watcher.Caption() + "\"";
    std::string const emptyName = "xwininfo: Window id: " + std::string(id) + " (has no name)";
    std::string const wanted = watcher.Caption().empty() ? emptyName : named;
    std::string info;
    for (int i = 0; i < 100; ++i)
    {
        info = tooltest::RunOnXvfb({"xwininfo", "-id", id}).output;
        if (info.find(wanted) != std::string::npos && info.find("Map State: IsViewable") != std::string::npos)
            break;
        info.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (info.empty())
        return "the server does not show " + std::string(id) + " as \"" + watcher.Caption() + "\"";
    // The window has drawn itself once before the click reaches it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tooltest::ToolResult const click =
        tooltest::RunOnXvfb({"xdotool", "mousemove", "--window", id, std::to_string(at.middle.x),
                             std::to_string(at.middle.y), "click", "1"});
    return "clicked " + std::string(id) + " at " + std::to_string(at.middle.x) + "," + std::to_string(at.middle.y) +
           " " + click.output;
}
} // namespace libtest
