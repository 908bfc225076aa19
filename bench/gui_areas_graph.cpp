// The equaliser's frequency areas overlay: a paint of 12 ranges in four stretched rows with
// labels over a 1000 x 400 field, through the software drawer with Roboto (labels are real
// text) and without a font (fills and outlines alone).
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "gui/graphs/modules/NAreasGraphT.h"
#include "params/values/NValueTime.h"
#include "gui/core/NControl.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/gui/graphs/NGraphPaintRig.h"

namespace
{
constexpr int kColumns = 1000;
constexpr int kRows = 400;

// An editor under a root control of its own, without a window, over a 1000 x 400 field.
struct Rig : grapheditortest::Rig
{
    Rig() : grapheditortest::Rig(NRectT<int>(0, 0, kColumns - 1, kRows - 1)) {}
};

class Canvas : public NDrawerToNBitmap
{
public:
    explicit Canvas(bool withFont)
        : NDrawerToNBitmap(&bitmap), bitmap(NVector2DT<int>(kColumns, kRows)), hasFont(withFont)
    {
        bitmap.Fill(NColor(20, 40, 60, 255));
        if (!hasFont)
            return;
        NFont::Init();
        std::ifstream file("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", std::ios::binary);
        std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        NMemoryStream stream;
        stream.Write(bytes.data(), (long long)bytes.size());
        stream.Seek(0, NStream::FromBeginning);
        font.LoadFile(stream, 0, 0, 14, 0);
    }
    ~Canvas() override
    {
        if (!hasFont)
            return;
        font.Clear();
        NFont::Close();
    }
    NColor GetColor(NStdColor::Enum) override { return NColor(230, 230, 230, 255); }
    NFont& GetFont(NStdFont::Enum) override { return font; }
    int ConvertStandardX(int v) override { return v; }
    int ConvertStandardY(int v) override { return v; }

    NBitmap bitmap;
    NFont font;
    bool hasFont;
};

char const* const kNames[12] = {"Sub",     "Kick drum", "Bass",    "Snare body", "Toms",      "Vocals",
                                "Guitars", "Presence",  "Hi hats", "Cymbals",    "Sibilance", "Air"};

void BM_AreasOverlay(benchmark::State& state)
{
    Canvas canvas(state.range(0) != 0);
    canvas.SetClipRect(NRectT<int>(0, 0, kColumns - 1, kRows - 1));
    Rig rig;
    NFrequencyAreas areas;
    for (int i = 0; i < 12; ++i)
    {
        auto item = std::make_unique<NFrequencyAreas::Item>();
        item->name = NStringT<60>(kNames[i]);
        item->Min = 1.30103 + 0.25 * i;
        item->Max = item->Min + 0.4;
        item->Row = i % 4;
        item->color = NColor(uint8_t(40 + 17 * i), uint8_t(200 - 13 * i), 120, uint8_t(i % 2 != 0 ? 255 : 120));
        areas.items.push_back(std::move(item));
    }
    areas.Alpha = 0.8;
    NAreasGraphT<NValueFrequencyLog> overlay(areas);
    rig.editor.AddGraph(overlay, 0);
    for (auto _ : state)
    {
        overlay.Paint(rig.editor, canvas);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_AreasOverlay)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
