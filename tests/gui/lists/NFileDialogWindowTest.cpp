// The file window in scripted headless runs over temporary folders: refusing OK without a
// file, asking before a file is rewritten, the single extension added once to a typed
// name, the remembered folder, file name and filter index (and a remembered index that no
// type has), the filter button only for several types, and the list-only option.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/core/NFileFilter.h"
#include "base/xml/NXmlItem.h"
#include "gui/menus/NMenu.h"
#include "system/files/NFile.h"
#include "tests/gui/lists/NFileDialogScene.h"

using filedialogtest::Beat;
using filedialogtest::Click;
using filedialogtest::ClickFile;
using filedialogtest::Desk;
using filedialogtest::Listed;
using filedialogtest::TypeInto;

namespace
{
// Brings the std::string paths of the desk to the string type that the dialog and the state
// attributes take.
NStringT<60> S(std::string const& text)
{
    return Text(text);
}

// The order matters to the tests: index 0 lists .wav files, index 1 lists .txt files.
NFileFilter TwoTypes()
{
    NFileFilter filter;
    filter.Add(NStringT<60>("Audio"), NStringT<60>("wav"));
    filter.Add(NStringT<60>("Text"), NStringT<60>("txt"));
    return filter;
}

// The attributes of a window's state file; empty when there is none.
NXmlItem ReadState(NControl& window)
{
    // Without a state file the item stays as constructed, with no attributes, so a caller that
    // expects an attribute to be absent must also check for one that is present.
    NXmlItem root;
    NStringT<60> const path = window.GetStateFileName();
    if (NFile::Exists(path))
        root.Load(path);
    return root;
}
} // namespace

// The click on OK opens a message box, whose own modal run goes through the same hook as the
// dialog's. The hook records the box, presses button 0 because no answers are set, and returns
// into the body, which then looks at the dialog.
TEST(NFileDialogWindow, OpenModeRefusesOkWithoutAFileAndStaysOpen)
{
    Desk desk;
    desk.File("takes/inside.wav"); // the root itself holds no file
    NFileDialog dialog(*desk.window, NStringT<60>("Open"), 0, NStringT<60>("Open"), NFileFilter::Audio, S(desk.root),
                       NSet<short>(short(62)));
    bool stayedOpen = false;
    std::string nameSeen = "unset";
    desk.Script([&](NFileDialog& d) {
        nameSeen = Utf8(d.GetFileName());
        Click(d, *d.okButton);
        // Sampled before the Cancel click, which gives the dialog its result; kNone together with
        // a visible window means the refusal did not end the run.
        stayedOpen = d.modalResult == NModalValue::kNone && d.IsWindowVisible();
        Click(d, *d.cancelButton);
    });
    EXPECT_EQ(dialog.DoModal(), NModalValue::kCancel);
    EXPECT_EQ(nameSeen, "");
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(desk.messages.size(), 1u);
    EXPECT_EQ(desk.messages[0].kind, int(NMessageWindow::kInfo));
    EXPECT_EQ(desk.messages[0].caption, "Information");
    // A plain text keeps its spaces; only rich text, as in the rewrite question below, is recorded
    // without them.
    EXPECT_EQ(desk.messages[0].text, "You have to select a file.");
}

// OK is pressed twice on the same existing file. The first question is answered with "No" and must
// leave the dialog running, the second with "Yes" and must end it with kOk, so exactly two
// questions are recorded.
TEST(NFileDialogWindow, SaveModeAsksBeforeRewritingAndNoKeepsTheDialogOpen)
{
    Desk desk;
    std::string const existing = desk.File("a.xml");
    NFileFilter const xml(NStringT<60>("xml"));
    NFileDialog dialog(*desk.window, NStringT<60>("Save"), 1, NStringT<60>("Save"), xml, S(desk.root),
                       NSet<short>(short(62)));
    desk.answers = {1, 0}; // "No", then "Yes"
    std::string shown, chosen;
    bool openAfterNo = false;
    desk.Script([&](NFileDialog& d) {
        // A failed ASSERT inside the body returns from the lambda alone; the modal run then ends
        // without the remaining steps and the checks after DoModal still execute.
        ASSERT_TRUE(ClickFile(d, "a.xml"));
        // The field and the file name differ on purpose: the field shows "a", while GetFileName
        // puts the single extension back and gives "a.xml".
        shown = Utf8(d.fileNameEdit->GetText());
        chosen = Utf8(d.GetFileName());
        Click(d, *d.okButton);
        openAfterNo = d.modalResult == NModalValue::kNone && d.IsWindowVisible();
        Click(d, *d.okButton);
    });
    EXPECT_EQ(dialog.DoModal(), NModalValue::kOk);
    EXPECT_FALSE(desk.LeftRunning());
    EXPECT_EQ(shown, "a") << "the list's name without the single extension";
    EXPECT_EQ(chosen, "a.xml");
    EXPECT_TRUE(openAfterNo);
    ASSERT_EQ(desk.messages.size(), 2u);
    for (filedialogtest::Message const& m : desk.messages)
    {
        EXPECT_EQ(m.kind, int(NMessageWindow::kQuestion));
        EXPECT_EQ(m.caption, "Question");
        // Words strips the spaces from the rich text, so the question appears run together, and
        // the comparison holds only while the temporary path itself has no spaces.
        EXPECT_EQ(m.text, "Areyousureyouwanttorewritethefile?" + existing);
        // The path alone in a single-line paragraph, in the red of "<cred>".
        EXPECT_NE(m.dump.find("<p flags=\"16\"><w stdcolor=\"2\">" + existing + "</w>"), std::string::npos) << m.dump;
    }
    EXPECT_EQ(Utf8(dialog.GetChosenPath()), existing);
}

