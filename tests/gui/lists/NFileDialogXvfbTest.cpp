// The system panel's entry on the started X11 backend under the program's private Xvfb:
// the file window appears over the editor window that asked, xdotool types a file name
// into it and presses Return, and the call returns that path in the home folder; Escape
// closes it and the call returns "".
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gui/core/NContentPainter.h"
#include "gui/lists/NFileDialog.h"
#include "gui/widgets/NEdit.h"
#include "gui/styles/NWindowsModule.h"
#include "system/files/NFile.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using x11picture::Mapped;
using x11picture::Server;
using x11picture::XWindowOf;

// Builds the owner window for one case. The caller owns the result, and because the window is made
// from the module's desktop by reference, the module has to outlive it.
std::unique_ptr<NControl> MakeEditor(NWindowsModule& module)
{
    NRegisterContentPainter();
    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("editor"));
    window->SetB(NControl::kAutoSaveState, false);
    window->MakeWindow(nullptr, NStringT<60>("editor"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
    window->SetB(NControl::kMoveToScreenCenter, false);
    window->minimalClientSize = NVector2DT<int>(400, 300);
    window->Show();
    return window;
}
} // namespace

TEST(FileDialogXvfb, TheWindowOverTheEditorTakesATypedNameWithReturnAndEscapeCancels)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    NInstallBuiltInStylePackage();
    tooltest::TempFolder folder("zn_file_dialog_x11");
    // The window opens on the home folder's place.
    std::string const home = Utf8(NFile::SystemPath::Get(NFile::SystemPath::Enum(2)));
    struct Case
    {
        char const* what;
        std::vector<std::string> keys; // xdotool's words after the window id
        std::string expected;
    } const cases[] = {
        {"typed name and Return", {"type", "--delay", "20", "take"}, home + "/take.settings"},
        {"Escape", {}, ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts its own backend session. The declaration order from here on matters:
        // locals go in reverse, so the editor is destroyed before the module and the module before
        // the session.
        x11picture::Wired s;
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        NWindowsModule module;
        std::unique_ptr<NControl> editor = MakeEditor(module);
        std::vector<std::string> failures;
        bool overEditor = false, sent = false;
        int beats = 0, settled = 0, phase = 0;
        std::string focused;
        // Runs again and again while the modal call below waits, and does nothing until an owned
        // file window turns up. It works on the locals by reference, so it may only run while they
        // exist.
        s.step = [&] {
            NFileDialog* dialog = nullptr;
            for (int i = 0; i < editor->ownedWindows.GetCount() && dialog == nullptr; ++i)
                dialog = dynamic_cast<NFileDialog*>(editor->ownedWindows[i]);
            if (dialog == nullptr)
                return;
            // Beats count only once the dialog exists. Past 1500 the step cancels the dialog
            // itself, so that a lost key press ends as a recorded failure and not as a call that
            // never returns.
            if (++beats > 1500)
            {
                failures.push_back("the window never ended; the name row holds \"" +
                                   Utf8(dialog->fileNameEdit->GetText()) +
                                   "\", windows open: " + std::to_string(dialog->ownedWindows.GetCount()));
                dialog->EndModal(NModalValue::kCancel);
                return;
            }
            XSync(Server(), False);
            // The order of the tests matters: settled grows only while the window is mapped and
            // nothing was sent. Mapped from beat 10, it counts 10, 11 and 12 and lets beat 13 act;
            // after the reset in phase 0 the keys follow at beat 17.
            if (sent || !Mapped(XWindowOf(*dialog)) || ++settled < 4)
                return;
            char id[32];
            std::snprintf(id, sizeof id, "%lu", static_cast<unsigned long>(XWindowOf(*dialog)));
            if (phase == 0)
            {
                // Owner and visibility have to be read now, since the dialog cannot be asked once
                // the call has returned.
                overEditor = dialog->ownerWindow == editor.get() && dialog->IsWindowVisible();
                if (tooltest::RunOnXvfb({"xdotool", "windowfocus", "--sync", id}).status != 0)
                    failures.push_back("xdotool windowfocus");
                phase = 1;
                // Counting starts again, which gives the program four beats to take in the focus
                // change before keys arrive.
                settled = 0;
                return;
            }
            // Kept as a string because the check comes after the dialog has ended.
            focused = dialog->focusedControl != nullptr ? Utf8(dialog->focusedControl->id) : std::string("(none)");
            // "type" takes every word after it as text, so the key goes in a call of its own.
            std::vector<std::string> argv{"xdotool"};
            argv.insert(argv.end(), c.keys.begin(), c.keys.end());
            if (!c.keys.empty() && tooltest::RunOnXvfb(argv).status != 0)
                failures.push_back("xdotool type");
            if (tooltest::RunOnXvfb({"xdotool", "key", c.keys.empty() ? "Escape" : "Return"}).status != 0)
                failures.push_back("xdotool key");
            // Stops a second round of keys, while the beats go on counting in case the window
            // ignores the first.
            sent = true;
        };
        // The single extension is what turns the typed "take" into "take.settings".
        NFileFilter settings;
        settings.Add(NStringT<60>("Settings"), NStringT<60>("settings"));
        std::string const got =
            Utf8(NFileDialog::ShowSystemFileDialog(*editor, 1, NStringT<60>("Save plugin settings"), &settings));
        // The step is dropped before the editor goes, as the session outlives the editor the step
        // points to.
        s.step = nullptr;
        editor->Hide();
        EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
        EXPECT_TRUE(sent);
        EXPECT_TRUE(overEditor) << "the window belongs to the editor and is shown";
        EXPECT_EQ(focused, "filename") << "the keys reach the name row";
        EXPECT_EQ(got, c.expected);
    }
}
