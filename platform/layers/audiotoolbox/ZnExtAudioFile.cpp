/*
 * Reads audio files through libsndfile behind the ExtAudioFile calls, and supplies the small
 * string and URL objects needed to name a file. A caller opens a URL, may ask for the stored
 * format and the length, must set a client format before the first read, then reads until no
 * frames come back and disposes of the file. Samples are delivered as 32-bit floats at the file's
 * own rate and channel count. Reads share the file position and a scratch buffer without a lock,
 * so one file must not be read from two threads at once.
 */
#include "platform/layers/audiotoolbox/ZnExtAudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace zn::audiotoolbox
{

// The allocator is ignored and UTF-8 is the one encoding accepted. The caller owns the result and
// frees it with CFRelease.
CFStringRef CFStringCreateWithCString(CFAllocatorRef, char const* text, CFStringEncoding encoding)
{
    if (text == nullptr || encoding != kCFStringEncodingUTF8)
        return nullptr;
    return new (std::nothrow) CFStringRecord(text);
}

// Takes POSIX paths only; the allocator and the final flag are ignored.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle style, Boolean)
{
    if (path == nullptr || style != kCFURLPOSIXPathStyle)
        return nullptr;
    return new (std::nothrow) CFURLRecord(path->text);
}

// There is no reference count: one call destroys the object, so each created object must be
// released exactly once. Null does nothing.
void CFRelease(CFTypeRef object) noexcept
{
    delete object;
}

// ---- extended audio files ----

struct ExtAudioFileRecord
{
    // Owned by the record: ExtAudioFileDispose closes it.
    SNDFILE* file = nullptr;
    SF_INFO info{};
    // Stays false until a client format is accepted; ExtAudioFileRead refuses to run before that.
    bool hasClientFormat = false;
    bool clientInterleaved = false;
    // Scratch for non-interleaved reads, kept between calls so that only the first such read has
    // to allocate.
    std::vector<float> interleaved;
};

namespace
{
OSStatus StatusOfOpenError(int error)
{
    switch (error)
    {
    // libsndfile gives this code for any failure of the system's open, so a file that exists but
    // may not be read is also reported as not found.
    case SF_ERR_SYSTEM:
        return kAudio_FileNotFoundError;
    case SF_ERR_UNRECOGNISED_FORMAT:
        return kAudioFileUnsupportedFileTypeError;
    case SF_ERR_UNSUPPORTED_ENCODING:
        return kAudioConverterErr_FormatNotSupported;
    default:
        return kAudioFileInvalidFileError;
    }
}

// Bits and flags of the stored samples; 0 bits for compressed encodings.
void DescribeFileFormat(SF_INFO const& info, AudioStreamBasicDescription& d)
{
    // Fields not set below must read as zero; for compressed encodings that covers the flags and
    // the bit and byte sizes.
    std::memset(&d, 0, sizeof(d));
    d.mSampleRate = info.samplerate;
    d.mChannelsPerFrame = UInt32(info.channels);
    d.mFramesPerPacket = 1;
    UInt32 bits = 0;
    UInt32 flags = kAudioFormatFlagIsPacked;
    switch (info.format & SF_FORMAT_SUBMASK)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
        bits = 8;
        break;
    case SF_FORMAT_PCM_16:
        bits = 16;
        break;
    case SF_FORMAT_PCM_24:
        bits = 24;
        break;
    case SF_FORMAT_PCM_32:
        bits = 32;
        break;
    case SF_FORMAT_FLOAT:
        bits = 32;
        flags |= kAudioFormatFlagIsFloat;
        break;
    case SF_FORMAT_DOUBLE:
        bits = 64;
        flags |= kAudioFormatFlagIsFloat;
        break;
    default:
        break;
    }
    if (bits != 0)
    {
        // Of the integer encodings listed above, only 8-bit PCM_U8 is unsigned.
        if ((flags & kAudioFormatFlagIsFloat) == 0 && (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_U8)
            flags |= kAudioFormatFlagIsSignedInteger;
        // AIFF stores samples big-endian unless the file is marked little-endian.
        if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF && (info.format & SF_FORMAT_ENDMASK) != SF_ENDIAN_LITTLE)
            flags |= kAudioFormatFlagIsBigEndian;
        d.mFormatID = kAudioFormatLinearPCM;
        d.mFormatFlags = flags;
        d.mBitsPerChannel = bits;
        // For 24-bit stereo this is 24 / 8 * 2 = 6 bytes per frame.
        d.mBytesPerFrame = bits / 8 * UInt32(info.channels);
        d.mBytesPerPacket = d.mBytesPerFrame;
    }
    else
    {
        // Compressed: the identifier names the major format, sizes are variable.
        d.mFormatID = UInt32(info.format & SF_FORMAT_TYPEMASK) >> 16 | 0x5A4E0000; // 'ZN..'
        // Replaces the 1 set above: zero says that the number of frames in a packet varies.
        d.mFramesPerPacket = 0;
    }
}
} // namespace