// The extension is added when the filter has one extension and the name does not already end in a
// dot and that extension, in either case. "B.XML" stays as it is, "bxml" has no dot and becomes
// "bxml.xml", "b." becomes "b..xml", and an empty name stays empty. With "wav;aif" there is no
// single extension, so "take" stays "take".
TEST(NFileDialogWindow, ATypedNameGetsTheSingleExtensionOfTheTypeOnce)
{
    struct Case
    {
        char const* typed;
        char const* expected;
    };
    struct FilterCase
    {
        char const* extensions;
        std::vector<Case> cases;
    } const filters[] = {
        {"xml",
         {{"b", "b.xml"},
          {"b.xml", "b.xml"},
          {"B.XML", "B.XML"},
          {"take2.wav", "take2.wav.xml"},
          {"b.xmlx", "b.xmlx.xml"},
          {"b.", "b..xml"},
          {"bxml", "bxml.xml"},
          {"", ""}}},
        {"wav;aif", {{"take", "take"}, {"take.wav", "take.wav"}}},
    };
    for (FilterCase const& f : filters)
    {
        Desk desk;
        NFileFilter const filter(NStringT<60>(f.extensions));
        NFileDialog dialog(*desk.window, NStringT<60>("Typed"), 1, NStringT<60>("Save"), filter, S(desk.root),
                           NSet<short>(short(62)));
        std::vector<std::string> got;
        desk.Script([&](NFileDialog& d) {
            for (Case const& c : f.cases)
            {
                // TypeInto replaces the whole text of the field, so the cases can share one
                // dialog; no Enter is sent, because GetFileName is asked while the window is still
                // running.
                TypeInto(d, *d.fileNameEdit, c.typed, false);
                got.push_back(Utf8(d.GetFileName()));
            }
            Click(d, *d.cancelButton);
        });
        EXPECT_EQ(dialog.DoModal(), NModalValue::kCancel);
        // Stops here if the body did not get through every case, since the loop below indexes both
        // lists together.
        ASSERT_EQ(got.size(), f.cases.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], f.cases[i].expected) << f.extensions << ": typed \"" << f.cases[i].typed << "\"";
    }
}

