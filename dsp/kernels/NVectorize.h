#pragma once

#include <type_traits>

#include "dsp/kernels/NVec.h"

// Vectorising templates: run an element processor over arrays, destination first.
// Float elements go in groups of 8 (NVec8F), then at most one group of 4 (NVec4F), then one by
// one; double elements in groups of 4 (NVec4D), then at most one of 2 (NVec2D), then singly.
// A processor supplies operator() for each of the three lane types (with one argument per
// source). The width argument is kept for the instances' names; the walk above is used
// whatever its value. n < 1 writes nothing. Audio thread safe: no allocation, no locks.

namespace NVectorizeDetail
{
template <class T> struct Lanes;
template <> struct Lanes<float>
{
    using Wide = NVec8F;
    using Narrow = NVec4F;
    static constexpr int wide = 8, narrow = 4;
};
template <> struct Lanes<double>
{
    using Wide = NVec4D;
    using Narrow = NVec2D;
    static constexpr int wide = 4, narrow = 2;
};

template <class V, class T> inline V Gather(T const* src, int const* index)
{
    V r;
    constexpr int count = sizeof(V) / sizeof(T);
    T lanes[count];
    for (int j = 0; j < count; ++j)
        lanes[j] = src[index[j]];
    return V::Load(lanes);
}
} // namespace NVectorizeDetail

// dst[i] = P(src[i]).
template <class T, int Width, class P, class TIn, class TOut>
void NVectorize1to1(P& processor, TOut* dst, TIn const* src, int n)
{
    using L = NVectorizeDetail::Lanes<T>;
    int i = 0;
    for (; i + L::wide <= n; i += L::wide)
        processor(L::Wide::Load(src + i)).Store(dst + i);
    if (i + L::narrow <= n)
    {
        processor(L::Narrow::Load(src + i)).Store(dst + i);
        i += L::narrow;
    }
    for (; i < n; ++i)
        dst[i] = processor(src[i]);
}

// dst[i] = P(srcA[i], srcB[i]).
template <class T, int Width, class P, class TIn, class TOut>
void NVectorize2to1(P& processor, TOut* dst, TIn const* srcA, TIn const* srcB, int n)
{
    using L = NVectorizeDetail::Lanes<T>;
    int i = 0;
    for (; i + L::wide <= n; i += L::wide)
        processor(L::Wide::Load(srcA + i), L::Wide::Load(srcB + i)).Store(dst + i);
    if (i + L::narrow <= n)
    {
        processor(L::Narrow::Load(srcA + i), L::Narrow::Load(srcB + i)).Store(dst + i);
        i += L::narrow;
    }
    for (; i < n; ++i)
        dst[i] = processor(srcA[i], srcB[i]);
}

// dst[i] = P(srcA[i], srcB[(offset + i) >> shift]): each srcB element serves 2^shift outputs.
template <class T, int Width, class P, class TIn, class TOut>
void NVectorize2Sto1(P& processor, TOut* dst, TIn const* srcA, TIn const* srcB, int offset, int shift, int n)
{
    using L = NVectorizeDetail::Lanes<T>;
    shift &= 31;
    int index[L::wide];
    int i = 0;
    for (; i + L::wide <= n; i += L::wide)
    {
        for (int j = 0; j < L::wide; ++j)
            index[j] = (offset + i + j) >> shift;
        auto b = NVectorizeDetail::Gather<typename L::Wide>(srcB, index);
        processor(L::Wide::Load(srcA + i), b).Store(dst + i);
    }
    if (i + L::narrow <= n)
    {
        for (int j = 0; j < L::narrow; ++j)
            index[j] = (offset + i + j) >> shift;
        auto b = NVectorizeDetail::Gather<typename L::Narrow>(srcB, index);
        processor(L::Narrow::Load(srcA + i), b).Store(dst + i);
        i += L::narrow;
    }
    for (; i < n; ++i)
        dst[i] = processor(srcA[i], srcB[(offset + i) >> shift]);
}

// The processor reads its own operands from entry i of positions: Read8(positions, i),
// Read4(positions, i) and Read1(positions, i) return 8, 4 and 1 results (float elements only).
template <class T, int Width, class P, class TIn, class TOut>
void NVectorizeManualto1(P& processor, TOut* dst, TIn const* positions, int n)
{
    static_assert(std::is_same_v<T, float>, "manual read-out walks float groups");
    int i = 0;
    for (; i + 8 <= n; i += 8)
        processor.Read8(positions, i).Store(dst + i);
    if (i + 4 <= n)
    {
        processor.Read4(positions, i).Store(dst + i);
        i += 4;
    }
    for (; i < n; ++i)
        dst[i] = processor.Read1(positions, i);
}

// dst[i] = P(srcA[i], srcB[i], srcC[i]) (float elements); dst may be one of the sources.
template <class T, int Width, class P, class TIn, class TOut>
void NVectorize3to1(P& processor, TOut* dst, TIn const* srcA, TIn const* srcB, TIn const* srcC, int n)
{
    using L = NVectorizeDetail::Lanes<T>;
    int i = 0;
    for (; i + L::wide <= n; i += L::wide)
        processor(L::Wide::Load(srcA + i), L::Wide::Load(srcB + i), L::Wide::Load(srcC + i)).Store(dst + i);
    if (i + L::narrow <= n)
    {
        processor(L::Narrow::Load(srcA + i), L::Narrow::Load(srcB + i), L::Narrow::Load(srcC + i)).Store(dst + i);
        i += L::narrow;
    }
    for (; i < n; ++i)
        dst[i] = processor(srcA[i], srcB[i], srcC[i]);
}

// dst[i] = P(srcA[i], srcB[i], srcC[(offset + i) >> shift]): each srcC element serves 2^shift outputs.
template <class T, int Width, class P, class TIn, class TOut>
void NVectorize3Sto1(P& processor, TOut* dst, TIn const* srcA, TIn const* srcB, TIn const* srcC, int offset, int shift,
                     int n)
{
    using L = NVectorizeDetail::Lanes<T>;
    shift &= 31;
    int index[L::wide];
    int i = 0;
    for (; i + L::wide <= n; i += L::wide)
    {
        for (int j = 0; j < L::wide; ++j)
            index[j] = (offset + i + j) >> shift;
        auto c = NVectorizeDetail::Gather<typename L::Wide>(srcC, index);
        processor(L::Wide::Load(srcA + i), L::Wide::Load(srcB + i), c).Store(dst + i);
    }
    if (i + L::narrow <= n)
    {
        for (int j = 0; j < L::narrow; ++j)
            index[j] = (offset + i + j) >> shift;
        auto c = NVectorizeDetail::Gather<typename L::Narrow>(srcC, index);
        processor(L::Narrow::Load(srcA + i), L::Narrow::Load(srcB + i), c).Store(dst + i);
        i += L::narrow;
    }
    for (; i < n; ++i)
        dst[i] = processor(srcA[i], srcB[i], srcC[(offset + i) >> shift]);
}
