/*
 * Turns queued spectrum frames into a scrolling picture with one pixel row per frame.
 * BlockProcessed puts raw frames into a fixed pool under a lock it never waits for; PaintLines
 * swaps them into a ring as long as the field is high, renders the new rows into bitmap tiles, and
 * blits those tiles starting at the write position. A changed height or render parameter
 * re-renders the whole ring from the raw frames it keeps. The pool exists from the first paint
 * until Clear; outside that span incoming blocks are ignored.
 */
#include "gui/analysis/NSpectralSonogram.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "dsp/kernels/NArray.h"
#include "dsp/spectral/NSmoothingGauss.h"
#include "graphics/NDrawer.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
bool Differs(double a, double b) noexcept
{
    // The negated less-than makes a NaN on either side count as different; a plain
    // greater-or-equal test would report it as equal.
    return !(std::fabs(a - b) < 1e-10);
}

bool SameColor(NColor a, NColor b) noexcept
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// The field height is not compared here, because PaintLines checks it separately against the ring
// size.
bool NeedsFullRender(NSpectralSonogramGraphs::GraphSonogramBase::RenderParameters const& now,
                     NSpectralSonogramGraphs::GraphSonogramBase::RenderParameters const& cached) noexcept
{
    if (Differs(now.slope, cached.slope) || Differs(now.gain, cached.gain) ||
        Differs(now.smoothingMin, cached.smoothingMin) || Differs(now.smoothingMax, cached.smoothingMax) ||
        Differs(now.zoomMinX, cached.zoomMinX) || Differs(now.zoomMaxX, cached.zoomMaxX) ||
        Differs(now.floor, cached.floor) || now.fieldWidth != cached.fieldWidth || now.bars != cached.bars ||
        now.maximizedSmoothing != cached.maximizedSmoothing)
        return true;
    for (int k = 0; k < NValueToColor<5>::kStops; ++k)
        if (!SameColor(now.colors[k], cached.colors[k]))
            return true;
    return false;
}

template <class T>
void Release(std::vector<T>& list)
{
    // Swapping with a temporary gives the memory back at once, where clear() would keep the
    // capacity.
    std::vector<T>().swap(list);
}
} // namespace

NSpectralSonogramGraphs::GraphSonogramBase::GraphSonogramBase()
{
    for (NColor& c : cache.colors)
        c = NColor(255, 255, 255, 255);
    showColorValues = false;
    Clear();
}

NSpectralSonogramGraphs::GraphSonogramBase::~GraphSonogramBase()
{
    Clear();
}

// The frame is fetched through the virtual ProcessInput, which GraphStateT overrides to read its
// own state, so the argument goes unused.
void NSpectralSonogramGraphs::GraphSonogramBase::BlockProcessed(Analyzer::State&)
{
    // The GUI thread holds this lock only to swap queued frames out or to free the pool.
    if (!lock.Enter(false, 0, false))
    {
        droppedFrames.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    // Blocks arriving while there is no pool are skipped without being counted in droppedFrames.
    if (accepting)
    {
        // Up to 256 frames can wait between two paints. From the 257th on the new frame is dropped
        // and the queued ones stay, so the oldest survive.
        if (pendingCount < kMaxPending && size_t(pendingCount) < pending.size())
        {
            ProcessInput(*pending[size_t(pendingCount)]);
            ++pendingCount;
        }
        else
            droppedFrames.fetch_add(1, std::memory_order_relaxed);
    }
    lock.Exit(0);
}

NValueToColor<5> const& NSpectralSonogramGraphs::GraphSonogramBase::ColorMap() const noexcept
{
    if (colors != nullptr)
        return *colors;
    if (analyzer != nullptr)
        return analyzer->colors;
    // A function-local static, because the caller receives a reference that must outlive this
    // call.
    static NValueToColor<5> const kDefault = NValueToColor<5>::Default();
    return kDefault;
}

NSpectralSonogramGraphs::GraphSonogramBase::RenderParameters
NSpectralSonogramGraphs::GraphSonogramBase::CurrentParameters(NGraphEditor& graphEditor) const
{
    RenderParameters now;
    now.slope = GetSlope();
    now.gain = GetGain();
    // Without a smoother both widths keep their initial 0, so attaching one with other widths
    // later shows up as a change.
    if (smoother != nullptr)
    {
        now.smoothingMin = smoother->minWidth;
        now.smoothingMax = smoother->maxWidth;
    }
    now.zoomMinX = graphEditor.ViewMinX.Get();
    now.zoomMaxX = graphEditor.ViewMaxX.Get();
    now.floor = analyzer != nullptr ? analyzer->displayFloor : -80.0;
    // The right edge is inclusive: left 10 and right 109 make 100 pixels.
    now.fieldWidth = graphEditor.FieldRect.right - graphEditor.FieldRect.left + 1;
    // A positive explicit bar count wins over the bar type; with neither pointer set, bars stays
    // 0.
    if (barCount != nullptr && *barCount > 0)
        now.bars = *barCount;
    else if (barType != nullptr)
        now.bars = GetBarGraphCount(*barType);
    now.maximizedSmoothing = maximizedSmoothing != nullptr && *maximizedSmoothing;
    NValueToColor<5> const& map = ColorMap();
    for (int k = 0; k < NValueToColor<5>::kStops; ++k)
        now.colors[k] = map.stops[k];
    return now;
}

void NSpectralSonogramGraphs::GraphSonogramBase::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NRectT<int> const field = graphEditor.FieldRect;
    int const width = field.right - field.left + 1;
    int const lines = field.bottom - field.top + 1;
    // Returning here leaves the queue untouched, so frames wait, up to the pool's limit, for a
    // paint with a usable field.
    if (width < 1 || lines < 1)
        return;
    try
    {
        PaintLines(graphEditor, drawer);
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! Sonogram::Paint"));
    }
}

