// The author report of the preset window: the counts of the selected folder and everything
// below it, on the clipboard and in the information window, and the store left alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/core/NClipboard.h"
#include "tests/gui/presets/NPresetWindowEditScene.h"

namespace presetwindowauthorstest
{
using namespace presetedittest;

class AuthorReport : public presetwindowtest::PresetWindowTest
{
protected:
    // Install puts this object's address into Dialogs::Current and into the window manager's modal
    // callback, so it has to live as long as the test; assigning a fresh Dialogs empties it
    // without moving it.
    Dialogs dialogs;
};

TEST_F(AuthorReport, CountsThePresetsOfEachAuthorBelowTheSelectedFolder)
{
    struct Case
    {
        char const* what;
        char const* body; // inside the folder "F"
        // Names are listed without regard to letter case: in the last case "bob" comes before
        // "Zed", where a byte comparison would put the capital first. Preset b there has two
        // author lines and counts for Zed alone.
        char const* report;
    } const cases[] = {
        {"two of three by Anna",
         "<preset name=\"a\" info=\"Author: Anna\"/><preset name=\"b\" info=\"Author: Anna\"/><preset name=\"c\"/>",
         "Total: 3\nUndefined: 1\n\nAnna: 2"},
        {"letter case counts together, the first form shown",
         "<preset name=\"a\" info=\"Author: Anna\"/><preset name=\"b\" info=\"author: anna\"/>",
         "Total: 2\nUndefined: 0\n\nAnna: 2"},
        {"an information ending in the tag counts an empty name", "<preset name=\"a\" info=\"Author: \"/>",
         "Total: 1\nUndefined: 0\n\n: 1"},
        {"no presets: an empty line and nothing else", "", "Total: 0\nUndefined: 0\n\n"},
        {"inside a sentence, and only the first line counts, sub-folders included",
         "<preset name=\"a\" info=\"Sound by X. Author: Anna\"/><Directory Name=\"S\">"
         "<preset name=\"b\" info=\"Author: Zed&#10;Author: Anna\"/><preset name=\"c\" info=\"Author: bob\"/>"
         "</Directory>",
         "Total: 3\nUndefined: 0\n\nAnna: 1\nbob: 1\nZed: 1"},
    };
    NWindowSwitches::EnableSecretFeatures = true;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The preset "outside" is the control: a report over the whole store would give Total 4
        // and Anna 3 in the first case instead of 3 and 2.
        WriteStore(std::string("<preset name=\"outside\" info=\"Author: Anna\"/><Directory Name=\"F\">") + c.body +
                   "</Directory>");
        Window* const w = Open();
        ASSERT_NE(w, nullptr);
        w->SetB(NControl::kAutoSaveState, false);
        SelectFolder(*w, "F");
        dialogs = Dialogs();
        dialogs.Install(wm);
        std::string const before = Md5();
        // A known text goes in first, so the report found afterwards can only come from this click
        // and not from the previous case.
        NClipboard::Set(NStringT<60>("before"));
        Click(*w->Tree, "authors");
        EXPECT_EQ(Utf8(NClipboard::Get()), c.report);
        EXPECT_EQ(dialogs.trace, std::vector<std::string>{std::string("info ") + c.report});
        EXPECT_EQ(Md5(), before) << "the store is not changed";
        NPresetStore::Instance().DestroyWindow(manager);
        // Runs what closing the window left queued before the next case opens one on the same
        // manager.
        NEventProcessor::Global.ExecuteEvents();
    }
}

TEST_F(AuthorReport, WithNoFolderSelectedNothingIsReported)
{
    NWindowSwitches::EnableSecretFeatures = true;
    WriteStore("<preset name=\"a\" info=\"Author: Anna\"/>");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    dialogs.Install(wm);
    // With the selection cleared directly, the handler is called without a button click, so its
    // own check for a missing folder is what gets tested.
    w->Tree->selectedItem = nullptr;
    NClipboard::Set(NStringT<60>("before"));
    NOnNotifyParams none(nullptr, 0);
    w->OnAuthorReport(none);
    EXPECT_EQ(Utf8(NClipboard::Get()), "before");
    EXPECT_TRUE(dialogs.trace.empty());
}
} // namespace presetwindowauthorstest
