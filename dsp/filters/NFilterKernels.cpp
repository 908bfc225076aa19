#include "dsp/filters/NFilterKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__AVX__)
#include <immintrin.h>
#endif

#include "dsp/kernels/NBlockPieces.h"
#include "dsp/kernels/NVec.h"
#include "platform/layers/vdsp/ZnVdspVector.h"

namespace
{

constexpr double kLimit = 100000.0;
constexpr double kClipLimit = 10.0;
constexpr int kChunk = 256;
// Far below anything audible, yet well above the double denormal range, so a decaying
// state reaches exact silence instead of crawling through denormals.
constexpr double kFlushBelow = 1e-30;

inline double Flush(double v)
{
    return std::fabs(v) < kFlushBelow ? 0.0 : v;
}

inline void FlushState(NFilterState& s)
{
    s.y1 = Flush(s.y1);
    s.x1 = Flush(s.x1);
    s.y2 = Flush(s.y2);
    s.x2 = Flush(s.x2);
}

// x - x is 0 for every finite x and NaN otherwise.
inline bool IsFinite(double y)
{
    return y - y == 0.0;
}

inline double Clamp(double y, double limit)
{
    return y > limit ? limit : (y < -limit ? -limit : y);
}

// One direct-form-I step. A non-finite result clears the state and gives 0.
inline double ScalarStep(NFilter const& f, NFilterState& s, double x, double limit)
{
    double y = f.b0 * x;
    y = std::fma(f.b1, s.x1, y);
    y = std::fma(f.b2, s.x2, y);
    y = std::fma(f.negA1, s.y1, y);
    y = std::fma(f.negA2, s.y2, y);
    if (!IsFinite(y)) [[unlikely]]
    {
        s = NFilterState();
        return 0.0;
    }
    y = Clamp(y, limit);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

inline void EnsureBlockMatrix(NFilter& f)
{
    if (f.blockMatrix == nullptr || f.changed)
        NFilterUpdateArrays(f);
}

template <typename TI, typename TO>
void RunScalar(NFilter const& f, NFilterState& state, TI const* in, TO* out, int n, double limit)
{
    NFilterState s = state;
    for (int i = 0; i < n; ++i)
        out[i] = TO(ScalarStep(f, s, double(in[i]), limit));
    state = s;
}

// Groups of four outputs from the block matrix; m is a multiple of 4. The input history is
// carried in registers, so in and out may be the same array and nothing outside it is touched.
template <typename TI, typename TO>
void RunGroups(NFilter const& f, NFilterState& state, TI const* in, TO* out, int m, double limit)
{
    double const* M = f.blockMatrix;
    const NVec4D c0 = NVec4D::Load(M), c1 = NVec4D::Load(M + 4), c2 = NVec4D::Load(M + 8);
    const NVec4D c3 = NVec4D::Load(M + 12), c4 = NVec4D::Load(M + 16), c5 = NVec4D::Load(M + 20);
    const NVec4D hi(limit), lo(-limit);
    const double b0 = f.b0, b1 = f.b1, b2 = f.b2;
    NFilterState s = state;
    for (int i = 0; i < m; i += 4)
    {
        const double x0 = double(in[i]), x1 = double(in[i + 1]), x2 = double(in[i + 2]), x3 = double(in[i + 3]);
        const double w0 = b0 * x0 + b1 * s.x1 + b2 * s.x2;
        const double w1 = b0 * x1 + b1 * x0 + b2 * s.x1;
        const double w2 = b0 * x2 + b1 * x1 + b2 * x0;
        const double w3 = b0 * x3 + b1 * x2 + b2 * x1;
        NVec4D y = c0 * NVec4D(s.y2) + c1 * NVec4D(s.y1) + c2 * NVec4D(w0) + c3 * NVec4D(w1) + c4 * NVec4D(w2) +
                   c5 * NVec4D(w3);
        const NVec4D z = y - y;
        if (z[0] + z[1] + z[2] + z[3] != 0.0) [[unlikely]]
        {
            // Redo the group per sample so the bad samples become 0 and clear the state.
            for (int r = 0; r < 4; ++r)
                out[i + r] = TO(ScalarStep(f, s, double(in[i + r]), limit));
            continue;
        }
        y = NVec4D(y.v > hi.v ? hi.v : y.v);
        y = NVec4D(y.v < lo.v ? lo.v : y.v);
        out[i] = TO(y[0]);
        out[i + 1] = TO(y[1]);
        out[i + 2] = TO(y[2]);
        out[i + 3] = TO(y[3]);
        s.x2 = x2;
        s.x1 = x3;
        s.y2 = y[2];
        s.y1 = y[3];
    }
    state = s;
}

// RunGroups for two channels through the same section, interleaved: the arithmetic of each
// channel is RunGroups' own, so each result is bit for bit the single-channel one.
void RunGroupsStereo(NFilter const& f, NFilterState& stateA, NFilterState& stateB, double* ioA, double* ioB, int m,
                     double limit)
{
    double const* M = f.blockMatrix;
    const NVec4D c0 = NVec4D::Load(M), c1 = NVec4D::Load(M + 4), c2 = NVec4D::Load(M + 8);
    const NVec4D c3 = NVec4D::Load(M + 12), c4 = NVec4D::Load(M + 16), c5 = NVec4D::Load(M + 20);
    const NVec4D hi(limit), lo(-limit);
    const double b0 = f.b0, b1 = f.b1, b2 = f.b2;
    NFilterState a = stateA, b = stateB;
    for (int i = 0; i < m; i += 4)
    {
        const double p0 = ioA[i], p1 = ioA[i + 1], p2 = ioA[i + 2], p3 = ioA[i + 3];
        const double q0 = ioB[i], q1 = ioB[i + 1], q2 = ioB[i + 2], q3 = ioB[i + 3];
        const double v0 = b0 * p0 + b1 * a.x1 + b2 * a.x2;
        const double v1 = b0 * p1 + b1 * p0 + b2 * a.x1;
        const double v2 = b0 * p2 + b1 * p1 + b2 * p0;
        const double v3 = b0 * p3 + b1 * p2 + b2 * p1;
        const double w0 = b0 * q0 + b1 * b.x1 + b2 * b.x2;
        const double w1 = b0 * q1 + b1 * q0 + b2 * b.x1;
        const double w2 = b0 * q2 + b1 * q1 + b2 * q0;
        const double w3 = b0 * q3 + b1 * q2 + b2 * q1;
        NVec4D ya = c0 * NVec4D(a.y2) + c1 * NVec4D(a.y1) + c2 * NVec4D(v0) + c3 * NVec4D(v1) + c4 * NVec4D(v2) +
                    c5 * NVec4D(v3);
        NVec4D yb = c0 * NVec4D(b.y2) + c1 * NVec4D(b.y1) + c2 * NVec4D(w0) + c3 * NVec4D(w1) + c4 * NVec4D(w2) +
                    c5 * NVec4D(w3);
        const NVec4D za = ya - ya;
        const NVec4D zb = yb - yb;
        if (za[0] + za[1] + za[2] + za[3] != 0.0 || zb[0] + zb[1] + zb[2] + zb[3] != 0.0) [[unlikely]]
        {
            // As RunGroups does: a channel with a bad group redoes it per sample.
            auto finish = [&](NFilterState& s, double* io, NVec4D const& y, NVec4D const& z, double x2, double x3) {
                if (z[0] + z[1] + z[2] + z[3] != 0.0)
                {
                    for (int r = 0; r < 4; ++r)
                        io[i + r] = ScalarStep(f, s, io[i + r], limit);
                    return;
                }
                NVec4D c = NVec4D(y.v > hi.v ? hi.v : y.v);
                c = NVec4D(c.v < lo.v ? lo.v : c.v);
                io[i] = c[0];
                io[i + 1] = c[1];
                io[i + 2] = c[2];
                io[i + 3] = c[3];
                s.x2 = x2;
                s.x1 = x3;
                s.y2 = c[2];
                s.y1 = c[3];
            };
            finish(a, ioA, ya, za, p2, p3);
            finish(b, ioB, yb, zb, q2, q3);
            continue;
        }
        ya = NVec4D(ya.v > hi.v ? hi.v : ya.v);
        ya = NVec4D(ya.v < lo.v ? lo.v : ya.v);
        yb = NVec4D(yb.v > hi.v ? hi.v : yb.v);
        yb = NVec4D(yb.v < lo.v ? lo.v : yb.v);
        ioA[i] = ya[0];
        ioA[i + 1] = ya[1];
        ioA[i + 2] = ya[2];
        ioA[i + 3] = ya[3];
        ioB[i] = yb[0];
        ioB[i + 1] = yb[1];
        ioB[i + 2] = yb[2];
        ioB[i + 3] = yb[3];
        a.x2 = p2;
        a.x1 = p3;
        a.y2 = ya[2];
        a.y1 = ya[3];
        b.x2 = q2;
        b.x1 = q3;
        b.y2 = yb[2];
        b.y1 = yb[3];
    }
    stateA = a;
    stateB = b;
}

// RunGroups for L chains, each through its own section and buffer (m at most kChunk),
// interleaved: the arithmetic of each chain is RunGroups' own, so each result is bit for bit the
// single-chain one. The input terms w, which need only the inputs, are formed for the whole
// buffer first, along it; a group redone per sample may have reset the state, so the group after
// it forms its terms from the state as RunGroups does.
template <int L>
void RunGroupsMany(NFilter* const* f, NFilterState* const* states, double* const* io, int m, double limit)
{
    typedef int64_t L4 __attribute__((vector_size(32)));
    NVec4D c[L][6];
    double b0[L], b1[L], b2[L];
    NFilterState s[L];
    double* buffer[L];
    alignas(32) double w[L][kChunk];
    NVec4D y2[L], y1[L];
    bool exact[L];
#pragma GCC unroll 4
    for (int j = 0; j < L; ++j)
    {
        double const* M = f[j]->blockMatrix;
        for (int t = 0; t < 6; ++t)
            c[j][t] = NVec4D::Load(M + 4 * t);
        b0[j] = f[j]->b0;
        b1[j] = f[j]->b1;
        b2[j] = f[j]->b2;
        s[j] = *states[j];
        buffer[j] = io[j];
        double const* x = io[j];
        double* const wj = w[j];
        const NVec4D B0(b0[j]), B1(b1[j]), B2(b2[j]);
        if (m >= 4)
        {
            const NVec4D x0 = NVec4D::Load(x);
            const NVec4D x1(s[j].x1, x[0], x[1], x[2]);
            const NVec4D x2(s[j].x2, s[j].x1, x[0], x[1]);
            (B0 * x0 + B1 * x1 + B2 * x2).Store(wj);
        }
        for (int r = 4; r < m; r += 4)
            (B0 * NVec4D::Load(x + r) + B1 * NVec4D::Load(x + r - 1) + B2 * NVec4D::Load(x + r - 2)).Store(wj + r);
        y2[j] = NVec4D(s[j].y2);
        y1[j] = NVec4D(s[j].y1);
        exact[j] = true;
    }
    const NVec4D hi(limit), lo(-limit);
    for (int i = 0; i < m; i += 4)
    {
#pragma GCC unroll 4
        for (int j = 0; j < L; ++j)
        {
            double* const x = buffer[j] + i;
            NFilterState& st = s[j];
            const double x2 = x[2], x3 = x[3];
            double w0 = w[j][i], w1 = w[j][i + 1];
            if (!exact[j]) [[unlikely]]
            {
                w0 = b0[j] * x[0] + b1[j] * st.x1 + b2[j] * st.x2;
                w1 = b0[j] * x[1] + b1[j] * x[0] + b2[j] * st.x1;
                exact[j] = true;
            }
            NVec4D y = c[j][0] * y2[j] + c[j][1] * y1[j] + c[j][2] * NVec4D(w0) + c[j][3] * NVec4D(w1) +
                       c[j][4] * NVec4D(w[j][i + 2]) + c[j][5] * NVec4D(w[j][i + 3]);
            const NVec4D z = y - y;
            const L4 bad = z.v != 0.0;
            if ((bad[0] | bad[1] | bad[2] | bad[3]) != 0) [[unlikely]]
            {
                // As RunGroups does: the group again per sample, the bad samples becoming 0.
                st.y2 = y2[j][0];
                st.y1 = y1[j][0];
                for (int r = 0; r < 4; ++r)
                    x[r] = ScalarStep(*f[j], st, x[r], limit);
                y2[j] = NVec4D(st.y2);
                y1[j] = NVec4D(st.y1);
                exact[j] = false;
                continue;
            }
#if defined(__AVX__)
            // y is finite here, so the minimum and maximum clamp exactly as RunGroups' selects do.
            y = NVec4D(_mm256_max_pd(_mm256_min_pd(y.v, hi.v), lo.v));
#else
            y = NVec4D(y.v > hi.v ? hi.v : y.v);
            y = NVec4D(y.v < lo.v ? lo.v : y.v);
#endif
            y.Store(x);
            st.x2 = x2;
            st.x1 = x3;
            y2[j] = NVec4D(__builtin_shufflevector(y.v, y.v, 2, 2, 2, 2));
            y1[j] = NVec4D(__builtin_shufflevector(y.v, y.v, 3, 3, 3, 3));
        }
    }
#pragma GCC unroll 4
    for (int j = 0; j < L; ++j)
    {
        s[j].y2 = y2[j][0];
        s[j].y1 = y1[j][0];
        *states[j] = s[j];
    }
}

template <typename TI, typename TO>
void RunSection(NFilter& f, NFilterState& state, TI const* in, TO* out, int n, double limit)
{
    if (n < 1)
        return;
    if (n < 8)
    {
        RunScalar(f, state, in, out, n, limit);
    }
    else
    {
        EnsureBlockMatrix(f);
        const int m = n - (n & 3);
        RunGroups(f, state, in, out, m, limit);
        RunScalar(f, state, in + m, out + m, n - m, limit);
    }
    FlushState(state);
}

// ---- fourth-order sections ----

inline double Order4Step(NFilterOrder4 const& q, NFilterState& a, NFilterState& b, double x)
{
    double y = q.c[0] * x;
    y = std::fma(q.c[1], a.x1, y);
    y = std::fma(q.c[2], a.x2, y);
    y = std::fma(q.c[3], b.x1, y);
    y = std::fma(q.c[4], b.x2, y);
    y = std::fma(q.d[0], a.y1, y);
    y = std::fma(q.d[1], a.y2, y);
    y = std::fma(q.d[2], b.y1, y);
    y = std::fma(q.d[3], b.y2, y);
    if (!IsFinite(y)) [[unlikely]]
    {
        a = NFilterState();
        b = NFilterState();
        return 0.0;
    }
    y = Clamp(y, kLimit);
    b.x2 = b.x1;
    b.x1 = a.x2;
    a.x2 = a.x1;
    a.x1 = x;
    b.y2 = b.y1;
    b.y1 = a.y2;
    a.y2 = a.y1;
    a.y1 = y;
    return y;
}

// Group matrix of a section: never waits for the lock. When another thread holds it, the
// matrix is built into the caller's scratch instead.
double const* AcquireGroupMatrix(NFilterOrder4& q, double* scratch)
{
    if (NSpinLockTry(q.lock))
    {
        if (q.matrixChanged || q.matrix == nullptr)
        {
            NFilterOrder4BuildMatrix(q, q.matrixStorage);
            q.matrix = q.matrixStorage;
            q.matrixChanged = false;
        }
        NSpinLockUnlock(q.lock);
        return q.matrix;
    }
    NFilterOrder4BuildMatrix(q, scratch);
    return scratch;
}

void RunOrder4Groups(NFilterOrder4& q, NFilterState& sa, NFilterState& sb, double* io, int m)
{
    alignas(32) double scratch[48];
    double const* M = AcquireGroupMatrix(q, scratch);
    NVec4D col[12];
    for (int j = 0; j < 12; ++j)
        col[j] = NVec4D::Load(M + 4 * j);
    const NVec4D hi(kLimit), lo(-kLimit);
    NFilterState a = sa, b = sb;
    for (int i = 0; i < m; i += 4)
    {
        const double x0 = io[i], x1 = io[i + 1], x2 = io[i + 2], x3 = io[i + 3];
        NVec4D y = col[0] * NVec4D(a.x1) + col[1] * NVec4D(a.x2) + col[2] * NVec4D(b.x1) + col[3] * NVec4D(b.x2);
        y = y + col[4] * NVec4D(x0) + col[5] * NVec4D(x1) + col[6] * NVec4D(x2) + col[7] * NVec4D(x3);
        y = y + col[8] * NVec4D(a.y1) + col[9] * NVec4D(a.y2) + col[10] * NVec4D(b.y1) + col[11] * NVec4D(b.y2);
        const NVec4D z = y - y;
        if (z[0] + z[1] + z[2] + z[3] != 0.0) [[unlikely]]
        {
            for (int r = 0; r < 4; ++r)
                io[i + r] = Order4Step(q, a, b, io[i + r]);
            continue;
        }
        y = NVec4D(y.v > hi.v ? hi.v : y.v);
        y = NVec4D(y.v < lo.v ? lo.v : y.v);
        io[i] = y[0];
        io[i + 1] = y[1];
        io[i + 2] = y[2];
        io[i + 3] = y[3];
        a.x1 = x3;
        a.x2 = x2;
        b.x1 = x1;
        b.x2 = x0;
        a.y1 = y[3];
        a.y2 = y[2];
        b.y1 = y[1];
        b.y2 = y[0];
    }
    sa = a;
    sb = b;
}

// ---- chains over arrays or pointer arrays ----

struct ArrayAccess
{
    NFilter* filters;
    NFilterState* states;
    NFilter& F(int k) const { return filters[k]; }
    NFilterState& S(int k) const { return states[k]; }
};

struct PointerAccess
{
    NFilter** filters;
    NFilterState** states;
    NFilter& F(int k) const { return *filters[k]; }
    NFilterState& S(int k) const { return *states[k]; }
};

template <typename Acc>
inline bool IsPairing(Acc const& acc, char pair)
{
    return pair != 0 && acc.F(0).allowOrder4;
}

// The fourth-order block of pair (k, k+1) when the chain pairs and the block exists.
template <typename Acc>
inline NFilterOrder4* PairSection(Acc const& acc, int k, int count, bool pairing)
{
    if (!pairing || k + 1 >= count || acc.F(k).order4 == nullptr)
        return nullptr;
    // The block exists, so this only refreshes coefficients; it never allocates.
    return acc.F(k).InitializeFilterOrder4Optimization(acc.F(k + 1), &acc.S(k), &acc.S(k + 1));
}

// Filters first .. first+cnt-1 (cnt 1..4), each sample through all of them before the next.
template <typename Acc>
void NoVecGroup(Acc const& acc, int first, int cnt, int count, float const* in, float* out, int n, bool pairing)
{
    NFilterOrder4* sections[4] = {};
    for (int k = first; k < first + cnt; k += 2)
        sections[k - first] = (k + 1 < first + cnt) ? PairSection(acc, k, count, pairing) : nullptr;
    for (int i = 0; i < n; ++i)
    {
        double v = double(in[i]);
        int k = first;
        while (k < first + cnt)
        {
            NFilterOrder4* q = sections[k - first];
            if (q != nullptr)
            {
                v = Order4Step(*q, acc.S(k), acc.S(k + 1), v);
                k += 2;
            }
            else
            {
                v = ScalarStep(acc.F(k), acc.S(k), v, kLimit);
                ++k;
            }
        }
        out[i] = float(v);
    }
}

template <typename Acc>
void FlushStates(Acc const& acc, int count)
{
    for (int k = 0; k < count; ++k)
        FlushState(acc.S(k));
}

template <typename Acc>
void ChainNoVec(Acc const& acc, int count, float const* in, float* out, int n, bool pairing)
{
    if (n < 1 || count < 1)
        return;
    if (count == 1)
    {
        NFilterProcessSamplesFloat(acc.F(0), acc.S(0), in, out, n);
        return;
    }
    NoVecGroup(acc, 0, std::min(count, 4), count, in, out, n, pairing);
    for (int first = 4; first < count; first += 4)
        NoVecGroup(acc, first, std::min(count - first, 4), count, out, out, n, pairing);
    FlushStates(acc, count);
}

template <typename Acc>
void Chain(Acc const& acc, int count, float const* in, float* out, int n, char pair)
{
    if (n < 1)
        return;
    if (count < 1)
    {
        if (in != out)
            std::memmove(out, in, size_t(n) * sizeof(float));
        return;
    }
    const bool pairing = IsPairing(acc, pair);
    if (n < 8)
    {
        ChainNoVec(acc, count, in, out, n, pairing);
        return;
    }
    const int m = n - (n & 3);
    alignas(32) double buffer[kChunk];
    for (auto const [pos, chunk] : NBlockPieces::Of(m, kChunk))
    {
        zn::vdsp::vspdp(in + pos, buffer, chunk);
        int k = 0;
        while (k < count)
        {
            NFilterOrder4* q = PairSection(acc, k, count, pairing);
            if (q != nullptr)
            {
                RunOrder4Groups(*q, acc.S(k), acc.S(k + 1), buffer, chunk);
                k += 2;
            }
            else
            {
                NFilter& f = acc.F(k);
                EnsureBlockMatrix(f);
                RunGroups(f, acc.S(k), buffer, buffer, chunk, kLimit);
                ++k;
            }
        }
        zn::vdsp::vdpsp(buffer, out + pos, chunk);
    }
    if (n > m)
        ChainNoVec(acc, count, in + m, out + m, n - m, pairing);
    FlushStates(acc, count);
}

template <typename Acc>
void ChainStereo(Acc const& accA, Acc const& accB, int count, float const* inA, float const* inB, float* outA,
                 float* outB, int n, char pair)
{
    if (n < 8 || count < 1 || IsPairing(accA, pair))
    {
        Chain(accA, count, inA, outA, n, pair);
        Chain(accB, count, inB, outB, n, pair);
        return;
    }
    const int m = n - (n & 3);
    alignas(32) double bufferA[kChunk];
    alignas(32) double bufferB[kChunk];
    for (auto const [pos, chunk] : NBlockPieces::Of(m, kChunk))
    {
        zn::vdsp::vspdp(inA + pos, bufferA, chunk);
        zn::vdsp::vspdp(inB + pos, bufferB, chunk);
        for (int k = 0; k < count; ++k)
        {
            NFilter& f = accA.F(k);
            EnsureBlockMatrix(f);
            RunGroupsStereo(f, accA.S(k), accB.S(k), bufferA, bufferB, chunk, kLimit);
        }
        zn::vdsp::vdpsp(bufferA, outA + pos, chunk);
        zn::vdsp::vdpsp(bufferB, outB + pos, chunk);
    }
    if (n > m)
    {
        ChainNoVec(accA, count, inA + m, outA + m, n - m, false);
        ChainNoVec(accB, count, inB + m, outB + m, n - m, false);
    }
    FlushStates(accA, count);
    FlushStates(accB, count);
}

void ChainsSideBySide(NFilterChain const* chains, int chainCount, int n, char pair)
{
    constexpr int kMost = 4;
    for (int first = 0; first < chainCount; first += kMost)
    {
        NFilterChain const* const group = chains + first;
        const int J = std::min(kMost, chainCount - first);
        bool alone = n < 8;
        for (int j = 0; j < J; ++j)
            alone = alone || group[j].count < 1 || IsPairing(PointerAccess{group[j].filters, group[j].states}, pair);
        if (alone)
        {
            for (int j = 0; j < J; ++j)
                Chain(PointerAccess{group[j].filters, group[j].states}, group[j].count, group[j].in, group[j].out, n,
                      pair);
            continue;
        }
        int longest = 0;
        for (int j = 0; j < J; ++j)
            longest = std::max(longest, group[j].count);
        const int m = n - (n & 3);
        alignas(32) double buffers[kMost][kChunk];
        for (auto const [pos, chunk] : NBlockPieces::Of(m, kChunk))
        {
            for (int j = 0; j < J; ++j)
                zn::vdsp::vspdp(group[j].in + pos, buffers[j], chunk);
            for (int k = 0; k < longest; ++k)
            {
                // The chains that still have a k-th section, run together.
                NFilter* f[kMost];
                NFilterState* st[kMost];
                double* io[kMost];
                int live = 0;
                for (int j = 0; j < J; ++j)
                {
                    if (group[j].count <= k)
                        continue;
                    f[live] = group[j].filters[k];
                    st[live] = group[j].states[k];
                    io[live] = buffers[j];
                    EnsureBlockMatrix(*f[live]);
                    ++live;
                }
                if (live == 4)
                    RunGroupsMany<4>(f, st, io, chunk, kLimit);
                else if (live == 3)
                    RunGroupsMany<3>(f, st, io, chunk, kLimit);
                else if (live == 2)
                    RunGroupsMany<2>(f, st, io, chunk, kLimit);
                else
                    RunGroups(*f[0], *st[0], io[0], io[0], chunk, kLimit);
            }
            for (int j = 0; j < J; ++j)
                zn::vdsp::vdpsp(buffers[j], group[j].out + pos, chunk);
        }
        for (int j = 0; j < J; ++j)
        {
            const PointerAccess acc{group[j].filters, group[j].states};
            if (n > m)
                ChainNoVec(acc, group[j].count, group[j].in + m, group[j].out + m, n - m, false);
            FlushStates(acc, group[j].count);
        }
    }
}

template <typename Acc>
void PrepareOrder4(Acc const& acc, int count)
{
    if (count < 1)
        return;
    acc.F(0).allowOrder4 = true;
    for (int k = 0; k + 1 < count; k += 2)
        acc.F(k).InitializeFilterOrder4Optimization(acc.F(k + 1), &acc.S(k), &acc.S(k + 1));
}

} // namespace

void NFilterProcessSamplesFloat(NFilter& filter, NFilterState& state, float const* in, float* out, int n)
{
    RunSection(filter, state, in, out, n, kLimit);
}

void NFilterProcessSamplesFloatClipped(NFilter& filter, NFilterState& state, float const* in, float* out, int n)
{
    RunSection(filter, state, in, out, n, kClipLimit);
}

void NFilterProcessSamplesFloatWithSaturation(NFilter& filter, NFilterState& state, float const* in, float* out,
                                              int n, double amount)
{
    if (n < 1)
        return;
    NFilterState s = state;
    for (int i = 0; i < n; ++i)
    {
        const double x = double(in[i]);
        const double y = ScalarStep(filter, s, x, kLimit);
        out[i] = float(y);
        const double a = std::fabs(y);
        double S;
        if (a < 2.65)
        {
            const double a2 = a * a;
            S = (((0.006991251452063807 * a2 + (0.3059115174837643 - 0.07531478194505326 * a)) * a2 +
                  (0.04239076087833382 - 0.5168815521901706 * a)) *
                 a2) +
                0.9987566805102688 * a;
        }
        else
        {
            S = 0.016643047382363805 * a + 0.9461024711289657;
        }
        if (y < 0.0)
            S = -S;
        // The step already shifted the memory; only the remembered output is saturated.
        s.y1 = y + amount * (S - y);
    }
    FlushState(s);
    state = s;
}

void NFilterProcessSamplesBlock4(NFilter& filter, NFilterState& state, double* in, double* out, int n)
{
    if (n < 1)
        return;
    EnsureBlockMatrix(filter);
    const int m = n - (n & 3);
    RunGroups(filter, state, in, out, m, kLimit);
    RunScalar(filter, state, in + m, out + m, n - m, kLimit);
    FlushState(state);
}

double NFilterOrder1ProcessSamples(float* out, float const* in, int n, double a, double b, double y)
{
    if (n < 1)
        return y;
    int i = 0;
    if (n >= 4)
    {
        const double bb = b * b, b3 = bb * b, b4 = bb * bb;
        const double ab = a * b, ab2 = a * bb, ab3 = a * b3;
        const int m = n - (n & 3);
        for (; i < m; i += 4)
        {
            const double x0 = in[i], x1 = in[i + 1], x2 = in[i + 2], x3 = in[i + 3];
            const double y0 = a * x0 + b * y;
            const double y1 = a * x1 + ab * x0 + bb * y;
            const double y2 = a * x2 + ab * x1 + ab2 * x0 + b3 * y;
            const double y3 = a * x3 + ab * x2 + ab2 * x1 + ab3 * x0 + b4 * y;
            out[i] = float(y0);
            out[i + 1] = float(y1);
            out[i + 2] = float(y2);
            out[i + 3] = float(y3);
            y = y3;
        }
        if (n - i >= 2)
        {
            const double x0 = in[i], x1 = in[i + 1];
            const double y0 = a * x0 + b * y;
            const double y1 = a * x1 + ab * x0 + bb * y;
            out[i] = float(y0);
            out[i + 1] = float(y1);
            y = y1;
            i += 2;
        }
    }
    for (; i < n; ++i)
    {
        y = a * double(in[i]) + b * y;
        out[i] = float(y);
    }
    return y;
}

void NFilterUpdateArrays(NFilter& f)
{
    const double p = f.negA1, q = f.negA2;
    const double h0 = 1.0, h1 = p, h2 = p * p + q, h3 = p * p * p + 2.0 * p * q;
    const double h4 = p * p * p * p + 3.0 * p * p * q + q * q;
    double* M = f.blockStorage;
    const double m[24] = {
        q * h0, q * h1, q * h2, q * h3, // y[k-2]
        h1,     h2,     h3,     h4,     // y[k-1]
        1.0,    h1,     h2,     h3,     // w0
        0.0,    1.0,    h1,     h2,     // w1
        0.0,    0.0,    1.0,    h1,     // w2
        0.0,    0.0,    0.0,    1.0,    // w3
    };
    std::memcpy(M, m, sizeof(m));
    f.blockMatrix = M;
    f.changed = false;
}

void NFilterOrder4Initialize(NFilterOrder4& s, NFilter const& F, NFilter const& G)
{
    s.c[0] = F.b0 * G.b0;
    s.c[1] = F.b0 * G.b1 + F.b1 * G.b0;
    s.c[2] = F.b0 * G.b2 + F.b1 * G.b1 + F.b2 * G.b0;
    s.c[3] = F.b1 * G.b2 + F.b2 * G.b1;
    s.c[4] = F.b2 * G.b2;
    s.d[0] = F.negA1 + G.negA1;
    s.d[1] = F.negA2 + G.negA2 - F.negA1 * G.negA1;
    s.d[2] = -(F.negA1 * G.negA2 + G.negA1 * F.negA2);
    s.d[3] = -F.negA2 * G.negA2;
    s.matrixChanged = true;
}

void NFilterOrder4BuildMatrix(NFilterOrder4 const& s, double* m)
{
    // Unroll the recursion once per input with that input at 1 and all others at 0.
    for (int j = 0; j < 12; ++j)
    {
        double xs[8] = {}; // x[k-4] .. x[k+3]
        double ys[8] = {}; // y[k-4] .. y[k+3]
        if (j < 4)
            xs[3 - j] = 1.0;
        else if (j < 8)
            xs[j] = 1.0;
        else
            ys[3 - (j - 8)] = 1.0;
        for (int r = 0; r < 4; ++r)
        {
            const int i = 4 + r;
            double y = 0.0;
            for (int t = 0; t < 5; ++t)
                y += s.c[t] * xs[i - t];
            for (int t = 1; t <= 4; ++t)
                y += s.d[t - 1] * ys[i - t];
            ys[i] = y;
            m[4 * j + r] = y;
        }
    }
}

void NFilterMultiProcessSamples(NFilter* filters, NFilterState* states, int count, float const* in, float* out,
                                int n, char pair)
{
    Chain(ArrayAccess{filters, states}, count, in, out, n, pair);
}

void NFilterMultiProcessSamples_Pointers(NFilter** filters, NFilterState** states, int count, float const* in,
                                         float* out, int n, char pair)
{
    Chain(PointerAccess{filters, states}, count, in, out, n, pair);
}

void NFilterMultiProcessSamplesStereo_Pointers(NFilter** filters, NFilterState** statesA, NFilterState** statesB,
                                               int count, float const* inA, float const* inB, float* outA, float* outB,
                                               int n, char pair)
{
    ChainStereo(PointerAccess{filters, statesA}, PointerAccess{filters, statesB}, count, inA, inB, outA, outB, n, pair);
}

void NFilterMultiProcessSamplesChains(NFilterChain const* chains, int chainCount, int n, char pair)
{
    ChainsSideBySide(chains, chainCount, n, pair);
}

void NFilterMultiProcessSamples_NoVec(NFilter* filters, NFilterState* states, int count, float const* in,
                                      float* out, int n, char pair)
{
    const ArrayAccess acc{filters, states};
    if (count >= 1)
        ChainNoVec(acc, count, in, out, n, IsPairing(acc, pair));
}

void NFilterMultiProcessSamples_NoVec_Pointers(NFilter** filters, NFilterState** states, int count,
                                               float const* in, float* out, int n, char pair)
{
    const PointerAccess acc{filters, states};
    if (count >= 1)
        ChainNoVec(acc, count, in, out, n, IsPairing(acc, pair));
}

void NFilterMultiPrepareOrder4(NFilter* filters, NFilterState* states, int count)
{
    PrepareOrder4(ArrayAccess{filters, states}, count);
}

void NFilterMultiPrepareOrder4_Pointers(NFilter** filters, NFilterState** states, int count)
{
    PrepareOrder4(PointerAccess{filters, states}, count);
}