// Two dialogs with the same name "Two" run one after the other. The first changes folder, filter
// and file and is closed with OK; the second is given the same constructor arguments, so any
// difference from a fresh dialog comes from what the first one left stored.
TEST(NFileDialogWindow, TheNextDialogOfTheNameReopensInTheFolderWithTheFileAndTheFilter)
{
    Desk desk;
    desk.File("takes/one.wav");
    desk.File("takes/two.txt");
    desk.File("top.wav");
    NFileFilter const filter = TwoTypes();
    std::vector<std::string> listedFirst, listedAfterFilter;
    {
        // The inner block destroys the first dialog before the second is built, so the two never
        // exist together.
        NFileDialog first(*desk.window, NStringT<60>("Two"), 0, NStringT<60>("Open"), filter, S(desk.root),
                          NSet<short>(short(62)));
        desk.Script([&](NFileDialog& d) {
            // The path is typed relative to the dialog's root folder, and Enter applies it. With
            // filter index 0 the list then holds one.wav alone: two.txt is of the other type and
            // top.wav lies one folder higher.
            TypeInto(d, *d.pathEdit, "takes", true);
            listedFirst = Listed(d);
            Click(d, *d.filterButton);
            ASSERT_NE(d.filterMenu, nullptr);
            for (int key : {31, 31, 13}) // down onto the first row, down, return
                dialogtest::Key(*d.filterMenu, key);
            // Click ends with a Beat of its own, but these keys go straight to the menu, so the
            // queued choice has to be run before the list is read.
            Beat();
            listedAfterFilter = Listed(d);
            // The row exists only because the filter changed; under the first type two.txt was not
            // listed.
            ASSERT_TRUE(ClickFile(d, "two.txt"));
            Click(d, *d.okButton);
        });
        EXPECT_EQ(first.DoModal(), NModalValue::kOk);
        EXPECT_EQ(Utf8(first.GetChosenPath()), desk.root + "/takes/two.txt");
    }
    EXPECT_EQ(listedFirst, std::vector<std::string>{"one.wav"});
    EXPECT_EQ(listedAfterFilter, std::vector<std::string>{"two.txt"});

    NFileDialog second(*desk.window, NStringT<60>("Two"), 0, NStringT<60>("Open"), filter, S(desk.root),
                       NSet<short>(short(62)));
    std::string path, name, button;
    int index = -1;
    std::vector<std::string> listed;
    desk.Script([&](NFileDialog& d) {
        path = Utf8(d.pathEdit->GetText());
        name = Utf8(d.GetFileName());
        index = d.filterIndex;
        listed = Listed(d);
        button = Utf8(d.filterButton->content.GetText());
        Click(d, *d.cancelButton);
    });
    EXPECT_EQ(second.DoModal(), NModalValue::kCancel);
    EXPECT_EQ(path, "takes");
    EXPECT_EQ(name, "two.txt");
    // A fresh dialog would start at 0, so 1 shows that the index was restored; the list and the
    // button's caption show that it was also applied.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(listed, std::vector<std::string>{"two.txt"});
    EXPECT_EQ(button, "Text (txt)");
    EXPECT_EQ(Utf8(second.GetFolderPath()), desk.root + "/takes");
    EXPECT_TRUE(desk.messages.empty());
}

// A filter built from "wav" alone has one type, and the dialog then has no filter button and
// stores no index. With two types it has both.
TEST(NFileDialogWindow, OnlySeveralTypesGetTheFilterButtonAndARememberedIndex)
{
    struct Case
    {
        char const* name;
        bool twoTypes;
        bool button;
    } const cases[] = {{"OneType", false, false}, {"TwoTypes", true, true}};
    for (Case const& c : cases)
    {
        Desk desk;
        desk.File("a.wav");
        NFileFilter const filter = c.twoTypes ? TwoTypes() : NFileFilter(NStringT<60>("wav"));
        NFileDialog dialog(*desk.window, NStringT<60>(c.name), 0, NStringT<60>("Open"), filter, S(desk.root),
                           NSet<short>(short(62)));
        // The button is decided in the constructor, so it can be checked before the dialog has
        // run.
        EXPECT_EQ(dialog.filterButton != nullptr, c.button) << c.name;
        desk.Script([&](NFileDialog& d) { Click(d, *d.cancelButton); });
        // The result is of no interest here: the state is expected in the file even though the
        // dialog was cancelled.
        dialog.DoModal();
        NXmlItem state = ReadState(dialog);
        EXPECT_EQ(state.HasAttribute(NStringAndHashT<24>("filterindex")), c.button) << c.name;
        // Shows that a state file was really written; otherwise the absent "filterindex" of the
        // one-type case would prove nothing.
        EXPECT_TRUE(state.HasAttribute(NStringAndHashT<24>("Path"))) << c.name << ": the state was saved";
    }
}

