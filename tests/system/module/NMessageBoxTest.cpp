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
    struct Case
    {
        char const* what;
        bool editorPresenter;
        bool otherThread;
        char const* text;
    } const cases[] = {
        {"default, main thread", false, false, "Could not acquire lock."},
        {"default, host thread", false, true, "Error loading plugin settings for Zentravesettings."},
        {"editor presenter, main thread", true, false, "SYSTEM EXCEPTION! NAudioPlugin::CreateEditor"},
        {"editor presenter, host thread", true, true, "Ceiling parameter has not been found."},
        {"non-ASCII text", true, true,
         "Fehler: \xC3\x9C"
         "berlauf \xE2\x99\xAB"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NClearRecordedMessageBoxes();
        if (c.editorPresenter)
            NRegisterEditorMessageBox();
        else
            NSetMessageBoxPresenter(nullptr);
        EXPECT_EQ(NGetMessageBoxPresenter() != nullptr, c.editorPresenter);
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
