// The system panel's entry: headless the stand-in queue answers, in order, open and save
// alike; an unanswered panel is a cancel; UTF-8 paths come back byte for byte; over a
// display the framework's file window runs in the same mode with the same filter and the
// queue is left alone.

#include <gtest/gtest.h>

#include <string>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/core/NFileFilter.h"
#include "gui/core/NControl.h"
#include "gui/lists/NFileDialog.h"
#include "gui/windows/NHeadlessBackend.h"
#include "gui/windows/NNativeDisplay.h"
#include "platform/layers/appkit/ZnPanelAnswers.h"
#include "system/files/NFile.h"
#include "tests/gui/lists/NFileDialogScene.h"

namespace
{
// A null data pointer becomes "", because building a std::string from a null char pointer is
// undefined; otherwise the copy runs up to the first zero byte. A cancelled panel therefore
// compares equal to "" below.
std::string Utf8(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(1);
    return bytes.data != nullptr ? std::string(reinterpret_cast<char const*>(bytes.data)) : std::string();
}

// The answer queue and the backend's display outlive a single test, so both are put back around
// each one; the exact panel count expected below depends on starting from a cleared queue.
struct FileDialogTest : ::testing::Test
{
    void SetUp() override { zn::appkit::ZnClearPanelAnswers(); }
    void TearDown() override
    {
        zn::appkit::ZnClearPanelAnswers();
        NHeadlessBackend::Get().display = nullptr;
    }
    NControl control;
};
} // namespace

// The six cases share one queue with no clear between them, so an answer taken out of turn or left
// over would show up as a wrong path in a later case.
TEST_F(FileDialogTest, HeadlessPanelsTakeTheQueuedAnswersInOrder)
{
    struct Case
    {
        char const* what;
        char save;
        char const* queued; // nullptr: nothing queued
        char const* expected;
    } const cases[] = {
        {"open panel", 0, "/tmp/in/take.wav", "/tmp/in/take.wav"},
        {"save panel", 1, "/tmp/out/settings.xml", "/tmp/out/settings.xml"},
        {"unanswered open panel cancels", 0, nullptr, ""},
        {"unanswered save panel cancels", 1, nullptr, ""},
        {"explicit cancel", 1, "", ""},
        // "Grüße/日本語 ♫.png": two-, three- and four-byte sequences besides ASCII.
        {"non-ASCII path", 1,
         "/tmp/Gr\xC3\xBC\xC3\x9F"
         "e/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x8E\xB5.png",
         "/tmp/Gr\xC3\xBC\xC3\x9F"
         "e/\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x8E\xB5.png"},
    };
    NFileFilter filter(NStringT<60>("png"));
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Null queues nothing, while "" is queued as an answer of its own; both must end as an
        // empty path.
        if (c.queued != nullptr)
            zn::appkit::ZnPushPanelAnswer(c.queued);
        EXPECT_EQ(Utf8(NFileDialog::ShowSystemFileDialog(control, c.save, NStringT<60>("Save screenshot"), &filter)),
                  c.expected);
    }
    // Four queued answers and two unanswered calls make six: a panel that finds the queue empty
    // counts as asked too.
    EXPECT_EQ(zn::appkit::ZnPanelsAsked(), 6);
}

// Two answers serve three calls, so the third finds the queue empty and returns "". The first
// answer is a .txt path and comes back although the filter names png.
TEST_F(FileDialogTest, AnswersAreUsedOnceEachAndTheFilterDoesNotRestrictThem)
{
    zn::appkit::ZnPushPanelAnswer("/tmp/a.txt");
    zn::appkit::ZnPushPanelAnswer("/tmp/b.png");
    NFileFilter pngOnly(NStringT<60>("png"));
    EXPECT_EQ(Utf8(NFileDialog::ShowSystemFileDialog(control, 0, NStringT<60>("Open"), &pngOnly)), "/tmp/a.txt");
    EXPECT_EQ(Utf8(NFileDialog::ShowSystemFileDialog(control, 0, NStringT<60>("Open"), nullptr)), "/tmp/b.png");
    EXPECT_EQ(Utf8(NFileDialog::ShowSystemFileDialog(control, 0, NStringT<60>("Open"), nullptr)), "");
}

