// The product's editor start, its embedded images and the static data the
// product sets up when the library is loaded.

#include <atomic>
#include <cstdint>
#include <string>

#include "base/core/NColor.h"
#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "dsp/eq/NEqualizerBase.h"
#include "platform/layers/corefoundation/ZnCFModule.h"
#include "plugin/core/NPluginWindowLayer.h"
#include "plugin/product/NCustomPlugin.h"
#include "plugin/product/NCustomPluginImages.h"
#include "plugin/product/NProductEditorHooks.h"
#include "system/module/NGlobals.h"
#include "system/module/NMessageBox.h"

#include "NProductResources.h"

#define ZN_DECLARE_IMAGE(name)                                                                                       \
    extern unsigned char const NProductImage_##name[];                                                               \
    extern long long const NProductImage_##name##Size;
ZN_PRODUCT_IMAGES(ZN_DECLARE_IMAGE)
#undef ZN_DECLARE_IMAGE

namespace
{
NProductEditorHooks* editorHooks = nullptr;
// Set once all 55 images are registered; a failure part-way leaves it clear,
// so the next editor registers them again.
bool imagesRegistered = false;

#define ZN_IMAGE_ROW(name) {#name, NProductImage_##name, NProductImage_##name##Size},
NProductImage const kImages[kProductImageCount] = {ZN_PRODUCT_IMAGES(ZN_IMAGE_ROW)};
#undef ZN_IMAGE_ROW

// The ten band colours: hues down by 32 from 192 (wrapping to 255), values
// alternating 120 and 60, the last two repeating the first two.
void SetBandColours() noexcept
{
    static unsigned char const hsv[10][3] = {{192, 255, 120}, {160, 255, 60}, {128, 255, 120}, {96, 255, 60},
                                             {64, 255, 120},  {32, 255, 60},  {255, 255, 120}, {224, 255, 60},
                                             {192, 255, 120}, {160, 255, 60}};
    for (int i = 0; i < 10; ++i)
    {
        NColor c(255, 255, 255, 255);
        c.SetHSV(hsv[i][0], hsv[i][1], hsv[i][2]);
        NEqualizerBandColors[i] = c;
    }
}

// Runs once per process when the library is loaded.
struct NProductStaticData
{
    NProductStaticData() noexcept
    {
        double const ms = zn::corefoundation::CFAbsoluteTimeGetCurrent() * 1000.0;
        NRandT<NRandBase, unsigned int>::Global.SetSeed(uint64_t(uint32_t(uint64_t(int64_t(ms)))));
        SetBandColours();
        NModuleResourceBuffer = NProductResources;
        NModuleResourceBufferSize = int32_t(NProductResourcesSize);
        NGlobalRemovalProtection();
    }
};
NProductStaticData const productStaticData;
} // namespace

void NProductEditorHooks::Register(NProductEditorHooks* hooks) noexcept
{
    editorHooks = hooks;
}

NProductEditorHooks* NProductEditorHooks::Get() noexcept
{
    return editorHooks;
}

NProductImage const* NGetProductImages() noexcept
{
    return kImages;
}

void LoadCustomPluginBitmaps()
{
    if (imagesRegistered)
        return;
    NProductEditorHooks* const hooks = NProductEditorHooks::Get();
    if (hooks == nullptr)
        return;
    for (NProductImage const& image : kImages)
        hooks->LoadBitmapNIMG(NStringT<60>(image.name), image.data, int(image.size));
    imagesRegistered = true;
}

void ResetCustomPluginBitmapsForTesting() noexcept
{
    imagesRegistered = false;
}

bool NCustomPlugin::InitializeMWindows()
{
    NProductEditorHooks* const hooks = NProductEditorHooks::Get();
    if (hooks == nullptr)
        return NRack1Plugin::InitializeMWindows();
    try
    {
        NXmlItem colours;
        colours.name = "D";
        NXmlItem& root = customData->definition;
        for (int i = 0; i < 4; ++i)
        {
            std::string const digit = std::to_string(i);
            NStringT<60> key("color");
            key << NStringT<60>(digit.c_str());
            if (!root.HasAttribute(NStringAndHashT<24>(key)))
                continue;
            NStringT<60> const text = root.GetAttribute().GetString();
            NStringT<60> main("MainColor");
            main << NStringT<60>(digit.c_str());
            colours.SetAttribute(NStringAndHashT<24>(main), NVariant(text));
        }
        hooks->InitMWindows(*this, colours);
        return true;
    }
    catch (NException const&)
    {
        NShowMessageBox(NStringT<60>("Could not load the required resources. The software hasn't been installed "
                                     "correctly. Please reinstall the software and contact our support if that "
                                     "doesn't help."));
        return false;
    }
}

NControl* NCustomPlugin::CreatePluginWindowObject(NControl& root, NStringT<60> const& name)
{
    LoadCustomPluginBitmaps();
    NProductEditorHooks* const hooks = NProductEditorHooks::Get();
    if (hooks == nullptr)
        return NRack1Plugin::CreatePluginWindowObject(root, name);
    return hooks->CreateCustomEditor(root, name, *this);
}
