#pragma once

#include <cstdint>

#include "base/strings/NString.h"

// Identifiers of the dynamics modules and of the sibling plug-ins that
// create them in a variant of their own. The default graph names the
// limiter's kinds by the registry names below.
namespace NDynamicsIDs
{
// Registry kinds and module identifiers.
inline constexpr char const* kLimiter = "Limiter";
inline constexpr char const* kLimiterEx = "LimiterEx";
inline constexpr char const* kLimiterMB = "LimiterMB";
// The saturator has no registry entry; this is its own identifier.
inline constexpr char const* kSaturator = "Saturator";
// The multiband saturator sibling: its bands take the saturator's band
// configuration.
inline constexpr char const* kSaturatorMB = "SaturatorMB";
// The other sibling host under which a limiter runs in band mode and a
// saturator takes the ceiling configuration.
inline constexpr char const* kMasteringHost = "Finisher";

// Panel colours (0xAARRGGBB): the limiters' saturation stage and the
// saturator's compander.
inline constexpr uint32_t kSaturationColor = 0xFF7F0000u;
inline constexpr uint32_t kCompanderColor = 0xFF7F5D00u;

// The variants a limiter is created in (NPluginCreateParams::variant): a band
// of the multiband limiter, or of the mastering host; 0 is the plain limiter.
inline constexpr int kLimiterVariantMultibandBand = 1;
inline constexpr int kLimiterVariantMasteringBand = 2;
// The variants a saturator is created in: a band of the multiband saturator,
// or the ceiling stage of the multiband limiter or of the mastering host; 0 is
// the saturator by its own identifier.
inline constexpr int kSaturatorVariantMultibandBand = 1;
inline constexpr int kSaturatorVariantCeiling = 2;

// Whether the plug-in identifier names the sibling (letter case ignored).
bool Is(NStringT<60> const& identifier, char const* sibling);
} // namespace NDynamicsIDs

// Registers the factories of the limiter modules with the module registry.
// Main thread; once per process (NRegisterModules calls it).
void NRegisterDynamicsModules();
