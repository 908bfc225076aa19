#pragma once

#include <string>

// View-factory classes found by name, in place of the object runtime's
// class lookup, and the system facts editors ask for. Main thread.
namespace zn::appkit
{

// A class a host instantiates by name to make a plug-in's view: it makes
// one instance, asks it for the view of a unit and releases it.
struct ZnViewFactoryClass
{
    // A new instance (its instance variables cleared by init).
    void* (*create)();
    // The view for a unit and a preferred size (not used), or null.
    void* (*viewForUnit)(void* instance, void* unit, double width, double height);
    unsigned (*interfaceVersion)(void* instance);
    char const* (*description)(void* instance);
    void (*destroy)(void* instance);
};

// Registers (or replaces) a class under its name; null removes it.
void ZnRegisterViewFactoryClass(std::string const& name, ZnViewFactoryClass const* cls);
// The class of that name; null when none is registered.
ZnViewFactoryClass const* ZnLookupViewFactoryClass(std::string const& name);

// "sysctl.proc_translated": 0 with the state (1 translated, 0 native), or
// the errno of the failure. Where the platform has no such entry the
// answer is ENOENT; tests can set another.
int ZnSysctlProcTranslated(int& translated) noexcept;
void ZnSetSysctlProcTranslated(int error, int translated) noexcept;

// The operating system's major version from the process information; 0
// where there is none. Tests can set it.
int ZnSystemMajorVersion() noexcept;
void ZnSetSystemMajorVersion(int major) noexcept;

// Objects handed to the current autorelease pool; the pool releases them
// when it drains (main loop turn). Headless: kept until drained.
void ZnAutorelease(void* object, void (*release)(void*));
void ZnDrainAutoreleasePool();

} // namespace zn::appkit
