/*
 * Builds, shows, refreshes and tears down a plug-in's editor, leaving the window work itself to
 * NPluginWindowLayer. CreatePluginWindow makes the editor's controls, CreatePluginSystemWindow
 * then puts them in a system window, SetPluginWindowDisplayed(0) removes only that system window,
 * and DestroyPluginWindow ends the editor itself. The shared state is the editor pointer: while it
 * is null the other methods skip their window work. ProcessUpdate is the periodic pass that also
 * carries out the requests other code leaves in editorUpdateFlags.
 */
#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "plugin/core/NAudioPlugin.h"
#include "plugin/core/NAudioPluginInterface.h"
#include "plugin/core/NCustomAnalyzer.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/core/NPluginWindow.h"
#include "plugin/core/NPluginWindowLayer.h"

bool NAudioPlugin::CreatePluginWindow()
{
    // An editor that already exists counts as success, so a repeated call never builds a second
    // one over it.
    if (editor != nullptr)
        return true;
    try
    {
        NPluginWindowLayer* layer = NPluginWindowLayer::Get();
        // The window system is initialised for this plug-in before its root control is asked for
        // below.
        if (!InitializeMWindows() || layer == nullptr)
            return false;
        NControl* root = layer->GetRootControl(*this);
        if (root == nullptr)
            return false;
        editor = CreatePluginWindowObject(*root, GetPluginNameVisual());
        if (editor == nullptr)
            return false;
        // Only a module with its own style settings may shrink its style to fit, and only
        // while the configuration allows it.
        if (layer->HasPerModuleStyleSettings(*this) && AllowStyleChangeToFit)
            layer->EnsureWindowFitsTheScreen(*editor, true, 0, 50);
        return true;
    }
    catch (...)
    {
        NReportSystemException("NAudioPlugin::CreateEditor");
        return false;
    }
}

bool NAudioPlugin::InitializeMWindows()
{
    NPluginWindowLayer* layer = NPluginWindowLayer::Get();
    return layer != nullptr && layer->InitializeNWindows(*this);
}

NControl* NAudioPlugin::CreatePluginWindowObject(NControl&, NStringT<60> const&)
{
    // Builds nothing, so with this version CreatePluginWindow returns false and editor stays null.
    return nullptr;
}

bool NAudioPlugin::CreatePluginSystemWindow(bool flag)
{
    NPluginWindowLayer* layer = NPluginWindowLayer::Get();
    // A second system window for the same editor is refused, so false can also mean that one is
    // already there.
    if (editor == nullptr || layer == nullptr || layer->HasSystemWindow(*editor))
        return false;
    return layer->CreateSystemWindow(*editor, flag);
}

void NAudioPlugin::ActualisePluginWindowSize(bool now)
{
    NPluginWindowLayer* layer = NPluginWindowLayer::Get();
    if (editor != nullptr && layer != nullptr)
        layer->FitWindow(*editor, now);
}

void NAudioPlugin::SetPluginWindowDisplayed(char displayed)
{
    // Recorded even without an editor or a layer: the host interface's timer reads it and calls
    // ProcessUpdate itself while no editor is displayed.
    editorDisplayed = displayed != 0;
    if (displayed != 0 || editor == nullptr)
        return;
    NPluginWindowLayer* layer = NPluginWindowLayer::Get();
    if (layer == nullptr || !layer->HasSystemWindow(*editor))
        return;
    // Popups go first, then the window is hidden and unhooked from its parent before it is
    // destroyed. The editor object survives, so CreatePluginSystemWindow can give it a new window
    // later.
    layer->CloseEditorPopups(*this);
    layer->Hide(*editor);
    layer->SetSystemParent(*editor, nullptr);
    layer->DestroySystemWindow(*editor);
}

void NAudioPlugin::DestroyEditorContents()
{
    if (NCustomPluginData* data = customData)
    {
        // The lock is held and analyzersReady cleared before the first delete, so code that takes
        // the same lock finds either the whole set or none.
        NLockerT<0> locked(&data->analyzerLock, true, 1);
        data->analyzersReady = false;
        for (int i = 0; i < kAnalysisTaps; ++i)
        {
            // A tuner view is also a control of the editor: it leaves it here.
            delete data->analyzers[i];
            // Cleared pointers make a second call harmless, since deleting null does nothing.
            data->analyzers[i] = nullptr;
            delete data->tuners[i];
            data->tuners[i] = nullptr;
        }
    }
    for (int i = 0; i < multiParameters.GetCount(); ++i)
        multiParameters[i]->DestroyActiveControlsCustom();
    // The remaining contents go last: the tuner views and the macro controls' active controls must
    // leave while the editor's control tree still stands.
    if (editor != nullptr)
        if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
            layer->DestroyWindowContents(*editor);
}

