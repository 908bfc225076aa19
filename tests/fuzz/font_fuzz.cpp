// libFuzzer target: arbitrary bytes as a font file loaded from memory. The first
// byte picks the size and the synthetic styles; every glyph of the face's
// character map (up to a bound) is rendered and measured.
#include <cstddef>
#include <cstdint>
#include <new>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NFont.h"

namespace
{
constexpr int kMaxGlyphs = 2048;
double const kSizes[8] = {9, 12, 16.5, 20, -9, -16, -20, 0.5};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static bool const initialised = [] {
        NFont::Init();
        return true;
    }();
    (void)initialised;
    if (size < 1)
        return 0;
    uint8_t const control = data[0];
    NMemoryStream stream;
    stream.Write(data + 1, static_cast<long long>(size - 1));
    stream.Seek(0, NStream::FromBeginning);
    NFont font;
    try
    {
        double const fontSize = kSizes[control & 7];
        double const width = (control & 0x20) ? fontSize * 0.75 : 0;
        font.LoadFile(stream, char((control >> 3) & 1), char((control >> 4) & 1), fontSize, width);
    }
    catch (NException&)
    {
        return 0;
    }
    catch (std::bad_alloc&)
    {
        return 0;
    }
    NFontProcessor* const processor = font.processor;
    unsigned sum = 0;
    try
    {
        for (int c = 0; c < 256; ++c)
        {
            NFontCharacter const* entry = processor->GetCharacter(NChar(static_cast<uint16_t>(c)));
            // A mask that was made is whole: read every byte of it.
            if (entry->mask != nullptr)
                for (int i = 0; i < entry->mask->GetWidth() * entry->mask->GetHeight(); ++i)
                    sum += entry->mask->GetCoverage()[i];
        }
        FT_UInt index = 0;
        FT_ULong code = FT_Get_First_Char(processor->face, &index);
        for (int n = 0; index != 0 && n < kMaxGlyphs; ++n)
        {
            if (code < 65536)
            {
                NFontCharacter const* entry = processor->GetCharacter(NChar(static_cast<uint16_t>(code)));
                if (entry->mask != nullptr)
                    sum += entry->mask->GetCoverage()[entry->mask->GetWidth() * entry->mask->GetHeight() - 1];
            }
            code = FT_Get_Next_Char(processor->face, code, &index);
        }
        font.GetTextWidth(NStringT<60>("Hello, world"));
    }
    catch (NException&)
    {
    }
    catch (std::bad_alloc&)
    {
    }
    // Read back, so the coverage reads above are neither dropped nor warned about.
    static volatile unsigned sink;
    sink = sum;
    (void)sink;
    return 0;
}
