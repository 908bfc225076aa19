// libFuzzer target: arbitrary bytes as the text/uri-list of a file drop from another
// program. Every path that comes out must be absolute, free of control characters and
// UTF-8 the decoder itself accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/windows/x11/NX11Clipboard.h"
#include "gui/windows/x11/NX11Drop.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // A private copy of exactly the bytes, so a read beyond them is caught.
    std::vector<char> const bytes(data, data + size);
    std::vector<std::string> paths;
    bool const any = NX11DecodeUriList(bytes.data(), bytes.size(), paths);
    if (any == paths.empty())
        std::abort();
    for (std::string const& p : paths)
    {
        if (p.empty() || p[0] != '/')
            std::abort();
        for (char c : p)
            if ((unsigned char)c < 0x20 || c == 0x7F)
                std::abort();
        std::u16string units;
        if (!NX11Utf8ToUtf16(p.data(), p.size(), units))
            std::abort();
    }
    return 0;
}
