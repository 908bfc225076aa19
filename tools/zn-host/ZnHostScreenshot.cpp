#include "tools/zn-host/ZnHostScreenshot.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/core/NException.h"
#include "base/strings/NStringList.h"
#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/x11/NX11Drop.h"
#include "library/NLibraryWindowLayer.h"
#include "testhost/NTestHostEmbed.h"
#include "testhost/NTestHostGuiScript.h"
#include "testhost/NTestHostScreenshot.h"
#include "tools/zn-host/ZnHostSupport.h"

char const kZnHostScreenshotUsage[] =
    "       zn-host screenshot [--module KIND] OUT.png [--size WxH] [--scale F] [--script FILE] [--log FILE]\n"
    "                          [--screen WxH[@F]] [--gpu] [--vst3 BUNDLE | --vst2 LIB]\n"
    "GUI script lines: MS move X Y | press|release|dblclick L|R|M X Y [+cmd+opt+shift] | wheel X Y DELTA |\n"
    "                  key CODE [+mods] | keyup CODE | type TEXT | drop X Y PATH... | resize W H | shot FILE |\n"
    "                  answer [PATH]   (the next file panel's answer; none cancels; '#' comments;\n"
    "                  a drop's \"PATH\" in double quotes keeps its blanks)\n";

namespace
{
int Usage(std::string const& problem)
{
    std::fprintf(stderr, "zn-host: %s\nusage:\n%s", problem.c_str(), kZnHostScreenshotUsage);
    return 2;
}

bool ParseSize(std::string const& text, int& width, int& height)
{
    size_t const x = text.find('x');
    if (x == std::string::npos)
        return false;
    char* end = nullptr;
    // Kept in a named string: strtol's end pointer points into it.
    std::string const ws = text.substr(0, x);
    long const w = std::strtol(ws.c_str(), &end, 10);
    if (x == 0 || *end != '\0')
        return false;
    std::string const hs = text.substr(x + 1);
    long const h = std::strtol(hs.c_str(), &end, 10);
    if (hs.empty() || *end != '\0' || w < 1 || h < 1 || w > 16384 || h > 16384)
        return false;
    width = int(w);
    height = int(h);
    return true;
}
// "WxH" or "WxH@F": a screen of W x H device pixels at backing scale F (0.5..4, default 1).
bool ParseScreen(std::string const& text, int& width, int& height, double& scale)
{
    size_t const at = text.find('@');
    scale = 1.0;
    if (at != std::string::npos)
    {
        std::string const fs = text.substr(at + 1);
        char* end = nullptr;
        scale = std::strtod(fs.c_str(), &end);
        if (fs.empty() || *end != '\0' || !(scale >= 0.5 && scale <= 4.0))
            return false;
    }
    return ParseSize(text.substr(0, at), width, height);
}

// As a drop from another program arrives: the pointer placed at the drop's pixel, the
// list handed to the control under it.
bool DropFiles(NControl& window, int x, int y, std::vector<std::string> const& paths)
{
    try
    {
        NStringList files;
        for (std::string const& p : paths)
            files.Add(ZnHostFromUtf8(p));
        NX11Drop::PlaceDropPoint(window, x, y);
        return window.PerformAcceptFiles(files) != 0;
    }
    catch (NException const&)
    {
        // A control that fails to take the files refuses them, as a drop from a program would.
        return false;
    }
}

bool WritePng(std::string const& path, int width, int height, std::vector<uint8_t> const& rgba)
{
    try
    {
        NBitmap picture(NVector2DT<int>(width, height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                uint8_t const* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
                picture.SetPixel(NVector2DT<int>(x, y), NColor(p[0], p[1], p[2], p[3]));
            }
        picture.SavePNG(ZnHostFromUtf8(path));
        return true;
    }
    catch (NException const&)
    {
        return false;
    }
}
} // namespace

int ZnHostScreenshotMain(std::vector<std::string> const& args)
{
    NTestHostScreenshotOptions options;
    std::string scriptPath, vst3Path, vst2Path;
    double scale = 1.0;
    bool scaleGiven = false;
    int screenWidth = 0, screenHeight = 0;
    double screenScale = 1.0;
    bool gpu = false;
    std::vector<std::string> positional;
    for (size_t i = 1; i < args.size(); ++i)
    {
        std::string const& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return !out.empty();
        };
        std::string v;
        if (a == "--module")
        {
            if (!value(options.kind))
                return Usage("--module needs KIND");
        }
        else if (a == "--size")
        {
            if (!value(v) || !ParseSize(v, options.width, options.height))
                return Usage("--size needs WxH (1..16384 each)");
        }
        else if (a == "--scale")
        {
            char* end = nullptr;
            if (!value(v) || (scale = std::strtod(v.c_str(), &end), *end != '\0') || !(scale >= 0.5 && scale <= 4.0))
                return Usage("--scale needs F (0.5..4)");
            scaleGiven = true;
        }
        else if (a == "--screen")
        {
            if (!value(v) || !ParseScreen(v, screenWidth, screenHeight, screenScale))
                return Usage("--screen needs WxH[@F] (1..16384 pixels each, F 0.5..4)");
        }
        else if (a == "--script")
        {
            if (!value(scriptPath))
                return Usage("--script needs FILE");
        }
        else if (a == "--log")
        {
            if (!value(options.logPath))
                return Usage("--log needs FILE");
        }
        else if (a == "--gpu")
            gpu = true;
        else if (a == "--vst3")
        {
            if (!value(vst3Path))
                return Usage("--vst3 needs BUNDLE");
        }
        else if (a == "--vst2")
        {
            if (!value(vst2Path))
                return Usage("--vst2 needs LIB");
        }
        else if (a.size() > 1 && a[0] == '-')
            return Usage("unknown option " + a);
        else
            positional.push_back(a);
    }
    if (positional.size() != 1)
        return Usage("screenshot needs one OUT.png");
    if (scaleGiven && screenWidth > 0)
        return Usage("--screen and --scale exclude each other");
    if (screenWidth > 0)
        scale = screenScale;
    options.out = positional[0];
    if (int(!options.kind.empty()) + int(!vst3Path.empty()) + int(!vst2Path.empty()) > 1)
        return Usage("--module, --vst3 and --vst2 exclude each other");
    if (!scriptPath.empty())
    {
        std::ifstream file(scriptPath, std::ios::binary);
        if (!file)
            return ZnHostFail("cannot read " + scriptPath);
        std::string const text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::string error;
        if (!NTestHostParseGuiScript(text, options.events, error))
            return ZnHostFail(scriptPath + ": " + error);
    }
    // The editor's windows are made through OpenGL (headless: EGL without a surface, the
    // frame's pixels read back) or through the software back buffer.
    NWindowSwitches::EnableGPU = gpu ? 2 : 0;
    // Asked for by name, OpenGL draws even where it is only a software rasteriser.
    if (gpu)
        setenv("ZN_GL", "force", 1);
    if (!vst3Path.empty() || !vst2Path.empty())
    {
        if (screenWidth > 0)
            return ZnHostFail("--screen is for the headless editor; a host's screen has its own");
        if (scale != 1.0)
            return ZnHostFail("--scale is for the headless editor; a host's screen has its own");
        // The loaded library keeps its own setting (on at start): ours would change nothing.
        if (gpu)
            return ZnHostFail("--gpu is for the headless editor; a loaded library draws as its setting says");
        NTestHostEmbedOptions embed;
        embed.vst3 = vst3Path;
        embed.vst2 = vst2Path;
        embed.out = options.out;
        embed.width = options.width;
        embed.height = options.height;
        embed.events = options.events;
        embed.logPath = options.logPath;
        embed.writePng = &WritePng;
        std::string error;
        if (!NTestHostEmbeddedScreenshot(embed, error))
            return ZnHostFail(error);
        return 0;
    }
    // Headless even when $DISPLAY names a server: this run must never open an X window.
    NLibraryWindowLayer::Get().SetDisplayUse(NLibraryWindowLayer::DisplayUse::kHeadless);
    options.windowPixels = &ZnHostWindowPixels;
    options.dropFiles = &DropFiles;
    // The headless screen the editor opens on, at the backing scale asked for; the window
    // system reads it when it starts, with the first editor.
    // A forced screen is exactly its pixels, without a menu bar: the editor's fit to the screen
    // sees all of it.
    if (screenWidth > 0)
        NHeadlessBackend::Get().screens.assign(
            1, NHeadlessScreen::Make(NPointFrame{0, 0, screenWidth / scale, screenHeight / scale}, scale, 0.0));
    else
        NHeadlessBackend::Get().screens.assign(1, NHeadlessScreen::Make(NPointFrame{0, 0, 1440, 900}, scale));
    std::vector<std::string> trace;
    std::string error;
    bool const done = NTestHostScreenshot(options, trace, error);
    // The editor is closed: the window system it started goes with it, so the process ends
    // with nothing of it left.
    NLibraryWindowLayer::Get().Shutdown();
    if (!done)
        return ZnHostFail(error);
    return 0;
}
