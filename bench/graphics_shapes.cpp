// Shapes and lines, in Mpixel/s of the pixels they cover, single thread. The shapes run the
// bitmap templates with the functor the drawer's dispatch builds; lines run through the
// drawer. The cairo rows draw the same shapes, anti-aliased, on an image surface.

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "base/core/NPolygonT.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NLineParams.h"

namespace
{

void Pixels(benchmark::State& state, long long pixels)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
    state.counters["Mpixel/s"] =
        benchmark::Counter(double(pixels) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void Opaque(NBitmap& b, int w, int h, unsigned seed)
{
    b.Create(NVector2DT<int>(w, h));
    std::mt19937 rng(seed);
    NColor* p = b.GetPixels();
    for (long long i = 0, n = (long long)w * h; i < n; ++i)
    {
        uint32_t const v = rng();
        p[i] = NColor(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), 255);
    }
}

// The pixels a shape covers: drawn once in Copy of an opaque colour onto a transparent
// image, whose alpha is then the coverage.
template <class Draw>
long long Covered(int w, int h, Draw draw)
{
    NBitmap b(NVector2DT<int>(w, h));
    b.Fill(NColor(0, 0, 0, 0));
    draw(b, NColorOp::CopyOp{NColor(255, 255, 255, 255)});
    long long n = 0;
    NColor const* p = b.GetPixels();
    for (long long i = 0, e = (long long)w * h; i < e; ++i)
        n += p[i].a != 0;
    return n;
}

// The colour every shape and line here is drawn in: translucent, so neither side takes an
// opaque shortcut.
NColor const Ink(200, 120, 40, 192);

constexpr int Side = 512;
constexpr int Big = 1024;

// ---- FillRectangle 512 x 512 under each of the 26 operations.

void FillRectangleBench(benchmark::State& state, int op)
{
    NBitmap target;
    Opaque(target, Side, Side, 1);
    NRectT<int> const r(0, 0, Side - 1, Side - 1);
    for (auto _ : state)
    {
        NColorOp::Dispatch(op, Ink, [&](auto functor) { target.FillRectangle(r, functor); });
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, (long long)Side * Side);
}

[[maybe_unused]] int const registerFillRectangle = [] {
    for (int op = NColorOp::AlphaBlend; op < NColorOp::Count; ++op)
        benchmark::RegisterBenchmark((std::string("BM_FillRectangle/") + NColorOp::Names[op]).c_str(),
                                     [op](benchmark::State& s) { FillRectangleBench(s, op); });
    return 0;
}();

// ---- A pentagram 1000 pixels across (circumradius 500) in a 1024 x 1024 image; the
// non-zero rule fills its centre.

NPolygonT<NVector2DT<double>> Pentagram()
{
    NPolygonT<NVector2DT<double>> star;
    double const pi = std::acos(-1.0);
    for (int i = 0; i < 5; ++i)
    {
        double const a = -0.5 * pi + 2.0 * pi * double((2 * i) % 5) / 5.0;
        star.Add(NVector2DT<double>(512.0 + 500.0 * std::cos(a), 512.0 + 500.0 * std::sin(a)));
    }
    return star;
}

void BM_FillPolygonPentagram(benchmark::State& state)
{
    NBitmap target;
    Opaque(target, Big, Big, 1);
    auto const star = Pentagram();
    NVector2DT<int> const none(0, 0);
    for (auto _ : state)
    {
        NColorOp::Dispatch(NColorOp::AlphaBlend, Ink, [&](auto functor) { target.FillPolygon(star, none, functor); });
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, Covered(Big, Big, [&](NBitmap& b, auto op) { b.FillPolygon(star, none, op); }));
}
BENCHMARK(BM_FillPolygonPentagram);

// ---- cairo: an ARGB32 image surface holding the same target pixels, source in the same colour.

struct CairoTarget
{
    CairoTarget(NBitmap const& b)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.GetWidth(), b.GetHeight());
        unsigned char* data = cairo_image_surface_get_data(surface);
        int const stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < b.GetHeight(); ++y)
        {
            auto* row = reinterpret_cast<uint32_t*>(data + (long long)y * stride);
            for (int x = 0; x < b.GetWidth(); ++x)
            {
                NColor const c = b.Pixel(x, y); // opaque: nothing to premultiply
                row[x] = uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            }
        }
        cairo_surface_mark_dirty(surface);
        cr = cairo_create(surface);
        cairo_set_source_rgba(cr, Ink.r / 255.0, Ink.g / 255.0, Ink.b / 255.0, Ink.a / 255.0);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    CairoTarget(CairoTarget const&) = delete;
    CairoTarget& operator=(CairoTarget const&) = delete;
    ~CairoTarget()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

