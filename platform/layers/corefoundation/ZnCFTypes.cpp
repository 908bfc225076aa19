/*
 * Implements reference-counted strings, numbers, data, arrays, dictionaries, URLs and bundles on a
 * common base that carries the count and a type id. Create and Copy calls give the caller a
 * reference to release, while Get calls lend pointers that stay owned by the object asked.
 * Containers retain what they store and release it on replacement or destruction. Text is kept as
 * UTF-8 bytes, and its length in UTF-16 units is worked out on demand by the same scan that
 * validates new strings.
 */
#include "platform/layers/corefoundation/ZnCFTypes.h"

#include <sys/stat.h>

#include <cmath>
#include <cstring>

namespace zn::corefoundation
{

// The array and dictionary constructors below ignore their callback arguments: elements are
// retained, released and compared in one fixed way.
CFDictionaryKeyCallBacks const kCFTypeDictionaryKeyCallBacks{0};
CFDictionaryValueCallBacks const kCFTypeDictionaryValueCallBacks{0};
CFArrayCallBacks const kCFTypeArrayCallBacks{0};

namespace
{

// Valid UTF-8 (no overlongs, no surrogates); counts UTF-16 units.
bool CheckUTF8(uint8_t const* s, size_t n, CFIndex& units)
{
    // Meaningful as a total only when the scan succeeds; on failure it holds the count up to the
    // bad sequence.
    units = 0;
    size_t i = 0;
    while (i < n)
    {
        // The high bits of the lead byte give the sequence length. A stray continuation byte such
        // as 0x80 matches no pattern and fails.
        uint8_t const c = s[i];
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80)
        {
            len = 1;
            cp = c;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            len = 2;
            cp = c & 0x1Fu;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            len = 3;
            cp = c & 0x0Fu;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            len = 4;
            cp = c & 0x07u;
        }
        else
            return false;
        // Must come before the continuation bytes are read, or a sequence cut off at the end would
        // run past the buffer.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k)
        {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        // C0 80, for example, decodes to 0 in two bytes and is refused as overlong.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        // Code points from 0x10000 up take a surrogate pair in UTF-16, so F0 9F 98 80 counts as 2.
        units += cp >= 0x10000 ? 2 : 1;
        i += len;
    }
    return true;
}

} // namespace

CFArrayObject::~CFArrayObject()
{
    // One release per slot, so an object stored twice gives back both of its references.
    for (CFTypeRef v : values)
        CFRelease(v);
}

CFDictionaryObject::~CFDictionaryObject()
{
    for (auto& e : entries)
    {
        CFRelease(e.first);
        CFRelease(e.second);
    }
}

CFBundleObject::CFBundleObject(CFURLObject const* u) : CFObject(kZnCFBundleTypeID), url(u)
{
    // Keeps the URL alive for the bundle's lifetime, whatever the creator does with its own
    // reference.
    CFRetain(url);
}

CFBundleObject::~CFBundleObject()
{
    CFRelease(url);
}

CFTypeRef CFRetain(CFTypeRef object) noexcept
{
    // Relaxed order is enough, since the caller must already hold a reference that keeps the
    // object alive.
    if (object)
        object->references.fetch_add(1, std::memory_order_relaxed);
    return object;
}

void CFRelease(CFTypeRef object) noexcept
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier writes to the object visible before
    // it is deleted.
    if (object && object->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete object;
}

CFTypeID CFGetTypeID(CFTypeRef object) noexcept
{
    return object ? object->typeID : 0;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, uint8_t const* bytes, CFIndex count, CFStringEncoding encoding,
                                    Boolean)
{
    if (count < 0 || (count > 0 && !bytes))
        return nullptr;
    CFIndex units = 0;
    // ASCII bytes are already valid UTF-8, so both encodings share one stored form. Malformed
    // input yields null, not a repaired string.
    if (encoding == kCFStringEncodingASCII)
    {
        for (CFIndex i = 0; i < count; ++i)
            if (bytes[i] >= 0x80)
                return nullptr;
    }
    else if (encoding != kCFStringEncodingUTF8 || !CheckUTF8(bytes, size_t(count), units))
        return nullptr;
    return new CFStringObject(std::string(reinterpret_cast<char const*>(bytes), size_t(count)));
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef a, char const* text, CFStringEncoding encoding)
{
    if (!text)
        return nullptr;
    return CFStringCreateWithBytes(a, reinterpret_cast<uint8_t const*>(text), CFIndex(std::strlen(text)), encoding, 0);
}

CFIndex CFStringGetLength(CFStringRef s) noexcept
{
    if (!s)
        return 0;
    // Units differ from bytes: C3 A9 is two bytes but one unit.
    CFIndex units = 0;
    CheckUTF8(reinterpret_cast<uint8_t const*>(s->utf8.data()), s->utf8.size(), units);
    return units;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) noexcept
{
    if (length < 0)
        return 0;
    // One UTF-16 unit needs at most 3 UTF-8 bytes; a surrogate pair needs 4 for its two units. The
    // terminating zero is not included, so a buffer for CFStringGetCString needs one byte more.
    return encoding == kCFStringEncodingUTF8 ? length * 3 : length;
}

Boolean CFStringGetCString(CFStringRef s, char* buffer, CFIndex size, CFStringEncoding encoding) noexcept
{
    if (!s || !buffer || size < 1)
        return 0;
    if (encoding == kCFStringEncodingASCII)
        for (char c : s->utf8)
            if (static_cast<unsigned char>(c) >= 0x80)
                return 0;
    // The terminator must fit too: 5 bytes of text need a size of 6. Nothing is written on
    // failure.
    if (CFIndex(s->utf8.size()) + 1 > size)
        return 0;
    std::memcpy(buffer, s->utf8.data(), s->utf8.size());
    buffer[s->utf8.size()] = 0;
    return 1;
}

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType type, void const* value)
{
    if (!value)
        return nullptr;
    // Each number keeps an integer and a double form. A 64-bit integer beyond 2^53 may be rounded
    // in the double, but stays exact in the integer.
    switch (type)
    {
    case kCFNumberSInt8Type:
        return new CFNumberObject(true, *static_cast<int8_t const*>(value), *static_cast<int8_t const*>(value));
    case kCFNumberSInt16Type:
        return new CFNumberObject(true, *static_cast<int16_t const*>(value), *static_cast<int16_t const*>(value));
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
        return new CFNumberObject(true, *static_cast<int32_t const*>(value), *static_cast<int32_t const*>(value));
    case kCFNumberSInt64Type:
        return new CFNumberObject(true, *static_cast<int64_t const*>(value),
                                  double(*static_cast<int64_t const*>(value)));
    case kCFNumberFloat32Type:
    {
        double const d = *static_cast<float const*>(value);
        return new CFNumberObject(false, std::isfinite(d) ? int64_t(d) : 0, d);
    }
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
    {
        double const d = *static_cast<double const*>(value);
        // Casting a double outside the int64_t range is undefined, so NaN, infinities and
        // magnitudes from 9.2e18 up keep 0 as their integer form.
        return new CFNumberObject(false, std::isfinite(d) && std::fabs(d) < 9.2e18 ? int64_t(d) : 0, d);
    }
    }
    return nullptr;
}

