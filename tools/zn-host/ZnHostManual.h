#pragma once

#include <string>
#include <vector>

// "zn-host manual ...": args[0] is "manual". The HTML manual of the editor that
// "zn-host screenshot" shows. Exit code: 0, 1 on a failure, 2 on bad arguments (with the
// usage).
int ZnHostManualMain(std::vector<std::string> const& args);

extern char const kZnHostManualUsage[];
