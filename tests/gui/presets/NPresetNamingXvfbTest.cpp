// The naming dialog of a new preset on the started X11 backend under the program's private
// Xvfb: adding a preset to a test owner opens the window over the application window with
// "Preset 1" proposed; xdotool typing a name and Return stores a preset of that name, which
// zn-doc finds in the store file, and Escape leaves the file's bytes as they were (md5sum).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

namespace presetnamingxvfbtest
{
using x11picture::Mapped;
using x11picture::Server;
using x11picture::XWindowOf;

class NamingXvfb : public presettest::PresetStoreTest
{
protected:
    std::string Store() const { return user + "/Naming.presets"; }
    std::string Md5() const
    {
        tooltest::ToolResult const r = tooltest::CaptureTool({"md5sum", Store()});
        EXPECT_EQ(r.status, 0) << r.output;
        return r.output.substr(0, 32);
    }
};

TEST_F(NamingXvfb, TypedNameAndReturnAddThePresetAndEscapeLeavesTheFile)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    NInstallBuiltInStylePackage();
    struct Case
    {
        char const* what;
        bool typed; // type "Deep bass" and Return; otherwise Escape
    } const cases[] = {
        {"typed name and Return", true},
        {"Escape", false},
    };
    // A store with one preset already, so that "unchanged" is a file's bytes.
    tooltest::WriteText(Store(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<Namingpresets><preset name=\"Old\" v=\"o\"/></Namingpresets>\n");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        presettest::TestOwner owner;
        owner.value = NStringT<60>("typed");
        NPresetManager manager;
        manager.Initialize(owner, NStringT<60>("Naming"), nullptr, Text(Store()));
        manager.LoadXML(); // packs the text store once, before the bytes are compared
        std::string const before = Md5();

        x11picture::Wired s;
        ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
        NWindowsModule module;
        std::unique_ptr<NControl> app = apptest::MakeAppWindow(module);
        std::vector<std::string> failures;
        std::string proposed, prompt;
        bool overApp = false, sent = false;
        int beats = 0, settled = 0, phase = 0;
        s.step = [&] {
            NEditTextDialog* dialog = nullptr;
            for (int i = 0; i < app->ownedWindows.GetCount() && dialog == nullptr; ++i)
                dialog = dynamic_cast<NEditTextDialog*>(app->ownedWindows[i]);
            if (dialog == nullptr)
                return;
            if (++beats > 1500)
            {
                failures.push_back("the window never ended; the name field holds \"" + Utf8(dialog->GetText()) + "\"");
                dialog->EndModal(NModalValue::kCancel);
                return;
            }
            XSync(Server(), False);
            if (sent || !Mapped(XWindowOf(*dialog)) || ++settled < 4)
                return;
            char id[32];
            std::snprintf(id, sizeof id, "%lu", static_cast<unsigned long>(XWindowOf(*dialog)));
            if (phase == 0)
            {
                proposed = Utf8(dialog->GetText());
                prompt = Utf8(dialog->GetPrompt());
                overApp = dialog->ownerWindow == app.get() && dialog->IsWindowVisible();
                if (tooltest::RunOnXvfb({"xdotool", "windowfocus", "--sync", id}).status != 0)
                    failures.push_back("xdotool windowfocus");
                phase = 1;
                settled = 0;
                return;
            }
            // "type" takes every word after it as text, so the key goes in a call of its own.
            if (c.typed && tooltest::RunOnXvfb({"xdotool", "type", "--delay", "20", "Deep bass"}).status != 0)
                failures.push_back("xdotool type");
            if (tooltest::RunOnXvfb({"xdotool", "key", c.typed ? "Return" : "Escape"}).status != 0)
                failures.push_back("xdotool key");
            sent = true;
        };
        manager.AddPreset(*app, NStringT<60>());
        s.step = nullptr;
        app->Hide();
        EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
        EXPECT_TRUE(sent);
        EXPECT_TRUE(overApp) << "the window belongs to the application window and is shown";
        EXPECT_EQ(proposed, "Preset 1");
        EXPECT_EQ(prompt, "Enter the name of the new preset");
        if (c.typed)
        {
            tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", Store()});
            EXPECT_EQ(dump.status, 0) << dump.output;
            EXPECT_NE(dump.output.find("Deep bass"), std::string::npos) << dump.output;
            EXPECT_NE(dump.output.find("Old"), std::string::npos) << dump.output;
            EXPECT_EQ(owner.saves, 1);
        }
        else
        {
            EXPECT_EQ(Md5(), before) << "Escape wrote nothing";
        }
    }
}
} // namespace presetnamingxvfbtest
