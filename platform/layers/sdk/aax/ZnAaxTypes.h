#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Plain types shared by an AAX host and its plug-ins: results, four-character
// codes, stem formats, MIDI packets, chunk records, points and strings.

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CParamID = char const*;
using AAX_EStemFormat = uint32_t;

constexpr AAX_Result AAX_SUCCESS = 0;
// An object the call needs is missing, or the call failed inside.
constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
// A chunk's data has the wrong size or could not be read.
constexpr AAX_Result AAX_ERROR_INCORRECT_CHUNK_SIZE = -20008;
// Answers of this layer's own defaults.
constexpr AAX_Result AAX_ERROR_UNKNOWN_PARAMETER = -20901;
constexpr AAX_Result AAX_ERROR_UNKNOWN_CHUNK = -20902;
constexpr AAX_Result AAX_ERROR_UNKNOWN_CHUNK_INDEX = -20903;

// The first character in the most significant byte.
constexpr uint32_t ZnAaxFourCC(char a, char b, char c, char d) noexcept
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

// A stem format: the stem's index in the upper 16 bits, its channel count in the lower.
namespace AAX_StemFormat
{
constexpr AAX_EStemFormat None = 0xFF9C0000u;
constexpr AAX_EStemFormat Mono = 0x00001u;
constexpr AAX_EStemFormat Stereo = 0x10002u;
constexpr AAX_EStemFormat LCR = 0x20003u;
constexpr AAX_EStemFormat Quad = 0x40004u;
constexpr AAX_EStemFormat S5_0 = 0x50005u;
constexpr AAX_EStemFormat S5_1 = 0x60006u;
constexpr AAX_EStemFormat S7_0 = 0xB0007u;
constexpr AAX_EStemFormat S7_1 = 0xC0008u;
constexpr AAX_EStemFormat Ambi1 = 0xE0004u;
constexpr AAX_EStemFormat Ambi2 = 0x120009u;
constexpr AAX_EStemFormat Ambi3 = 0x130010u;
constexpr int ChannelCount(AAX_EStemFormat f) noexcept
{
    return int(f & 0xFFFFu);
}
} // namespace AAX_StemFormat

// Procedure identifiers of an effect description.
constexpr int32_t AAX_ProcPtrID_Create_EffectParameters = 0;
constexpr int32_t AAX_ProcPtrID_Create_EffectGUI = 1;

// MIDI node types of a component.
constexpr int32_t AAX_MIDINode_LocalInput = 0;
constexpr int32_t AAX_MIDINode_LocalOutput = 1;

// Notifications an effect receives.
namespace AAX_Notification
{
constexpr AAX_CTypeID EnteringOfflineMode = ZnAaxFourCC('A', 'X', 'o', 'f');
constexpr AAX_CTypeID ExitingOfflineMode = ZnAaxFourCC('A', 'X', 'o', 'x');
constexpr AAX_CTypeID TrackNameChanged = ZnAaxFourCC('A', 'X', 't', 'n');
constexpr AAX_CTypeID SessionPathChanged = ZnAaxFourCC('A', 'X', 's', 'p');
} // namespace AAX_Notification

// The master bypass parameter every effect may offer.
constexpr char const cDefaultMasterBypassID[] = "MasterBypassID";

// One MIDI message at a block offset.
struct AAX_CMidiPacket
{
    uint32_t mTimestamp = 0;
    uint32_t mLength = 0;
    uint8_t mData[4] = {0, 0, 0, 0};
    bool mIsImmediate = false;
};
static_assert(sizeof(AAX_CMidiPacket) == 16, "MIDI packets are 16 bytes");

// A MIDI node's packets of the current block.
struct AAX_CMidiStream
{
    uint32_t mBufferSize = 0;
    AAX_CMidiPacket* mBuffer = nullptr;
};

// A chunk as host and effect exchange it. On a data request fSize holds the
// room the host gave fData; the effect writes the size it used.
struct AAX_SPlugInChunk
{
    AAX_CTypeID fChunkID = 0;
    int32_t fSize = 0;
    char fData[1] = {0};
};

// The header's size: a record with room for n bytes of data takes
// AAX_SPlugInChunkBytes(n).
constexpr size_t AAX_SPlugInChunkBytes(size_t n) noexcept
{
    return offsetof(AAX_SPlugInChunk, fData) + (n > 0 ? n : 1);
}

// Vertical first, then horizontal, in points.
struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

// A zero-terminated byte string the host hands in to be filled.
class AAX_IString
{
public:
    virtual uint32_t Length() const = 0;
    virtual char const* Get() const = 0;
    virtual void Set(char const* text) = 0;

public:
    virtual ~AAX_IString() = default;
};

class AAX_CString final : public AAX_IString
{
public:
    AAX_CString() = default;
    explicit AAX_CString(char const* text) : value(text ? text : "") {}
    uint32_t Length() const override { return uint32_t(value.size()); }
    char const* Get() const override { return value.c_str(); }
    void Set(char const* text) override { value = text ? text : ""; }

private:
    std::string value;
};
