// The folder window in scripted headless runs over temporary folders: OK returns the
// selected folder, Cancel the root's, and the next window of the name restores the
// remembered root ("Root") and folder ("Path"), also over another root given; a
// remembered root that is relative or no longer exists is not shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/xml/NXmlItem.h"
#include "gui/lists/NDirectoryDialog.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NDirectoryTreeDynamic.h"
#include "system/files/NFile.h"
#include "tests/gui/lists/NFileDialogScene.h"

namespace
{
NStringT<60> S(std::string const& text)
{
    return Text(text);
}

// Finds the button by the modal result it ends the window with, so the test does not depend on
// captions. Only direct sub-controls are searched, the first match wins, and the result is null if
// there is none.
NButton* ButtonEnding(NControl& window, NModalValue::Enum value)
{
    for (int i = 0; i < window.GetSubControlCount(); ++i)
        if (auto* b = dynamic_cast<NButton*>(window.GetSubControl(i)); b != nullptr && b->modalValue == value)
            return b;
    return nullptr;
}

struct FolderDesk : filedialogtest::Desk
{
    // The next run's body; the window is the folder window.
    void Run(std::function<void(NDirectoryDialog&)> body)
    {
        // The body is copied into the stored function because it runs later, inside DoModal. What
        // the body itself captures by reference must still be alive at that time. Modal windows of
        // another type are passed over.
        wm.system.modalBody = [body](NControl& m) {
            if (auto* d = dynamic_cast<NDirectoryDialog*>(&m))
                body(*d);
        };
    }
};

// A missing node becomes a text, so that it shows up as a failed comparison and not as a null
// access.
std::string Shown(NDirectoryTreeDynamic* node)
{
    return node != nullptr ? Utf8(node->GetPath()) : std::string("(none)");
}
} // namespace

TEST(NDirectoryDialog, OkReturnsTheSelectedFolderAndTheNextWindowRestoresRootAndPath)
{
    FolderDesk desk;
    desk.File("a/b/inside.txt");
    desk.File("other/c.txt");
    std::string const picked = desk.root + "/a/b";
    {
        NDirectoryDialog dialog(*desk.window, NStringT<60>("Pick"), NStringT<60>("Choose a folder"), S(desk.root), 1);
        EXPECT_EQ(Utf8(dialog.id), "Directory_Pick");
        // The script is set before DoModal, which runs it. It sees the window as it opens, selects
        // the folder and ends the run with OK.
        desk.Run([&](NDirectoryDialog& d) {
            d.tree->SetSelectedPath(S(picked), 1);
            filedialogtest::Beat();
            NButton* const ok = ButtonEnding(d, NModalValue::kOk);
            // Leaves only the script, not the test. The checks after DoModal still run.
            ASSERT_NE(ok, nullptr);
            filedialogtest::Click(d, *ok);
        });
        EXPECT_EQ(dialog.DoModal(), NModalValue::kOk);
        EXPECT_EQ(Utf8(dialog.GetChosenPath()), picked);
    }
    {
        // The first window is gone by now, so its state has to be on disk. The probe has the same
        // name and is never run: it only supplies the path of the state file.
        NXmlItem state;
        NDirectoryDialog probe(*desk.window, NStringT<60>("Pick"), NStringT<60>(), S(desk.root), 0);
        state.Load(probe.GetStateFileName());
        EXPECT_EQ(Utf8(state.GetAttribute(NStringAndHashT<24>("Root"), NStringT<60>())), desk.root);
        EXPECT_EQ(Utf8(state.GetAttribute(NStringAndHashT<24>("Path"), NStringT<60>())), picked);
    }

    // Built over another root: the remembered root and folder come back.
    NDirectoryDialog again(*desk.window, NStringT<60>("Pick"), NStringT<60>("Choose a folder"), S(desk.root + "/other"),
                           1);
    // Filled while the window is open and compared after it has closed.
    std::string root, selected;
    desk.Run([&](NDirectoryDialog& d) {
        root = Shown(d.tree->root);
        selected = Shown(d.tree->selectedItem);
        filedialogtest::Click(d, *ButtonEnding(d, NModalValue::kCancel));
    });
    EXPECT_EQ(again.DoModal(), NModalValue::kCancel);
    // The window was given the folder "other", which does not contain the picked folder. Both
    // values can therefore only come from the remembered state.
    EXPECT_EQ(root, desk.root);
    EXPECT_EQ(selected, picked);
}

TEST(NDirectoryDialog, ARememberedRootIsShownOnlyWhenAbsoluteAndPresent)
{
    FolderDesk desk;
    desk.File("keep/x.txt");
    std::string const gone = desk.folder.path + "/gone";
    std::string const relative = std::filesystem::relative(desk.root + "/keep").string();
    // The relative path must really lead to a folder from the working directory. Otherwise the
    // case would be refused for being missing and say nothing about relative paths.
    ASSERT_TRUE(std::filesystem::is_directory(relative));
    // Stored root and the root expected on screen. Only the first case is both absolute and
    // present; the others fall back to the root given to the constructor.
    struct Case
    {
        std::string stored;
        std::string root;
    } const cases[] = {
        {desk.root + "/keep", desk.root + "/keep"},
        {gone, desk.root},
        {relative, desk.root},
        {".", desk.root},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.stored);
        NStringT<60> file;
        {
            // Used only to learn the state file name that belongs to "Gone".
            NDirectoryDialog probe(*desk.window, NStringT<60>("Gone"), NStringT<60>(), S(desk.root), 0);
            file = probe.GetStateFileName();
        }
        {
            NXmlItem state;
            state.name = NStringT<60>("ControlState");
            state.SetAttribute(NStringAndHashT<24>("Root"), NVariant(S(c.stored)));
            // No case has a folder "sub", so the remembered folder never exists and the outcome
            // rests on the root alone.
            state.SetAttribute(NStringAndHashT<24>("Path"), NVariant(S(c.stored + "/sub")));
            // Written before the tested window is built, and anew in each round, so what the
            // previous window may have stored is replaced.
            state.SaveNBX(file, 1);
        }
        NDirectoryDialog dialog(*desk.window, NStringT<60>("Gone"), NStringT<60>(), S(desk.root), 1);
        std::string root;
        desk.Run([&](NDirectoryDialog& d) {
            root = Shown(d.tree->root);
            filedialogtest::Click(d, *ButtonEnding(d, NModalValue::kCancel));
        });
        EXPECT_EQ(dialog.DoModal(), NModalValue::kCancel);
        EXPECT_EQ(root, c.root);
        EXPECT_FALSE(std::filesystem::exists(gone)) << "nothing is made for a remembered root";
    }
}
