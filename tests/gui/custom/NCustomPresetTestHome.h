#pragma once

// The documents folder is fixed once per process: home and the desktop's folder list point
// into one temporary folder before anything asks for it, so the custom preset tests never
// touch the real home.

#include <cstdlib>
#include <string>

#include "tests/support/NToolTestSupport.h"

namespace custompresettest
{
inline std::string const kHome = [] {
    std::string const home = tooltest::MakeTempFolder("zn_custom_preset_home");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    return home;
}();
} // namespace custompresettest