void NSpectralSonogramGraphs::GraphSonogramBase::PaintLines(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NRectT<int> const field = graphEditor.FieldRect;
    int const lines = field.bottom - field.top + 1;

    // Queued frames become ring lines by swapping slots: nothing is copied under the lock.
    {
        NLockerT<0> guard(lock, true, 0);
        if (ringSize > 0)
        {
            for (int i = 0; i < pendingCount; ++i)
            {
                // The slot receives the ring's outgoing frame in exchange, so the pool keeps its
                // full set of buffers for the feeding thread to reuse.
                ring[size_t(writePosition)].swap(pending[size_t(i)]);
                writePosition = writePosition + 1 >= ringSize ? 0 : writePosition + 1;
            }
            // A backlog longer than the ring overwrites its own first frames: 256 frames into 100
            // lines leave 100 lines to render, the newest ones.
            unrendered = std::min(unrendered + pendingCount, ringSize);
        }
        pendingCount = 0;
    }

    RenderParameters const now = CurrentParameters(graphEditor);
    if (ringSize == lines && !NeedsFullRender(now, cache))
    {
        // Only the lines that arrived since the last paint. Counting them (rather than
        // walking from the rendered to the write position) also covers a backlog that
        // wrapped the ring all the way round.
        for (; unrendered > 0; --unrendered)
            CreateBitmap(graphEditor, (writePosition - unrendered + ringSize) % ringSize);
        renderedPosition = writePosition;
    }
    else
    {
        cache = now;
        if (ringSize != lines)
        {
            writePosition = 0;
            renderedPosition = 0;
            // Every empty slot is filled, so a resize that failed half-way is completed by
            // the next paint.
            ring.resize(size_t(lines));
            for (std::unique_ptr<Spectrum>& frame : ring)
                if (frame == nullptr)
                    frame = std::make_unique<Spectrum>();
            // Rounded up so that a partly used tile is counted: 100 lines need (100 + 63) / 64 = 2
            // tiles.
            tiles.resize(size_t((lines + kTileRows - 1) / kTileRows));
            for (std::unique_ptr<NBitmap>& tile : tiles)
                if (tile == nullptr)
                    tile = std::make_unique<NBitmap>();
            // Set only after the allocations above: if one throws, the size still differs from
            // lines and the next paint enters this branch again.
            ringSize = lines;
            if (!accepting)
            {
                // The feeding thread never allocates: its whole pool is made here.
                std::vector<std::unique_ptr<Spectrum>> pool(static_cast<size_t>(kMaxPending));
                for (std::unique_ptr<Spectrum>& frame : pool)
                    frame = std::make_unique<Spectrum>();
                // The frames are already allocated, so the lock covers just the hand-over. The
                // pool and the accepting flag change together, and the feeding thread never sees
                // one without the other.
                NLockerT<0> guard(lock, true, 0);
                pending.swap(pool);
                pendingCount = 0;
                accepting = true;
            }
        }
        // The loop below renders every line, which settles the backlog as well.
        unrendered = 0;
        for (int line = 0; line < lines; ++line)
            CreateBitmap(graphEditor, line);
        renderedPosition = writePosition;
    }

    // Oldest line at the top, newest at the bottom; one blit per run of lines in a tile.
    NColor const standard = drawer.GetColor(NStdColor::Enum(1));
    int const opacity = std::clamp(int(std::floor(double(AlphaFactor) * 255.0)), 0, 255);
    // The 1 + opacity lets full opacity leave the alpha unchanged: 255 * 256 >> 8 is 255, and a
    // factor of 0.5 gives 255 * 128 >> 8 = 127.
    uint8_t const alpha = uint8_t((int(standard.a) * (1 + opacity)) >> 8);
    int line = writePosition;
    int y = field.top;
    for (int remaining = lines; remaining > 0;)
    {
        int const row = line % kTileRows;
        int const run = std::min({kTileRows - row, remaining, ringSize - line});
        drawer.BitBlt(NRectT<int>(field.left, y, field.right, y + run - 1), *tiles[size_t(line / kTileRows)],
                      NVector2DT<int>(0, row), alpha, NColorOp::AlphaBlend);
        y += run;
        remaining -= run;
        line = line + run >= ringSize ? 0 : line + run;
    }
}

