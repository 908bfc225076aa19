// The preset-name button: the text it shows for the current custom preset, and the click
// that opens the preset window and closes it again, with the window's folder list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/custom/NCustomPresetEditor.h"
#include "gui/custom/NCustomPresetName.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "system/files/NFile.h"
#include "tests/gui/custom/NCustomControlScene.h"
#include "tests/gui/custom/NCustomPresetTestHome.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
namespace fs = std::filesystem;

using custompresettest::kHome;

using customfixture::ItemFromText;
using customfixture::kSmallGraph;
using custompresettest::Folder;
using custompresettest::MakeProduct;
using custompresettest::ProductPtr;

// The scene with its placing and painting steps in reach.
struct Scene : customscene::Scene
{
    using customscene::Scene::Lay;
    using customscene::Scene::Repaint;
    using customscene::Scene::Scene;
};

// Relative to the source tree; the picture test puts the source folder in front.
char const* const kGolden = "tests/gui/custom/golden/preset_name.png";

// Gives each test a product, a painted scene and one preset-name button for the main preset ID.
// The button opens a window that belongs to the product, which is why the order of clearing up
// matters.
class NCustomPresetNameTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { NRegisterModules(); }
    void SetUp() override
    {
        // Checked before the tree is deleted: the preset folder's path has to begin with the test
        // home.
        ASSERT_EQ(Folder().rfind(kHome, 0), 0u) << Folder();
        std::error_code error;
        fs::remove_all(Folder(), error);
        product = MakeProduct();
        scene = std::make_unique<Scene>("PresetName", "Preset name", NVector2DT<int>(600, 100));
        control = new NAudioPlugin::NCustomPresetName(*scene->window, Text("presets"), *product);
        // The picture test depends on these values: the size gives the bounds and the centre of
        // the text, and the colour CC its greatest brightness.
        NXmlItem item = ItemFromText("<control type=\"button\" target=\"presets\" pos=\"0,0\" size=\"512,48\" "
                                     "font=\"Roboto\" color=\"CCCCCCFF\" fontheight=\"-22\"/>");
        control->LoadCustomDefinition(item, &scene->repository);
    }
    void TearDown() override
    {
        // Takes down a window a test left open while the product and the button's scene still
        // exist.
        DestroyCustomPresets(*product);
        scene.reset();
        product.reset();
        std::error_code error;
        fs::remove_all(Folder(), error);
    }
    // Switches the folder part of the shown text on with 1 and off with 0 by writing to the
    // product's definition.
    void Show(int on)
    {
        product->GetData().definition.SetAttribute(NStringAndHashT<24>(Text("presetfoldersshow")),
                                                   NVariant(int32_t(on)));
    }

    ProductPtr product;
    std::unique_ptr<Scene> scene;
    // A plain pointer that TearDown does not delete. A test that deletes the button itself sets it
    // back to null.
    NAudioPlugin::NCustomPresetName* control = nullptr;
};

TEST_F(NCustomPresetNameTest, ShownTextTable)
{
    // The folder is put in front when the switch is on, a folder is set and the name is usable. In
    // the last two rows the folder or the name steps out of the preset folder, and the text falls
    // back to "INIT" as if no preset were chosen.
    struct Case
    {
        int show;
        char const* folder;
        char const* name;
        char const* expected;
    } const cases[] = {
        {0, "", "INIT", "INIT"},   {1, "", "INIT", "INIT"},     {1, "Pads", "Warm", "Pads / Warm"},
        {1, "", "Warm", "Warm"},   {0, "Pads", "Warm", "Warm"}, {0, "", "Warm", "Warm"},
        {1, "..", "Warm", "INIT"}, {1, "", "../../x", "INIT"},
    };
    EXPECT_EQ(Utf8(control->GetShownText()), "INIT") << "before any preset";
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Changed while the button exists, so the text has to be worked out from the product's
        // data at each call and not kept from an earlier one.
        Show(c.show);
        product->GetData().presetFolders[0][0] = Text(c.folder);
        product->GetData().presetNames[0][0] = Text(c.name);
        EXPECT_EQ(Utf8(control->GetShownText()), c.expected);
    }
}

