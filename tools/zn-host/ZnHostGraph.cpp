/*
 * Creates the plug-in, has a test host initialise it, and saves its settings to the file named on
 * the command line; a wrong command line returns 2, a failed start or an NException 1.
 */
#include "tools/zn-host/ZnHostGraph.h"

#include <cstdio>

#include "base/core/NException.h"
#include "gui/custom/NCustomEditor.h"
#include "testhost/NTestHost.h"
#include "tools/zn-host/ZnHostSupport.h"

char const kZnHostGraphUsage[] =
    "       zn-host graph OUT.xml   (the product's module graph, as \"Save plugin settings\")\n";

int ZnHostGraphMain(std::vector<std::string> const& args)
{
    // args[0] is not looked at; the output path is args[1], and an empty one is refused before the
    // plug-in is created.
    if (args.size() != 2 || args[1].empty())
    {
        std::fprintf(stderr, "zn-host: graph needs one output file\n%s", kZnHostGraphUsage);
        return 2;
    }
    try
    {
        NAudioPlugin* const plugin = NTestHostCreatePlugin(std::string());
        // The host owns the plug-in and initialises it as a host would.
        NTestHost host(plugin);
        // Tested before saving, so a failed start leaves the output file untouched.
        if (!host.initialized)
        {
            std::fprintf(stderr, "zn-host: the plug-in could not be initialised\n");
            return 1;
        }
        NAudioPlugin::NCustomEditor::SavePluginSettingsTo(*plugin, ZnHostFromUtf8(args[1]));
    }
    catch (NException const& e)
    {
        std::fprintf(stderr, "zn-host: %s\n", ZnHostToUtf8(e.message).c_str());
        return 1;
    }
    return 0;
}