TEST(FileDialogOverADisplay, TheFileWindowRunsInTheSameModeWithTheFilterAndTheQueueIsNotAsked)
{
    struct Case
    {
        char const* what;
        char const* typed;    // nullptr: Escape
        char const* expected; // below the home folder; "" for a cancel
    } const cases[] = {
        {"a typed name and Return", "shot", "shot.png"},
        {"a typed name with the extension", "Shot.PNG", "Shot.PNG"},
        {"Escape", nullptr, ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        filedialogtest::Desk desk;
        NNativeDisplay display;
        NHeadlessBackend::Get().display = &display;
        zn::appkit::ZnClearPanelAnswers();
        // A decoy: were the queue consulted, the result would be this path and the count of asked
        // panels would not stay 0.
        zn::appkit::ZnPushPanelAnswer("/tmp/kept.png");
        // The Escape case returns before the focus is looked at, so its flag starts out true.
        bool saveMode = false, focusOnName = c.typed == nullptr;
        int types = 0;
        std::string caption;
        // The body runs inside ShowSystemFileDialog, during the window's modal run, so the
        // captured locals are filled by the time that call returns.
        desk.Script([&](NFileDialog& d) {
            saveMode = d.IsSaveMode();
            types = d.filter != nullptr ? d.filter->types.GetCount() : 0;
            caption = Utf8(d.GetCaptionText());
            if (c.typed == nullptr)
            {
                dialogtest::Key(d, dialogtest::kEscape);
                filedialogtest::Beat();
                return;
            }
            // Typed where the window put the keyboard focus.
            focusOnName = d.focusedControl == d.fileNameEdit;
            dialogtest::Type(d, c.typed);
            dialogtest::Key(d, dialogtest::kEnter);
            filedialogtest::Beat();
        });
        NFileFilter png;
        png.Add(NStringT<60>("PNG files"), NStringT<60>("png"));
        std::string const got =
            Utf8(NFileDialog::ShowSystemFileDialog(*desk.window, 1, NStringT<60>("Save screenshot"), &png));
        // The backend holds the address of a local, so it is cleared before display goes out of
        // scope at the end of the pass.
        NHeadlessBackend::Get().display = nullptr;
        // The window opens on the home folder's place.
        std::string const home = Utf8(NFile::SystemPath::Get(NFile::SystemPath::Enum(2)));
        // The first character tells a path from a cancel: "shot" expects the home folder plus
        // "/shot.png", Escape expects "".
        EXPECT_EQ(got, *c.expected != 0 ? home + "/" + c.expected : std::string());
        EXPECT_TRUE(saveMode);
        EXPECT_TRUE(focusOnName) << "the name row has the keyboard focus";
        EXPECT_EQ(types, 1);
        EXPECT_EQ(caption, "Save screenshot");
        EXPECT_FALSE(desk.LeftRunning());
        EXPECT_EQ(zn::appkit::ZnPanelsAsked(), 0) << "the queue answers only without a display";
        zn::appkit::ZnClearPanelAnswers();
    }
}

TEST(FileDialogOverADisplay, AWindowThatRaisesWhileRunningEndsInACancel)
{
    filedialogtest::Desk desk;
    NNativeDisplay display;
    NHeadlessBackend::Get().display = &display;
    zn::appkit::ZnClearPanelAnswers();
    bool ran = false;
    desk.Script([&](NFileDialog&) {
        ran = true;
        // The exception leaves the modal run and reaches ShowSystemFileDialog, which has to stop
        // it and hand back an empty path.
        throw NException(NStringT<60>("Window"), NStringT<60>("The window system failed."), 0);
    });
    // A value no call returns here, which keeps an empty result apart from an assignment that did
    // not take place.
    NStringT<60> got("unset");
    EXPECT_NO_THROW(got = NFileDialog::ShowSystemFileDialog(*desk.window, 0, NStringT<60>("Open"), nullptr));
    NHeadlessBackend::Get().display = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_EQ(Utf8(got), "");
    EXPECT_EQ(zn::appkit::ZnPanelsAsked(), 0);
}
