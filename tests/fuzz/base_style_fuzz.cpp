// libFuzzer target: arbitrary bytes as a style package, then the configuration path and
// Initialize. The first byte picks the configuration keys; the rest is the package.
// Every failure must be an NException, and a failed Load leaves no package.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "system/resource_libraries/NResourceLibrary.h"

namespace
{
void Configure(NXmlItem& config, uint8_t keys)
{
    static double const Sizes[4] = {1.0, 0.05, 1.5, 2.0};
    config.SetAttribute(NStringT<60>("Resize"), NVariant(Sizes[keys & 3]));
    if ((keys & 4) != 0)
        config.SetAttribute(NStringT<60>("InvertColors"), NVariant(int8_t(1)));
    if ((keys & 8) != 0)
        config.SetAttribute(NStringT<60>("EnableUpperCase"), NVariant(int8_t(1)));
    if ((keys & 16) != 0)
    {
        config.SetAttribute(NStringT<60>("SetDefaultColors"), NVariant(int8_t(1)));
        config.SetAttribute(NStringT<60>("ColorScheme"), NVariant("2x"));
    }
    if ((keys & 32) != 0)
        config.SetAttribute(NStringT<60>("MainColor2"), NVariant("10203040"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    static NWindowsModule* module = new NWindowsModule();
    // A private copy sized exactly, so reads past the input show up.
    std::vector<unsigned char> bytes(data + 1, data + size);
    NMemoryStream source;
    source.Attach(bytes.data(), (long long)bytes.size());
    NTexturedStyle style;
    try
    {
        style.Load(source);
    }
    catch (NException&)
    {
        if (style.resourceLibrary != nullptr)
            std::abort();
        return 0;
    }
    try
    {
        NXmlItem config;
        Configure(config, data[0]);
        style.LoadConfiguration(config);
        style.Initialize(*module);
        for (int i = 0; i < NStdBitmap::KeywordCount; ++i)
            style.GetBitmap(NStdBitmap::Enum(i), nullptr, 0);
        style.GetIcon(NStdIcon::Enum(0), nullptr, 0);
        NXmlItem saved;
        style.SaveConfiguration(saved);
        if (!style.IsSameConfiguration(saved))
            std::abort();
    }
    catch (NException&)
    {
    }
    return 0;
}
