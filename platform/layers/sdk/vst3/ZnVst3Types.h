#pragma once

#include <cstdint>
#include <cstring>

// The basic types, result codes and interface identifiers of the VST3 binary
// interface as a Linux host sees it. Interface ids are 16 bytes; on this
// platform each of the four 32-bit words is stored most significant byte first.
namespace Steinberg
{

using int8 = int8_t;
using uint8 = uint8_t;
using int16 = int16_t;
using uint16 = uint16_t;
using int32 = int32_t;
using uint32 = uint32_t;
using int64 = int64_t;
using uint64 = uint64_t;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using tresult = int32;
using FIDString = char8 const*;
using CString = char8 const*;
using TUID = char[16];
using UCoord = int32;
using TSize = int64;

enum : tresult
{
    kNoInterface = -1,
    kResultOk = 0,
    kResultTrue = 0,
    kResultFalse = 1,
    kInvalidArgument = 2,
    kNotImplemented = 3,
    kInternalError = 4,
    kNotInitialized = 5,
    kOutOfMemory = 6,
};

// An interface id as a value: built from its four words, compared bytewise.
struct ZnIID
{
    char bytes[16];

    static constexpr ZnIID Make(uint32 w1, uint32 w2, uint32 w3, uint32 w4) noexcept
    {
        ZnIID id{};
        uint32 const words[4] = {w1, w2, w3, w4};
        for (int w = 0; w < 4; ++w)
            for (int b = 0; b < 4; ++b)
                id.bytes[w * 4 + b] = static_cast<char>((words[w] >> (24 - 8 * b)) & 0xFF);
        return id;
    }
    bool Equals(void const* other) const noexcept { return other && std::memcmp(bytes, other, 16) == 0; }
    void CopyTo(char* out) const noexcept { std::memcpy(out, bytes, 16); }
};

// Every interface declares `static constexpr ZnIID iid`.
#define ZN_VST3_IID(w1, w2, w3, w4) static constexpr ::Steinberg::ZnIID iid = ::Steinberg::ZnIID::Make(w1, w2, w3, w4)

// The root of every interface: three slots, in this order.
class FUnknown
{
public:
    virtual tresult queryInterface(TUID const _iid, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
    ZN_VST3_IID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

protected:
    ~FUnknown() = default;
};

// Answers `iid` with `self` after one reference; for queryInterface bodies.
template <class I, class T>
inline bool ZnQueryAs(T* self, TUID const _iid, void** obj)
{
    if (!I::iid.Equals(_iid))
        return false;
    I* face = self;
    face->addRef();
    *obj = face;
    return true;
}

// Asks `unknown` for interface I; the result holds one reference or is null.
template <class I>
inline I* ZnQuery(FUnknown* unknown)
{
    if (!unknown)
        return nullptr;
    void* obj = nullptr;
    if (unknown->queryInterface(I::iid.bytes, &obj) != kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}

// Copies an 8-bit text into a UTF-16 buffer of `size` units, always terminated.
inline void ZnCopyAscii(char16* out, int32 size, char const* text) noexcept
{
    if (size <= 0)
        return;
    int32 i = 0;
    for (; text && text[i] && i < size - 1; ++i)
        out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

// Copies a UTF-16 text into a buffer of `size` units, always terminated.
inline void ZnCopyUtf16(char16* out, int32 size, char16 const* text) noexcept
{
    if (size <= 0)
        return;
    int32 i = 0;
    for (; text && text[i] && i < size - 1; ++i)
        out[i] = text[i];
    out[i] = 0;
}

// Copies an 8-bit text into a char buffer of `size` bytes, always terminated.
inline void ZnCopyString(char* out, int32 size, char const* text) noexcept
{
    if (size <= 0)
        return;
    int32 i = 0;
    for (; text && text[i] && i < size - 1; ++i)
        out[i] = text[i];
    out[i] = 0;
}

} // namespace Steinberg
