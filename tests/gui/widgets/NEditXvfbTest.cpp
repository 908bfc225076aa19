// Edit fields on a real display: the X11 window of the edit picture shows exactly the
// headless rendering and the golden picture; text copied from a field is what xclip
// prints and text xclip owns pastes into a field; and xdotool typing "abc-déf" into a
// focused field gives the text, caret and OnChange count of the same keys injected.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "base/events/NEventProcessor.h"
#include "gui/core/NClipboard.h"
#include "gui/widgets/NEdit.h"
#include "tests/gui/widgets/NEditScene.h"
#include "tests/gui/widgets/NEditTestSupport.h"
#include "tests/gui/windows/x11/NX11PictureCheck.h"

// Last: Xlib's macros would break the headers above.
#include "tests/gui/windows/x11/NX11SelectionPeers.h"
#include "tests/gui/windows/x11/NX11TestSupport.h"

using x11picture::ExpectTheServerShowsTheHeadlessRenderingAndTheGolden;
using x11picture::Server;

namespace
{
x11test::Filter Dispatching()
{
    return [](XEvent& e) {
        NX11Backend::Get().Dispatch(e);
        return true;
    };
}

// Pumps the server and the window system as the run loop does until done() holds.
bool RunUntil(x11picture::Wired& s, std::function<bool()> const& done)
{
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;)
    {
        XSync(Server(), False);
        NX11Backend::Get().Pump();
        s.system.PumpEvents();
        NEventProcessor::Global.ExecuteEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Binds a keycode without symbols to the keysym for as long as it lives, so xdotool types
// the character with a key of the map instead of remapping a key just for one press.
struct SpareKey
{
    SpareKey(Display* d_, KeySym symbol) : d(d_)
    {
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(d, &low, &high);
        KeySym* const map = XGetKeyboardMapping(d, KeyCode(low), high - low + 1, &perCode);
        for (int k = high; k >= low && code == 0; --k)
        {
            bool empty = true;
            for (int i = 0; i < perCode; ++i)
                empty = empty && map[(k - low) * perCode + i] == NoSymbol;
            if (empty)
                code = k;
        }
        XFree(map);
        if (code != 0)
        {
            KeySym both[2] = {symbol, symbol};
            XChangeKeyboardMapping(d, code, 2, both, 1);
            XSync(d, False);
        }
    }
    ~SpareKey()
    {
        if (code == 0)
            return;
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(d, code, 2, none, 1);
        XSync(d, False);
    }
    Display* d;
    int code = 0;
};

// A field of its own without a window: the clipboard is the process's.
struct LoneField
{
    LoneField() : field(new NEdit(desktop, NStringT<60>("e"), NStringT<60>(), 0))
    {
        desktop.SetA(NControl::kDesktop, true);
    }
    NControl desktop;
    NEdit* field;
};
} // namespace

TEST(EditPictureXvfb, TheServerShowsTheHeadlessRenderingAndTheGolden)
{
    ExpectTheServerShowsTheHeadlessRenderingAndTheGolden("zn_edit_picture_x11", "tests/gui/widgets/pictures/edits.png",
                                                         true, [] { return widgettest::EditScene(); });
}

TEST(EditClipboardXvfb, CopiedTextIsWhatXclipPrintsAndXclipsTextPastes)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xclip"}));
    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    LoneField lone;
    NEdit& f = *lone.field;
    std::string const copied = "copy d\xC3\xA9j\xC3\xA0 \xE2\x9C\x93";
    f.SetText(edittest::U8(copied + " but not this"));
    f.SetSelection(0, edittest::U8(copied).GetLength());
    f.CopySelection();
    tooltest::ToolResult const printed =
        x11test::RunPumping({"xclip", "-o", "-selection", "clipboard"}, Server(), Dispatching());
    EXPECT_EQ(printed.status, 0);
    EXPECT_EQ(printed.output, copied);

    // The owner before xclip starts: read after, xclip may already own it and the wait
    // below would never see a change.
    Atom const clipboard = XInternAtom(Server(), "CLIPBOARD", False);
    Window const before = XGetSelectionOwner(Server(), clipboard);
    tooltest::TempFolder folder("zn_edit_xclip");
    std::string const input = folder.path + "/input";
    tooltest::WriteText(input, "from xclip \xC3\xBC");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // -quiet keeps xclip in the foreground, serving until it is ended.
    int const spawned = tooltest::SpawnTool({"xclip", "-i", "-selection", "clipboard", "-quiet"}, actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0);
    EXPECT_TRUE(x11test::PumpUntil(Server(), Dispatching(), [&] {
        Window const owner = XGetSelectionOwner(Server(), clipboard);
        return owner != None && owner != before;
    }));
    f.SetText(NStringT<60>("[]"));
    f.SetTextCursorPos(1);
    f.PasteSelection();
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_EQ(edittest::Utf8(f.GetText()), "[from xclip \xC3\xBC]");
    EXPECT_EQ(f.textCursorPos, 13);
}

// xdotool types through the server into the focused field; the same characters injected
// into a second field give the same text, caret and OnChange count.
TEST(EditTypingXvfb, XdotoolTypingGivesTheInjectedKeysResult)
{
    ASSERT_TRUE(tooltest::XvfbWith({"xdotool"}));
    std::string const typed = "abc-d\xC3\xA9"
                              "f";
    edittest::Log injectedLog, typedLog;
    NStringT<60> injectedText;
    int injectedCaret = -1;
    {
        guitest::ScriptedWindowManager wm(true);
        widgettest::EditScene scene;
        NEdit& f = *scene.single;
        f.SetText(NStringT<60>());
        f.OnChange.Add(&injectedLog, &edittest::Log::OnChange);
        f.SetFocus();
        for (char16_t c : std::u16string(u"abc-d\u00e9f"))
        {
            NSystemEventParams e;
            e.control = scene.window.get();
            e.type = NSystemEventParams::kCharacter;
            e.character = int32_t(c);
            scene.window->EventDispatcher(e);
        }
        NEventProcessor::Global.ExecuteEvents();
        injectedText = f.GetText();
        injectedCaret = f.textCursorPos;
    }
    ASSERT_EQ(edittest::Utf8(injectedText), typed);

    x11test::Connection keys;
    ASSERT_NE(keys.display, nullptr);
    SpareKey const eacute(keys.display, 0xE9);
    ASSERT_NE(eacute.code, 0);
    x11picture::Wired s;
    ASSERT_TRUE(s.started) << NX11Backend::Get().Reason();
    widgettest::EditScene scene;
    NEdit& f = *scene.single;
    f.SetText(NStringT<60>());
    f.OnChange.Add(&typedLog, &edittest::Log::OnChange);
    Window const x = x11picture::XWindowOf(*scene.window);
    ASSERT_TRUE(RunUntil(s, [&] { return x11picture::Mapped(x); }));
    f.SetFocus();
    ASSERT_TRUE(x11test::Xdo({"windowfocus", "--sync", std::to_string(x)}));
    RunUntil(s, [] { return true; });
    ASSERT_TRUE(x11test::Xdo({"type", "--delay", "20", typed}));
    bool const arrived = RunUntil(s, [&] { return f.GetText().GetLength() >= injectedText.GetLength(); });
    RunUntil(s, [] { return true; });
    EXPECT_TRUE(arrived) << "typed so far: " << edittest::Utf8(f.GetText());
    EXPECT_EQ(edittest::Utf8(f.GetText()), typed);
    EXPECT_EQ(f.textCursorPos, injectedCaret);
    EXPECT_EQ(typedLog.changes, injectedLog.changes);
    EXPECT_EQ(typedLog.changes, 7);
}
