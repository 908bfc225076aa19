// Message boxes never wait for a user: every call records the text and writes it to stderr,
// on the main thread and on a host's worker thread alike, with the editor layers' presenter
// registered or not.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/strings/NStringFormatter.h"
#include "gui/windows/NHeadlessBackend.h"
#include "library/NEditorMessageBox.h"
#include "system/module/NMessageBox.h"

namespace
{
struct MessageBoxTest : ::testing::Test
{
    void SetUp() override { NClearRecordedMessageBoxes(); }
    void TearDown() override
    {
        NSetMessageBoxPresenter(nullptr);
        NClearRecordedMessageBoxes();
    }
};

// A presenter that keeps what it was handed, and from which thread.
std::vector<std::string>& Handed()
{
    static std::vector<std::string> handed;
    return handed;
}
void RecordingPresenter(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(1);
    Handed().push_back(bytes.data != nullptr ? reinterpret_cast<char const*>(bytes.data) : "");
}

NMessageBoxResponse ShowOn(bool otherThread, NStringT<60> const& text)
{
    if (!otherThread)
        return NShowMessageBox(text);
    NMessageBoxResponse response = 0;
    std::thread worker([&text, &response] { response = NShowMessageBox(text); });
    worker.join();
    return response;
}
} // namespace

TEST_F(MessageBoxTest, EveryCallIsRecordedAndWrittenToStderrAndReturns)
{
    enum class Presenter
    {
        kNone,
        kEditor,
        kRecording
    };
    struct Case
    {
        char const* what;
        Presenter presenter;
        bool otherThread;
        char const* text;
    } const cases[] = {
        {"default, main thread", Presenter::kNone, false, "Could not acquire lock."},
        {"default, host thread", Presenter::kNone, true, "Error loading plugin settings for Zentravesettings."},
        {"editor presenter, main thread", Presenter::kEditor, false, "SYSTEM EXCEPTION! NAudioPlugin::CreateEditor"},
        {"editor presenter, host thread", Presenter::kEditor, true, "Ceiling parameter has not been found."},
        {"a presenter is handed the text, main thread", Presenter::kRecording, false, "Could not acquire lock."},
        {"a presenter is handed the text, host thread", Presenter::kRecording, true,
         "Fehler: \xC3\x9C"
         "berlauf \xE2\x99\xAB"},
        {"non-ASCII text", Presenter::kEditor, true,
         "Fehler: \xC3\x9C"
         "berlauf \xE2\x99\xAB"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NClearRecordedMessageBoxes();
        Handed().clear();
        NHeadlessBackend::Get().Reset();
        switch (c.presenter)
        {
        case Presenter::kNone:
            NSetMessageBoxPresenter(nullptr);
            EXPECT_EQ(NGetMessageBoxPresenter(), nullptr);
            break;
        case Presenter::kEditor:
            NRegisterEditorMessageBox();
            EXPECT_NE(NGetMessageBoxPresenter(), nullptr);
            EXPECT_NE(NGetMessageBoxPresenter(), &RecordingPresenter);
            break;
        case Presenter::kRecording: NSetMessageBoxPresenter(&RecordingPresenter); break;
        }
        NStringT<60> text;
        NBuffer bytes;
        std::string const utf8 = c.text;
        bytes.Allocate((long long)utf8.size());
        std::copy(utf8.begin(), utf8.end(), bytes.data);
        text.SetUTF8(bytes);
        ::testing::internal::CaptureStderr();
        // Nothing is shown, so the answer is the default button's, as if dismissed at once.
        EXPECT_EQ(ShowOn(c.otherThread, text), 1000);
        std::string const written = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, utf8 + "\n");
        EXPECT_EQ(NRecordedMessageBoxes(), std::vector<std::string>{utf8});
        // Only a registered presenter is handed the text; the editor's shows no window headless.
        EXPECT_EQ(Handed(),
                  c.presenter == Presenter::kRecording ? std::vector<std::string>{utf8} : std::vector<std::string>{});
        EXPECT_TRUE(NHeadlessBackend::Get().panels.empty());
        EXPECT_TRUE(NHeadlessBackend::Get().views.empty());
    }
}

TEST_F(MessageBoxTest, TheRecordKeepsTheLatestMessagesFromConcurrentThreads)
{
    NRegisterEditorMessageBox();
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 20; ++i)
                NShowMessageBox(NStringT<60>::Format("thread {0} message {1}").arg((long long)t).arg((long long)i));
        });
    for (std::thread& thread : threads)
        thread.join();
    std::string const written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 80);
    std::vector<std::string> const record = NRecordedMessageBoxes();
    ASSERT_EQ(record.size(), kMessageBoxRecordSize);
    // Each thread's messages stay in their own order within the record.
    for (int t = 0; t < 4; ++t)
    {
        int last = -1;
        for (std::string const& line : record)
            if (line.rfind("thread " + std::to_string(t) + " ", 0) == 0)
            {
                int const i = std::stoi(line.substr(line.rfind(' ') + 1));
                EXPECT_GT(i, last);
                last = i;
            }
    }
}
