// The custom preset window, headless: its lists as the disk holds them, and its buttons with
// the questions and errors they show, answered by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/custom/NCustomPresetEditor.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEditTextDialog.h"
#include "modules/registry/NModules.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"
#include "system/files/NFile.h"
#include "tests/gui/custom/NCustomControlScene.h"
#include "tests/gui/custom/NCustomPresetTestHome.h"
#include "tests/support/NStringTestUtil.h"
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

// The name is relative to the preset folder and has no extension, so "Pads/Warm" becomes
// Pads/Warm.preset. The attributes go into the preset element as they are and must bring their own
// quotes.
void WritePreset(std::string const& relative, std::string const& attributes = "")
{
    std::string const path = Folder() + "/" + relative + ".preset";
    // Makes the folders on the way as well, so a test can name a nested preset without preparing
    // its folder.
    fs::create_directories(fs::path(path).parent_path());
    tooltest::WriteText(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset " + attributes + "/>\n");
}

// Every window the handlers open, in order, and the answers they get: a text window takes
// the next text ("" cancels), a question the next yes or no.
struct Dialogs
{
    // One line per window, its kind followed by its text, such as "question Are you sure ...".
    // Tests compare it whole, so an extra window or a changed order fails too.
    std::vector<std::string> trace;
    std::vector<std::string> texts;
    // Used up from the front, one per question. Error and info windows take none, and a question
    // with no answer left gets no.
    std::vector<bool> answers;

    // Answer is a static function and has no object of its own, so the active Dialogs is reached
    // through this one pointer. It is returned by reference so that Install can set it.
    static Dialogs*& Current()
    {
        static Dialogs* current = nullptr;
        return current;
    }
    static NModalValue::Enum Answer(NEditTextDialog& d, NStringT<60>& text)
    {
        Dialogs& self = *Current();
        self.trace.push_back("edit " + Utf8(d.GetPrompt()));
        // No text left and an empty text both cancel the window. The empty one is also removed, so
        // that a later window gets the next entry.
        if (self.texts.empty() || self.texts.front().empty())
        {
            if (!self.texts.empty())
                self.texts.erase(self.texts.begin());
            return NModalValue::kCancel;
        }
        // Copied out before the erase, which destroys the string that front() refers to.
        text = Text(self.texts.front());
        self.texts.erase(self.texts.begin());
        return NModalValue::kOk;
    }
    void Install(guitest::ScriptedWindowManager& wm)
    {
        // Both hooks lead back to this object, so it has to stay in place for as long as windows
        // can still open.
        Current() = this;
        NEditTextDialog::answer = &Dialogs::Answer;
        // Runs for each modal window in place of a user. Every path has to call EndModal, since
        // nobody else is there to close the window.
        wm.system.modalBody = [this](NControl& m) {
            // A window of another class is noted as "other" and cancelled, so it shows up in the
            // trace and does not hold up the test.
            auto* const box = dynamic_cast<NMessageWindow*>(&m);
            if (box == nullptr)
            {
                trace.push_back("other");
                m.EndModal(NModalValue::kCancel);
                return;
            }
            std::string const kind = box->kind == NMessageWindow::kQuestion ? "question"
                                     : box->kind == NMessageWindow::kError  ? "error"
                                                                            : "info";
            trace.push_back(kind + " " + Utf8(box->content.GetText()));
            // Decided before the answer is erased below; a question with an empty list falls
            // through to no.
            bool const yes = box->kind == NMessageWindow::kQuestion && !answers.empty() && answers.front();
            if (box->kind == NMessageWindow::kQuestion && !answers.empty())
                answers.erase(answers.begin());
            // Questions end with yes or no, the other kinds with OK.
            m.modalResult = box->kind != NMessageWindow::kQuestion ? NModalValue::kOk
                            : yes                                  ? NModalValue::kYes
                                                                   : NModalValue::kNo;
            m.EndModal(m.modalResult);
        };
    }
};

class NCustomPresetEditorTest : public ::testing::Test
{
protected:
    // Registers the modules once for the whole suite, before the first product is made.
    static void SetUpTestSuite() { NRegisterModules(); }
    void SetUp() override
    {
        // rfind with position 0 gives 0 just when the path begins with the test home. This has to
        // come before remove_all, which deletes the whole tree below the folder.
        ASSERT_EQ(Folder().rfind(kHome, 0), 0u) << Folder();
        std::error_code error;
        // The overload with an error code does not throw, so a folder that does not exist yet is
        // no problem.
        fs::remove_all(Folder(), error);
        product = MakeProduct();
        scene = std::make_unique<customscene::Scene>("PresetEditor", "Preset editor", NVector2DT<int>(300, 100));
        dialogs.Install(scene->wm);
        scene->window->Show();
    }
    void TearDown() override
    {
        // The preset window goes first, while both the product it belongs to and the window it was
        // opened from are still alive. The scene and then the product follow.
        DestroyCustomPresets(*product);
        // The hook is global to the dialog class; cleared so that it does not reach into this
        // fixture after the test.
        NEditTextDialog::answer = nullptr;
        scene.reset();
        product.reset();
        std::error_code error;
        fs::remove_all(Folder(), error);
    }
    // ShowCustomPresets works as a toggle, so this needs a product without a visible preset
    // window. With one open, the call would close it and there would be no window to return.
    NCustomPresetEditor& Open()
    {
        ShowCustomPresets(*scene->window, *product, NStringT<60>());
        NCustomPresetEditor* const window = GetCustomPresetsWindow(*product);
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // The texts of the rows from top to bottom, in a form that compares with a plain list.
    static std::vector<std::string> Rows(NListBoxT<NListBoxStringList>& list)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows.push_back(Utf8(list.GetList()[i]->text));
        return rows;
    }
    // Row 0 is "Root" and the real folders follow. The preset list is refilled here by an explicit
    // call, so that its rows match the folder just chosen.
    static void SelectFolder(NCustomPresetEditor& w, int row)
    {
        w.FolderList->SetSelectedOnly(row, 0);
        w.ActualisePresetList();
    }
    static void SelectPreset(NCustomPresetEditor& w, int row) { w.PresetList->SetSelectedOnly(row, 0); }
    // Folder and name of the current preset under the first preset ID, joined as "Pads/Warm", or
    // the bare name when the preset lies in the root.
    std::string Current()
    {
        std::string const name = Utf8(product->GetCustomPresetName(NStringT<60>()));
        std::string const folder = Utf8(product->GetData().presetFolders[0][0]);
        return folder.empty() ? name : folder + "/" + name;
    }

    ProductPtr product;
    std::unique_ptr<customscene::Scene> scene;
    Dialogs dialogs;
    // The button handlers take a notification argument; the tests call them directly and pass this
    // default one.
    NOnNotifyParams none;
};

TEST_F(NCustomPresetEditorTest, ListsFollowTheDisk)
{
    // Written out of order on purpose of the checks below: folders come sorted after "Root", and
    // "Top 2" precedes "Top 10", which a plain character sort would turn round. "Pads/Deep/Hidden"
    // must appear in neither list.
    for (char const* file :
         {"Top 10", "Top 2", "Pads/Warm", "Pads/Cold", "Pads/Deep/Hidden", "@Mix/Other", "Leads/Saw"})
        WritePreset(file);
    NCustomPresetEditor& w = Open();
    EXPECT_EQ(Utf8(w.GetCaptionText()), "Presets");
    ASSERT_NE(w.FolderList, nullptr);
    EXPECT_EQ(Rows(*w.FolderList), (std::vector<std::string>{"Root", "Leads", "Pads"})) << "no \"@\" folders";
    EXPECT_EQ(w.FolderList->GetSelected(), 0);
    EXPECT_EQ(Rows(*w.PresetList), (std::vector<std::string>{"Top 2", "Top 10"}));
    // Row 2 is Pads, after Root and Leads.
    SelectFolder(w, 2);
    EXPECT_EQ(Rows(*w.PresetList), (std::vector<std::string>{"Cold", "Warm"})) << "only the files directly in it";
    EXPECT_TRUE(dialogs.trace.empty());
}

TEST_F(NCustomPresetEditorTest, WithoutFoldersThePresetListAloneFillsTheWindow)
{
    // Set before the window is opened; with the value 0 the window is built without a folder list,
    // and its pointer stays null.
    product->GetData().definition.SetAttribute(NStringAndHashT<24>(Text("presetfolders")), NVariant(int32_t(0)));
    WritePreset("One");
    NCustomPresetEditor& w = Open();
    EXPECT_EQ(w.FolderList, nullptr);
    EXPECT_EQ(Rows(*w.PresetList), (std::vector<std::string>{"One"}));
}

TEST_F(NCustomPresetEditorTest, NewOverAnExistingPresetAsksFirst)
{
    // The attribute marks the old file: as long as x="old" is found in it, the preset has not been
    // rewritten.
    WritePreset("Pads/Warm", "x=\"old\"");
    NCustomPresetEditor& w = Open();
    SelectFolder(w, 1);
    product->multiParameters[0]->value.SetParameterEdited(0.75);
    // The row that answers yes comes last, because it removes the mark the other rows look for.
    // "warm" must ask as well although the file is "Warm", and the question repeats the name as it
    // was typed.
    struct Case
    {
        char const* typed;
        bool answer;
        std::vector<std::string> trace;
        bool replaced;
    } const cases[] = {
        {"Warm", false, {"edit Create new preset", "question Are you sure you want to replace preset 'Warm'?"}, false},
        {"warm", false, {"edit Create new preset", "question Are you sure you want to replace preset 'warm'?"}, false},
        {"Warm", true, {"edit Create new preset", "question Are you sure you want to replace preset 'Warm'?"}, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.typed) + (c.answer ? " yes" : " no"));
        dialogs.trace.clear();
        dialogs.texts = {c.typed};
        dialogs.answers = {c.answer};
        w.OnNewPreset(none);
        EXPECT_EQ(dialogs.trace, c.trace);
        std::string const text = tooltest::ReadText(Folder() + "/Pads/Warm.preset");
        // Both sides are truth values: the mark must be gone exactly when the row says the preset
        // was replaced.
        EXPECT_EQ(text.find("x=\"old\"") == std::string::npos, c.replaced) << text;
    }
    EXPECT_EQ(Current(), "Pads/Warm");

    // A new name asks nothing.
    dialogs.trace.clear();
    dialogs.texts = {"Fresh"};
    w.OnNewPreset(none);
    EXPECT_EQ(dialogs.trace, (std::vector<std::string>{"edit Create new preset"}));
    EXPECT_TRUE(fs::is_regular_file(Folder() + "/Pads/Fresh.preset"));
    // "Fresh" sorts before "Warm", so the new preset lands on row 0, and the selection has to
    // follow it there.
    EXPECT_EQ(Rows(*w.PresetList), (std::vector<std::string>{"Fresh", "Warm"}));
    EXPECT_EQ(w.PresetList->GetSelected(), 0) << "the current preset is selected";
    EXPECT_EQ(Current(), "Pads/Fresh");

    // Cancelling the name writes nothing.
    dialogs.trace.clear();
    // An empty text makes the scripted window answer with cancel, so no question or error may
    // follow the name window.
    dialogs.texts = {""};
    w.OnNewPreset(none);
    EXPECT_EQ(dialogs.trace, (std::vector<std::string>{"edit Create new preset"}));
}

