#pragma once

#include <cstdint>

// The eight blend curves: a ratio r (0 = all of the first signal, 1 = all of
// the second) becomes gain A for the second signal and gain B for the first.
// Const operations; audio thread; never allocate.
class NRatioBlender
{
public:
    // Texts of the modules' "Mode" list, index order.
    static char const* const Names[8];
    static constexpr int kCount = 8;
    enum Mode : uint32_t
    {
        Squared = 0,
        Linear = 1,
        ConstantPower = 2,
        Transition = 3,
        Fade = 4,
        FadeSmooth = 5,
        Cut = 6,
        CutSmooth = 7,
    };

    // One ratio in double precision. A mode outside 0..7 writes nothing.
    void GetRatioValue(double r, float& a, float& b) const;
    // Sample i uses r0 + i*d (the last r0 + (n-1)*d). Nothing when n < 1.
    void GetRatioValues(double r0, double d, int n, float* a, float* b) const;
    // Per-sample ratios; r is scratch ("Constant power" scales it by pi/2).
    void GetRatioValues(float* r, int n, float* a, float* b) const;

    uint32_t mode = ConstantPower;

private:
    // A and B of the four sine curves from the A angles already in a.
    void SineCurves(int n, float* a, float* b) const;
};
