#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Reference-counted property-list objects: strings, numbers, data, arrays,
// dictionaries, URLs and bundles. Objects are immutable once handed out,
// except mutable dictionaries. Retain/release from any thread; creation
// allocates.
namespace zn::corefoundation
{

using CFIndex = long;
using CFTypeID = unsigned long;
using Boolean = unsigned char;

class CFObject
{
public:
    explicit CFObject(CFTypeID id) noexcept : typeID(id) {}
    CFObject(CFObject const&) = delete;
    CFObject& operator=(CFObject const&) = delete;
    virtual ~CFObject() = default;
    CFTypeID const typeID;
    mutable std::atomic<int32_t> references{1};
};

using CFTypeRef = CFObject const*;
using CFPropertyListRef = CFTypeRef;
using CFAllocatorRef = void const*;
constexpr CFAllocatorRef kCFAllocatorDefault = nullptr;

enum : CFTypeID
{
    kZnCFStringTypeID = 7,
    kZnCFNumberTypeID = 22,
    kZnCFDataTypeID = 20,
    kZnCFArrayTypeID = 19,
    kZnCFDictionaryTypeID = 18,
    kZnCFURLTypeID = 29,
    kZnCFBundleTypeID = 31,
};

class CFStringObject final : public CFObject
{
public:
    explicit CFStringObject(std::string text) : CFObject(kZnCFStringTypeID), utf8(std::move(text)) {}
    std::string const utf8;
};
class CFNumberObject final : public CFObject
{
public:
    CFNumberObject(bool integral_, int64_t i, double d) : CFObject(kZnCFNumberTypeID), integral(integral_), asInt(i), asDouble(d) {}
    bool const integral;
    int64_t const asInt;
    double const asDouble;
};
class CFDataObject final : public CFObject
{
public:
    explicit CFDataObject(std::vector<uint8_t> b) : CFObject(kZnCFDataTypeID), bytes(std::move(b)) {}
    std::vector<uint8_t> const bytes;
};
class CFArrayObject final : public CFObject
{
public:
    CFArrayObject() : CFObject(kZnCFArrayTypeID) {}
    ~CFArrayObject() override;
    std::vector<CFTypeRef> values;
};
class CFDictionaryObject final : public CFObject
{
public:
    CFDictionaryObject() : CFObject(kZnCFDictionaryTypeID) {}
    ~CFDictionaryObject() override;
    // Keys are strings compared by their bytes; both sides retained.
    std::vector<std::pair<CFTypeRef, CFTypeRef>> entries;
};
class CFURLObject final : public CFObject
{
public:
    CFURLObject(std::string p, bool dir) : CFObject(kZnCFURLTypeID), path(std::move(p)), directory(dir) {}
    std::string const path;
    bool const directory;
};
class CFBundleObject final : public CFObject
{
public:
    explicit CFBundleObject(CFURLObject const* u);
    ~CFBundleObject() override;
    CFURLObject const* const url;
};

using CFStringRef = CFStringObject const*;
using CFNumberRef = CFNumberObject const*;
using CFDataRef = CFDataObject const*;
using CFArrayRef = CFArrayObject const*;
using CFDictionaryRef = CFDictionaryObject const*;
using CFMutableDictionaryRef = CFDictionaryObject*;
using CFURLRef = CFURLObject const*;
using CFBundleRef = CFBundleObject const*;

using CFStringEncoding = uint32_t;
constexpr CFStringEncoding kCFStringEncodingUTF8 = 0x08000100;
constexpr CFStringEncoding kCFStringEncodingASCII = 0x0600;

enum CFNumberType : CFIndex
{
    kCFNumberSInt8Type = 1,
    kCFNumberSInt16Type = 2,
    kCFNumberSInt32Type = 3,
    kCFNumberSInt64Type = 4,
    kCFNumberFloat32Type = 5,
    kCFNumberFloat64Type = 6,
    kCFNumberIntType = 9,
    kCFNumberDoubleType = 13,
};

// The standard callbacks: retain on insertion, release on removal.
struct CFDictionaryKeyCallBacks
{
    int version;
};
struct CFDictionaryValueCallBacks
{
    int version;
};
struct CFArrayCallBacks
{
    int version;
};
extern CFDictionaryKeyCallBacks const kCFTypeDictionaryKeyCallBacks;
extern CFDictionaryValueCallBacks const kCFTypeDictionaryValueCallBacks;
extern CFArrayCallBacks const kCFTypeArrayCallBacks;

CFTypeRef CFRetain(CFTypeRef object) noexcept;
// Null is ignored here (the platform would trap).
void CFRelease(CFTypeRef object) noexcept;
CFTypeID CFGetTypeID(CFTypeRef object) noexcept;
inline CFTypeID CFStringGetTypeID() noexcept { return kZnCFStringTypeID; }
inline CFTypeID CFNumberGetTypeID() noexcept { return kZnCFNumberTypeID; }
inline CFTypeID CFDataGetTypeID() noexcept { return kZnCFDataTypeID; }
inline CFTypeID CFArrayGetTypeID() noexcept { return kZnCFArrayTypeID; }
inline CFTypeID CFDictionaryGetTypeID() noexcept { return kZnCFDictionaryTypeID; }
inline CFTypeID CFURLGetTypeID() noexcept { return kZnCFURLTypeID; }
inline CFTypeID CFBundleGetTypeID() noexcept { return kZnCFBundleTypeID; }

// ---- strings (UTF-8 inside; lengths in UTF-16 units as the platform counts) ----
// Null when the bytes are not valid in the encoding (UTF-8 or 7-bit ASCII).
CFStringRef CFStringCreateWithCString(CFAllocatorRef, char const* text, CFStringEncoding encoding);
CFStringRef CFStringCreateWithBytes(CFAllocatorRef, uint8_t const* bytes, CFIndex count, CFStringEncoding encoding,
                                    Boolean external);
CFIndex CFStringGetLength(CFStringRef s) noexcept;
// Bytes needed for `length` UTF-16 units in the encoding, terminator excluded.
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) noexcept;
// False (and nothing useful written) when the buffer cannot hold the text and its terminator.
Boolean CFStringGetCString(CFStringRef s, char* buffer, CFIndex size, CFStringEncoding encoding) noexcept;

