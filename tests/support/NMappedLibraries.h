#pragma once

// The OpenGL libraries mapped in this process, as /proc/self/maps lists them: EGL, GLX, GL,
// OSMesa, Mesa's drivers (*_dri.so, libgallium) and the compiler llvmpipe loads.

#include <fstream>
#include <set>
#include <string>

namespace tooltest
{
inline std::set<std::string> MappedGLLibraries()
{
    std::set<std::string> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
    {
        std::string::size_type const slash = line.rfind('/');
        if (slash == std::string::npos)
            continue;
        std::string const name = line.substr(slash + 1);
        for (char const* prefix : {"libEGL", "libGL", "libOSMesa", "libgallium", "libLLVM", "libglapi"})
            if (name.rfind(prefix, 0) == 0)
                found.insert(name);
        if (name.find("_dri.so") != std::string::npos)
            found.insert(name);
    }
    return found;
}
} // namespace tooltest
