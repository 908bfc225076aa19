// libFuzzer target: arbitrary bytes as rich-text mark-up. The first byte sets
// the single-line setting, whether a second text is appended, and the width and
// height of a first paint; the document is then copied, measured and painted
// into a bitmap through a style with a real font.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NFont.h"
#include "graphics/NStyleLookup.h"
#include "gui/core/NSTML.h"

namespace
{
char const* const kFontPath = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
constexpr int kSide = 200;

// Every standard font one face; a solid icon and bitmap; metrics and conversions that
// are not the identity, so standard units and pixels differ.
class FuzzStyle : public NStyleLookup
{
public:
    FuzzStyle()
    {
        NFont::Init();
        std::ifstream in(kFontPath, std::ios::binary);
        std::vector<char> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty())
            __builtin_trap(); // without the face the target would fuzz nothing of the layout
        NMemoryStream stream;
        stream.Write(bytes.data(), (long long)bytes.size());
        stream.Seek(0, NStream::FromBeginning);
        font.LoadFile(stream, 0, 0, 13, 0);
        icon.Create(NVector2DT<int>(9, 7));
        icon.Fill(200);
        bitmap.Create(NVector2DT<int>(6, 5));
        bitmap.Fill(NColor(90, 160, 30, 255));
    }

    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return icon; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { return font; }
    NColor GetColor(NStdColor::Enum c, NControl*, NControlState::Set) override
    {
        return NColor(uint8_t(40 + 50 * (int(c) & 3)), 120, uint8_t(220 - 30 * (int(c) & 3)), 230);
    }
    NColor AdjustColor(NColor c, NControl*, NControlState::Set) override { return c; }
    int GetMetrics(NStyleMetrics::Enum m) override { return 2 + int(m) % 5; }
    int ConvertStandardX(int v) override { return int((long long)v * 3 / 2); }
    int ConvertStandardY(int v) override { return int((long long)v * 5 / 4); }
    NControlState::Set GetControlState(NControl&) override { return 0; }
    NStdFont::Enum GetControlFont(NControl&) override { return NStdFont::kNormal; }
    uint8_t GetTextShadowAlpha(NControl&) override { return 0; }

    NFont font;
    NAlphaMask icon;
    NBitmap bitmap;
};

// Measures and paints one document and its copy; the layout may not throw.
void Exercise(FuzzStyle& style, NSTML& document, NSTMLItem* copy, uint8_t shape)
{
    NBitmap target(NVector2DT<int>(kSide, kSide));
    target.Fill(NColor(0, 0, 0, 255));
    NDrawerUsingStyle<NDrawerToNBitmap> drawer(nullptr, &style, &target);
    NSTMLState state{&document, &drawer, NStdFont::kNormal, style.GetColor(NStdColor::kText, nullptr, 0)};
    int const width = 1 + ((shape >> 2) & 7) * 28, height = 1 + ((shape >> 5) & 7) * 28;
    int used = 0;
    document.ComputeMinimalHeight(state, width, used);
    document.ComputeTotallyMinimalWidth(state);
    document.ComputeTotallyMinimalHeight(state);
    document.IsPlastic();
    document.GetWidth(drawer, height, NStdFont::Enum(-1));
    document.Paint(drawer, NRectT<int>(0, 0, width - 1, height - 1), char((shape >> 1) & 1), NStdFont::Enum(-1),
                   NColor());
    document.Paint(drawer, NRectT<int>(0, 0, kSide - 1, kSide - 1), 0, NStdFont::kBold, NColor(255, 128, 0, 255));
    if (copy != nullptr)
    {
        copy->Prepare(state, NVector2DT<int>(width, height));
        copy->Paint(state, NRectT<int>(0, 0, width - 1, height - 1), 1);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static FuzzStyle style;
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
    Exercise(style, document, copy.get(), control);
    return 0;
}
