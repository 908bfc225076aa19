// Any file the system's decoder reads, through the extended audio file calls.
#include <cstdint>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/strings/NStringFormatter.h"
#include "platform/layers/audiotoolbox/ZnExtAudioFile.h"
#include "base/core/NException.h"
#include "audio/NAudioBuffer.h"

using namespace zn::audiotoolbox;

namespace
{
// The pattern's {0} takes the path and {1} the system's status code.
[[noreturn]] void ThrowSystem(char const* pattern, NStringT<60> const& path, OSStatus status)
{
    throw NException(NStringT<60>(), NStringFormatter(NStringT<60>(pattern)).arg(path).arg((long long)status), 0);
}

// Disposes the file on every way out.
struct OpenFile
{
    ExtAudioFileRef file = nullptr;
    ~OpenFile() { ExtAudioFileDispose(file); }
};
} // namespace

// Opens the file, reads its format, asks the system to convert to float, and lets it write
// straight into this buffer's channels. Each step that fails raises an error with its own message.
void NAudioBuffer::LoadOSX(NStringT<60> const& path)
{
    NBuffer utf8 = path.GetUTF8(1);
    CFStringRef text = CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<char const*>(utf8.data),
                                                 kCFStringEncodingUTF8);
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, false);
    // The URL does not depend on the caller's reference to the string, so each object is released
    // as soon as its last use is over, before any throw.
    CFRelease(text);

    OpenFile open;
    const OSStatus opened = ExtAudioFileOpenURL(url, &open.file);
    CFRelease(url);
    if (opened != noErr)
        ThrowSystem("Error loading audio file {0} (error {1}).", path, opened);

    AudioStreamBasicDescription fileFormat{};
    UInt32 size = sizeof(fileFormat);
    OSStatus status = ExtAudioFileGetProperty(open.file, kExtAudioFileProperty_FileDataFormat, &size, &fileFormat);
    SInt64 fileFrames = 0;
    if (status == noErr)
    {
        // The call above may have changed size, which is both input and output, so it is set anew
        // for the next property.
        size = sizeof(fileFrames);
        status = ExtAudioFileGetProperty(open.file, kExtAudioFileProperty_FileLengthFrames, &size, &fileFrames);
    }
    // A length the 32-bit frame count cannot hold is refused rather than cut to its low bits.
    if (status == noErr && (fileFrames < 0 || fileFrames > INT32_MAX || fileFormat.mChannelsPerFrame < 1 ||
                            fileFormat.mChannelsPerFrame > 1024 || !(fileFormat.mSampleRate > 0.0)))
        status = kAudioFileInvalidFileError;
    if (status != noErr)
        ThrowSystem("Error loading audio file info {0} (error {1}).", path, status);

    // Describes 32-bit float with one block per channel. For non-interleaved data the byte counts
    // are for a single channel, hence 4 whatever the channel count.
    AudioStreamBasicDescription client{};
    client.mSampleRate = fileFormat.mSampleRate;
    client.mFormatID = kAudioFormatLinearPCM;
    client.mFormatFlags = kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved;
    client.mBytesPerPacket = 4;
    client.mFramesPerPacket = 1;
    client.mBytesPerFrame = 4;
    client.mChannelsPerFrame = fileFormat.mChannelsPerFrame;
    client.mBitsPerChannel = 32;
    // Must be set before reading, as it makes the system convert from the file's own format. The
    // sample rate is the file's, so the frame count stays valid.
    status = ExtAudioFileSetProperty(open.file, kExtAudioFileProperty_ClientDataFormat, sizeof(client), &client);
    if (status != noErr)
        ThrowSystem("Error initializing audio file decoder {0} (error {1}).", path, status);

    const int channels = int(fileFormat.mChannelsPerFrame);
    const int frames = int(fileFrames);
    Create(channels, fileFormat.mSampleRate, frames, 1);
    // AudioBufferList ends in an array declared with one element; the bytes added here make room
    // for the other channels.
    std::vector<unsigned char> listBytes(sizeof(AudioBufferList) + sizeof(AudioBuffer) * size_t(channels));
    auto* list = reinterpret_cast<AudioBufferList*>(listBytes.data());
    list->mNumberBuffers = UInt32(channels);
    for (int c = 0; c < channels; ++c)
    {
        list->mBuffers[c].mNumberChannels = 1;
        list->mBuffers[c].mDataByteSize = UInt32(frames) * 4;
        list->mBuffers[c].mData = frames > 0 ? channelData[c] : nullptr;
    }
    // Holds the frames wanted on entry and the frames delivered on return.
    UInt32 read = UInt32(frames);
    status = frames > 0 ? ExtAudioFileRead(open.file, &read, list) : noErr;
    ExtAudioFileDispose(open.file);
    // Keeps the destructor of OpenFile from disposing the same reference a second time.
    open.file = nullptr;
    if (status != noErr)
        ThrowSystem("Error loading audio data {0} (error {1}).", path, status);
}
