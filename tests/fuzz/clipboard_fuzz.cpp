// libFuzzer target: arbitrary bytes as another application's clipboard. The
// first byte picks the flavour the bytes go under (UTF-16 text, UTF-8 text, an
// image, a private type), whether an image flavour comes before it and whether
// a second item follows; the rest is the flavour's data. Every get of the
// clipboard then runs on it: text, an XML item and typed data. Text that reads
// back must survive a round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NClipboard.h"
#include "platform/layers/appkit/ZnPasteboard.h"

namespace
{
char const* const kTypes[4] = {"public.utf16-plain-text", "public.utf8-plain-text", "public.png",
                               "com.tessaryn.settings"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    using namespace zn::appkit;
    if (size == 0)
        return 0;
    uint8_t const control = data[0];
    std::vector<uint8_t> const bytes(data + 1, data + size);

    ZnPasteboardItem first{1, {}};
    if ((control & 4) != 0)
        first.flavors.emplace_back("public.tiff", std::vector<uint8_t>{'I', 'I', '*', 0});
    first.flavors.emplace_back(kTypes[control & 3], bytes);
    std::vector<ZnPasteboardItem> items{first};
    if ((control & 8) != 0)
        items.push_back(ZnPasteboardItem{2, {{kTypes[0], {'x', 0, 0, 0}}}});
    ZnPasteboardPutForeign(kPasteboardClipboard, items);

    try
    {
        NStringT<60> const text = NClipboard::Get();
        NClipboard::Set(text);
        if (!NClipboard::Get().IsSameUnits(text))
            __builtin_trap();
        ZnPasteboardPutForeign(kPasteboardClipboard, items);
    }
    catch (NException const&)
    {
    }
    try
    {
        NXmlItem item;
        NClipboard::Get(item);
        // What loaded must go back to the clipboard in both forms.
        NClipboard::Set(item, 1);
        NClipboard::Set(item, 0);
        ZnPasteboardPutForeign(kPasteboardClipboard, items);
    }
    catch (NException const&)
    {
    }
    try
    {
        NBuffer out;
        NClipboard::Get(NStringT<60>((control & 16) != 0 ? "public.text" : "public.image"), out);
        if (out.size <= 0 || out.size > int64_t(bytes.size()) + 4)
            __builtin_trap();
    }
    catch (NException const&)
    {
    }
    if (ZnPasteboardLiveReferences() != 0)
        __builtin_trap();
    return 0;
}
