#pragma once

// Ready-made axis renderers for the scales of the plug-in's displays. Each list kind fills
// its ticks in its constructor or Initialize, which replaces every tick; labels are text
// contents with flags {3, 4}. GUI thread; filling allocates.

#include "base/strings/NString.h"
#include "gui/graphs/framework/NAxisRenderer.h"

class NGraphEditor;

// Integers min to max with "%"; level 0 at multiples of n.
class NAxisRendererPercents : public NAxisRendererList
{
public:
    void Initialize(int min, int max, int n);
};

// Integers min to max; level 0 at multiples of n.
class NAxisRendererIntegers : public NAxisRendererList
{
public:
    void Initialize(int min, int max, int n);
};

// Integers from min below max (cells named at their start), then an empty tick at 1.
class NAxisRendererIntegersLastOneEmpty : public NAxisRendererList
{
public:
    void Initialize(int min, int max, int n);
};

// Whole values from min to max with a unit ("-24 dB"); a range across zero has a tick at 0.
class NAxisRendererVolumedBValues : public NAxisRendererList
{
public:
    NAxisRendererVolumedBValues(double min, double max, int n, NStringT<60> unit);
    void Initialize(double min, double max, int n, NStringT<60> unit);
};

// Times in seconds labelled in milliseconds; last is the time of the last tick, 1.7e308
// meaning up to max.
class NAxisRendererTimeMS : public NAxisRendererList
{
public:
    void Initialize(double min, double max, double step, double last);
};

// "silence" and every whole dB from -120 to maxdB on a square-root amplitude scale.
class NAxisRendererVolumedB : public NAxisRendererList
{
public:
    explicit NAxisRendererVolumedB(int maxdB);
};

// "silence" and every whole dB from -90 to maxdB on a linear amplitude scale.
class NAxisRendererVolumedBLinear : public NAxisRendererList
{
public:
    explicit NAxisRendererVolumedBLinear(int maxdB);
};

// Frequencies of a fixed table on a logarithmic scale from fmin to fmax Hz.
class NAxisRendererFrequencyLn : public NAxisRendererList
{
public:
    NAxisRendererFrequencyLn(int fmin, int fmax);

    struct Row
    {
        double frequency;
        int32_t level;
        char const* text;
    };
    static constexpr int kRowCount = 77;
    static Row const Rows[kRowCount];
};

// Four bars of four beats in sixteen equal steps.
class NAxisRendererMusical : public NAxisRendererList
{
public:
    NAxisRendererMusical();
};

// Nine prepared level scales, one chosen by type (1 to 9; 0 or any other value: none).
class NAxisRendererLevelGeneralized final : public NAxisRenderer
{
public:
    NAxisRendererLevelGeneralized() noexcept = default;
    NAxisRendererLevelGeneralized(NAxisRendererLevelGeneralized const&) = delete;
    NAxisRendererLevelGeneralized& operator=(NAxisRendererLevelGeneralized const&) = delete;
    // Deletes the scales made, 9 down to 1.
    ~NAxisRendererLevelGeneralized();

    // Builds the selected scale on first use and forwards; false without touching the
    // result for a type outside 1 to 9.
    bool Process(NDrawer& drawer, NRectT<int> const& rect, NOrientation::Enum orientation,
                 NAxisRenderer::Result& result, NAxisRenderer::Params& params, double min, double max,
                 NStdFont::Enum font) override;
    // Axis 0: the editor's Y axis, 1: its second Y axis. Types 1 to 9 show the axis's
    // labels through this renderer with the type's range and unit text; type 0 hides them.
    void UpdateEditor(NGraphEditor& editor, char axis);

    // The scale of a type, built when first asked for; null outside 1 to 9.
    NAxisRendererList* GetScale(int scaleType);

    NAxisRendererList* scales[9] = {};
    int32_t type = 0;
};
