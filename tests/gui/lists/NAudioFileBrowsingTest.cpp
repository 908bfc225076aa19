// Audio-file browsing in scripted headless runs of "File_LoadAudio" over a temporary
// folder: a 16-bit WAV written by sox and picked with OK fills the buffer with what
// Python's wave module reads, scaled as the WAV reader scales (within 1/32768); a text
// file named x.wav shows the error with its full path and the reader's own message,
// returns false and still fills the path; the next run of the name opens in the same
// folder on the same file; Cancel changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "audio/NAudioBuffer.h"
#include "base/core/NException.h"
#include "tests/gui/lists/NFileDialogScene.h"

using filedialogtest::Click;
using filedialogtest::ClickFile;
using filedialogtest::Desk;

namespace
{
// The interleaved 16-bit samples of a WAV as Python's wave module reads them.
char const* const kWaveReader = R"(import sys, wave, struct
w = wave.open(sys.argv[1], 'rb')
assert w.getsampwidth() == 2
n, ch = w.getnframes(), w.getnchannels()
values = struct.unpack('<%dh' % (n * ch), w.readframes(n))
open(sys.argv[2], 'wb').write(struct.pack('<%dh' % len(values), *values))
print(ch, n)
)";
} // namespace

TEST(NAudioFileBrowsing, PickingLoadingFailingAndReopeningWhereTheLastRunWasLeft)
{
    Desk desk;
    std::string const wav = desk.root + "/takes/tone.wav";
    desk.File("takes/x.wav", "this is text, not audio\n");
    tooltest::RunTool({"sox",    "-R", "-n",    "-r",   "44100", "-c",  "2",    "-b",   "16",  "-t",
                       "wavpcm", wav,  "synth", "0.05", "sine",  "440", "sine", "1000", "vol", "0.7"});
    std::string const expectedFile = desk.folder.File("expected.s16");
    tooltest::ToolResult const read = tooltest::RunPython(kWaveReader, {wav, expectedFile});
    ASSERT_EQ(read.status, 0) << read.output;
    tooltest::Bytes const expectedBytes = tooltest::ReadFile(expectedFile);
    std::vector<int16_t> expected(expectedBytes.size() / sizeof(int16_t));
    std::memcpy(expected.data(), expectedBytes.data(), expected.size() * sizeof(int16_t));
    ASSERT_EQ(read.output, "2 " + std::to_string(expected.size() / 2) + "\n");

    // The WAV, reached by typing its folder into the path row.
    std::string caption, identifier;
    desk.Script([&](NFileDialog& d) {
        caption = Utf8(d.GetCaptionText());
        identifier = Utf8(d.id);
        filedialogtest::TypeInto(d, *d.pathEdit, "takes", true);
        ASSERT_TRUE(ClickFile(d, "tone.wav"));
        Click(d, *d.okButton);
    });
    NAudioBuffer buffer;
    NStringT<60> chosen;
    ASSERT_TRUE(NFileDialog::BrowseForAudioFile(*desk.window, buffer, NStringT<60>(), NStringT<60>(), &chosen,
                                                Text(desk.root)));
    EXPECT_EQ(caption, "Load audio file");
    EXPECT_EQ(identifier, "File_LoadAudio");
    EXPECT_EQ(Utf8(chosen), wav);
    EXPECT_EQ(Utf8(buffer.filePath), wav);
    ASSERT_EQ(buffer.channelCount, 2);
    ASSERT_EQ(size_t(buffer.length) * 2, expected.size());
    // The WAV reader scales 16-bit samples by the float nearest 1/32767, so each sample is that
    // product exactly and lies within one step of 1/32768 of it.
    float const k16 = 1.0f / 32767.0f;
    int differing = 0, beyondAStep = 0;
    for (int i = 0; i < buffer.length; ++i)
        for (int c = 0; c < 2; ++c)
        {
            int16_t const v = expected[size_t(i) * 2 + c];
            float const got = buffer.channelData[c][i];
            differing += got != float(v) * k16 ? 1 : 0;
            beyondAStep += std::fabs(double(got) - v / 32768.0) > 1.0 / 32768 ? 1 : 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(beyondAStep, 0);

    // The text file: the box names the path and says what the reader said.
    std::string folderSeen;
    desk.Script([&](NFileDialog& d) {
        folderSeen = Utf8(d.GetFolderPath());
        ASSERT_TRUE(ClickFile(d, "x.wav"));
        Click(d, *d.okButton);
    });
    NAudioBuffer failed;
    NStringT<60> failedPath;
    EXPECT_FALSE(NFileDialog::BrowseForAudioFile(*desk.window, failed, NStringT<60>(), NStringT<60>(), &failedPath,
                                                 Text(desk.root)));
    EXPECT_EQ(folderSeen, desk.root + "/takes") << "the second run opens where the first was left";
    std::string const text = desk.root + "/takes/x.wav";
    EXPECT_EQ(Utf8(failedPath), text) << "the path is filled before loading";
    EXPECT_TRUE(failed.filePath.IsEmpty());
    std::string readerMessage;
    try
    {
        NAudioBuffer direct;
        direct.Load(Text(text));
    }
    catch (NException const& e)
    {
        readerMessage = Utf8(e.message);
    }
    ASSERT_FALSE(readerMessage.empty());
    ASSERT_EQ(desk.messages.size(), 1u);
    EXPECT_EQ(desk.messages[0].kind, int(NMessageWindow::kError));
    EXPECT_EQ(desk.messages[0].caption, "Error");
    EXPECT_EQ(desk.messages[0].text, "Error loading file \"" + text + "\".\n\n" + readerMessage);

    // The third run: same folder, same file; Cancel leaves buffer and path alone.
    std::string nameSeen;
    folderSeen.clear();
    desk.Script([&](NFileDialog& d) {
        folderSeen = Utf8(d.GetFolderPath());
        nameSeen = Utf8(d.GetFileName());
        Click(d, *d.cancelButton);
    });
    NStringT<60> untouched("kept");
    EXPECT_FALSE(NFileDialog::BrowseForAudioFile(*desk.window, buffer, NStringT<60>(), NStringT<60>(), &untouched,
                                                 Text(desk.root)));
    EXPECT_EQ(folderSeen, desk.root + "/takes");
    EXPECT_EQ(nameSeen, "x.wav");
    EXPECT_EQ(Utf8(untouched), "kept");
    EXPECT_EQ(Utf8(buffer.filePath), wav);
    EXPECT_EQ(buffer.channelCount, 2);
    EXPECT_EQ(desk.messages.size(), 1u);
}