TEST_F(NCustomPresetEditorTest, ReplaceAndDeleteAlwaysAsk)
{
    WritePreset("A", "x=\"old\"");
    WritePreset("B");
    NCustomPresetEditor& w = Open();
    // Makes A the current preset by hand, so that the end of the test can show what deleting the
    // current one does to the name.
    product->GetData().presetNames[0][0] = Text("A");

    SelectPreset(w, 0);
    // Two answers for two calls: the first is refused and must leave the file alone, the second is
    // granted.
    dialogs.answers = {false, true};
    w.OnReplacePreset(none);
    EXPECT_NE(tooltest::ReadText(Folder() + "/A.preset").find("x=\"old\""), std::string::npos) << "no: kept";
    w.OnReplacePreset(none);
    EXPECT_EQ(tooltest::ReadText(Folder() + "/A.preset").find("x=\"old\""), std::string::npos) << "yes: replaced";

    SelectPreset(w, 0);
    dialogs.answers = {false, true};
    w.OnDeletePreset(none);
    EXPECT_TRUE(fs::exists(Folder() + "/A.preset"));
    // Selects the row again before the second try, so this does not rely on the selection
    // surviving a refused delete.
    SelectPreset(w, 0);
    w.OnDeletePreset(none);
    EXPECT_FALSE(fs::exists(Folder() + "/A.preset"));
    EXPECT_EQ(dialogs.trace, (std::vector<std::string>{"question Are you sure you want to replace preset 'A'?",
                                                       "question Are you sure you want to replace preset 'A'?",
                                                       "question Are you sure you want to delete preset 'A'?",
                                                       "question Are you sure you want to delete preset 'A'?"}));
    EXPECT_EQ(Current(), "A") << "deleting the current preset keeps its name";
    EXPECT_EQ(Rows(*w.PresetList), (std::vector<std::string>{"B"}));
}

