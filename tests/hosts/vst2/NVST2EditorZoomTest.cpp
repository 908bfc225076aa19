// The product's editor through the VST2 face on the library's headless window layer, at the
// sizes its context menu offers and at DPI factors 1 and 2: effEditGetRect and the
// audioMasterSizeWindow a size change sends are the pixels of the view the editor draws
// into, which a Linux host sizes its window to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/custom/NCustomEditor.h"
#include "gui/windows/NHeadlessBackend.h"
#include "hosts/vst2/NAudioPluginVSTAdapter.h"
#include "tests/hosts/NFaceProductSupport.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/support/NToolTestSupport.h"

using namespace Vst2;

namespace
{
std::vector<std::string>* gSizes = nullptr;

VstIntPtr Master(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
{
    if (opcode == audioMasterSizeWindow && gSizes != nullptr)
        gSizes->push_back(std::to_string(index) + "x" + std::to_string(value));
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::string Text(int w, int h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

class NVST2EditorZoomTest : public NPluginTest, public ::testing::WithParamInterface<double>
{
protected:
    void SetUp() override
    {
        NPluginTest::SetUp();
        NHeadlessBackend::Get().Reset();
        // A screen that holds the largest size whole, so nothing is cut to it.
        NHeadlessBackend::Get().screens = {
            NHeadlessScreen::Make(NPointFrame{0, 0, 4000.0, 3000.0}, GetParam(), 0.0)};
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        gSizes = &sizes;
        plugin = NFaceProduct();
        adapter = new NAudioPluginVSTAdapter(&Master, *plugin, ZnFourCC('Z', 'e', 'n', 't'));
        ASSERT_TRUE(adapter->Valid());
        effect = adapter->getAeffect();
    }
    void TearDown() override
    {
        if (effect != nullptr)
        {
            Dispatch(effEditClose);
            Dispatch(effClose);
        }
        gSizes = nullptr;
        libtest::StopLibrary();
        NHeadlessBackend::Get().Reset();
        NPluginTest::TearDown();
    }
    VstIntPtr Dispatch(VstInt32 opcode, void* ptr = nullptr) { return effect->dispatcher(effect, opcode, 0, 0, ptr, 0); }
    std::string Rect()
    {
        ERect* r = nullptr;
        if (Dispatch(effEditGetRect, &r) != 1 || r == nullptr)
            return "none";
        return Text(r->right - r->left, r->bottom - r->top);
    }
    // The editor's pixels, which its native window takes (the X11 backend's window size).
    std::string ViewPixels()
    {
        NVector2DT<int> const s = plugin->editor->GetEffectiveSize();
        return Text(s.x, s.y);
    }

    tooltest::ScopedEnv display{"DISPLAY", nullptr};
    std::vector<std::string> sizes;
    NAudioPlugin* plugin = nullptr;
    NAudioPluginVSTAdapter* adapter = nullptr;
    AEffect* effect = nullptr;
};
} // namespace

TEST_P(NVST2EditorZoomTest, RectangleAndSizeWindowAreTheViewsPixelsAtEverySize)
{
    ZN_SKIP_WHOLE_PRODUCT_UNDER_TSAN();
    double const dpi = GetParam();
    ASSERT_EQ(Dispatch(effEditOpen, reinterpret_cast<void*>(uintptr_t(0x4343))), 1);
    auto* editor = dynamic_cast<NAudioPlugin::NCustomEditor*>(plugin->editor);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(sizes.empty()) << "opening sends no size";
    // The product's background is drawn for DPI factor 2 at 1920 x 1080: 100 % is half of it
    // at factor 1.
    EXPECT_EQ(Rect(), Text(int(960 * dpi), int(540 * dpi)));
    EXPECT_EQ(Rect(), ViewPixels());
    struct Row
    {
        int menuEntry;
        int percent;
    };
    // From a size to a different one each time, so every step is a change the host hears.
    Row const rows[] = {{3, 150}, {2, 100}, {4, 200}, {0, 50}, {1, 75}, {3, 150}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.percent) + " % at DPI factor " + std::to_string(dpi));
        sizes.clear();
        editor->PerformContextMenuEntry(row.menuEntry, {});
        std::string const wanted =
            Text(int(std::lround(dpi * row.percent * 9.6)), int(std::lround(dpi * row.percent * 5.4)));
        EXPECT_EQ(ViewPixels(), wanted);
        EXPECT_EQ(Rect(), wanted);
        EXPECT_EQ(sizes, std::vector<std::string>{wanted});
    }
}

INSTANTIATE_TEST_SUITE_P(DPIFactors, NVST2EditorZoomTest, ::testing::Values(1.0, 2.0),
                         [](auto const& p) { return p.param == 1.0 ? "Factor1" : "Factor2"; });