Boolean CFNumberGetValue(CFNumberRef n, CFNumberType type, void* value) noexcept
{
    if (!n || !value)
        return 0;
    int64_t const i = n->asInt;
    // A stored 3.0 reads back as an exact integer; 2.5 has the integer form 2, which differs, so
    // integer reads report failure.
    bool const exactInt = n->integral || double(i) == n->asDouble;
    switch (type)
    {
    case kCFNumberSInt8Type:
        *static_cast<int8_t*>(value) = int8_t(i);
        // The narrowed value has been written even when this returns 0: reading 300 as 8 bits
        // stores 44 and reports failure.
        return exactInt && i == int8_t(i);
    case kCFNumberSInt16Type:
        *static_cast<int16_t*>(value) = int16_t(i);
        return exactInt && i == int16_t(i);
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
        *static_cast<int32_t*>(value) = int32_t(i);
        return exactInt && i == int32_t(i);
    case kCFNumberSInt64Type:
        *static_cast<int64_t*>(value) = i;
        return exactInt;
    case kCFNumberFloat32Type:
        *static_cast<float*>(value) = float(n->asDouble);
        // Floating-point reads report success even when the conversion rounds.
        return 1;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType:
        *static_cast<double*>(value) = n->asDouble;
        return 1;
    }
    return 0;
}

CFDataRef CFDataCreate(CFAllocatorRef, uint8_t const* bytes, CFIndex length)
{
    if (length < 0 || (length > 0 && !bytes))
        return nullptr;
    // Copies the bytes, so the caller's buffer need not outlive this call.
    return new CFDataObject(std::vector<uint8_t>(bytes, bytes + length));
}

CFIndex CFDataGetLength(CFDataRef d) noexcept
{
    return d ? CFIndex(d->bytes.size()) : 0;
}

