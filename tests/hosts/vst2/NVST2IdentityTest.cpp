#include <gtest/gtest.h>

#include <string>

#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "hosts/vst2/NVST2Conversions.h"
#include "system/files/NCompany.h"
#include "testhost/NTestHostVST2.h"
#include "tests/support/NFacePluginSupport.h"

using namespace Vst2;

namespace
{

class NVST2IdentityTest : public NPluginTest
{
};

} // namespace

// Hosts file a VST2 plug-in by its category and show its vendor version: an
// effect that answered Unknown was listed apart from the host's effects.
TEST_F(NVST2IdentityTest, CategoryAndVersionAsAHostReadsThem)
{
    struct Row
    {
        char const* name;
        bool midiIn;
        int inputBuses;
        char const* category;
    };
    Row const rows[] = {
        {"effect", false, 1, "Effect"},
        {"effect with MIDI in", true, 1, "Effect"},
        {"instrument: MIDI in, no audio in", true, 0, "Synth"},
    };
    std::string const version = "version\t" + std::to_string(NVST2Conversions::VendorVersion(NVersion)) + "\n";
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto* plugin = new NFacePlugin(false, row.midiIn);
        plugin->inputBusCount = row.inputBuses;
        NTestHostVST2 host;
        std::string error;
        ASSERT_TRUE(host.AttachEffect(
            [plugin](void* master) {
                return (new NAudioPluginVSTAdapter(reinterpret_cast<audioMasterCallback>(master), *plugin, 1))
                    ->getAeffect();
            },
            error))
            << error;
        std::string const announced = host.Announcement();
        EXPECT_NE(announced.find(std::string("category\t") + row.category + "\n"), std::string::npos) << announced;
        EXPECT_NE(announced.find(version), std::string::npos) << announced;
        host.Close();
    }
}

// The vendor version comes from the product version the build sets, the
// same text the VST3 face names its class version with.
TEST(NVST2Identity, VendorVersionFromTheProductVersion)
{
    struct Row
    {
        char const* text;
        VstInt32 version;
    };
    Row const rows[] = {
        {"1.8", 67584},      {"1.8.2", 0x10802},  {"2", 0x20000},     {"10.0.1", 0xA0001},
        {"1.300", 0x1FF00},  {"1.8-beta", 0x10800}, {"", 0},          {"x", 0},
    };
    for (Row const& row : rows)
        EXPECT_EQ(NVST2Conversions::VendorVersion(row.text), row.version) << '"' << row.text << '"';
    EXPECT_EQ(NVST2Conversions::VendorVersion(nullptr), 0);
    EXPECT_NE(NVST2Conversions::VendorVersion(NVersion), 0) << NVersion;
}
