#pragma once

// The product's editor opened headless from a definition of the test's own: a product made
// over a small graph, the library's window layer on the headless backend at DPI factor 1 or
// 2 (the style's resize factor 1), the test skins registered, and the editor made through
// the product's CreatePluginWindowObject as a host opens it. The test host drives the
// engine (rendering, "set" events) and owns the product.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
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
#include "gui/custom/NCustomEditor.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/core/NSystemEventParams.h"
#include "library/NLibraryWindowLayer.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "system/module/NModule.h"
#include "testhost/NTestHost.h"
#include "tests/gui/custom/NCustomTestSkins.h"
#include "tests/hosts/NLibraryEditorSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"

namespace customfixture
{
// A small graph, so definitions load fast.
inline char const kSmallGraph[] = R"(<Zentravesettings><Plugins>
<Plugin X="0" Y="0" Name="Delay" FullName="Delay 1"/>
<Plugin X="0" Y="1" Name="Limiter" FullName="Limiter 1"/>
</Plugins></Zentravesettings>)";

inline NXmlItem ItemFromText(std::string const& text)
{
    NXmlItem item;
    NMemoryStream in;
    in.Attach(const_cast<char*>(text.data()), (long long)text.size());
    item.Load(in);
    return item;
}

inline std::string ReadText(std::string const& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// tests/gui/custom/data/<file>, as text.
inline std::string DataText(std::string const& file)
{
    return ReadText(zntest::SourceFile("tests/gui/custom/data/" + file));
}

// The product's own definition (resources/definition.xml).
inline std::string ProductDefinitionText()
{
    return ReadText(zntest::SourceFile("resources/definition.xml"));
}

// A picture as rows of RGBA bytes.
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    NColor At(int x, int y) const
    {
        size_t const i = (size_t(y) * size_t(width) + size_t(x)) * 4;
        return NColor(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]);
    }
    static Pixels Of(NBitmap& b)
    {
        Pixels p;
        p.width = b.GetWidth();
        p.height = b.GetHeight();
        p.rgba.resize(size_t(p.width) * size_t(p.height) * 4);
        NColor const* c = b.GetPixels();
        for (size_t i = 0; c != nullptr && i < size_t(p.width) * size_t(p.height); ++i)
        {
            p.rgba[i * 4] = c[i].r;
            p.rgba[i * 4 + 1] = c[i].g;
            p.rgba[i * 4 + 2] = c[i].b;
            p.rgba[i * 4 + 3] = c[i].a;
        }
        return p;
    }
};

// What a test asks of the editor it opens.
struct Options
{
    // The definition text; the product's own when empty.
    std::string definition;
    // The module graph's text; the small graph when empty.
    std::string graph;
    double dpiFactor = 1.0;
    // Skin files of data/ registered under their own names before the editor opens.
    std::vector<std::string> skins;
    // The remembered editor size the product has before its editor opens (0: none).
    int rememberedWidth = 0;
    int rememberedHeight = 0;
    // The headless screen, in points.
    double screenWidth = 1440.0;
    double screenHeight = 900.0;
};

// The per-user "GlobalConfiguration.xml" (in the test program's temporary data folder).
inline std::string GlobalConfigurationPath()
{
    return Utf8(NModule::GetDataPath_File_User_RootLevel(NStringT<60>("GlobalConfiguration.xml"), 1));
}

class EditorFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NRegisterModules(); }

    void SetUp() override { wasInitialized = NGlobalsInitialized.exchange(1); }
    void TearDown() override
    {
        Close();
        NEventProcessor::Global.ExecuteEvents();
        NGlobalsInitialized.store(wasInitialized);
    }

    // Makes the product from the definition and opens its editor; false (with the reason
    // in error) when the product or its editor could not be made. Every open starts
    // without a global configuration unless keepConfiguration.
    bool Open(Options const& o, bool keepConfiguration = false)
    {
        Close();
        if (!keepConfiguration)
            std::remove(GlobalConfigurationPath().c_str());
        NHeadlessBackend::Get().Reset();
        NHeadlessBackend::Get().screens = {
            NHeadlessScreen::Make(NPointFrame{0, 0, o.screenWidth, o.screenHeight}, o.dpiFactor, 0.0)};
        libtest::StartLibrary(NLibraryWindowLayer::DisplayUse::kHeadless);
        started = true;
        for (std::string const& s : o.skins)
            customskins::Register(NGetBitmapRepository(), s);
        NCustomPlugin::Documents documents;
        if (!o.definition.empty())
        {
            definitionItem = ItemFromText(o.definition);
            documents.definition = &definitionItem;
        }
        graphItem = ItemFromText(o.graph.empty() ? std::string(kSmallGraph) : o.graph);
        documents.graph = &graphItem;
        NPluginCreateParams params("Zentrave", NStringT<60>());
        product = new NCustomPlugin(params, &documents);
        host = std::make_unique<NTestHost>(product);
        if (!host->initialized)
            return (error = "the product could not be initialised"), false;
        product->editorWidth = o.rememberedWidth;
        product->editorHeight = o.rememberedHeight;
        if (!product->CreatePluginWindow() || product->editor == nullptr)
            return (error = "the editor could not be opened: " + LastMessage()), false;
        product->CreatePluginSystemWindow(false);
        product->SetPluginWindowDisplayed(1);
        product->ActualisePluginWindowSize(true);
        if (NPluginWindowLayer* const layer = NPluginWindowLayer::Get())
            layer->Show(*product->editor);
        Flush();
        return true;
    }

    // Closes the editor and the product and stops the window layer.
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
        if (started)
        {
            libtest::StopLibrary();
            NHeadlessBackend::Get().Reset();
            started = false;
        }
    }

    NAudioPlugin::NCustomEditor* Editor() const
    {
        return product != nullptr ? dynamic_cast<NAudioPlugin::NCustomEditor*>(product->editor) : nullptr;
    }

    // A mouse event of the type at a point of the editor's window, as the window system
    // hands it over; what the dispatcher answers.
    int Send(int type, int x, int y)
    {
        NControl* const window = Editor()->GetTopLevel();
        NSystemEventParams e;
        e.control = window;
        e.type = type;
        e.x = x;
        e.y = y;
        return window->EventDispatcher(e);
    }

    // Runs what is queued (GUI switches, notifications) and the editor's heartbeat once.
    void Flush()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (product != nullptr)
            product->ProcessUpdate();
        NEventProcessor::Global.ExecuteEvents();
    }

    // The window's back buffer after painting what is pending (alpha 255); empty without
    // a window.
    Pixels Picture()
    {
        Flush();
        NWindowSystem* const system = NWindowManager::System();
        NBitmap picture;
        if (system == nullptr || product == nullptr || product->editor == nullptr ||
            !system->GetScreenshot(*product->editor, picture))
            return Pixels();
        return Pixels::Of(picture);
    }

    // The same picture as a PNG file (for ImageMagick or PIL); false without a window.
    bool SavePicture(std::string const& path)
    {
        Flush();
        NWindowSystem* const system = NWindowManager::System();
        NBitmap picture;
        if (system == nullptr || product == nullptr || product->editor == nullptr ||
            !system->GetScreenshot(*product->editor, picture))
            return false;
        picture.SavePNG(Text(path));
        return true;
    }

    // The last text the message box was given.
    static std::string LastMessage()
    {
        auto const& shown = libtest::Messages();
        return shown.empty() ? std::string() : shown.back();
    }

    NCustomPlugin* product = nullptr;
    std::unique_ptr<NTestHost> host;
    std::string error;

private:
    NXmlItem definitionItem;
    NXmlItem graphItem;
    bool started = false;
    char wasInitialized = 0;
};
} // namespace customfixture
