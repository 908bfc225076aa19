/*
 * Renders an audio buffer into a cached bitmap and stretches that over the editor's field. Paint
 * calls ActualiseBitmap first, which returns at once while the size is unchanged and kRebuild is
 * clear. Otherwise it picks colours, maps the view to a frame range and draws a waveform or a
 * spectrogram. Whoever changes the audio, channel, colour or other settings must set kRebuild,
 * because the size test does not notice them.
 */
#include "gui/graphs/framework/NAudioImageGraph.h"

#include <algorithm>
#include <cmath>

#include "base/strings/NStringFormatter.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "gui/graphs/framework/NGraphEditor.h"

namespace
{
// trunc(fraction * n) kept inside the buffer's frames, whatever the view holds.
int FrameAt(double fraction, int n) noexcept
{
    // For n = 1000 a fraction of 0.5 gives frame 500, and 1.0 gives 1000, which is held at 999. n
    // must be at least 1, or the clamp's limits would be inverted.
    double const x = std::trunc(fraction * double(n));
    // True just for NaN, which clamp would pass on to an undefined conversion to int.
    if (!(x == x))
        return 0;
    return int(std::clamp(x, 0.0, double(n - 1)));
}

NColor WithHue(NColor c, unsigned char hue, unsigned char saturation, unsigned char value)
{
    c.SetHSV(hue, saturation, value);
    c.a = 255;
    return c;
}
} // namespace

NAudioImageGraph::NAudioImageGraph()
{
    AlphaFactor = 0.75f;
}

NAudioImageGraph::~NAudioImageGraph() = default;

void NAudioImageGraph::Zoomed(NGraphEditor&)
{
    // A zoom changes the view but not the bitmap's size, so the flag has to ask for the redraw.
    imageFlags |= kRebuild;
}

void NAudioImageGraph::Paint(NGraphEditor& graphEditor, NDrawer& drawer)
{
    // A buffer with channels but no frames has nothing to show: it counts as none.
    if (buffer == nullptr || buffer->length <= 0)
        return;
    ActualiseBitmap(graphEditor, drawer);
    NRectT<int> const field = graphEditor.FieldRect;
    NColor const colour = GetColorValue(graphEditor, drawer);
    // A missing channel or an empty field leaves a bitmap of size 0, which is skipped. The
    // colour's alpha is applied here, as the waveform colours are made opaque.
    if (drawnBitmap->GetWidth() >= 1 && drawnBitmap->GetHeight() >= 1)
        drawer.StretchBlt(field, *drawnBitmap,
                          NRectT<int>(0, 0, drawnBitmap->GetWidth() - 1, drawnBitmap->GetHeight() - 1), colour.a,
                          NColorOp::AlphaBlend);
    if ((imageFlags & kShowLength) != 0)
    {
        double const rate = buffer->sampleRate;
        // A zero, negative, NaN or huge rate shows a length of 0 instead of dividing by it. 66150
        // frames at 44100 Hz are 1500 ms, split into 1 and 500.
        long long const ms = rate > 0.0 && rate < 1e9 ? std::llround(double(buffer->length) * 1000.0 / rate) : 0;
        long long const seconds = ms / 1000;
        NStringFormatter text(NStringT<60>("{0}.{1;03}"));
        text.arg(seconds).arg(ms - seconds * 1000);
        NColor opaque = colour;
        opaque.a = 255;
        drawer.AlignedTextOut(drawer.GetFont(NStdFont::Enum(font)), field, text.GetString(), NSet<char>(char(2)),
                              opaque, NColorOp::AlphaBlend);
    }
}

