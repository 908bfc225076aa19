// libFuzzer target: arbitrary bytes as rich-text mark-up. The first byte sets
// the single-line setting and whether a second text is appended; the document
// is then copied.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/core/NException.h"
#include "gui/core/NSTML.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    uint8_t const control = data[0];
    NStringT<60> text;
    text.AppendString(reinterpret_cast<char const*>(data + 1), int(size - 1));
    NSTML document;
    document.singleLine = uint8_t(control & 1);
    try
    {
        document.Load(text);
        if ((control & 2) != 0)
            document.Load(text);
    }
    catch (NException&)
    {
    }
    std::unique_ptr<NSTMLItem> const copy(document.Duplicate());
    return 0;
}
