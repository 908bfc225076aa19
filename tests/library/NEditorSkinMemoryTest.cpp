// The product's skin is the process's: a second instance's editor finds the embedded images
// (and their half-size copies) decoded by the first, so it adds its controls and its window
// but no pictures, and it shows the same pixels, the committed picture's. Each case runs in
// a process of its own (CTest runs every test alone), so the first editor decodes the skin.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NBaseGlobals.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NBitmapRepository.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"
#include "gui/windows/NHeadlessBackend.h"
#include "library/NLibraryWindowLayer.h"
#include "modules/registry/NModules.h"
#include "plugin/product/NCustomPlugin.h"
#include "testhost/NTestHost.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
constexpr int64_t kMB = 1024 * 1024;

// Bytes malloc holds for the program: small blocks and mapped ones (the large images).
int64_t HeapInUse()
{
    struct mallinfo2 const m = mallinfo2();
    return int64_t(m.uordblks) + int64_t(m.hblkhd);
}

// One plug-in instance of the product over its default graph; then its editor, opened and shown.
struct Instance
{
    NXmlItem graph;
    NCustomPlugin* product = nullptr;
    std::unique_ptr<NTestHost> host;
    // The window's size in pixels, as its picture has it.
    int64_t pixels = 0;

    bool Create(std::string& error)
    {
        std::string const text = tooltest::ReadText(zntest::SourceFile("resources/default-graph.xml"));
        NMemoryStream in;
        in.Attach(const_cast<char*>(text.data()), (long long)text.size());
        graph.Load(in);
        NCustomPlugin::Documents documents;
        documents.graph = &graph;
        NPluginCreateParams params("Zentrave", NStringT<60>());
        product = new NCustomPlugin(params, &documents);
        host = std::make_unique<NTestHost>(product);
        if (!host->initialized)
            return (error = "the product could not be initialised"), false;
        return true;
    }

    bool OpenEditor(std::string& error)
    {
        if (!product->CreatePluginWindow() || product->editor == nullptr)
            return (error = "the editor could not be opened"), false;
        product->CreatePluginSystemWindow(false);
        product->SetPluginWindowDisplayed(1);
        product->ActualisePluginWindowSize(true);
        if (NPluginWindowLayer* const layer = NPluginWindowLayer::Get())
            layer->Show(*product->editor);
        return true;
    }

    // The window's back buffer once everything pending is painted, as a PNG file.
    bool SavePicture(std::string const& path)
    {
        NEventProcessor::Global.ExecuteEvents();
        product->ProcessUpdate();
        NEventProcessor::Global.ExecuteEvents();
        NWindowSystem* const system = NWindowManager::System();
        NBitmap picture;
        if (system == nullptr || product->editor == nullptr || !system->GetScreenshot(*product->editor, picture))
            return false;
        picture.SavePNG(Text(path));
        pixels = int64_t(picture.GetWidth()) * picture.GetHeight();
        return true;
    }

    void Close()
    {
        if (product != nullptr)
        {
            product->SetPluginWindowDisplayed(0);
            product->DestroyPluginWindow();
        }
        NEventProcessor::Global.ExecuteEvents();
        host.reset();
        product = nullptr;
    }
};

class NEditorSkinMemoryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NRegisterModules(); }
    void SetUp() override { wasInitialized = NGlobalsInitialized.exchange(1); }
    void TearDown() override
    {
        second.Close();
        first.Close();
        libtest::StopLibrary();
        NHeadlessBackend::Get().Reset();
        NGlobalsInitialized.store(wasInitialized);
    }

    // Makes both instances, then opens the first editor and the second on a screen of the
    // factor that holds either, measuring what each editor adds to the heap once painted, and
    // keeps both pictures.
    void OpenBoth(double dpi)
    {
        NHeadlessBackend::Get().Reset();
        NHeadlessBackend::Get().screens = {NHeadlessScreen::Make(NPointFrame{0, 0, 1440, 900}, dpi, 0.0)};
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        std::string error;
        ASSERT_TRUE(first.Create(error)) << error;
        ASSERT_TRUE(second.Create(error)) << error;
        int64_t const before = HeapInUse();
        ASSERT_TRUE(first.OpenEditor(error)) << error;
        ASSERT_TRUE(first.SavePicture(dir.File("first.png")));
        int64_t const afterFirst = HeapInUse();
        ASSERT_TRUE(second.OpenEditor(error)) << error;
        ASSERT_TRUE(second.SavePicture(dir.File("second.png")));
        int64_t const afterSecond = HeapInUse();
        firstBytes = afterFirst - before;
        secondBytes = afterSecond - afterFirst;
        std::printf("DPI %g: first editor %lld bytes, second %lld bytes\n", dpi, (long long)firstBytes,
                    (long long)secondBytes);
    }

    void ExpectShared(int dpi)
    {
        SCOPED_TRACE("DPI factor " + std::to_string(dpi));
        OpenBoth(dpi);
        // Every window has its back buffer and the headless screen's surface, four bytes a
        // pixel each: 16 MB at factor 2, which no skin can share.
        int64_t const windowBuffers = 2 * 4 * second.pixels;
        // The first editor decodes the skin: the 1920 x 1080 background alone is 8 MB at factor 2.
        EXPECT_GT(firstBytes - windowBuffers, (dpi == 1 ? 4 : 10) * kMB);
        if (dpi == 1)
        {
            EXPECT_LE(secondBytes, 10 * kMB) << "the second editor holds pictures of its own";
        }
        // Beyond its window, the second editor's controls and texts take about 1 MB; a half-size
        // copy of the background alone is 2 MB, and the knobs' copies were 2 MB more.
        EXPECT_LE(secondBytes - windowBuffers, 2 * kMB) << "the second editor holds pictures of its own";
        std::string const golden =
            zntest::SourceFile("tests/gui/custom/golden/product_editor_dpi" + std::to_string(dpi) + ".png");
        EXPECT_EQ(tooltest::PictureDifference(dir.File("first.png"), golden), "");
        EXPECT_EQ(tooltest::PictureDifference(dir.File("second.png"), golden), "");
    }

    tooltest::TempFolder dir{"zn_skin_memory"};
    Instance first;
    Instance second;
    int64_t firstBytes = 0;
    int64_t secondBytes = 0;
    int wasInitialized = 0;
};
} // namespace

TEST_F(NEditorSkinMemoryTest, TheSecondEditorAtFactor1SharesTheFirstsSkin)
{
    ExpectShared(1);
}

TEST_F(NEditorSkinMemoryTest, TheSecondEditorAtFactor2SharesTheFirstsSkin)
{
    ExpectShared(2);
}

// An image only ever drawn at half size keeps no full-size pixels: the background's half is
// what both editors draw, and the 2x picture it came from is given back.
TEST_F(NEditorSkinMemoryTest, AtFactor1NoFullSizeBackgroundStays)
{
    OpenBoth(1);
    NBitmapOnDemand* const background = NGetBitmapRepository().Get(NStringT<60>("plugin"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->bitmap.GetWidth(), 1920) << "the size stays known";
    EXPECT_EQ(background->bitmap.pixels, nullptr) << "the full-size pixels stayed beside the half";
    ASSERT_NE(background->half, nullptr);
    EXPECT_NE(background->half->bitmap.pixels, nullptr);
    EXPECT_EQ(background->half->bitmap.GetWidth(), 960);
}
