#include "library/NStartLibrary.h"

#include <atomic>
#include <cstdint>
#include <mutex>

#include "gui/core/NContentPainter.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/custom/NCustomEditorStart.h"
#include "gui/lists/NMessageWindows.h"
#include "gui/loader/NControlXmlLoader.h"
#include "gui/loader/NValueFrequencyTextEditorPiano.h"
#include "gui/loader/NValueTimeMSTextEditor.h"
#include "library/NEditorMessageBox.h"
#include "library/NLibraryAUWindowSystem.h"
#include "library/NLibraryWindowLayer.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/multiband/NAudioPluginMB.h"
#include "plugin/product/NCustomPlugin.h"
#include "system/module/NGlobals.h"

namespace
{
std::once_flag started;
std::atomic<int> runs{0};

// The buttons and modifiers held now, as event flags (Option is 0x20); none without a
// window system.
uint32_t HeldButtons(NAudioPlugin&)
{
    NWindowSystem* const system = NWindowManager::System();
    return system != nullptr ? uint32_t(system->GetButtons()) : 0;
}

void Start()
{
    // Registrations of the editor layers go here, lowest first.
    NLibraryWindowLayer::Register();
    NLibraryAUWindowSystem::Register();
    NRegisterEditorMessageBox();
    NRegisterContentPainter();
    NRegisterMessageWindows();
    NRegisterControlXmlLoader(NGetGlobals());
    NRegisterValueTimeMSTextEditor();
    NRegisterValueFrequencyTextEditorPiano();
    NAudioPluginMB::EditorButtonsHook = &HeldButtons;
    // The product's editor hooks (window system, bitmap repository, custom editor).
    NRegisterCustomEditorStart();
    // The product's images are only recorded here, decoded on first use. A failure leaves
    // them to the first editor, which registers them again.
    try
    {
        LoadCustomPluginBitmaps();
    }
    catch (...)
    {
        NReportSystemException("NStartLibrary");
    }
    runs.fetch_add(1, std::memory_order_release);
}
} // namespace

void NStartLibrary()
{
    std::call_once(started, Start);
}

int NStartLibraryCount()
{
    return runs.load(std::memory_order_acquire);
}