// ---- numbers ----
CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, void const* value);
// Converts to the requested type; false when the value was not exact in it.
Boolean CFNumberGetValue(CFNumberRef n, CFNumberType type, void* value) noexcept;

// ---- data ----
CFDataRef CFDataCreate(CFAllocatorRef, uint8_t const* bytes, CFIndex length);
CFIndex CFDataGetLength(CFDataRef d) noexcept;
uint8_t const* CFDataGetBytePtr(CFDataRef d) noexcept;

// ---- arrays ----
CFArrayRef CFArrayCreate(CFAllocatorRef, void const** values, CFIndex count, CFArrayCallBacks const* callbacks);
CFIndex CFArrayGetCount(CFArrayRef a) noexcept;
void const* CFArrayGetValueAtIndex(CFArrayRef a, CFIndex index) noexcept;

// ---- dictionaries ----
CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                 CFDictionaryKeyCallBacks const* keys,
                                                 CFDictionaryValueCallBacks const* values);
// Replaces an entry of an equal key.
void CFDictionarySetValue(CFMutableDictionaryRef d, void const* key, void const* value);
void const* CFDictionaryGetValue(CFDictionaryRef d, void const* key) noexcept;
CFIndex CFDictionaryGetCount(CFDictionaryRef d) noexcept;

// ---- URLs and bundles ----
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, uint8_t const* path, CFIndex length,
                                                 Boolean isDirectory);
CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url);
CFURLRef CFURLCreateCopy(CFAllocatorRef, CFURLRef url);
// The file-system path as a new string (no trailing "/").
CFStringRef CFURLCopyFileSystemPath(CFURLRef url, int style);
// A bundle for a directory; null when the directory does not exist.
CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef url);
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);

// Equality of two property-list objects by value (strings, numbers, data).
bool ZnCFEqual(CFTypeRef a, CFTypeRef b) noexcept;

} // namespace zn::corefoundation
