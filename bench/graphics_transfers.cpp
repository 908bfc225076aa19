// Block transfers, stretches, masks and resampling, in Mpixel/s of target pixels written,
// single thread; the pixman rows draw the same pixels as the row they are named after.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NDrawerToNBitmap.h"

namespace
{

void Pixels(benchmark::State& state, long long pixels)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(pixels) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// A w x h image of random colours; alpha random too unless opaque. Fixed seeds, so every
// run and both sides of a pair see the same pixels.
void Noise(NBitmap& b, int w, int h, unsigned seed, bool opaque)
{
    b.Create(NVector2DT<int>(w, h));
    std::mt19937 rng(seed);
    NColor* p = b.GetPixels();
    for (long long i = 0, n = (long long)w * h; i < n; ++i)
    {
        uint32_t const v = rng();
        p[i] = NColor(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), opaque ? uint8_t(255) : uint8_t(v >> 24));
    }
}

void NoiseMask(NAlphaMask& m, int w, int h, unsigned seed)
{
    m.Create(NVector2DT<int>(w, h));
    std::mt19937 rng(seed);
    for (long long i = 0, n = (long long)w * h; i < n; ++i)
        m.coverage[i] = uint8_t(rng());
}

constexpr int Side = 512;

NRectT<int> Whole(int w, int h)
{
    return NRectT<int>(0, 0, w - 1, h - 1);
}

// ---- BitBlt 512 x 512 through the drawer; the clipped form cuts a border off the target.

NRectT<int> const ClipCut(64, 32, 447, 415);

void BitBltBench(benchmark::State& state, NColorOp::Enum op, bool clipped)
{
    NBitmap target, source;
    Noise(target, Side, Side, 1, true);
    Noise(source, Side, Side, 2, false);
    NDrawerToNBitmap drawer(&target);
    if (clipped)
        drawer.SetClipRect(ClipCut);
    NRectT<int> const clip = target.GetClipRect();
    for (auto _ : state)
    {
        drawer.BitBlt(Whole(Side, Side), source, NVector2DT<int>(0, 0), 255, op);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)(clip.right - clip.left + 1) * (clip.bottom - clip.top + 1));
}

[[maybe_unused]] int const registerBitBlt = [] {
    struct Row
    {
        char const* name;
        NColorOp::Enum op;
    };
    for (Row row : {Row{"AlphaBlend", NColorOp::AlphaBlend}, Row{"Copy", NColorOp::Copy},
                    Row{"Screen", NColorOp::Screen}, Row{"Color", NColorOp::Color}})
        for (bool clipped : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("BM_BitBlt") + row.name + (clipped ? "/clipped" : "/unclipped")).c_str(),
                [row, clipped](benchmark::State& s) { BitBltBench(s, row.op, clipped); });
    return 0;
}();

// ---- pixman: premultiplied a8r8g8b8 copies of the same pixels.

uint8_t Premultiply(uint8_t c, uint8_t a)
{
    unsigned const t = unsigned(c) * a + 128u;
    return uint8_t((t + (t >> 8)) >> 8);
}

struct PixmanImage
{
    explicit PixmanImage(NBitmap const& b) : w(b.GetWidth()), h(b.GetHeight()), bits(size_t(w) * size_t(h))
    {
        NColor const* p = b.GetPixels();
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = uint32_t(p[i].a) << 24 | uint32_t(Premultiply(p[i].r, p[i].a)) << 16 |
                      uint32_t(Premultiply(p[i].g, p[i].a)) << 8 | Premultiply(p[i].b, p[i].a);
        image = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits.data(), w * 4);
    }
    PixmanImage(PixmanImage const&) = delete;
    PixmanImage& operator=(PixmanImage const&) = delete;
    ~PixmanImage() { pixman_image_unref(image); }
    int w, h;
    std::vector<uint32_t> bits;
    pixman_image_t* image = nullptr;
};

void BM_Peer_pixman_BitBltOver(benchmark::State& state)
{
    NBitmap target, source;
    Noise(target, Side, Side, 1, true);
    Noise(source, Side, Side, 2, false);
    PixmanImage dst(target), src(source);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, Side, Side);
        benchmark::DoNotOptimize(dst.bits.data());
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)Side * Side);
}
BENCHMARK(BM_Peer_pixman_BitBltOver);

