// The product's skin is the process's: a second instance's editor finds the embedded images
// (and their half-size copies) decoded by the first, so it adds its controls and its window
// but no pictures, and it shows the same pixels, the committed picture's. Each case runs in
// a fresh process of its own (this executable again, with the test's filter and
// ZN_SKIN_CHILD set), so the first editor decodes the skin.
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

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
#include "tests/support/NSanitizerBudget.h"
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

std::string SelfPath()
{
    char path[PATH_MAX];
    ssize_t const n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return std::string();
    path[n] = 0;
    return path;
}

// True in the fresh child, which does the work; elsewhere runs the calling test in one and
// fails unless it passed there.
bool InFreshProcess()
{
    if (std::getenv("ZN_SKIN_CHILD") != nullptr)
        return true;
    testing::TestInfo const* const info = testing::UnitTest::GetInstance()->current_test_info();
    std::string const name = std::string(info->test_suite_name()) + "." + info->name();
    tooltest::ScopedEnv child("ZN_SKIN_CHILD", "1");
    tooltest::ToolResult const run = tooltest::CaptureTool({SelfPath(), "--gtest_filter=" + name});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_NE(run.output.find("[       OK ] " + name), std::string::npos) << run.output;
    for (size_t at = run.output.find("DPI "); at != std::string::npos; at = run.output.find("DPI ", at + 1))
        std::printf("%s\n", run.output.substr(at, run.output.find('\n', at) - at).c_str());
    return false;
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
    void TearDown() override
    {
        if (!started)
            return;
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
        wasInitialized = NGlobalsInitialized.exchange(1);
        started = true;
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
        // Every window has one pixel buffer, which its drawer paints and the screen shows,
        // four bytes a pixel: 8 MB at factor 2, which no skin can share.
        int64_t const windowBuffers = 4 * second.pixels;
        // Under a sanitizer the heap is its own and malloc's counters read nothing: only the
        // pictures are checked there.
        if (!zntest::kSanitized)
        {
            // The first editor decodes the skin: the 1920 x 1080 background alone is 8 MB at factor 2.
            EXPECT_GT(firstBytes - windowBuffers, (dpi == 1 ? 4 : 10) * kMB);
            // A further editor fits in 10 MB at factor 2 and 4 MB at factor 1: a second copy
            // of its window's pixels would not.
            EXPECT_LE(secondBytes, (dpi == 1 ? 4 : 10) * kMB) << "the second editor holds a second frame or pictures";
            // Beyond its window, the second editor's controls and texts take about 1 MB; a half-size
            // copy of the background alone is 2 MB, and the knobs' copies were 2 MB more.
            EXPECT_LE(secondBytes - windowBuffers, 2 * kMB) << "the second editor holds pictures of its own";
        }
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
    bool started = false;
};
} // namespace

TEST_F(NEditorSkinMemoryTest, TheSecondEditorAtFactor1SharesTheFirstsSkin)
{
    if (InFreshProcess())
        ExpectShared(1);
}

TEST_F(NEditorSkinMemoryTest, TheSecondEditorAtFactor2SharesTheFirstsSkin)
{
    if (InFreshProcess())
        ExpectShared(2);
}

// An image only ever drawn at half size keeps no full-size pixels: the background's half is
// what both editors draw, and the 2x picture it came from is given back.
TEST_F(NEditorSkinMemoryTest, AtFactor1NoFullSizeBackgroundStays)
{
    if (!InFreshProcess())
        return;
    OpenBoth(1);
    NBitmapOnDemand* const background = NGetBitmapRepository().Get(NStringT<60>("plugin"));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->bitmap.GetWidth(), 1920) << "the size stays known";
    EXPECT_EQ(background->bitmap.pixels, nullptr) << "the full-size pixels stayed beside the half";
    ASSERT_NE(background->half, nullptr);
    EXPECT_NE(background->half->bitmap.pixels, nullptr);
    EXPECT_EQ(background->half->bitmap.GetWidth(), 960);
}
