/*
 * Writes the editor's HTML manual by borrowing the screenshot run: it opens the editor on a
 * headless screen and hands over a beforeSave callback that does the real work. The display mode
 * and the screen must be set before NTestHostScreenshot starts, and the window layer is shut down
 * after it.
 */
#include "tools/zn-host/ZnHostManual.h"

#include <cstdio>

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/styles/documentation/NDocumentationGenerator.h"
#include "gui/windows/NHeadlessBackend.h"
#include "library/NLibraryWindowLayer.h"
#include "testhost/NTestHostScreenshot.h"
#include "tools/zn-host/ZnHostSupport.h"

// Has no "usage:" heading, because zn-host's general usage prints it as one part among others.
char const kZnHostManualUsage[] =
    "       zn-host manual OUTDIR [--module KIND]   (OUTDIR/index.html and OUTDIR/images/)\n";

namespace
{
int Usage(std::string const& problem)
{
    std::fprintf(stderr, "zn-host: %s\nusage:\n%s", problem.c_str(), kZnHostManualUsage);
    return 2;
}
} // namespace

int ZnHostManualMain(std::vector<std::string> const& args)
{
    NTestHostScreenshotOptions options;
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i)
    {
        std::string const& a = args[i];
        if (a == "--module")
        {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return Usage("--module needs KIND");
            options.kind = args[++i];
        }
        else if (a.size() > 1 && a[0] == '-')
            return Usage("unknown option " + a);
        else
            positional.push_back(a);
    }
    if (positional.size() != 1 || positional[0].empty())
        return Usage("manual needs one OUTDIR");
    std::string const folder = positional[0];

    // The editor as the screenshot command opens it, headless: this run never opens an X
    // window. The manual is written while the editor is shown; no picture of it is saved.
    NLibraryWindowLayer::Get().SetDisplayUse(NLibraryWindowLayer::DisplayUse::kHeadless);
    NHeadlessBackend::Get().screens.assign(1, NHeadlessScreen::Make(NPointFrame{0, 0, 1440, 900}, 1.0));
    options.windowPixels = &ZnHostWindowPixels;
    // The folder is captured by reference, which holds because the callback is used while this
    // function is still running. A framework exception becomes an error text here.
    options.beforeSave = [&folder](NControl& window, std::string& error) {
        try
        {
            NDocumentationGenerator::WriteManual(window, ZnHostFromUtf8(folder));
            return true;
        }
        catch (NException const& e)
        {
            error = ZnHostToUtf8(e.message);
            return false;
        }
    };
    std::vector<std::string> trace;
    std::string error;
    bool const done = NTestHostScreenshot(options, trace, error);
    // Comes before the result is looked at, so a failed run closes the window system too.
    NLibraryWindowLayer::Get().Shutdown();
    if (!done)
        return ZnHostFail(error);
    return 0;
}
