#include "library/NStartLibrary.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "gui/analysis/NMetersGUIServices.h"
#include "gui/analysis/NSpectralAnalyzerDisplay.h"
#include "gui/graphs/envelopes/NEnvelopeToolsDocumentation.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/custom/NCustomEditorStart.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/loader/NControlXmlLoader.h"
#include "gui/loader/NValueFrequencyTextEditorPiano.h"
#include "gui/loader/NValueMIDINoteTextEditorPiano.h"
#include "gui/loader/NValueTimeMSTextEditor.h"
#include "gui/presets/NPresetStore.h"
#include "library/NEditorMessageBox.h"
#include "library/NLibraryAUWindowSystem.h"
#include "library/NLibraryWindowLayer.h"
#include "platform/layers/appkit/ZnEventTrace.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/multiband/NAudioPluginMB.h"
#include "plugin/product/NCustomPlugin.h"
#include "system/module/NGlobals.h"

namespace
{
// Not std::call_once: a start that throws must leave the next entry free to try again, and
// once-flags do not promise that everywhere (some runtimes leave the flag taken for good).
std::mutex starting;
std::atomic<bool> started{false};
std::atomic<int> runs{0};

// The buttons and modifiers held now, as event flags (Option is 0x20); none without a
// window system.
uint32_t HeldButtons(NAudioPlugin&)
{
    NWindowSystem* const system = NWindowManager::System();
    return system != nullptr ? uint32_t(system->GetButtons()) : 0;
}

bool ParseWhole(char const* text, long long& value)
{
    if (text == nullptr || *text == 0)
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && *end == 0;
}

// Why the library has a trace: zn-host's --log records what the editor dispatched and
// whether it was handled, and with --vst3/--vst2 the editor runs inside the loaded build,
// where the tool cannot see. So the tool names its log and its clock's start in the
// environment and our input trace is appended to that file (one write a line, so the tool's
// lines and ours interleave whole; the time read under the file's lock, as the tool reads
// its own, so times never go back). Nothing otherwise.
class HostLogSink : public zn::appkit::ZnEventTraceSink
{
public:
    HostLogSink(int fd_, long long epoch_) : fd(fd_), epoch(epoch_) {}
    void Trace(char const* line) override
    {
        ::flock(fd, LOCK_EX);
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        long long const ms = (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000 - epoch;
        char text[512];
        int n = std::snprintf(text, sizeof text, "%lld %s\n", ms, line);
        if (n >= int(sizeof text))
        {
            n = int(sizeof text) - 1;
            text[n - 1] = '\n';
        }
        if (n > 0)
        {
            ssize_t const written = ::write(fd, text, size_t(n));
            (void)written;
        }
        ::flock(fd, LOCK_UN);
    }

private:
    int fd;
    long long epoch;
};

void TraceToHostLog()
{
    char const* const path = std::getenv("ZN_EVENT_TRACE_FILE");
    long long epoch = 0;
    if (path == nullptr || path[0] == 0 || !ParseWhole(std::getenv("ZN_EVENT_TRACE_EPOCH"), epoch))
        return;
    // The environment is not ours to trust: only a regular file the tool already made is
    // appended to. Nothing is created, a symbolic link is not followed, and a FIFO or device
    // is refused before anything waits on it (O_NONBLOCK keeps the open itself from waiting
    // for a FIFO's reader); a write to a regular file does not wait for a reader.
    int const fd = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        return;
    }
    static HostLogSink sink(fd, epoch);
    zn::appkit::ZnSetEventTraceSink(&sink);
}

void Start()
{
    TraceToHostLog();
    // Registrations of the editor layers go here, lowest first.
    NLibraryWindowLayer::Register();
    NLibraryAUWindowSystem::Register();
    NAURegisterCocoaViewClass();
    NRegisterEditorMessageBox();
    NRegisterContentPainter();
    NRegisterMessageWindows();
    NRegisterMenus();
    // The meters and time graphs that the modules' and modulators' meter views make.
    NRegisterMeterGUI();
    NRegisterControlXmlLoader(NGetGlobals());
    // The expression language's text that the envelope tools' help appends.
    NRegisterEnvelopeToolsDocumentation();
    // The oscillator editor's help and panel texts.
    NRegisterOscillatorEditorDocumentation();
    // The spectrum analyser's graphs, sonogram and axes.
    NRegisterSpectralAnalyzerDisplay();
    NRegisterValueTimeMSTextEditor();
    NRegisterValueFrequencyTextEditorPiano();
    NRegisterValueMIDINoteTextEditorPiano();
    // Every preset manager's store file, folders and preset operations.
    NPresetStore::Register();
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
    if (started.load(std::memory_order_acquire))
        return;
    // Concurrent first entries wait here until the body has finished.
    std::lock_guard<std::mutex> const lock(starting);
    if (started.load(std::memory_order_relaxed))
        return;
    Start();
    started.store(true, std::memory_order_release);
}

int NStartLibraryCount()
{
    return runs.load(std::memory_order_acquire);
}