TEST_F(NCustomPresetEditorTest, LoadAppliesTheSelectedPresetAndAnEmptyListDoesNothing)
{
    // The folder is empty, so no row can be selected. All three handlers must then return without
    // a question, an error or a change of preset.
    NCustomPresetEditor& empty = Open();
    empty.OnLoadPreset(none);
    empty.OnReplacePreset(none);
    empty.OnDeletePreset(none);
    EXPECT_TRUE(dialogs.trace.empty());
    EXPECT_EQ(Current(), "INIT");
    // Closes the first window, after which the reference to it must not be used. Were it left
    // open, the next Open would toggle it shut.
    DestroyCustomPresets(*product);

    // The attribute named 1 carries the value of the first macro control, which is index 0 in
    // multiParameters. The value 0.125 has an exact binary form.
    WritePreset("Leads/Saw", "1=\"0.125\"");
    NCustomPresetEditor& w = Open();
    SelectFolder(w, 1);
    SelectPreset(w, 0);
    w.OnLoadPreset(none);
    EXPECT_EQ(Current(), "Leads/Saw");
    EXPECT_DOUBLE_EQ(product->multiParameters[0]->value.GetParameterEdited(), 0.125);
    EXPECT_TRUE(dialogs.trace.empty());
}

TEST_F(NCustomPresetEditorTest, TypedNamesStayInsideThePresetFolder)
{
    NCustomPresetEditor& w = Open();
    // The folder flag picks the handler that gets the typed text. Parent steps and absolute paths
    // are refused, and so are a slash inside a preset name and a folder name that starts with "@".
    struct Case
    {
        char const* typed;
        bool folder;
        bool accepted;
    } const cases[] = {
        {"Good", true, true},    {"../Evil", true, false}, {"..", true, false},       {"/tmp/x", true, false},
        {"@Other", true, false}, {"Fine", false, true},    {"../../x", false, false}, {"a/b", false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.typed);
        dialogs.trace.clear();
        dialogs.texts = {c.typed};
        if (c.folder)
            w.OnNewFolder(none);
        else
            w.OnNewPreset(none);
        // Stops the test when no window opened, since back() below may not be called on an empty
        // list.
        ASSERT_GE(dialogs.trace.size(), 1u);
        // An accepted name leaves just the name window in the trace; a refused one adds the error
        // window.
        EXPECT_EQ(dialogs.trace.size(), c.accepted ? 1u : 2u);
        if (!c.accepted)
        {
            EXPECT_EQ(dialogs.trace.back().rfind("error ", 0), 0u) << dialogs.trace.back();
        }
    }
    EXPECT_EQ(Rows(*w.FolderList), (std::vector<std::string>{"Root", "Good"}));
    EXPECT_TRUE(fs::is_regular_file(Folder() + "/Fine.preset"));
    // Walks the whole test home and not just the preset folder, so a file written beside or above
    // it is found as well.
    for (auto const& entry : fs::recursive_directory_iterator(kHome))
    {
        if (entry.is_regular_file())
        {
            EXPECT_EQ(entry.path().string().rfind(Folder() + "/", 0), 0u) << entry.path();
        }
    }
    // The walk looks at regular files, so a stray folder would pass it; this checks for the folder
    // itself.
    EXPECT_FALSE(fs::exists(Folder() + "/../Evil"));
}

TEST_F(NCustomPresetEditorTest, AClosedWindowIsReplacedByTheNextClick)
{
    NCustomPresetEditor& first = Open();
    // A hidden window does not count as open: the next call gives a visible one where a plain
    // toggle would close it. The first reference is not used after that.
    first.Hide();
    NCustomPresetEditor& second = Open();
    EXPECT_TRUE(second.IsVisibleButMayBeEmpty());
    // The window is visible this time, so the same call closes it and the product has none left.
    ShowCustomPresets(*scene->window, *product, NStringT<60>());
    EXPECT_EQ(GetCustomPresetsWindow(*product), nullptr);
}
} // namespace