// With two types the valid indices are 0 and 1. "7" and "2" lie above, "-1" below, "abc" holds no
// number, and "99999999999999" does not fit in a 32-bit int: all select the first type. "1x"
// counts as 1, so trailing characters after the digits are tolerated.
TEST(NFileDialogWindow, ARememberedFilterIndexThatNoTypeHasSelectsTheFirstType)
{
    struct Case
    {
        char const* stored;
        int index;
    } const cases[] = {{"7", 0}, {"-1", 0}, {"abc", 0}, {"2", 0}, {"1x", 1}, {"99999999999999", 0}};
    for (Case const& c : cases)
    {
        Desk desk;
        desk.File("a.wav");
        desk.File("b.txt");
        NFileFilter const filter = TwoTypes();
        NFileDialog dialog(*desk.window, NStringT<60>("Index"), 0, NStringT<60>("Open"), filter, S(desk.root),
                           NSet<short>(short(62)));
        {
            // The state is written after the dialog is constructed, because the dialog supplies
            // the file's name, and before DoModal. The test therefore relies on the state being
            // read when the dialog is run, not when it is built.
            NXmlItem root;
            root.name = NStringT<60>("ControlState");
            root.SetAttribute(NStringAndHashT<24>("filterindex"), NVariant(NStringT<60>(c.stored)));
            root.SaveNBX(dialog.GetStateFileName(), 1);
        }
        // Neither expected index is -1, so a body that did not run cannot pass.
        int index = -1;
        std::vector<std::string> listed;
        desk.Script([&](NFileDialog& d) {
            index = d.filterIndex;
            listed = Listed(d);
            Click(d, *d.cancelButton);
        });
        dialog.DoModal();
        EXPECT_EQ(index, c.index) << c.stored;
        // Checks the effect as well as the number: index 0 must list a.wav and index 1 b.txt.
        EXPECT_EQ(listed, std::vector<std::string>{c.index == 0 ? "a.wav" : "b.txt"}) << c.stored;
    }
}

// The option set is passed as a bit mask. 62 is the value the other tests use; 62 | 64 is 126, the
// same options with one more bit, and with that bit both the path row and the locate button must
// be gone.
TEST(NFileDialogWindow, TheListOnlyOptionShowsNoPathRowAndNoLocateButton)
{
    struct Case
    {
        short options;
        bool pathRow;
    } const cases[] = {{62, true}, {62 | 64, false}};
    for (Case const& c : cases)
    {
        Desk desk;
        NFileDialog dialog(*desk.window, NStringT<60>("Only"), 0, NStringT<60>("Open"), NFileFilter::Audio,
                           S(desk.root), NSet<short>(c.options));
        bool pathShown = false;
        int locateButtons = 0;
        desk.Script([&](NFileDialog& d) {
            // The path field exists under both option sets and is merely hidden under the second,
            // so visibility is tested rather than the pointer. The label may be null and is
            // checked before use.
            pathShown = d.pathEdit->IsVisible() && d.pathEdit->label != nullptr && d.pathEdit->label->IsVisible();
            for (int i = 0; i < d.GetSubControlCount(); ++i)
                if (auto* b = dynamic_cast<NButton*>(d.GetSubControl(i)))
                {
                    // The button is recognised by its search icon. Buttons whose content has no
                    // data are passed over, and matches are counted rather than taken at the first
                    // hit, so a second locate button would fail the test too.
                    NContentData const* const data = b->content.GetData();
                    if (b->IsVisible() && data != nullptr && data->imageKind == NContentData::kStdIcon &&
                        data->imageIndex == int(NStdIcon::kSearch))
                        ++locateButtons;
                }
            Click(d, *d.cancelButton);
        });
        dialog.DoModal();
        EXPECT_EQ(pathShown, c.pathRow) << c.options;
        EXPECT_EQ(locateButtons, c.pathRow ? 1 : 0) << c.options;
    }
}

