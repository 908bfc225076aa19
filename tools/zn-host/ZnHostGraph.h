#pragma once

#include <string>
#include <vector>

// "zn-host graph OUT.xml": the product's whole module graph as text XML, root "Settings", as
// the editor's "Save plugin settings" writes it. args[0] is "graph". Exit code: 0, 1 on a
// failure, 2 on bad arguments.
int ZnHostGraphMain(std::vector<std::string> const& args);

extern char const kZnHostGraphUsage[];