void NAudioPlugin::DestroyPluginWindow()
{
    if (editor == nullptr)
        return;
    // Held to the end of the method, so the contents and the window go away under the processing
    // lock.
    NLockerT<0> processing(processingLock, true, 1);
    DestroyEditorContents();
    // DestroyEditorContents still needs editor, so it is cleared only now, yet before
    // DestroyWindow: code called back during the destruction then sees no editor.
    NControl* window = editor;
    editor = nullptr;
    editorDisplayed = false;
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
        layer->DestroyWindow(window);
}

void NAudioPlugin::ProcessUpdate()
{
    // The macro controls' changes made on the audio thread reach the GUI here.
    for (int i = 0; i < multiParameters.GetCount(); ++i)
        multiParameters[i]->DeliverChange();
    // The modulators' heartbeat renders their shapes, editor or not.
    UpdateModulators();
    if (editor != nullptr)
    {
        UpdateModulatorDisplays();
        UpdateCustomAnalyzers();
    }
    // Reading and clearing are one atomic step, so a request made after it waits for the next pass
    // instead of being lost. Requests taken while no editor exists are dropped.
    uint32_t const marks = editorUpdateFlags.exchange(0, std::memory_order_acq_rel);
    if ((marks & kUpdateInvalidate) != 0)
        InvalidateEditor();
    if ((marks & kUpdateInitialize) != 0)
        InitializeEditor();
}

void NAudioPlugin::InitializeEditor()
{
    NPluginWindowLayer* layer = NPluginWindowLayer::Get();
    if (editor != nullptr && layer != nullptr)
        layer->InitializeWindow(*editor);
}

void NAudioPlugin::InvalidateEditor()
{
    NPluginWindowLayer* layer = NPluginWindowLayer::Get();
    if (editor != nullptr && layer != nullptr)
        layer->InvalidateWindow(*editor);
}

void NAudioPlugin::LoadUpdateGUI()
{
    // Without an editor the pending mark stays set, so the resize waits until one exists.
    if (editor == nullptr || !editorSizeChangePending)
        return;
    editorSizeChangePending = false;
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
        layer->FitWindow(*editor, true);
}

NAudioPlugin::NPluginWindow::NPluginWindow(NControl& window_, NStringT<60> const& name, NAudioPlugin& plugin_)
    : window(&window_), windowName(name), plugin(&plugin_)
{
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
    {
        layer->MarkPluginWindow(window_);
        layer->AttachWindowTimer(plugin_, window_);
    }
    NAudioPluginInterface* host = plugin_.GetTopLevelPlugin()->hostInterface;
    // The length is checked before six characters are cut out. The prefix is lowercased, so
    // neither case nor a version after the name affects the match.
    if (host == nullptr || host->hostName.GetLength() < 6)
        return;
    NStringT<60> prefix = host->hostName.GetSubString(0, 6);
    prefix.LowerCase();
    if (NStringT<60>::CompareStrings(prefix, 0, NStringT<60>("reason"), 0, 6) == 0)
    {
        if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
            layer->SetPluginKeyboardInput(false);
    }
}

NAudioPlugin::NPluginWindow::~NPluginWindow()
{
    // Undoes the AttachWindowTimer of the constructor, so the timer does not outlive this window
    // object.
    if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
        layer->DetachWindowTimer(*plugin, *window);
}

void NAudioPlugin::NPluginWindow::AfterChangeSize(int width, int height)
{
    if (width == lastWidth && height == lastHeight)
        return;
    // The new size is stored before the host is told, so a host that answers by setting the same
    // size again ends at the test above instead of looping.
    lastWidth = width;
    lastHeight = height;
    plugin->editorWidth = width;
    plugin->editorHeight = height;
    NAudioPluginInterface* host = plugin->GetTopLevelPlugin()->hostInterface;
    if (host != nullptr)
        host->ChangeEditorSize(width, height);
}
