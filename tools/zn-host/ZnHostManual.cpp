#include "tools/zn-host/ZnHostManual.h"

#include <cstdio>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/styles/documentation/NDocumentationGenerator.h"
#include "gui/windows/NHeadlessBackend.h"
#include "hosts/test/NTestHostScreenshot.h"
#include "library/NLibraryWindowLayer.h"

char const kZnHostManualUsage[] =
    "       zn-host manual OUTDIR [--module KIND]   (OUTDIR/index.html and OUTDIR/images/)\n";

namespace
{
int Usage(std::string const& problem)
{
    std::fprintf(stderr, "zn-host: %s\nusage:\n%s", problem.c_str(), kZnHostManualUsage);
    return 2;
}

int Fail(std::string const& message)
{
    std::fprintf(stderr, "zn-host: %s\n", message.c_str());
    return 1;
}

NStringT<60> FromUtf8(std::string const& text)
{
    NBuffer bytes;
    bytes.Attach(const_cast<char*>(text.data()), (long long)text.size());
    NStringT<60> s;
    s.SetUTF8(bytes);
    return s;
}

std::string ToUtf8(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

bool WindowPixels(NControl& window, int& width, int& height)
{
    NVector2DT<int> const size = window.GetEffectiveSize();
    width = size.x;
    height = size.y;
    return width > 0 && height > 0;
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
    options.windowPixels = &WindowPixels;
    options.beforeSave = [&folder](NControl& window, std::string& error) {
        try
        {
            NDocumentationGenerator::WriteManual(window, FromUtf8(folder));
            return true;
        }
        catch (NException const& e)
        {
            error = ToUtf8(e.message);
            return false;
        }
    };
    std::vector<std::string> trace;
    std::string error;
    bool const done = NTestHostScreenshot(options, trace, error);
    NLibraryWindowLayer::Get().Shutdown();
    if (!done)
        return Fail(error);
    return 0;
}
