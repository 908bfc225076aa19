#pragma once

// The half-band stages of the oversampler, made by scripts/gen/gen_oversampler.py.
// A stage of 4m+3 taps is stored as its 2m+2 even taps (already halved); the
// centre tap is 1/2 and the other odd-offset taps are zero.
struct NOversamplerStage
{
    double const* evenTaps;
    int evenTapCount;
};

inline constexpr int kOversamplerStageCount = 3;
extern NOversamplerStage const NOversamplerStages[kOversamplerStageCount];
