/*
 * Fills the module feature settings from the attributes of the definition root, with ReadInt
 * supplying a default for an absent one.
 */
#include "plugin/core/NPluginShared.h"

#include "base/xml/NXmlItem.h"

namespace
{
int32_t ReadInt(NXmlItem& root, char const* key, int32_t absent)
{
    NStringAndHashT<24> const k{NStringT<60>(key)};
    // GetAttribute takes no key: it relies on the HasAttribute call just before it.
    return root.HasAttribute(k) ? root.GetAttribute().GetInt32() : absent;
}

// A bool keeps the low byte of the integer.
bool ReadBool(NXmlItem& root, char const* key)
{
    // So 256 reads as false and 257 as true.
    return (ReadInt(root, key, 0) & 0xFF) != 0;
}
} // namespace

void NPluginShared::ModuleFeatures::Load(NXmlItem& root)
{
    // Each field is assigned, so loading again keeps nothing from an earlier root.
    oscAutomateStepSequencer = ReadBool(root, "OscAutomateStepSequencer");
    oscAutomateCustomShape = ReadBool(root, "OscAutomateCustomShape");
    oscAutomateTransform = ReadBool(root, "OscAutomateTransform");
    oscAutomateShapeHarmonics = ReadBool(root, "OscAutomateShapeHarmonics");
    oscAutomateHarmonics = ReadBool(root, "OscAutomateHarmonics");
    modulatorAutomateShape = ReadBool(root, "ModulatorAutomateShape");
    modularExMods = ReadInt(root, "ModularExMods", 1);
    modularExMPs = ReadInt(root, "ModularExMPs", 0);
}
