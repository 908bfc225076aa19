// The text/uri-list decoder of file drops, apart from the drop itself so that it stands
// alone (the fuzz target links it with nothing of the window system).
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "gui/windows/x11/NX11Clipboard.h"
#include "gui/windows/x11/NX11Drop.h"

namespace
{
// The digit's value, 0 to 15, or -1 for any other character, which the caller takes as a broken
// escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// What a URL's path may hold unescaped: unreserved, sub-delims, ':' '@' and '/'.
bool RawInPath(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the string's terminating zero, so without the second test a NUL byte would
    // count as allowed.
    return std::strchr("-._~!$&'()*+,;=:@/", c) != nullptr && c != 0;
}

// Decodes one file URL to an absolute path. On false the path may hold the part decoded so far, so
// it is to be used only after true.
bool DecodeFileUrl(char const* p, size_t n, std::string& path)
{
    constexpr size_t kScheme = 7; // "file://"
    if (n < kScheme || ::strncasecmp(p, "file://", kScheme) != 0)
        return false;
    char const* const host = p + kScheme;
    char const* const end = p + n;
    char const* const slash = static_cast<char const*>(std::memchr(host, '/', size_t(end - host)));
    if (slash == nullptr)
        return false;
    size_t const hostLength = size_t(slash - host);
    if (hostLength != 0 && !(hostLength == 9 && ::strncasecmp(host, "localhost", 9) == 0))
        return false;
    path.clear();
    for (char const* c = slash; c < end; ++c)
    {
        unsigned char byte;
        if (*c == '%')
        {
            // Both digits must lie inside this line: the text ends at a length, not at a zero.
            if (end - c < 3)
                return false;
            int const hi = HexValue(c[1]), lo = HexValue(c[2]);
            if (hi < 0 || lo < 0)
                return false;
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            byte = (unsigned char)(hi * 16 + lo);
            c += 2;
        }
        else if (RawInPath((unsigned char)*c))
            byte = (unsigned char)*c;
        else
            return false;
        // Tested after decoding, so that "%00" or "%0A" cannot bring a control character into the
        // path either.
        if (byte < 0x20 || byte == 0x7F)
            return false;
        path.push_back(char(byte));
    }
    std::u16string units;
    // The UTF-16 text is thrown away; the conversion serves as the test that the decoded bytes are
    // valid UTF-8.
    return NX11Utf8ToUtf16(path.data(), path.size(), units);
}
} // namespace

// Lines that are no usable file URL are skipped, not fatal: one good line among bad ones still
// gives true with one path.
bool NX11DecodeUriList(char const* data, size_t size, std::vector<std::string>& paths)
{
    paths.clear();
    if (data == nullptr)
        return false;
    size_t start = 0;
    std::string path;
    while (start < size)
    {
        char const* const line = data + start;
        char const* const lf = static_cast<char const*>(std::memchr(line, '\n', size - start));
        size_t length = lf != nullptr ? size_t(lf - line) : size - start;
        // Steps past the line feed before the carriage return is cut from length, so the next line
        // starts right for both "\n" and "\r\n" endings.
        start += length + (lf != nullptr ? 1 : 0);
        if (length > 0 && line[length - 1] == '\r')
            --length;
        if (length == 0 || line[0] == '#')
            continue;
        if (DecodeFileUrl(line, length, path))
            paths.push_back(path);
    }
    return !paths.empty();
}
