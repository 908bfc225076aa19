/*
 * Keeps process-wide state: view factory classes by name, a translation status and system version
 * filled by setters, and release calls to run later. Nothing here locks, so calls from several
 * threads must not overlap.
 */
#include "platform/layers/appkit/ZnAppKitViews.h"

#include <cerrno>
#include <map>
#include <utility>
#include <vector>

namespace zn::appkit
{

namespace
{

std::map<std::string, ZnViewFactoryClass const*>& Classes()
{
    static std::map<std::string, ZnViewFactoryClass const*> classes;
    return classes;
}

// Queries report this error until the setter stores 0.
int translatedError = ENOENT;
int translatedState = 0;
int systemMajor = 0;

std::vector<std::pair<void*, void (*)(void*)>>& Pool()
{
    static std::vector<std::pair<void*, void (*)(void*)>> pool;
    return pool;
}

} // namespace

void ZnRegisterViewFactoryClass(std::string const& name, ZnViewFactoryClass const* cls)
{
    // Registering a name again replaces its class. The pointer is not owned, so the class must
    // outlive its entry.
    if (cls)
        Classes()[name] = cls;
    else
        Classes().erase(name);
}

ZnViewFactoryClass const* ZnLookupViewFactoryClass(std::string const& name)
{
    auto const it = Classes().find(name);
    return it == Classes().end() ? nullptr : it->second;
}

int ZnSysctlProcTranslated(int& translated) noexcept
{
    // On an error the caller's variable stays untouched.
    if (translatedError != 0)
        return translatedError;
    translated = translatedState;
    return 0;
}

void ZnSetSysctlProcTranslated(int error, int translated) noexcept
{
    translatedError = error;
    translatedState = translated;
}

int ZnSystemMajorVersion() noexcept
{
    return systemMajor;
}

void ZnSetSystemMajorVersion(int major) noexcept
{
    systemMajor = major;
}

void ZnAutorelease(void* object, void (*release)(void*))
{
    if (object && release)
        Pool().emplace_back(object, release);
}

void ZnDrainAutoreleasePool()
{
    std::vector<std::pair<void*, void (*)(void*)>> items;
    // Emptying the pool first lets a release function add entries without disturbing the loop;
    // those wait for the next drain.
    items.swap(Pool());
    for (auto& item : items)
        item.second(item.first);
}

} // namespace zn::appkit
