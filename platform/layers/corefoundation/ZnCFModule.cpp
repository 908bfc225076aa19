#include "platform/layers/corefoundation/ZnCFModule.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <chrono>

namespace zn::corefoundation
{

namespace {

// Seconds between 1970-01-01 and 2001-01-01, both UTC.
constexpr double kSecondsFrom1970To2001 = 978307200.0;

} // namespace

double CFAbsoluteTimeGetCurrent() noexcept
{
    auto const now = std::chrono::system_clock::now().time_since_epoch();
    double const unixSeconds = std::chrono::duration<double>(now).count();
    return unixSeconds - kSecondsFrom1970To2001;
}

std::string CopyBundlePath()
{
    // Any address inside this library names the object that holds it.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void const*>(&CopyBundlePath), &info) == 0 || info.dli_fname == nullptr ||
        info.dli_fname[0] == 0)
        return std::string();
    std::string path;
    if (char* resolved = realpath(info.dli_fname, nullptr))
    {
        path = resolved;
        free(resolved);
    }
    else
        path = info.dli_fname;
    if (path.size() >= 1024) // the system's conversion buffer holds at most 1024 bytes
        return std::string();
    std::string::size_type const slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    path.resize(slash == 0 ? 1 : slash);
    return path;
}

} // namespace zn::corefoundation
