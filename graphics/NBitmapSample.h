#pragma once

// The bilinear sampler of NBitmap, inline so the stretches sample without a call per
// pixel; included at the end of NBitmap.h.

#include <cmath>
#include <cstdint>
#if defined(__SSE4_1__)
#include <immintrin.h>
#endif

#include "graphics/NSampleBounds.h"

namespace NBitmapSampleDetail
{
// The whole filter for every image, one byte at a time; GetItemf's path for images
// below 2 x 2 (and without SSE4.1).
NColor Bilinear(NBitmap const& image, float x, float y) noexcept;

#if defined(__SSE4_1__)
// p[0] and p[1] mixed at weights w, one channel a 32-bit lane.
inline __m128i MixPair(NColor const* p, __m128i w) noexcept
{
    __m128i const two = _mm_loadl_epi64(reinterpret_cast<__m128i const*>(p));
    __m128i const pairs = _mm_cvtepu8_epi16(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)));
    return _mm_srli_epi32(_mm_madd_epi16(pairs, w), 8);
}
#endif
} // namespace NBitmapSampleDetail

inline NColor NBitmap::GetItemf(float x, float y) const noexcept
{
#if defined(__SSE4_1__)
    NColor const* p = GetPixels();
    if (p != nullptr && width >= 2 && height >= 2)
    {
        using namespace NBitmapSampleDetail;
        // x in lane 0, y in lane 1, through the scalar filter's steps: bounded (NaN to -1),
        // truncated, the cell kept inside, the weight of the far pixel in 0..256.
        __m128i const size = _mm_setr_epi32(width, height, 0, 0);
        __m128 const point =
            _mm_min_ps(_mm_max_ps(_mm_setr_ps(x, y, 0.0f, 0.0f), _mm_set1_ps(-1.0f)), _mm_cvtepi32_ps(size));
        __m128i const cell = _mm_min_epi32(_mm_max_epi32(_mm_cvttps_epi32(point), _mm_setzero_si128()),
                                           _mm_sub_epi32(size, _mm_set1_epi32(2)));
        __m128 const scaled = _mm_mul_ps(_mm_sub_ps(point, _mm_cvtepi32_ps(cell)), _mm_set1_ps(256.0f));
        __m128i const f = _mm_min_epi32(
            _mm_max_epi32(_mm_cvttps_epi32(_mm_round_ps(scaled, _MM_FROUND_CUR_DIRECTION | _MM_FROUND_NO_EXC)),
                          _mm_setzero_si128()),
            _mm_set1_epi32(256));
        // 256 - f and f: summing to the shift's 256, equal pixels mix to themselves.
        __m128i const weights = _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(256), f), _mm_slli_epi32(f, 16));
        NColor const* row = p + (long long)_mm_extract_epi32(cell, 1) * width + _mm_cvtsi128_si32(cell);
        __m128i const w = _mm_shuffle_epi32(weights, 0);
        __m128i const columns = _mm_or_si128(MixPair(row, w), _mm_slli_epi32(MixPair(row + width, w), 16));
        __m128i const mixed = _mm_srli_epi32(_mm_madd_epi16(columns, _mm_shuffle_epi32(weights, 0x55)), 8);
        __m128i const words = _mm_packus_epi32(mixed, mixed);
        uint32_t const bits = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
        return NColor(uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24));
    }
#endif
    return NBitmapSampleDetail::Bilinear(*this, x, y);
}
