// The extended audio file calls over libsndfile: statuses, formats and reading.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/layers/audiotoolbox/ZnExtAudioFile.h"

using namespace zn::audiotoolbox;

namespace
{
// The result is null when the open fails, and the reason comes back through status. On success the
// caller holds the file and has to end it with ExtAudioFileDispose.
ExtAudioFileRef Open(std::string const& path, OSStatus* status)
{
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, path.c_str(), kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, false);
    // Core Foundation Create calls hand their caller a reference, so text and url are each
    // released after their last use here.
    CFRelease(text);
    ExtAudioFileRef file = nullptr;
    *status = ExtAudioFileOpenURL(url, &file);
    CFRelease(url);
    return file;
}

// A 16-bit stereo WAV of 100 frames, left ramp up, right ramp down.
std::string WriteWav()
{
    const std::string path = ::testing::TempDir() + "zn_extaudio.wav";
    std::vector<unsigned char> b;
    // WAV numbers are little-endian whatever the machine, so the low byte goes first: 22050 is
    // 0x5622 and becomes 22 56 00 00.
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    auto put16 = [&](uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto tag = [&](char const* t) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i])); };
    // The RIFF size counts what follows its own field: 4 bytes of WAVE, 24 of the format chunk and
    // 8 of the data header make 36, plus 100 frames of 4 bytes.
    tag("RIFF"); put32(36 + 400); tag("WAVE");
    tag("fmt "); put32(16); put16(1); put16(2); put32(22050); put32(22050 * 4); put16(4); put16(16);
    tag("data"); put32(400);
    // The largest value is 99 * 256 = 25344, which fits 16 signed bits. A negative one wraps in
    // uint32_t and put16 keeps its low half, so -256 is stored as 00 FF.
    for (int i = 0; i < 100; ++i) { put16(uint32_t(i * 256)); put16(uint32_t(-i * 256)); }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
}

TEST(ExtAudioFile, MissingAndUnknownFilesReportStatuses)
{
    OSStatus status = 0;
    EXPECT_EQ(Open("/nonexistent/zn.wav", &status), nullptr);
    EXPECT_EQ(status, kAudio_FileNotFoundError);
    const std::string junk = ::testing::TempDir() + "zn_extaudio.junk";
    FILE* f = std::fopen(junk.c_str(), "wb");
    std::fputs("not audio at all, not audio at all, not audio at all", f);
    std::fclose(f);
    EXPECT_EQ(Open(junk, &status), nullptr);
    EXPECT_NE(status, noErr);
    EXPECT_EQ(CFStringCreateWithCString(kCFAllocatorDefault, "x", 0), nullptr);
}

TEST(ExtAudioFile, ReadsNonInterleavedFloatInTheFileRate)
{
    // Starts as an error so that noErr can only have come from the call.
    OSStatus status = -1;
    ExtAudioFileRef file = Open(WriteWav(), &status);
    ASSERT_EQ(status, noErr);
    AudioStreamBasicDescription format{};
    UInt32 size = sizeof(format);
    ASSERT_EQ(ExtAudioFileGetProperty(file, kExtAudioFileProperty_FileDataFormat, &size, &format), noErr);
    EXPECT_EQ(format.mSampleRate, 22050.0);
    EXPECT_EQ(format.mChannelsPerFrame, 2u);
    EXPECT_EQ(format.mBitsPerChannel, 16u);
    EXPECT_EQ(format.mFormatID, kAudioFormatLinearPCM);
    SInt64 frames = 0;
    // Four bytes cannot hold the 64-bit frame count, so the size is refused before the real read
    // below.
    size = 4;
    EXPECT_EQ(ExtAudioFileGetProperty(file, kExtAudioFileProperty_FileLengthFrames, &size, &frames),
              kExtAudioFileError_InvalidPropertySize);
    size = sizeof(frames);
    ASSERT_EQ(ExtAudioFileGetProperty(file, kExtAudioFileProperty_FileLengthFrames, &size, &frames), noErr);
    EXPECT_EQ(frames, 100);

    // Four bytes per frame with two 32-bit channels, because each channel has a buffer of its own.
    AudioStreamBasicDescription client{22050.0, kAudioFormatLinearPCM, 0x21, 4, 1, 4, 2, 32, 0};
    AudioStreamBasicDescription otherRate = client;
    otherRate.mSampleRate = 44100.0;
    EXPECT_EQ(ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof(otherRate), &otherRate),
              kAudioConverterErr_FormatNotSupported);
    UInt32 none = 10;
    EXPECT_EQ(ExtAudioFileRead(file, &none, nullptr), kAudio_ParamError);
    ASSERT_EQ(ExtAudioFileSetProperty(file, kExtAudioFileProperty_ClientDataFormat, sizeof(client), &client), noErr);

    // -9 lies outside the range of samples, so slots the read leaves alone stay recognisable.
    std::vector<float> left(150, -9.0f), right(150, -9.0f);
    // AudioBufferList already contains one AudioBuffer; the second channel needs room for one
    // more.
    std::vector<unsigned char> listBytes(sizeof(AudioBufferList) + sizeof(AudioBuffer));
    auto* list = reinterpret_cast<AudioBufferList*>(listBytes.data());
    list->mNumberBuffers = 2;
    list->mBuffers[0] = {1, 150 * 4, left.data()};
    list->mBuffers[1] = {1, 150 * 4, right.data()};
    // Goes in as the frames wanted and comes back as the frames delivered: 150 asked, 100 in the
    // file.
    UInt32 count = 150;
    ASSERT_EQ(ExtAudioFileRead(file, &count, list), noErr);
    EXPECT_EQ(count, 100u);
    for (int i = 0; i < 100; ++i)
    {
        // Frame 64 is 16384 / 32768 = 0.5 on the left and -0.5 on the right.
        EXPECT_FLOAT_EQ(left[size_t(i)], float(i * 256) / 32768.0f);
        EXPECT_FLOAT_EQ(right[size_t(i)], float(-i * 256) / 32768.0f);
    }
    EXPECT_EQ(left[100], -9.0f);
    // At the end of the file a read still succeeds and reports zero frames.
    count = 10;
    EXPECT_EQ(ExtAudioFileRead(file, &count, list), noErr);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ExtAudioFileDispose(file), noErr);
}
} // namespace