TEST_F(NCustomPresetNameTest, ClickOpensTheWindowAndASecondClickClosesIt)
{
    // "@Mix" is there to be left out of the folder list below.
    for (char const* folder : {"Pads", "@Mix", "Leads"})
        fs::create_directories(Folder() + "/" + folder);
    tooltest::WriteText(Folder() + "/Pads/Warm.preset", "<?xml version=\"1.0\"?><preset/>");
    // The current preset decides which folder the window opens on, so it is set before the click.
    product->GetData().presetFolders[0][0] = Text("Pads");
    product->GetData().presetNames[0][0] = Text("Warm");
    scene->window->Show();
    control->Click(NVector2DT<int>(5, 5));
    NCustomPresetEditor* const window = GetCustomPresetsWindow(*product);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsVisibleButMayBeEmpty());
    // The main preset ID uses the preset folder itself; another ID gets a subfolder.
    EXPECT_EQ(Utf8(window->PresetsPath), Folder());
    ASSERT_NE(window->FolderList, nullptr);
    std::vector<std::string> rows;
    for (int i = 0; i < window->FolderList->GetCount(); ++i)
        rows.push_back(Utf8(window->FolderList->GetList()[i]->text));
    EXPECT_EQ(rows, (std::vector<std::string>{"Root", "Leads", "Pads"}));
    EXPECT_EQ(window->FolderList->GetSelected(), 2) << "the current folder";
    // The names belong to the selected folder, Pads, which holds the single file written above.
    ASSERT_EQ(window->PresetNames.GetCount(), 1);
    EXPECT_EQ(Utf8(window->PresetNames[0]), "Warm");
    EXPECT_GE(window->minimalClientSize.x, 300);
    EXPECT_GE(window->minimalClientSize.y, 300);

    control->Click(NVector2DT<int>(5, 5));
    EXPECT_EQ(GetCustomPresetsWindow(*product), nullptr) << "the second click closes it";

    // The window goes with the editor's button.
    control->Click(NVector2DT<int>(5, 5));
    ASSERT_NE(GetCustomPresetsWindow(*product), nullptr);
    // Deleting the button must take its window along, or the window would outlive the control it
    // was opened from.
    delete control;
    control = nullptr;
    EXPECT_EQ(GetCustomPresetsWindow(*product), nullptr);
}
// Option on the main ID's control still opens the window; on another ID's it randomises that
// ID instead, and a plain click opens that ID's window.
TEST_F(NCustomPresetNameTest, OptionClickRandomisesOnlyAnotherId)
{
    scene->window->Show();
    // The modifier state stays in force for all clicks until it is set to 0 further down.
    scene->wm.system.buttons = 32;
    control->Click(NVector2DT<int>(5, 5));
    EXPECT_NE(GetCustomPresetsWindow(*product), nullptr);
    // Removes the main window, so that the second half starts with nothing open.
    DestroyCustomPresets(*product);

    // A product whose definition declares the second preset ID.
    std::string definition = tooltest::ReadText(zntest::SourceFile("resources/definition.xml"));
    // The new element goes right before this menu entry. If the text is not found, insert would be
    // given npos and throw, hence the check.
    size_t const at = definition.find("<menu target=\"7\"/>");
    ASSERT_NE(at, std::string::npos);
    definition.insert(at, "<presetid name=\"Mix FX\" Modules=\"Delay 1\">3,4</presetid>");
    NXmlItem definitionItem = ItemFromText(definition);
    NXmlItem graph = ItemFromText(kSmallGraph);
    NCustomPlugin::Documents documents;
    // The documents are passed as pointers to local items, which are declared before the product
    // and so outlive it.
    documents.definition = &definitionItem;
    documents.graph = &graph;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr mix(new NCustomPlugin(params, &documents));
    mix->InitializePlugin();
    // The main ID and the one just added.
    ASSERT_EQ(mix->GetData().presetIDs.GetCount(), 2);

    auto* const other = new NAudioPlugin::NCustomPresetName(*scene->window, Text("presetsMix"), *mix);
    // The presetid attribute ties this button to the added ID; the name has to match the one in
    // the definition.
    NXmlItem item = ItemFromText("<control type=\"button\" target=\"presets\" presetid=\"Mix FX\" pos=\"0,0\" "
                                 "size=\"200,40\" font=\"Roboto\" color=\"CCCCCCFF\" fontheight=\"-22\"/>");
    other->LoadCustomDefinition(item, &scene->repository);
    EXPECT_EQ(Utf8(other->presetID), "Mix FX");
    other->Click(NVector2DT<int>(5, 5));
    EXPECT_EQ(GetCustomPresetsWindow(*mix), nullptr) << "randomised, no window";
    // Releases the modifier, so the same click on the same button now opens the window.
    scene->wm.system.buttons = 0;
    other->Click(NVector2DT<int>(5, 5));
    NCustomPresetEditor* const window = GetCustomPresetsWindow(*mix);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Utf8(window->GetCaptionText()), "Presets for MIX FX");
    // Presets of another ID live in a folder named "@" plus the ID. This is why the main window's
    // folder list leaves such folders out.
    EXPECT_EQ(Utf8(window->PresetsPath), Folder() + "/@Mix FX");
    delete other;
    EXPECT_EQ(GetCustomPresetsWindow(*mix), nullptr);
}