// The output is cleared before the open is tried, so it is null after a failed open. On success
// the caller owns the record and must pass it to ExtAudioFileDispose.
OSStatus ExtAudioFileOpenURL(CFURLRef url, ExtAudioFileRef* file)
{
    if (url == nullptr || file == nullptr)
        return kAudio_ParamError;
    *file = nullptr;
    auto* record = new (std::nothrow) ExtAudioFileRecord();
    if (record == nullptr)
        return kAudio_ParamError;
    record->file = sf_open(url->path.c_str(), SFM_READ, &record->info);
    if (record->file == nullptr)
    {
        // Without a handle, the reason has to be asked for with null, which yields libsndfile's
        // last open error.
        const OSStatus status = StatusOfOpenError(sf_error(nullptr));
        delete record;
        return status;
    }
    // Later code divides by the channel count and sizes buffers with it, so a file without
    // channels must not get through.
    if (record->info.channels < 1 || record->info.samplerate < 1)
    {
        sf_close(record->file);
        delete record;
        return kAudioFileInvalidFileError;
    }
    *file = record;
    return noErr;
}

// size is the room in data on entry and the bytes written on return. The copies by memcpy let data
// have any alignment.
OSStatus ExtAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32* size, void* data)
{
    if (file == nullptr || size == nullptr || data == nullptr)
        return kAudio_ParamError;
    if (property == kExtAudioFileProperty_FileDataFormat)
    {
        if (*size < sizeof(AudioStreamBasicDescription))
            return kExtAudioFileError_InvalidPropertySize;
        AudioStreamBasicDescription d;
        DescribeFileFormat(file->info, d);
        std::memcpy(data, &d, sizeof(d));
        *size = sizeof(d);
        return noErr;
    }
    if (property == kExtAudioFileProperty_FileLengthFrames)
    {
        if (*size < sizeof(SInt64))
            return kExtAudioFileError_InvalidPropertySize;
        const SInt64 frames = file->info.frames;
        std::memcpy(data, &frames, sizeof(frames));
        *size = sizeof(frames);
        return noErr;
    }
    if (property == kExtAudioFileProperty_ClientDataFormat)
        return kExtAudioFileError_InvalidOperationOrder;
    return kExtAudioFileError_InvalidProperty;
}

// Chooses only the layout of the samples, interleaved or one buffer per channel. The rate and
// channel count must equal the file's because nothing here resamples or remixes.
OSStatus ExtAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32 size, void const* data)
{
    if (file == nullptr || data == nullptr)
        return kAudio_ParamError;
    if (property != kExtAudioFileProperty_ClientDataFormat)
        return kExtAudioFileError_InvalidProperty;
    if (size != sizeof(AudioStreamBasicDescription))
        return kExtAudioFileError_InvalidPropertySize;
    AudioStreamBasicDescription d;
    std::memcpy(&d, data, sizeof(d));
    if (d.mFormatID != kAudioFormatLinearPCM)
        return kExtAudioFileError_NonPCMClientFormat;
    const bool nonInterleaved = (d.mFormatFlags & kAudioFormatFlagIsNonInterleaved) != 0;
    const UInt32 channels = UInt32(file->info.channels);
    // A stereo frame is 8 bytes interleaved, but 4 when each channel has its own buffer.
    const UInt32 frameBytes = nonInterleaved ? 4 : 4 * channels;
    // ZnCanonicalFormat with the file's rate and channel count passes all of these tests.
    if ((d.mFormatFlags & kAudioFormatFlagIsFloat) == 0 || (d.mFormatFlags & kAudioFormatFlagIsBigEndian) != 0 ||
        d.mBitsPerChannel != 32 || d.mChannelsPerFrame != channels || d.mFramesPerPacket != 1 ||
        d.mBytesPerFrame != frameBytes || d.mBytesPerPacket != frameBytes || d.mSampleRate != file->info.samplerate)
        return kAudioConverterErr_FormatNotSupported;
    // Stored only after every check, so a refused format leaves an earlier one in force.
    file->hasClientFormat = true;
    file->clientInterleaved = !nonInterleaved;
    return noErr;
}