// ---- AlphaMask: a glyph-sized and a 512 x 512 mask in a translucent colour.

void AlphaMaskBench(benchmark::State& state, int w, int h)
{
    NBitmap target;
    Noise(target, Side, Side, 1, true);
    NAlphaMask mask;
    NoiseMask(mask, w, h, 3);
    NDrawerToNBitmap drawer(&target);
    NRectT<int> const r(100, 100, 100 + w - 1, 100 + h - 1);
    NRectT<int> const dest = w >= Side ? Whole(w, h) : r;
    for (auto _ : state)
    {
        drawer.AlphaMask(dest, mask, NVector2DT<int>(0, 0), NColor(40, 90, 200, 230), NColorOp::AlphaBlend);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)w * h);
}
void BM_AlphaMaskGlyph(benchmark::State& state)
{
    AlphaMaskBench(state, 12, 16);
}
void BM_AlphaMask512(benchmark::State& state)
{
    AlphaMaskBench(state, Side, Side);
}
BENCHMARK(BM_AlphaMaskGlyph);
BENCHMARK(BM_AlphaMask512);

// ---- StretchBlt: 256 x 256 up to 512 x 512 and 1024 x 1024 down to 512 x 512, AlphaBlend.
// The drawer's slot draws quality 1; qualities 0 and 2 go through the template, as the slot
// would with its own quality.

void StretchBench(benchmark::State& state, int quality, bool up)
{
    int const n = up ? Side / 2 : Side * 2;
    NBitmap target, source;
    Noise(target, Side, Side, 1, true);
    Noise(source, n, n, 2, false);
    NDrawerToNBitmap drawer(&target);
    float const last = float(n - 1);
    for (auto _ : state)
    {
        if (quality == 1)
            drawer.StretchBlt(Whole(Side, Side), source, Whole(n, n), 255, NColorOp::AlphaBlend);
        else
            NColorOp::Dispatch(NColorOp::AlphaBlend, NColor(255, 255, 255, 255), [&](auto functor) {
                target.StretchBlt(Whole(Side, Side), source, 0.0f, 0.0f, last, last, functor, quality);
            });
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)Side * Side);
}

[[maybe_unused]] int const registerStretch = [] {
    for (int quality : {0, 1, 2})
        for (bool up : {true, false})
            benchmark::RegisterBenchmark(
                ("BM_StretchBlt/quality:" + std::to_string(quality) + (up ? "/up2x" : "/down0.5x")).c_str(),
                [quality, up](benchmark::State& s) { StretchBench(s, quality, up); });
    return 0;
}();

// The same 2x bilinear stretch: a scale transform mapping the first and last pixel centres onto
// the target's ends as ours does, edges padded, OVER onto the same target.
void BM_Peer_pixman_StretchBilinearUp2x(benchmark::State& state)
{
    int const n = Side / 2;
    NBitmap target, source;
    Noise(target, Side, Side, 1, true);
    Noise(source, n, n, 2, false);
    PixmanImage dst(target), src(source);
    double const d = double(n - 1) / double(Side - 1);
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(d);
    t.matrix[1][1] = pixman_double_to_fixed(d);
    t.matrix[0][2] = pixman_double_to_fixed(0.5 - 0.5 * d);
    t.matrix[1][2] = pixman_double_to_fixed(0.5 - 0.5 * d);
    pixman_image_set_transform(src.image, &t);
    pixman_image_set_filter(src.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src.image, PIXMAN_REPEAT_PAD);
    for (auto _ : state)
    {
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, nullptr, dst.image, 0, 0, 0, 0, 0, 0, Side, Side);
        benchmark::DoNotOptimize(dst.bits.data());
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)Side * Side);
}
BENCHMARK(BM_Peer_pixman_StretchBilinearUp2x);

// ---- Tiling, rotation and arcs through the drawer, 512 x 512 targets.

