/*
 * Carries text across the Core Foundation boundary as UTF-8, in both directions, and compares two
 * texts for the adapter. Input that cannot be converted becomes an empty string instead of an
 * error.
 */
#include "hosts/au/NAUText.h"

#include <vector>

#include "base/core/NBuffer.h"

using namespace zn::corefoundation;

namespace NAUText
{

CFStringRef ToCFString(NStringT<60> const& text)
{
    NBuffer const bytes = text.GetUTF8(0);
    CFStringRef s = CFStringCreateWithBytes(kCFAllocatorDefault, bytes.data, CFIndex(bytes.size),
                                            kCFStringEncodingUTF8, 0);
    // Creation gives null for bytes that are not valid UTF-8. The empty string stands in, because
    // callers pass the result to CFRelease, which must not get null.
    return s ? s : CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
}

NStringT<60> CFStringRefToNString(CFStringRef s)
{
    NStringT<60> result;
    CFIndex const length = s ? CFStringGetLength(s) : 0;
    if (length < 1)
        return result;
    // Room for the longest UTF-8 form of every unit and the terminator.
    CFIndex const size = CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer(size_t(size), 0);
    if (!CFStringGetCString(s, buffer.data(), size, kCFStringEncodingUTF8))
        return result;
    NBuffer bytes;
    // The buffer is sized for the worst case, so the text ends at the first terminator, not at
    // `size`.
    bytes.Attach(buffer.data(), (long long)std::char_traits<char>::length(buffer.data()));
    result.SetUTF8(bytes);
    return result;
}

bool SameIgnoringCaseAndDiacritics(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, a.GetLength()) == 0;
}

} // namespace NAUText