void NAudioImageGraph::ActualiseBitmap(NGraphEditor& graphEditor, NDrawer& drawer)
{
    NRectT<int> const field = graphEditor.FieldRect;
    // The field's right and bottom edges belong to it, hence the + 1.
    NVector2DT<int> const size(field.right - field.left + 1, field.bottom - field.top + 1);
    // A bitmap of no pixels could not be drawn into: an empty field shows nothing either.
    if (buffer == nullptr || buffer->length <= 0 || buffer->channelCount <= 0 || size.x < 1 || size.y < 1)
    {
        drawnBitmap->Clear();
        // Size 0 tells Paint to skip the bitmap and differs from every usable size, so the next
        // call with something to show rebuilds even if kRebuild is clear.
        drawnBitmap->width = drawnBitmap->height = 0;
        drawnBitmap->clipRect = NRectT<int>(0, 0, -1, -1);
        return;
    }
    if ((imageFlags & kRebuild) == 0 && drawnBitmap->GetWidth() == size.x && drawnBitmap->GetHeight() == size.y)
        return;
    imageFlags = uint8_t(imageFlags & ~kRebuild);
    NBitmap& target = *drawnBitmap;
    target.Create(size);
    // Zero alpha keeps the pixels that the waveform leaves untouched transparent.
    target.Fill(NColor(255, 255, 255, 0));

    NColor c = GetColorValue(graphEditor, drawer);
    c.a = 255;
    unsigned char h, s, v;
    c.GetHSV(h, s, v);
    NColor firstColour, secondColour;
    // Without an own colour the two hues are fixed and just the brightness follows the graph's
    // colour, held at 64 or more so that a dark colour stays visible.
    if (OwnColor.a == 0)
    {
        unsigned char const value = std::max<unsigned char>(v, 64);
        firstColour = WithHue(c, 0, 255, value);
        secondColour = WithHue(c, 96, 255, value);
    }
    else
    {
        firstColour = c;
        // The hue wraps around in its byte: 230 + 40 = 270 becomes 14.
        secondColour = WithHue(c, uint8_t(h + 40), s, v);
    }

    bool const transposed = (imageFlags & kTransposed) != 0;
    double xStart = graphEditor.ViewMinX.Get(), xEnd = graphEditor.ViewMaxX.Get();
    double yStart = graphEditor.ViewMinY.Get(), yEnd = graphEditor.ViewMaxY.Get();
    // From here on xStart and xEnd run along time, whichever way the picture is turned.
    if (transposed)
        std::swap(xStart, yStart), std::swap(xEnd, yEnd);

    // Declared outside the branch because source may point at it until the drawing below is done.
    NAudioBuffer single;
    NAudioBuffer* source = buffer;
    if (channel >= 0)
    {
        if (channel >= buffer->channelCount || channel >= buffer->channelData.GetCount())
        {
            target.Clear();
            target.width = target.height = 0;
            target.clipRect = NRectT<int>(0, 0, -1, -1);
            return;
        }
        float* one[1] = {buffer->channelData[channel]};
        single.Attach(one, 1, buffer->length, 0);
        // Attach is given no sample rate, so it is carried over by hand.
        single.sampleRate = buffer->sampleRate;
        source = &single;
    }

    int const n = buffer->length;
    int const first = FrameAt(xStart, n);
    int const last = FrameAt(xEnd, n);
    if ((imageFlags & kSpectrogram) == 0)
    {
        // Without a transformation the view's 0 to 1 becomes amplitude -1 to 1, so 0.5 lands on
        // the zero line. With one, the view's fractions are passed on as they are.
        double const yLow = transformation != NAudioBuffer::BitmapTransformation::None ? yStart : 2.0 * yStart - 1.0;
        double const yHigh = transformation != NAudioBuffer::BitmapTransformation::None ? yEnd : 2.0 * yEnd - 1.0;
        NAudioBufferCreateBitmap(*source, target, char(transposed), first, last, yLow, yHigh, firstColour, secondColour,
                                 transformation);
    }
    else
    {
        // The generator is a member and keeps its settings between calls, so the view and the
        // levels are written afresh before each spectrogram.
        generator.vertical = transposed;
        generator.firstSample = first;
        generator.lastSample = last;
        generator.frequencyView[0] = yStart;
        generator.frequencyView[1] = yEnd;
        generator.levelRange[0] = spectrogramLevels[0];
        generator.levelRange[1] = spectrogramLevels[1];
        generator.GenerateBitmap(*source, target);
    }
    target.SetChanged();
}