// frames is the number wanted on entry and the number read on return. Each mDataByteSize likewise
// goes in as capacity and comes out as bytes filled, so a caller reusing the list must restore the
// capacities, or a short read shrinks the next one.
OSStatus ExtAudioFileRead(ExtAudioFileRef file, UInt32* frames, AudioBufferList* data)
{
    if (file == nullptr || frames == nullptr || data == nullptr)
        return kAudio_ParamError;
    if (!file->hasClientFormat)
        return kExtAudioFileError_InvalidOperationOrder;
    const int channels = file->info.channels;
    const UInt32 wanted = *frames;
    *frames = 0;
    if (file->clientInterleaved)
    {
        // Dividing the capacity avoids overflow in wanted times frame size: 4096 bytes of stereo
        // hold 4096 / 8 = 512 frames.
        if (data->mNumberBuffers != 1 || data->mBuffers[0].mData == nullptr ||
            data->mBuffers[0].mDataByteSize / (4ULL * UInt32(channels)) < wanted)
            return kAudio_ParamError;
        const sf_count_t got = sf_readf_float(file->file, static_cast<float*>(data->mBuffers[0].mData), wanted);
        *frames = UInt32(std::max<sf_count_t>(got, 0));
        data->mBuffers[0].mDataByteSize = *frames * 4 * UInt32(channels);
        // No frames can mean the end of the file or a failure; only libsndfile's error state tells
        // them apart.
        return got == 0 && sf_error(file->file) != SF_ERR_NO_ERROR ? kAudioFileInvalidFileError : noErr;
    }
    if (data->mNumberBuffers != UInt32(channels))
        return kAudio_ParamError;
    // Every buffer is checked before anything is read, so a refused call does not move the file
    // position.
    for (int c = 0; c < channels; ++c)
        if (data->mBuffers[c].mData == nullptr || data->mBuffers[c].mDataByteSize / 4 < wanted)
            return kAudio_ParamError;
    // Reading in blocks bounds the scratch buffer whatever the request: 10000 frames are read as
    // 4096, 4096 and 1808.
    constexpr UInt32 kBlockFrames = 4096;
    try
    {
        file->interleaved.resize(size_t(kBlockFrames) * size_t(channels));
    }
    catch (std::bad_alloc&)
    {
        return kAudio_ParamError;
    }
    UInt32 done = 0;
    while (done < wanted)
    {
        const UInt32 n = std::min(kBlockFrames, wanted - done);
        const sf_count_t got = sf_readf_float(file->file, file->interleaved.data(), n);
        if (got <= 0)
            break;
        // Channel c starts at sample c and takes every channels-th one: in stereo, channel 1 gets
        // samples 1, 3, 5 and so on. The offset done appends this block after the earlier ones.
        for (int c = 0; c < channels; ++c)
        {
            float* out = static_cast<float*>(data->mBuffers[c].mData) + done;
            float const* in = file->interleaved.data() + c;
            for (sf_count_t i = 0; i < got; ++i)
                out[i] = in[i * channels];
        }
        done += UInt32(got);
        // A short block means the end or an error, so another read is pointless.
        if (UInt32(got) < n)
            break;
    }
    *frames = done;
    for (int c = 0; c < channels; ++c)
        data->mBuffers[c].mDataByteSize = done * 4;
    // Frames already delivered make the call a success even if an error cut it short. A request
    // for zero frames also succeeds.
    return done == 0 && wanted > 0 && sf_error(file->file) != SF_ERR_NO_ERROR ? kAudioFileInvalidFileError : noErr;
}

// The handle is closed before the record that holds it is deleted. Null is accepted, but the
// pointer must not be used again afterwards.
OSStatus ExtAudioFileDispose(ExtAudioFileRef file)
{
    if (file == nullptr)
        return noErr;
    sf_close(file->file);
    delete file;
    return noErr;
}

} // namespace zn::audiotoolbox