// A small shell script takes the place of the system's opener through ZN_OPENER. It writes each
// argument it receives on a line of its own, so the record shows exactly which path the dialog
// asked to open.
TEST(NFileDialogWindow, LocateOpensTheSelectedFolderInTheFileBrowser)
{
    Desk desk;
    desk.File("takes/one.wav");
    std::string const record = desk.folder.File("opened.txt");
    std::string const opener = desk.folder.File("opener.sh");
    tooltest::WriteText(opener, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n");
    // The script is written as an ordinary text file and needs the execute permission before it
    // can be started.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    tooltest::ScopedEnv stand_in("ZN_OPENER", opener.c_str());
    NFileDialog dialog(*desk.window, NStringT<60>("Locate"), 0, NStringT<60>("Open"), NFileFilter::Audio, S(desk.root),
                       NSet<short>(short(62)));
    desk.Script([&](NFileDialog& d) {
        TypeInto(d, *d.pathEdit, "takes", true);
        NButton* locate = nullptr;
        // Finds the locate button as the first button among the sub-controls with an empty id;
        // giving it an id, or adding another button without one before it, would break this
        // search.
        for (int i = 0; i < d.GetSubControlCount() && locate == nullptr; ++i)
            if (auto* b = dynamic_cast<NButton*>(d.GetSubControl(i)); b != nullptr && b->id.IsEmpty())
                locate = b;
        ASSERT_NE(locate, nullptr);
        Click(d, *locate);
        Click(d, *d.cancelButton);
    });
    dialog.DoModal();
    // One line means one argument: the selected folder as a full path, not the "takes" that was
    // typed.
    EXPECT_EQ(tooltest::ReadText(record), desk.root + "/takes\n");
}

// The extension is added before the name is judged, so the message quotes "../../x.settings" for
// "../../x", while "sub/x.settings" already has it and is quoted as typed. From a/b the first name
// would climb two levels, to the dialog's root.
TEST(NFileDialogWindow, SaveModeRefusesANameThatLeavesTheFolderAndStaysOpen)
{
    struct Case
    {
        char const* typed;
        char const* refused;
    } const cases[] = {
        {"../../x", "../../x.settings"},
        {"sub/x.settings", "sub/x.settings"},
        {"a\\b", "a\\b.settings"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.typed);
        Desk desk;
        desk.File("a/b/keep.txt");
        // The folder sub exists, so "sub/x.settings" is refused for its separator and not for want
        // of a folder.
        desk.File("a/b/sub/keep.txt");
        NFileFilter const settings(NStringT<60>("settings"));
        NFileDialog dialog(*desk.window, NStringT<60>("Away"), 1, NStringT<60>("Save"), settings, S(desk.root),
                           NSet<short>(short(62)));
        bool stayedOpen = false;
        desk.Script([&](NFileDialog& d) {
            TypeInto(d, *d.pathEdit, "a/b", true);
            TypeInto(d, *d.fileNameEdit, c.typed, false);
            Click(d, *d.okButton);
            stayedOpen = d.modalResult == NModalValue::kNone && d.IsWindowVisible();
            Click(d, *d.cancelButton);
        });
        EXPECT_EQ(dialog.DoModal(), NModalValue::kCancel);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(desk.messages.size(), 1u);
        // A bad name is reported as an error, unlike the plain information box for an empty
        // selection in open mode.
        EXPECT_EQ(desk.messages[0].kind, int(NMessageWindow::kError));
        EXPECT_EQ(desk.messages[0].text, std::string("Invalid file name \"") + c.refused + "\".");
    }
}

TEST(NFileDialogWindow, SaveModeRefusesADoubleClickedNameThatLeavesTheFolder)
{
    // "\\" is an ordinary character of a name here, but the path code reads it as a separator.
    Desk desk;
    // Read with the backslash as a separator, the second file's name would lead to this one in the
    // folder a.
    desk.File("a/b.settings");
    desk.File("a\\b.settings");
    NFileFilter const settings(NStringT<60>("settings"));
    NFileDialog dialog(*desk.window, NStringT<60>("Away"), 1, NStringT<60>("Save"), settings, S(desk.root),
                       NSet<short>(short(62)));
    bool stayedOpen = false;
    desk.Script([&](NFileDialog& d) {
        NFileListBox& list = *d.fileSelector->fileList;
        for (int i = 0; i < list.GetCount(); ++i)
            if (Utf8(static_cast<NFileListBoxItem*>(list.GetItem(i))->name) == "a\\b.settings")
                list.SetSelectedIndex(i);
        // Calls the handler directly with the selector as the sender, so the test covers the
        // double click's path to the name check, which bypasses the OK button.
        NOnNotifyParams params(d.fileSelector, 0);
        d.OnFileDblClick(params);
        stayedOpen = d.modalResult == NModalValue::kNone && d.IsWindowVisible();
        Click(d, *d.cancelButton);
    });
    EXPECT_EQ(dialog.DoModal(), NModalValue::kCancel);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(desk.messages.size(), 1u);
    EXPECT_EQ(desk.messages[0].text, "Invalid file name \"a\\b.settings\".");
}

// A stored name with a slash or a backslash is dropped, whether it climbs, descends or is
// absolute. "keep.settings" is taken and shown as "keep", and it need not exist: the folder holds
// only keep.txt.
TEST(NFileDialogWindow, ARememberedFileNameComesBackOnlyWhenItIsOnePlainName)
{
    struct Case
    {
        char const* stored;
        char const* shown;
    } const cases[] = {
        {"keep.settings", "keep"}, {"../../x.settings", ""}, {"sub/x.settings", ""},
        {"/etc/x.settings", ""},   {"a\\b.settings", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Desk desk;
        desk.File("keep.txt");
        NFileFilter const settings(NStringT<60>("settings"));
        NFileDialog dialog(*desk.window, NStringT<60>("Remembered"), 1, NStringT<60>("Save"), settings, S(desk.root),
                           NSet<short>(short(62)));
        {
            NXmlItem root;
            root.name = NStringT<60>("ControlState");
            root.SetAttribute(NStringAndHashT<24>("FileName"), NVariant(S(c.stored)));
            root.SaveNBX(dialog.GetStateFileName(), 1);
        }
        // Several cases expect "", so the start value has to be something else to reveal a body
        // that did not run.
        std::string shown = "unset", chosen = "unset";
        desk.Script([&](NFileDialog& d) {
            shown = Utf8(d.fileNameEdit->GetText());
            chosen = Utf8(d.GetChosenPath());
            Click(d, *d.cancelButton);
        });
        dialog.DoModal();
        EXPECT_EQ(shown, c.shown);
        // With no name taken, GetChosenPath gives the folder alone, without a trailing slash.
        EXPECT_EQ(chosen, desk.root + (*c.shown != 0 ? "/keep.settings" : ""));
    }
}

// Each case stores a root for a dialog opened on "/" and looks at the tree's root while it runs.
// The existing absolute folder replaces it; the relative path, "." and the absolute folder that
// does not exist leave it as it was.
TEST(NFileDialogWindow, ARememberedRootOfTheDiskRootIsTakenOnlyWhenAbsoluteAndPresent)
{
    Desk desk;
    desk.File("kept/x.txt");
    std::string const relative = std::filesystem::relative(desk.root + "/kept").string();
    // The relative path does lead to a folder from the current directory, so its refusal below can
    // only come from its being relative.
    ASSERT_TRUE(std::filesystem::is_directory(relative));
    struct Case
    {
        std::string stored;
        std::string root;
    } const cases[] = {
        {desk.root + "/kept", desk.root + "/kept"},
        {relative, ""},
        {".", ""},
        {desk.root + "/gone", ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.stored);
        NFileDialog dialog(*desk.window, NStringT<60>("RootPath"), 0, NStringT<60>("Open"), NFileFilter::Audio,
                           NStringT<60>("/"), NSet<short>(short(62)));
        // Taken from the dialog before any state is stored for this pass, so a refused root is
        // compared with the tree's own idea of "/" and not with a spelling fixed here.
        std::string const before = Utf8(dialog.fileSelector->directoryTree->root->GetPath());
        {
            NXmlItem root;
            root.name = NStringT<60>("ControlState");
            root.SetAttribute(NStringAndHashT<24>("RootPath"), NVariant(S(c.stored)));
            // The passes share one desk and one dialog name, so the state is written anew for each
            // before its run.
            root.SaveNBX(dialog.GetStateFileName(), 1);
        }
        std::string shown;
        desk.Script([&](NFileDialog& d) {
            shown = Utf8(d.fileSelector->directoryTree->root->GetPath());
            Click(d, *d.cancelButton);
        });
        dialog.DoModal();
        EXPECT_EQ(shown, c.root.empty() ? before : c.root);
    }
}

// The menu is destroyed from outside while the dialog still refers to it. Its destruction has to
// clear filterMenu; a pointer left behind would be deleted a second time at the next press of the
// filter button.
TEST(NFileDialogWindow, AFilterMenuWhoseWindowGoesFirstIsForgotten)
{
    Desk desk;
    desk.File("a.wav");
    NFileFilter const filter = TwoTypes();
    NFileDialog dialog(*desk.window, NStringT<60>("MenuFirst"), 0, NStringT<60>("Open"), filter, S(desk.root),
                       NSet<short>(short(62)));
    bool forgotten = false, reopened = false;
    desk.Script([&](NFileDialog& d) {
        Click(d, *d.filterButton);
        ASSERT_NE(d.filterMenu, nullptr);
        delete d.filterMenu;
        forgotten = d.filterMenu == nullptr;
        // The next press must not delete the gone menu again.
        Click(d, *d.filterButton);
        reopened = d.filterMenu != nullptr;
        // The reopened menu is closed with Escape before Cancel is clicked, so that the click is
        // meant for the dialog with no menu open.
        if (reopened)
            dialogtest::Key(*d.filterMenu, dialogtest::kEscape);
        Beat();
        Click(d, *d.cancelButton);
    });
    EXPECT_EQ(dialog.DoModal(), NModalValue::kCancel);
    EXPECT_TRUE(forgotten);
    EXPECT_TRUE(reopened);
}