void NSpectralSonogramGraphs::GraphSonogramBase::CreateBitmap(NGraphEditor& graphEditor, int line)
{
    // Exceptions are caught per line, so one failed line does not stop the others from being
    // rendered.
    try
    {
        if (line < 0 || line >= ringSize || size_t(line / kTileRows) >= tiles.size())
            return;
        NRectT<int> const field = graphEditor.FieldRect;
        int const width = field.right - field.left + 1;
        if (width < 1)
            return;
        NBitmap& tile = *tiles[size_t(line / kTileRows)];
        tile.Create(NVector2DT<int>(width, kTileRows));
        tile.SetChanged();

        // The ring keeps raw frames: post-processing happens here, per render.
        values = *ring[size_t(line)];
        if (analyzer != nullptr)
            analyzer->PostProcessResults(values);
        ProcessResultPre(values);

        painted = values;
        painted.ConvertTodB();
        double floorDb = analyzer != nullptr ? analyzer->displayFloor : -80.0;
        // Keeps the floor strictly negative, since the scaling below divides by it.
        if (floorDb > -1e-10)
            floorDb = -1e-10;
        // Maps the floor to 0 and 0 dB to 1, limiting what lies outside. With a floor of -80, a
        // level of -20 dB becomes (-20 + 80) / 80 = 0.75.
        NArray_AddThenMultiplyAndLimit_Float(painted.Data(), painted.Data(), Spectrum::kPoints, float(-floorDb),
                                             float(-1.0 / floorDb), 0.0f, 1.0f);

        double const minX = graphEditor.ViewMinX.Get(), maxX = graphEditor.ViewMaxX.Get();
        // The argument is the number of spectrum points per pixel: a view from 0 to 1 across 512
        // pixels gives 1024 / 512 = 2.
        Choose((maxX - minX) * Spectrum::kPoints / width);
        NValueToColor<5> const& map = ColorMap();
        int const span = field.right - field.left;
        NColor* pixels = &tile.Pixel(0, line % kTileRows);
        for (int x = 0; x < width; ++x)
        {
            // Dividing by width - 1 puts the last pixel exactly on maxX; a field one pixel wide
            // has a span of 0 and uses minX.
            double const position = minX + (maxX - minX) * (span > 0 ? double(x) / span : 0.0);
            pixels[x] = map.GetColor(GetValue(position));
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! Sonogram::CreateBitmap"));
    }
}

void NSpectralSonogramGraphs::GraphSonogramBase::Clear()
{
    // Declared outside the locked block so that the frames are freed after the lock is released.
    std::vector<std::unique_ptr<Spectrum>> pool;
    {
        // Waits for a frame being queued; afterwards the feeding thread drops its blocks.
        NLockerT<0> guard(lock, true, 0);
        pool.swap(pending);
        pendingCount = 0;
        accepting = false;
    }
    Release(ring);
    Release(tiles);
    // A size of 0 differs from any drawable height, so the next paint builds the ring, tiles and
    // pool again.
    ringSize = 0;
    writePosition = 0;
    renderedPosition = 0;
    unrendered = 0;
}
