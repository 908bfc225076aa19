#pragma once

// Fixed identifiers of the modulation-effect modules, one per kind.
namespace NModulationIDs
{
// The variant (NPluginCreateParams::variant) of a chorus that is a band of
// the multiband chorus; 0 is the plain chorus.
inline constexpr int kChorusVariantMultibandBand = 1;
inline constexpr char const* kChorus = "ZnChorus";
inline constexpr char const* kChorusMB = "ZnChorusMB";
// The multiband chorus's second identifier, in its identity strings.
inline constexpr char const* kChorusMBHost = "ZnChorusMBHost";
inline constexpr char const* kFlanger = "ZnFlanger";
inline constexpr char const* kFlangerMB = "ZnFlangerMB";
inline constexpr char const* kPhaser = "ZnPhaser";
inline constexpr char const* kPhaserMB = "ZnPhaserMB";
// The multiband phaser's second identifier, in its identity strings.
inline constexpr char const* kPhaserMBHost = "ZnPhaserMBHost";
inline constexpr char const* kWobbler = "ZnWobbler";
} // namespace NModulationIDs