// "Pads / Warm" in the definition's colour, centred on one line in the button; regenerate with
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='NCustomPresetNameTest.Picture*'
// and look at tests/gui/custom/golden/preset_name.png before committing.
TEST_F(NCustomPresetNameTest, PictureShowsFolderAndNameCentred)
{
    Show(1);
    product->GetData().presetFolders[0][0] = Text("Pads");
    product->GetData().presetNames[0][0] = Text("Warm");
    // The numbers used further down rest on this size, so the test stops here if it differs.
    ASSERT_EQ(control->size.x, 512);
    ASSERT_EQ(control->size.y, 48);
    scene->window->Show();
    // Moves the button away from the corner, so it covers x 44 to 555 and y 26 to 73, and ink
    // outside it can be told from ink inside.
    Scene::Lay(*control, NVector2DT<int>(44, 26));
    scene->Repaint();

    // The ink: light pixels only inside the control, its middle at the control's middle.
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 600; ++x)
        {
            NColor const c = scene->At(x, y);
            // Full text brightness is 0xCC = 204. The threshold of 100 skips the dark ground and
            // the faint edges of the letters.
            if (c.r > 100)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                EXPECT_TRUE(x >= 44 && x < 44 + 512 && y >= 26 && y < 26 + 48) << x << "," << y;
                EXPECT_LE(c.r, 0xCC + 1);
            }
        }
    ASSERT_GE(right, left) << "no text drawn";
    // The middle of 512 pixels is 511 / 2 = 255.5 from the left edge, and that of 48 pixels is
    // 23.5 from the top. The tolerances leave room for the uneven shapes of the letters.
    EXPECT_NEAR((left + right) / 2.0, 44 + 255.5, 3.0);
    EXPECT_NEAR((top + bottom) / 2.0, 26 + 23.5, 4.0);
    EXPECT_GT(right - left, 60) << "the whole of \"Pads / Warm\"";
    EXPECT_LT(bottom - top, 30) << "one line";

    std::string const folder = tooltest::MakeTempFolder("zn_preset_name_picture");
    std::string const picture = folder + "/preset_name.png";
    scene->Surface().SavePNG(NStringT<60>(picture.c_str()));
    std::string const golden = zntest::SourceDir() + "/" + kGolden;
    // The value must be exactly "1". The golden picture is then overwritten first, so the
    // comparison below reads the new one.
    char const* const update = std::getenv("ZN_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
        fs::copy_file(picture, golden, fs::copy_options::overwrite_existing);
    // An empty result means the pictures agree; otherwise the text of the difference appears in
    // the failure.
    EXPECT_EQ(tooltest::PictureDifference(picture, golden), "");
    tooltest::RemoveTree(folder);
}
} // namespace