uint8_t const* CFDataGetBytePtr(CFDataRef d) noexcept
{
    // Borrowed pointer, valid only while the data object lives.
    return d ? d->bytes.data() : nullptr;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, void const** values, CFIndex count, CFArrayCallBacks const*)
{
    if (count < 0 || (count > 0 && !values))
        return nullptr;
    auto* a = new CFArrayObject;
    a->values.reserve(size_t(count));
    // The array takes its own reference to each element, leaving the caller's references
    // untouched. Null elements are stored as null.
    for (CFIndex i = 0; i < count; ++i)
        a->values.push_back(CFRetain(static_cast<CFTypeRef>(values[i])));
    return a;
}

CFIndex CFArrayGetCount(CFArrayRef a) noexcept
{
    return a ? CFIndex(a->values.size()) : 0;
}

void const* CFArrayGetValueAtIndex(CFArrayRef a, CFIndex index) noexcept
{
    return a && index >= 0 && index < CFIndex(a->values.size()) ? a->values[size_t(index)] : nullptr;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex, CFDictionaryKeyCallBacks const*,
                                                 CFDictionaryValueCallBacks const*)
{
    return new CFDictionaryObject;
}

// Strings, data and numbers compare by content; other types are equal only when they are the same
// object. Dictionary lookup relies on this, so a key can be found through a separate but equal
// string.
bool ZnCFEqual(CFTypeRef a, CFTypeRef b) noexcept
{
    if (a == b)
        return true;
    if (!a || !b || a->typeID != b->typeID)
        return false;
    switch (a->typeID)
    {
    case kZnCFStringTypeID:
        return static_cast<CFStringRef>(a)->utf8 == static_cast<CFStringRef>(b)->utf8;
    case kZnCFDataTypeID:
        return static_cast<CFDataRef>(a)->bytes == static_cast<CFDataRef>(b)->bytes;
    case kZnCFNumberTypeID:
        // Both forms must match: the 64-bit integers 2^53 and 2^53 + 1 share a double but differ
        // as integers. An integer 3 equals a floating 3.0.
        return static_cast<CFNumberRef>(a)->asDouble == static_cast<CFNumberRef>(b)->asDouble &&
               static_cast<CFNumberRef>(a)->asInt == static_cast<CFNumberRef>(b)->asInt;
    default:
        return false;
    }
}

void CFDictionarySetValue(CFMutableDictionaryRef d, void const* key, void const* value)
{
    if (!d || !key)
        return;
    auto const k = static_cast<CFTypeRef>(key);
    auto const v = static_cast<CFTypeRef>(value);
    for (auto& e : d->entries)
        if (ZnCFEqual(e.first, k))
        {
            // Retain before release: when the same object is set again and the dictionary holds
            // its last reference, the reverse order would destroy it. The key already stored is
            // kept.
            CFRetain(v);
            CFRelease(e.second);
            e.second = v;
            return;
        }
    d->entries.emplace_back(CFRetain(k), CFRetain(v));
}

void const* CFDictionaryGetValue(CFDictionaryRef d, void const* key) noexcept
{
    if (!d || !key)
        return nullptr;
    // A linear search, so cost grows with the number of entries. The value is lent, and null can
    // mean either no such key or a stored null.
    for (auto const& e : d->entries)
        if (ZnCFEqual(e.first, static_cast<CFTypeRef>(key)))
            return e.second;
    return nullptr;
}

CFIndex CFDictionaryGetCount(CFDictionaryRef d) noexcept
{
    return d ? CFIndex(d->entries.size()) : 0;
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, uint8_t const* path, CFIndex length,
                                                 Boolean isDirectory)
{
    if (!path || length <= 0)
        return nullptr;
    std::string p(reinterpret_cast<char const*>(path), size_t(length));
    // "/a/b//" becomes "/a/b", while the size test keeps the root "/" intact.
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return new CFURLObject(p, isDirectory != 0);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url)
{
    if (!url)
        return nullptr;
    // "/a/b" gives "/a", "/a" gives the root "/", and a bare "a" gives ".".
    std::string::size_type const slash = url->path.rfind('/');
    if (slash == std::string::npos)
        return new CFURLObject(std::string("."), true);
    return new CFURLObject(url->path.substr(0, slash == 0 ? 1 : slash), true);
}

CFURLRef CFURLCreateCopy(CFAllocatorRef, CFURLRef url)
{
    return url ? new CFURLObject(url->path, url->directory) : nullptr;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, int)
{
    return url ? new CFStringObject(url->path) : nullptr;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef url)
{
    struct stat st{};
    // stat follows symbolic links, so a link to a directory is accepted as well.
    if (!url || stat(url->path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    return new CFBundleObject(url);
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
{
    // Returns the bundle's own URL object with an added reference, so it stays valid after the
    // bundle is released.
    return bundle ? static_cast<CFURLRef>(CFRetain(bundle->url)) : nullptr;
}

} // namespace zn::corefoundation