void BM_PatBltFromRect(benchmark::State& state)
{
    NBitmap target, source;
    Noise(target, Side, Side, 1, true);
    Noise(source, 64, 64, 2, false);
    NDrawerToNBitmap drawer(&target);
    for (auto _ : state)
    {
        drawer.PatBltFromRect(Whole(Side, Side), source, NRectT<int>(8, 8, 39, 39), 255, NColorOp::AlphaBlend);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)Side * Side);
}
BENCHMARK(BM_PatBltFromRect);

void BM_RotatedBlt(benchmark::State& state)
{
    NBitmap target, source;
    Noise(target, Side, Side, 1, true);
    Noise(source, Side, Side, 2, false);
    NDrawerToNBitmap drawer(&target);
    for (auto _ : state)
    {
        drawer.RotatedBlt(Whole(Side, Side), source, Whole(Side, Side), 0.5f, 255, NColorOp::AlphaBlend);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)Side * Side);
}
BENCHMARK(BM_RotatedBlt);

void BM_StretchBltArc(benchmark::State& state)
{
    NBitmap target, source;
    Noise(target, Side, Side, 1, true);
    Noise(source, Side / 2, Side / 2, 2, false);
    NDrawerToNBitmap drawer(&target);
    double const pi = std::acos(-1.0);
    for (auto _ : state)
    {
        // Three quarters of the turn, as a knob's ring shows.
        drawer.StretchBltArc(Whole(Side, Side), source, Whole(Side / 2, Side / 2), 0.25 * pi, 1.75 * pi, 255,
                             NColorOp::AlphaBlend);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)Side * Side);
}
BENCHMARK(BM_StretchBltArc);

// ---- Resampling of 1024 x 1024 images; Mpixel/s of the pixels made.

constexpr int Big = 1024;

void BM_CreateHalfSized(benchmark::State& state)
{
    NBitmap source, half;
    Noise(source, Big, Big, 2, false);
    for (auto _ : state)
    {
        half.CreateHalfSized(source);
        benchmark::DoNotOptimize(half.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)(Big / 2) * (Big / 2));
}
BENCHMARK(BM_CreateHalfSized);

// 1024 x 1024 to 700 x 700 (a stretch, not the halving) and up to 1400 x 1400.
void CreateSizedBench(benchmark::State& state, int quality, int size)
{
    NBitmap source, sized;
    Noise(source, Big, Big, 2, false);
    sized.Create(NVector2DT<int>(size, size));
    for (auto _ : state)
    {
        sized.CreateSized(source, NVector2DT<int>(size, size), quality);
        benchmark::DoNotOptimize(sized.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)size * size);
}

[[maybe_unused]] int const registerCreateSized = [] {
    for (int quality : {0, 1, 2})
        for (int size : {700, 1400})
            benchmark::RegisterBenchmark(
                ("BM_CreateSized/quality:" + std::to_string(quality) + "/to:" + std::to_string(size)).c_str(),
                [quality, size](benchmark::State& s) { CreateSizedBench(s, quality, size); });
    return 0;
}();

// A wholly transparent 1024 x 1024, and the same with an opaque disc in the middle (an icon's
// layout: the fill has neighbours to take colours from).
void FixZeroAlphaBench(benchmark::State& state, bool disc)
{
    NBitmap image;
    Noise(image, Big, Big, 4, true);
    NColor* p = image.GetPixels();
    for (int y = 0; y < Big; ++y)
        for (int x = 0; x < Big; ++x)
        {
            long long const dx = x - Big / 2, dy = y - Big / 2;
            bool const inside = disc && dx * dx + dy * dy < 300LL * 300LL;
            p[(long long)y * Big + x].a = inside ? 255 : 0;
        }
    for (auto _ : state)
    {
        image.FixZeroAlpha();
        benchmark::DoNotOptimize(image.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)Big * Big);
}
void BM_FixZeroAlpha(benchmark::State& state)
{
    FixZeroAlphaBench(state, false);
}
void BM_FixZeroAlphaDisc(benchmark::State& state)
{
    FixZeroAlphaBench(state, true);
}
BENCHMARK(BM_FixZeroAlpha);
BENCHMARK(BM_FixZeroAlphaDisc);

} // namespace
