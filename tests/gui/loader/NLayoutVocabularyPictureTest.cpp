// A layout document with one element of each of the language's 77 names (tests/gui/loader/
// data/vocabulary.xml) loaded into a window of the textured style on the headless backend:
// every name is built as the class its creator builds alone, the parts the language
// promises are there, and the rendering equals the golden picture.
//
// Regenerate the golden picture after a reviewed change of the painting:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='LayoutVocabularyPicture*'
// which rewrites tests/gui/loader/pictures/vocabulary.png; look at it before committing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NFileSelector.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NControlValue.h"
#include "gui/widgets/NEdit.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "system/presets/NPresetManager.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/gui/loader/NVocabularyNames.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace vocabularypicture
{
using namespace vocabularynames;
using loadertest::ParseXml;
using loadertest::Utf8;

// Arguments: picture, golden, update. A picture of few colours shows nothing.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
if len(set(im.getdata())) < 16:
    print('the window shows almost nothing')
    sys.exit(1)
)";

NControl* Find(NControl& parent, std::string const& id)
{
    for (int i = 0; i < parent.GetSubControlCount(); ++i)
        if (Utf8(parent.GetSubControl(i)->id) == id)
            return parent.GetSubControl(i);
    return nullptr;
}

std::string ReadDocument()
{
    std::ifstream in(zntest::SourceFile("tests/gui/loader/data/vocabulary.xml"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Controls with presets show their caption buttons only while a preset store is registered,
// and earlier tests of the program may leave one registered: the picture is taken without.
struct NoPresetStore
{
    NoPresetStore() : previous(NPresetManager::GetStoreBackend()) { NPresetManager::RegisterStoreBackend(nullptr); }
    ~NoPresetStore() { NPresetManager::RegisterStoreBackend(previous); }
    NPresetStoreBackend* previous;
};

// Private folders for HOME and the configuration, the real vocabulary in the globals, and a
// window of the textured style.
class LayoutVocabularyPicture : public ::testing::Test
{
protected:
    LayoutVocabularyPicture()
        : files("zn_vocabulary"),
          homeEnv("HOME", (files.path + "/home").c_str()),
          configEnv("XDG_CONFIG_HOME", (files.path + "/config").c_str()),
          wm(true)
    {
        std::filesystem::create_directories(files.path + "/home");
        std::filesystem::create_directories(files.path + "/disk/Drums");
        std::filesystem::create_directories(files.path + "/disk/Vocals");
        // The window of all 77 elements in the textured style is taller than the usual
        // 1920 x 1080 screen, which would cut its lower rows off: a screen of 1920 x 1440.
        NHeadlessBackend::Get().screens = {NHeadlessScreen::Make(NPointFrame{0, 0, 1920, 1440}, 1.0, 0.0)};
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        style = std::make_unique<NTexturedStyle>();
        style->Initialize(*module);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Vocabulary"));
        window->SetStyle(style.get());
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Vocabulary"), 0, NVector2DT<int>(20, 20), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
    }
    ~LayoutVocabularyPicture() override
    {
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }

    // What the loader builds for the element name alone, under a scratch parent.
    std::type_info const& ControlClass(char const* name)
    {
        NControl& scratch = *new NControl(*window, NStringT<60>());
        NGetControlBuilder()->BuildChild(scratch, *ParseXml(std::string("<") + name + "/>"), 0);
        std::type_info const& type =
            scratch.GetSubControlCount() > 0 ? typeid(*scratch.GetSubControl(0)) : typeid(void);
        delete &scratch;
        return type;
    }
    std::type_info const& LayoutClass(char const* name)
    {
        NControl& scratch = *new NControl(*window, NStringT<60>());
        NGetControlBuilder()->BuildChild(scratch, *ParseXml(std::string("<") + name + "/>"), 0);
        std::type_info const& type = scratch.layouts.GetCount() > 0 ? typeid(*scratch.layouts[0]) : typeid(void);
        delete &scratch;
        return type;
    }
    std::type_info const& ValueClass(char const* type)
    {
        std::unique_ptr<NValue> const value(
            NGetControlBuilder()->CreateValue(*ParseXml(std::string("<value type=\"") + type + "\"/>")));
        return value != nullptr ? typeid(*value) : typeid(void);
    }

    NoPresetStore noPresetStore;
    tooltest::TempFolder files;
    tooltest::ScopedEnv homeEnv;
    tooltest::ScopedEnv configEnv;
    guitest::ScriptedWindowManager wm;
    loadertest::ScopedTestLoader loader{&loadertest::MakeVocabularyLoader};
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NTexturedStyle> style;
    std::unique_ptr<NControl> window;
};
} // namespace vocabularypicture

using namespace vocabularypicture;

TEST_F(LayoutVocabularyPicture, OneElementOfEachNameBuildsAndRendersAsTheGoldenPicture)
{
    std::string const document = ReadDocument();
    ASSERT_FALSE(document.empty()) << "tests/gui/loader/data/vocabulary.xml is missing";
    window->LoadDefinition(*ParseXml(document));
    NControl& w = *window;

    int built = 0;
    for (char const* name : kControls)
    {
        SCOPED_TRACE(name);
        NControl* const c = Find(w, name);
        ASSERT_NE(c, nullptr) << "not built";
        EXPECT_EQ(typeid(*c), ControlClass(name));
        ++built;
    }
    for (char const* name : kLayouts)
    {
        SCOPED_TRACE(name);
        NControl* const c = Find(w, std::string("L.") + name);
        ASSERT_NE(c, nullptr);
        ASSERT_GE(c->layouts.GetCount(), 1) << "not built";
        EXPECT_EQ(typeid(*c->layouts[0]), LayoutClass(name));
        ++built;
    }
    for (auto const& types : {std::vector<char const*>(std::begin(kNumberTypes), std::end(kNumberTypes)),
                              std::vector<char const*>(std::begin(kEnumTypes), std::end(kEnumTypes))})
        for (char const* type : types)
        {
            SCOPED_TRACE(type);
            auto* const c = dynamic_cast<NControlValue*>(Find(w, std::string("V.") + type));
            ASSERT_NE(c, nullptr);
            ASSERT_NE(c->GetValue(), nullptr) << "no value built";
            EXPECT_EQ(typeid(*c->GetValue()), ValueClass(type));
            ++built;
        }
    EXPECT_EQ(built, 77);

    // What the language promises of the loaded controls.
    EXPECT_NE(Find(*Find(w, "edit"), "Key"), nullptr);
    EXPECT_NE(Find(*Find(w, "switcher"), "Left"), nullptr);
    EXPECT_NE(Find(*Find(w, "switcher"), "Right"), nullptr);
    auto* const bar = static_cast<NScrollBar*>(Find(w, "scrollbar"));
    EXPECT_EQ(bar->controlType, NControlType::kVscrollbar);
    EXPECT_EQ(bar->minimum, 0);
    EXPECT_EQ(bar->maximum, 100);
    EXPECT_EQ(bar->pageSize, 10);
    EXPECT_TRUE(static_cast<NEdit*>(Find(w, "multilineedit"))->HasEditFlag(NEdit::kMultiLine));
    EXPECT_NE(dynamic_cast<NLayoutSwitch*>(Find(w, "L.overlay")->layouts[0]), nullptr);

    // The disk's root would make the picture depend on the machine: the two folder views
    // show a private folder instead, captioned "Root".
    std::string const disk = files.path + "/disk";
    static_cast<NDirectoryTreeControl*>(Find(w, "directorytree"))->SetRootPath(Text(disk), 0, 0);
    static_cast<NFileSelector*>(Find(w, "fileselector"))->SetRootPath(Text(disk), 0);
    NEventProcessor::Global.ExecuteEvents();
    window->Show();
    window->Invalidate();
    window->Update();

    // The screen holds the window's whole height: no row of the picture is cut off.
    EXPECT_EQ(window->size.y, window->minimalSize.y);
    tooltest::TempFolder folder("zn_vocabulary_picture");
    std::string const picture = folder.path + "/vocabulary.png";
    ASSERT_NE(NWindowSystemCocoa::Find(*window), nullptr);
    NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(Text(picture));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    tooltest::ToolResult const check =
        tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail,
                            {picture, zntest::SourceDir() + "/tests/gui/loader/pictures/vocabulary.png",
                             update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output;
}
