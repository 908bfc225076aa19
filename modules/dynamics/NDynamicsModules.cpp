/*
 * Compares plug-in identifiers and registers the dynamics module kinds from an included list.
 */
#include "modules/dynamics/NDynamicsModules.h"

#include "modules/dynamics/NLimiterMBPlugin.h"
#include "modules/dynamics/NLimiterPlugin.h"
#include "plugin/modular/NModuleKind.h"

bool NDynamicsIDs::Is(NStringT<60> const& identifier, char const* sibling)
{
    NStringT<60> const other(sibling);
    // Lengths must match first, so a mere prefix such as Limiter does not match LimiterMB.
    return identifier.GetLength() == other.GetLength()
           && NStringT<60>::CompareStrings(identifier, 0, other, 0, identifier.GetLength()) == 0;
}

void NRegisterDynamicsModules()
{
#define ZN_MODULE_KIND ZN_REGISTER_MODULE_KIND
#include "modules/dynamics/NDynamicsKinds.inc"
#undef ZN_MODULE_KIND
}
