/*
 * Embeds the plug-in's editor in the host's X11 window and carries size changes and parameter
 * context menus between the two. attached builds, parents and shows the window, then hooks a timer
 * and descriptor handlers into the host's run loop; removed, a change of frame, Detach and the
 * destructor unhook them. Sizes are divided by the window's DPI factor on the way to the host and
 * multiplied by it on the way back. resizeInProgress, resizeRequest and hostResize are shared by
 * view and adapter, and keep a resize begun on one side from echoing back from the other.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/core/NListT.h"
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "hosts/vst3/NAudioPluginVST3Adapter.h"
#include "hosts/vst3/NVST3Text.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/core/NSystemEvent.h"
#include "platform/layers/appkit/ZnRunLoop.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{

// A match at position 0 counts as found, hence >= 0.
bool HostNameContains(NAudioPluginInterface const& host, char const* part)
{
    return host.hostName.SearchT(NStringT<60>(part), 0) >= 0;
}

// Nearest integer, ties to even.
int32 Round(double x)
{
    // The cast does not check the range, so callers that divide by a DPI factor first make sure it
    // is above zero.
    return static_cast<int32>(std::nearbyint(x));
}

// Takes the resize-in-progress flag when free; releases it only when taken.
class NResizeFlag
{
public:
    explicit NResizeFlag(std::atomic<int32_t>& f) : flag(f)
    {
        int32_t expected = 0;
        // Losing the exchange is no error: attached carries on without the flag, which is then
        // already raised by another holder, and the destructor leaves that holder's flag alone.
        owned = flag.compare_exchange_strong(expected, 1);
    }
    ~NResizeFlag()
    {
        if (owned)
        {
            int32_t expected = 1;
            flag.compare_exchange_strong(expected, 0);
        }
    }
    NResizeFlag(NResizeFlag const&) = delete;
    NResizeFlag& operator=(NResizeFlag const&) = delete;
    bool Owned() const noexcept { return owned; }

private:
    std::atomic<int32_t>& flag;
    bool owned;
};

} // namespace

// ---- view ----

NAudioPluginVST3Adapter::NEditor::NEditor(NAudioPluginVST3Adapter* owner) : adapter(owner)
{
}

NAudioPluginVST3Adapter::NEditor::~NEditor()
{
    // The host's loop must let go of the timer and handlers before the view that keeps their
    // pointers is gone.
    StopRunLoopTimer();
    // A view replaced in createView has had its adapter cleared by Detach, so its late destruction
    // cannot wipe the pointer to its successor.
    if (adapter != nullptr && adapter->editorView == this)
        adapter->editorView = nullptr;
}

void NAudioPluginVST3Adapter::NEditor::Detach() noexcept
{
    // adapter->editorView is left as it is; createView overwrites it straight after this call.
    StopRunLoopTimer();
    adapter = nullptr;
}

Steinberg::Linux::TimerInterval NAudioPluginVST3Adapter::NEditor::RunLoopTimerMs() noexcept
{
    NPluginWindowLayer* const layer = NPluginWindowLayer::Get();
    // A missing layer or a period of zero or less falls back to 25 ms, so the host is never asked
    // for a timer without an interval.
    int const ms = layer != nullptr ? layer->GetHeartbeatMs() : 25;
    return Steinberg::Linux::TimerInterval(ms > 0 ? ms : 25);
}

void NAudioPluginVST3Adapter::NEditor::StartRunLoopTimer() noexcept
{
    // A second call while the timer runs does nothing, so attached and setFrame may both call this
    // in either order: whichever comes when both window and frame are there starts the timer.
    if (runLoopTimer != nullptr || plugFrame == nullptr || adapter == nullptr)
        return;
    try
    {
        // The query hands back a counted reference. It is kept in runLoop until StopRunLoopTimer
        // releases it, or given back below when the timer is refused.
        Linux::IRunLoop* loop = ZnQuery<Linux::IRunLoop>(plugFrame);
        if (loop == nullptr)
            return;
        auto* timer = new NRunLoopTimer;
        if (loop->registerTimer(timer, RunLoopTimerMs()) != kResultOk)
        {
            timer->release();
            loop->release();
            return;
        }
        // Stored before any descriptor is registered: if a later step throws, StopRunLoopTimer
        // still finds the timer and can unregister it.
        runLoop = loop;
        runLoopTimer = timer;
        // Decided: hosts own the loop, so the window system's descriptors (the display
        // connection and its wake-up) are watched by the host's run loop and pumped here
        // as soon as they are ready; the timer pumps them too, for a host that watches no
        // descriptors. Headless there are none.
        static_assert(kMaxEventHandlers >= zn::appkit::kRunLoopMaxSources);
        int fds[zn::appkit::kRunLoopMaxSources];
        int const n = zn::appkit::ZnRunLoopSourceDescriptors(fds, zn::appkit::kRunLoopMaxSources);
        for (int i = 0; i < n && eventHandlerCount < kMaxEventHandlers; ++i)
        {
            auto* handler = new NRunLoopEventHandler;
            // A refused descriptor is skipped and the rest go on. The count grows only on success,
            // so the array has no gaps and StopRunLoopTimer can use its first eventHandlerCount
            // entries without null tests.
            if (loop->registerEventHandler(handler, fds[i]) == kResultOk)
                eventHandlers[eventHandlerCount++] = handler;
            else
                handler->release();
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NEditor::attached");
    }
}

void NAudioPluginVST3Adapter::NEditor::StopRunLoopTimer() noexcept
{
    // Everything moves into locals and the members are cleared before the host is called. A call
    // that comes back in here during unregistering, or a later second one, then finds nothing to
    // do and releases nothing twice.
    Linux::IRunLoop* loop = runLoop;
    NRunLoopTimer* timer = runLoopTimer;
    NRunLoopEventHandler* handlers[kMaxEventHandlers] = {};
    int const count = eventHandlerCount;
    for (int i = 0; i < count; ++i)
    {
        handlers[i] = eventHandlers[i];
        eventHandlers[i] = nullptr;
    }
    runLoop = nullptr;
    runLoopTimer = nullptr;
    eventHandlerCount = 0;
    try
    {
        // Unregistering comes before the releases, so the host's loop has been told to forget each
        // object while the view's reference still keeps it alive.
        if (loop != nullptr)
            for (int i = 0; i < count; ++i)
                loop->unregisterEventHandler(handlers[i]);
        if (loop != nullptr && timer != nullptr)
            loop->unregisterTimer(timer);
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NEditor::removed");
    }
    // Outside the try block, so the view's references are dropped even when the host throws while
    // unregistering.
    for (int i = 0; i < count; ++i)
        handlers[i]->release();
    if (timer != nullptr)
        timer->release();
    if (loop != nullptr)
        loop->release();
}

tresult NAudioPluginVST3Adapter::NEditor::NRunLoopTimer::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (ZnQueryAs<Linux::ITimerHandler>(this, _iid, obj))
        return kResultOk;
    return FObject::queryInterface(_iid, obj);
}

bool NAudioPluginVST3Adapter::NEditor::NRunLoopTimer::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (!s)
        return false;
    if (std::strcmp(s, "NRunLoopTimer") == 0)
        return true;
    // The base class counts only when asked for: isA passes false, so isA("FObject") is false
    // while isTypeOf("FObject") is true.
    return askBaseClass && std::strcmp(s, "FObject") == 0;
}

void NAudioPluginVST3Adapter::NEditor::NRunLoopTimer::onTimer()
{
    RunMainLoop();
    PumpWindowSystem(true);
}

tresult NAudioPluginVST3Adapter::NEditor::NRunLoopEventHandler::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (ZnQueryAs<Linux::IEventHandler>(this, _iid, obj))
        return kResultOk;
    return FObject::queryInterface(_iid, obj);
}

bool NAudioPluginVST3Adapter::NEditor::NRunLoopEventHandler::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (!s)
        return false;
    if (std::strcmp(s, "NRunLoopEventHandler") == 0)
        return true;
    return askBaseClass && std::strcmp(s, "FObject") == 0;
}

void NAudioPluginVST3Adapter::NEditor::NRunLoopEventHandler::onFDIsSet(Linux::FileDescriptor)
{
    // Which descriptor fired does not matter, as one pump serves all the sources.
    PumpWindowSystem();
}

tresult NAudioPluginVST3Adapter::NEditor::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (ZnQueryAs<IParameterFinder>(this, _iid, obj) || ZnQueryAs<IPlugView>(this, _iid, obj))
        return kResultOk;
    return FObject::queryInterface(_iid, obj);
}

bool NAudioPluginVST3Adapter::NEditor::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (!s)
        return false;
    if (std::strcmp(s, "NEditor") == 0)
        return true;
    return askBaseClass && (std::strcmp(s, "CPluginView") == 0 || std::strcmp(s, "FObject") == 0);
}

tresult NAudioPluginVST3Adapter::NEditor::isPlatformTypeSupported(FIDString type)
{
    // A null type is refused. attached makes the same test again, so it does not depend on the
    // host having asked here first.
    return type != nullptr && std::strcmp(type, kPlatformTypeX11EmbedWindowID) == 0 ? kResultOk : kResultFalse;
}

tresult NAudioPluginVST3Adapter::NEditor::attached(void* parent, FIDString type)
{
    try
    {
        if (adapter == nullptr || adapter->plugin == nullptr)
            return kResultFalse;
        NAudioPlugin& plugin = *adapter->plugin;
        // getSize makes the same call and may come first, so creating the window has to bear being
        // repeated.
        if (!plugin.CreatePluginWindow())
            return kResultFalse;
        if (type == nullptr || std::strcmp(type, kPlatformTypeX11EmbedWindowID) != 0)
            return kResultFalse;
        // While held, fitting the window sends no request back to the host.
        NResizeFlag resizing(adapter->resizeInProgress);
        // Also serves as the mark of an attached view: setFrame starts the timer only while it is
        // set, and removed clears it.
        systemWindow = parent;
        plugin.CreatePluginSystemWindow(false);
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        if (layer != nullptr && plugin.editor != nullptr)
            layer->SetSystemParent(*plugin.editor, parent);
        plugin.SetPluginWindowDisplayed(1);
        plugin.ActualisePluginWindowSize(true);
        // Shown last, when the window already has its parent and its size.
        if (layer != nullptr && plugin.editor != nullptr)
            layer->Show(*plugin.editor);
        // Has no say in the answer: a host whose frame offers no run loop still gets a working
        // attach, only without the timer.
        StartRunLoopTimer();
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NEditor::attached");
    }
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::NEditor::removed()
{
    // First and outside the try block, so the host's loop is unhooked even for a detached view or
    // when a later step throws.
    StopRunLoopTimer();
    try
    {
        if (adapter != nullptr && adapter->plugin != nullptr && adapter->plugin->editor != nullptr)
            adapter->plugin->SetPluginWindowDisplayed(0);
        // No gesture outlives the editor that started it.
        if (adapter != nullptr)
            adapter->FinishGestures();
        // From here on a new frame no longer restarts the timer.
        systemWindow = nullptr;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NEditor::removed");
    }
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::NEditor::getSize(ViewRect* size)
{
    try
    {
        if (size == nullptr || adapter == nullptr || adapter->plugin == nullptr)
            return kResultFalse;
        NAudioPlugin& plugin = *adapter->plugin;
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        // A host may ask for the size before it attaches the view, so the editor is created here
        // when needed.
        if (!plugin.CreatePluginWindow() || layer == nullptr || plugin.editor == nullptr)
            return kResultFalse;
        NControl& window = *plugin.editor;
        NPluginWindowGeometry const g = layer->GetWindowGeometry(window);
        double const d = layer->GetDPIFactor(window);
        double const s = layer->GetDPIFactorOfCurrentScreen(window);
        double const m = layer->GetMainDPIFactor();
        int32 w = g.DisplayedWidth();
        int32 h = g.DisplayedHeight();
        // Two hosts scale the view themselves when the screens differ.
        bool const undivided = (HostNameContains(*adapter, "Ableton") && g.initialized && d != s) ||
                               (HostNameContains(*adapter, "Presonus") && g.initialized && m != s);
        // Window pixels become view units: 1200 pixels at d = 2 are reported as 600. A factor of
        // zero or less would spoil the division, so the pixels are then reported as they are.
        if (!undivided && d > 0.0)
        {
            w = Round(w / d);
            h = Round(h / d);
        }
        size->left = 0;
        size->top = 0;
        // Each side below 5 is reported as 0 on its own: 4 by 300 becomes 0 by 300. With left and
        // top at 0, right and bottom are the size itself.
        size->right = w < 5 ? 0 : w;
        size->bottom = h < 5 ? 0 : h;
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NEditor::getSize");
    }
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::NEditor::onSize(ViewRect* newSize)
{
    try
    {
        if (newSize == nullptr || adapter == nullptr || adapter->plugin == nullptr)
            return kResultFalse;
        NAudioPlugin& plugin = *adapter->plugin;
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        // A size that comes before the editor is displayed is not applied.
        if (plugin.editor == nullptr || !plugin.editorDisplayed || layer == nullptr)
            return kResultFalse;
        NControl& window = *plugin.editor;
        // While this is false, a ChangeEditorSize set off by the new window size sends no
        // resizeView, so the host is not asked for the size it has just given.
        adapter->resizeRequest = false;
        struct Restore
        {
            bool& flag;
            // Covers a throw from the layer, after which the flag would otherwise stay false and
            // the editor could never ask for a size again. The normal path sets it back itself,
            // before the redraw.
            ~Restore() { flag = true; }
        } restore{adapter->resizeRequest};
        double const d = layer->GetDPIFactor(window);
        // The reverse of getSize: a view 600 wide at d = 2 makes a window of 1200 pixels. Only the
        // difference of the edges counts, not where the rectangle lies.
        int const w = Round(d * (newSize->right - newSize->left));
        int const h = Round(d * (newSize->bottom - newSize->top));
        layer->SetWindowSize(window, w, h);
        // The editor's settings keep the new size.
        plugin.editorWidth = w;
        plugin.editorHeight = h;
        adapter->resizeRequest = true;
        layer->InvalidateWindow(window);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NEditor::onSize");
    }
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::NEditor::setFrame(IPlugFrame* frame)
{
    // The timer belongs to the old frame's run loop; an attached view moves
    // to the new one's.
    if (frame != plugFrame)
        StopRunLoopTimer();
    // No reference is taken on the frame: both copies are plain pointers, good until the host sets
    // another frame or null.
    plugFrame = frame;
    if (adapter != nullptr)
        adapter->plugFrame = frame;
    // Also covers a frame that arrives after attached, when that call found no frame and started
    // no timer.
    if (systemWindow != nullptr)
        StartRunLoopTimer();
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::NEditor::checkSizeConstraint(ViewRect* proposal)
{
    try
    {
        if (proposal == nullptr || adapter == nullptr || adapter->plugin == nullptr)
            return kResultFalse;
        NAudioPlugin& plugin = *adapter->plugin;
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        if (plugin.editor == nullptr || layer == nullptr)
            return kResultFalse;
        NControl& window = *plugin.editor;
        NPluginWindowGeometry const g = layer->GetWindowGeometry(window);
        double d = layer->GetDPIFactor(window);
        // Written as a negation so that NaN falls back to 1.0 as well; d is a divisor below.
        if (!(d > 0.0))
            d = 1.0;
        // The minimum is kept in pixels and compared in view units: 500 pixels at d = 1.25 are
        // 400, so a proposal of 300 is raised to 400 and goes to the window as 500 pixels.
        int w = std::max<int>(proposal->right - proposal->left, Round(g.minWidth / d));
        int h = std::max<int>(proposal->bottom - proposal->top, Round(g.minHeight / d));
        // The window adjusts sizes in its own pixels.
        int pw = Round(w * d);
        int ph = Round(h * d);
        layer->ModifyResize(window, pw, ph);
        // Left and top stay as proposed; only the far edges move to the size the window settled
        // on.
        proposal->right = proposal->left + Round(pw / d);
        proposal->bottom = proposal->top + Round(ph / d);
        plugin.ActualisePluginWindowSize(false);
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NEditor::checkSizeConstraint");
    }
    return kResultFalse;
}

tresult NAudioPluginVST3Adapter::NEditor::findParameter(int32 xPos, int32 yPos, ParamID& resultTag)
{
    try
    {
        if (adapter == nullptr || adapter->plugin == nullptr)
            return kResultFalse;
        NAudioPlugin& plugin = *adapter->plugin;
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        if (plugin.editor == nullptr || layer == nullptr)
            return kResultFalse;
        NParameterControl* control = layer->ControlDirectlyAtPos(*plugin.editor, xPos, yPos);
        if (control == nullptr)
            return kResultFalse;
        NParameter* parameter = NParameter::GetParameterByControl(control);
        if (parameter == nullptr)
            return kResultFalse;
        int const index = plugin.GetParameterIndex(*parameter);
        if (index < 0)
            return kResultFalse;
        // The lock guards just the reading of the count. The inner scope frees it before the
        // comparison, so it is not held on the way back to the host.
        int count = 0;
        {
            NLockerT<1> wait(plugin.automationLock, true, 0);
            count = plugin.GetParameterCount();
        }
        if (index >= count)
            return kResultFalse;
        // A parameter's id is its index, the same rule TouchAutomation follows when it asks for a
        // menu.
        resultTag = static_cast<ParamID>(index);
        return kResultOk;
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NEditor::findParameter");
    }
    return kResultFalse;
}

// ---- context menu ----

tresult NAudioPluginVST3Adapter::NPluginContextMenuTarget::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (ZnQueryAs<IContextMenuTarget>(this, _iid, obj))
        return kResultOk;
    return FObject::queryInterface(_iid, obj);
}

bool NAudioPluginVST3Adapter::NPluginContextMenuTarget::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (!s)
        return false;
    if (std::strcmp(s, "NPluginContextMenuTarget") == 0)
        return true;
    return askBaseClass && std::strcmp(s, "FObject") == 0;
}

tresult NAudioPluginVST3Adapter::NPluginContextMenuTarget::executeMenuItem(int32 tag)
{
    try
    {
        // The tag comes back as TouchAutomation copied it from the plug-in's item, so it needs no
        // translation. The index was fixed when the target was made.
        if (adapter != nullptr && adapter->plugin != nullptr)
            adapter->plugin->ProcessParameterRClickMenu(index, tag, nullptr);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::NPluginContextMenuTarget::executeMenuItem");
    }
    return kResultOk;
}

// ---- the adapter's editor side ----

IPlugView* NAudioPluginVST3Adapter::createView(FIDString name)
{
    try
    {
        if (name == nullptr || std::strcmp(name, "editor") != 0)
            return nullptr;
        // Built before the old view is detached: if this throws, the old one keeps working.
        auto* view = new NEditor(this);
        // A view the host still holds from before stays with the host, inert.
        if (editorView != nullptr)
            editorView->Detach();
        // Not counted: the reference from new goes to the host with the return value, and the
        // view's destructor clears this pointer.
        editorView = view;
        return static_cast<IPlugView*>(view);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::createView");
    }
    return nullptr;
}

char NAudioPluginVST3Adapter::ChangeEditorSize(int width, int height)
{
    // resizeView may lead the host to resize the window at once and so come back here. The nested
    // call agrees without sending a second request.
    if (hostResize)
        return 1;
    NPluginWindowLayer* layer = NPluginWindowLayer::Get();
    if (plugin == nullptr || plugin->editor == nullptr || layer == nullptr)
        return 0;
    int32_t expected = 0;
    // Fails while attached holds the flag to fit the window, or while another request is under
    // way; nothing is then sent.
    if (!resizeInProgress.compare_exchange_strong(expected, 1))
        return 0;
    char answer = 0;
    try
    {
        if (plugFrame != nullptr)
        {
            double d = layer->GetDPIFactor(*plugin->editor);
            if (!(d > 0.0))
                d = 1.0;
            ViewRect rect;
            // The host counts in view units: 1200 by 800 pixels at d = 2 are requested as 600 by
            // 400.
            rect.right = Round(width / d);
            rect.bottom = Round(height / d);
            // Each catch block clears this too. Left set, it would make every later call answer 1
            // without asking the host.
            hostResize = true;
            // When the host's own onSize is running the request is left out, yet the answer is
            // still 1.
            if (resizeRequest)
                plugFrame->resizeView(editorView != nullptr ? static_cast<IPlugView*>(editorView) : nullptr, &rect);
            hostResize = false;
            answer = 1;
        }
    }
    catch (NException const&)
    {
        hostResize = false;
    }
    catch (...)
    {
        hostResize = false;
        NReportSystemException("NAudioPluginVST3Adapter::ChangeEditorSize");
    }
    // Reached on every path once the flag was taken, as both catch blocks fall through to here; a
    // missing frame also ends here, with answer 0.
    resizeInProgress.store(0);
    return answer;
}

void NAudioPluginVST3Adapter::TouchAutomation(int index, NSystemEvent* event)
{
    try
    {
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        if (plugin == nullptr || plugin->editor == nullptr || layer == nullptr || event == nullptr)
            return;
        int count = 0;
        {
            NLockerT<1> wait(plugin->automationLock, true, 0);
            count = plugin->GetParameterCount();
        }
        // The menu needs the host's handler to create it and a view to open it on.
        if (index < 0 || index >= count || handler == nullptr || editorView == nullptr)
            return;
        if (HostNameContains(*this, "Bitwig"))
            return;
        bool const modified =
            (event->flags & (NSystemEvent::kShift | NSystemEvent::kCommand | NSystemEvent::kOption)) != 0;
        // Type 2 opens the menu whatever the modifiers. For type 1 the layer decides: with
        // RightClickDefault true only a click with shift, command or option opens it, otherwise
        // only a plain one.
        bool open = false;
        if (event->type == 2)
            open = true;
        else if (event->type == 1)
            open = layer->RightClickDefault() ? modified : !modified;
        if (!open)
            return;
        // An optional interface: a host without it shows no menu. The query's reference must be
        // given back, also on the return for a null menu.
        IComponentHandler3* handler3 = ZnQuery<IComponentHandler3>(handler);
        if (handler3 == nullptr)
            return;
        ParamID const id = static_cast<ParamID>(index);
        IContextMenu* menu = handler3->createContextMenu(static_cast<IPlugView*>(editorView), &id);
        if (menu == nullptr)
        {
            handler3->release();
            return;
        }
        // The event is altered only once the host has really supplied a menu; the returns above
        // leave it as it came.
        event->type = -1;
        // One target serves all the items, told apart by their tags.
        auto* target = new NPluginContextMenuTarget(this, index);
        NList<NAudioPlugin::NPluginMenuItem, 0> items;
        plugin->GetParameterRClickMenu(index, items);
        for (int i = 0; i < items.GetCount(); ++i)
        {
            NAudioPlugin::NPluginMenuItem const& item = *items[i];
            IContextMenuItem entry{};
            // A negative tag in the plug-in's list means a separator and is not passed on.
            if (item.tag < 0)
            {
                entry.flags = IContextMenuItem::kIsSeparator;
                entry.tag = 0;
                entry.name[0] = 0;
            }
            else
            {
                NVST3Text::ToHost(item.text, entry.name, 128);
                entry.tag = item.tag;
                entry.flags = 0;
            }
            menu->addItem(entry, target);
        }
        // Drops this function's own reference before popup, so the menu must hold one from
        // addItem. With an empty list there is no other holder and the target ends here.
        target->release();
        menu->popup(event->x, event->y);
        menu->release();
        handler3->release();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NReportSystemException("NAudioPluginVST3Adapter::TouchAutomation");
    }
}
