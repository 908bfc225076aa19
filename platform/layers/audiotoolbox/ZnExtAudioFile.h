#pragma once

#include <cstdint>
#include <string>

// Extended audio files of the audiotoolbox layer: open a file by URL, ask its data
// format and length, choose the float format to receive, read. Backed by libsndfile,
// so it decodes what that library decodes (WAV, AIFF, CAF, W64, FLAC, Ogg Vorbis and
// Opus, MPEG audio, ...). Any thread; each file is used by one thread at a time.
// Every call allocates or does file I/O unless its comment says otherwise.
namespace zn::audiotoolbox
{

using OSStatus = int32_t;
using UInt32 = uint32_t;
using SInt64 = int64_t;
using Float64 = double;
using Boolean = unsigned char;

constexpr OSStatus noErr = 0;
constexpr OSStatus kAudio_FileNotFoundError = -43;
constexpr OSStatus kAudio_ParamError = -50;
constexpr OSStatus kExtAudioFileError_InvalidProperty = -66561;
constexpr OSStatus kExtAudioFileError_InvalidPropertySize = -66562;
constexpr OSStatus kExtAudioFileError_NonPCMClientFormat = -66563;
constexpr OSStatus kExtAudioFileError_InvalidOperationOrder = -66567;
constexpr OSStatus kAudioFileUnsupportedFileTypeError = 0x7479703F;      // 'typ?'
constexpr OSStatus kAudioConverterErr_FormatNotSupported = 0x666D743F;  // 'fmt?'
constexpr OSStatus kAudioFileInvalidFileError = 0x64746121;             // 'dta!'

// ---- the path-to-URL calls the extended audio file interface is opened with ----

struct CFTypeRecord;
struct CFStringRecord;
struct CFURLRecord;
using CFTypeRef = CFTypeRecord const*;
using CFStringRef = CFStringRecord const*;
using CFURLRef = CFURLRecord const*;
using CFAllocatorRef = void const*;
using CFStringEncoding = UInt32;
using CFURLPathStyle = int;

constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
constexpr CFURLPathStyle kCFURLPOSIXPathStyle = 0;

// Null for a null text or an encoding other than UTF-8.
CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, char const* text, CFStringEncoding encoding);
// Null for a null path or a path style other than POSIX.
CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef path, CFURLPathStyle style,
                                       Boolean isDirectory);
// Releases a string or URL made above; null is ignored. Never allocates.
void CFRelease(CFTypeRef object) noexcept;

// Strings and URLs share CFRelease through this base.
struct CFTypeRecord
{
    virtual ~CFTypeRecord() = default;
};

struct CFStringRecord : CFTypeRecord
{
    explicit CFStringRecord(char const* value) : text(value) {}
    std::string text;
};

struct CFURLRecord : CFTypeRecord
{
    explicit CFURLRecord(std::string const& value) : path(value) {}
    std::string path;
};

// ---- formats and buffers ----

constexpr UInt32 kAudioFormatLinearPCM = 0x6C70636D; // 'lpcm'
constexpr UInt32 kAudioFormatFlagIsFloat = 0x1;
constexpr UInt32 kAudioFormatFlagIsBigEndian = 0x2;
constexpr UInt32 kAudioFormatFlagIsSignedInteger = 0x4;
constexpr UInt32 kAudioFormatFlagIsPacked = 0x8;
constexpr UInt32 kAudioFormatFlagIsNonInterleaved = 0x20;

// 40 bytes, as the property calls expect.
struct AudioStreamBasicDescription
{
    Float64 mSampleRate;
    UInt32 mFormatID;
    UInt32 mFormatFlags;
    UInt32 mBytesPerPacket;
    UInt32 mFramesPerPacket;
    UInt32 mBytesPerFrame;
    UInt32 mChannelsPerFrame;
    UInt32 mBitsPerChannel;
    UInt32 mReserved;
};
static_assert(sizeof(AudioStreamBasicDescription) == 40);

struct AudioBuffer
{
    UInt32 mNumberChannels;
    UInt32 mDataByteSize;
    void* mData;
};

// Variable length: mNumberBuffers entries follow in place.
struct AudioBufferList
{
    UInt32 mNumberBuffers;
    AudioBuffer mBuffers[1];
};

// ---- extended audio files ----

struct ExtAudioFileRecord;
using ExtAudioFileRef = ExtAudioFileRecord*;
using ExtAudioFilePropertyID = UInt32;

constexpr ExtAudioFilePropertyID kExtAudioFileProperty_FileDataFormat = 0x66666D74;   // 'ffmt'
constexpr ExtAudioFilePropertyID kExtAudioFileProperty_ClientDataFormat = 0x63666D74; // 'cfmt'
constexpr ExtAudioFilePropertyID kExtAudioFileProperty_FileLengthFrames = 0x2366726D; // '#frm'

OSStatus ExtAudioFileOpenURL(CFURLRef url, ExtAudioFileRef* file);
// The file data format (an AudioStreamBasicDescription) or the length in frames
// (an SInt64); *size must hold at least the property's size and receives it.
OSStatus ExtAudioFileGetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32* size, void* data);
// The client data format only: 32-bit float, interleaved or not, with the file's
// channel count and sample rate (this layer converts no rates or channel layouts).
OSStatus ExtAudioFileSetProperty(ExtAudioFileRef file, ExtAudioFilePropertyID property, UInt32 size,
                                 void const* data);
// Reads up to *frames frames in the client format into the buffers, each of which
// must hold that many; *frames receives the count read (0 at the end).
OSStatus ExtAudioFileRead(ExtAudioFileRef file, UInt32* frames, AudioBufferList* data);
// Closes the file; null is ignored.
OSStatus ExtAudioFileDispose(ExtAudioFileRef file);

} // namespace zn::audiotoolbox
