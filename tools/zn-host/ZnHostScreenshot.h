#pragma once

#include <string>
#include <vector>

// "zn-host screenshot ...": args[0] is "screenshot". Exit code: 0, 1 on a failure, 2 on bad
// arguments (with the usage).
int ZnHostScreenshotMain(std::vector<std::string> const& args);

extern char const kZnHostScreenshotUsage[];