void CairoPentagram(benchmark::State& state, cairo_antialias_t antialias)
{
    NBitmap target;
    Opaque(target, Big, Big, 1);
    auto const star = Pentagram();
    CairoTarget c(target);
    cairo_set_fill_rule(c.cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_antialias(c.cr, antialias);
    for (auto _ : state)
    {
        cairo_new_path(c.cr);
        cairo_move_to(c.cr, star[0].x, star[0].y);
        for (int i = 1; i < star.GetCount(); ++i)
            cairo_line_to(c.cr, star[i].x, star[i].y);
        cairo_close_path(c.cr);
        cairo_fill(c.cr);
        cairo_surface_flush(c.surface);
        benchmark::ClobberMemory();
    }
    NVector2DT<int> const none(0, 0);
    Pixels(state, Covered(Big, Big, [&](NBitmap& b, auto op) { b.FillPolygon(star, none, op); }));
}
void BM_Peer_cairo_FillPolygonPentagram(benchmark::State& state)
{
    CairoPentagram(state, CAIRO_ANTIALIAS_DEFAULT);
}
// Cairo without anti-aliasing: a reading of the edge work alone.
void BM_Peer_cairo_FillPolygonPentagramAliased(benchmark::State& state)
{
    CairoPentagram(state, CAIRO_ANTIALIAS_NONE);
}
BENCHMARK(BM_Peer_cairo_FillPolygonPentagram);
BENCHMARK(BM_Peer_cairo_FillPolygonPentagramAliased);

// ---- 1000 random anti-aliased lines in a 512 x 512 image, each its own call; Mpixel/s of
// their lengths along the major axis.

struct Segment
{
    NVector2DT<double> a, b;
};

std::vector<Segment> RandomLines()
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(2.0, double(Side) - 3.0);
    std::vector<Segment> lines(1000);
    for (Segment& s : lines)
    {
        s.a = NVector2DT<double>(at(rng), at(rng));
        s.b = NVector2DT<double>(at(rng), at(rng));
    }
    return lines;
}

long long LineLengths(std::vector<Segment> const& lines)
{
    long long n = 0;
    for (Segment const& s : lines)
        n += (long long)std::ceil(std::max(std::fabs(s.b.x - s.a.x), std::fabs(s.b.y - s.a.y)));
    return n;
}

void BM_LineF1000(benchmark::State& state)
{
    NBitmap target;
    Opaque(target, Side, Side, 1);
    NDrawerToNBitmap drawer(&target);
    auto const lines = RandomLines();
    NLineParams params;
    params.color = Ink;
    params.op = NColorOp::AlphaBlend;
    for (auto _ : state)
    {
        for (Segment const& s : lines)
            drawer.LineF(s.a, s.b, params);
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, LineLengths(lines));
}
BENCHMARK(BM_LineF1000);

void BM_Peer_cairo_LineF1000(benchmark::State& state)
{
    NBitmap target;
    Opaque(target, Side, Side, 1);
    CairoTarget c(target);
    cairo_set_line_width(c.cr, 1.0);
    auto const lines = RandomLines();
    for (auto _ : state)
    {
        for (Segment const& s : lines)
        {
            cairo_move_to(c.cr, s.a.x, s.a.y);
            cairo_line_to(c.cr, s.b.x, s.b.y);
            cairo_stroke(c.cr);
        }
        cairo_surface_flush(c.surface);
        benchmark::ClobberMemory();
    }
    Pixels(state, LineLengths(lines));
}
BENCHMARK(BM_Peer_cairo_LineF1000);

// ---- FillCircle of radius 4, 64 and 256 in the middle of a 1024 x 1024 image.

void BM_FillCircle(benchmark::State& state)
{
    int const radius = int(state.range(0));
    NBitmap target;
    Opaque(target, Big, Big, 1);
    NVector2DT<int> const centre(Big / 2, Big / 2);
    for (auto _ : state)
    {
        NColorOp::Dispatch(NColorOp::AlphaBlend, Ink,
                           [&](auto functor) { target.FillCircle(centre, radius, functor); });
        benchmark::DoNotOptimize(target.pixels);
        benchmark::ClobberMemory();
    }
    Pixels(state, Covered(Big, Big, [&](NBitmap& b, auto op) { b.FillCircle(centre, radius, op); }));
}
BENCHMARK(BM_FillCircle)->ArgName("r")->Arg(4)->Arg(64)->Arg(256);

} // namespace
