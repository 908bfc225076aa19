/*
 * Saves an envelope as an XML preset, loads it back and draws the small picture that stands for
 * it. Saving and loading go through the same Store call, the mode of the NXmlStore deciding the
 * direction. Both work on the live envelope under its lock, while the picture is made from a local
 * envelope, so previewing a preset leaves the live one unchanged. Derived classes supply the
 * envelope and its lock, and are told after a load, once the lock is released.
 */
#include "gui/graphs/envelopes/NEnvelopePresetBase.h"

#include <cmath>
#include <memory>
#include <vector>

#include "base/core/NLockerT.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NEnvelope.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NLineParams.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "params/values/NContent.h"

namespace
{
constexpr uint8_t kPresetDocumentMark = 1;
constexpr int kPreviewSize = 48;

NStringAndHashT<24> const kMinX("minx"), kMaxX("maxx"), kMinY("miny"), kMaxY("maxy");

NXmlItem& RootOf(NXmlItem& item)
{
    NXmlItem* root = &item;
    while (root->parent != nullptr)
        root = root->parent;
    return *root;
}
} // namespace

// Reads the preset into a local envelope, draws it into a bitmap and hands that to the content.
// The lock is held to the end, although the live envelope is needed only for its range; with none,
// the local one keeps its default range.
bool NEnvelopePresetBase_Imp::Envelope_GetPresetContent(NXmlItem& item, NContent& content, NControl& control)
{
    NEnvelope* const live = GetPresetEnvelope();
    NLockerT<1> guard(GetPresetEnvelopeLock(), true, 0);

    // The preset's points are mapped from its stored range onto the live envelope's.
    NEnvelope local;
    if (live != nullptr)
    {
        local.MinX = live->MinX;
        local.MaxX = live->MaxX;
        local.MinY = live->MinY;
        local.MaxY = live->MaxY;
    }
    NXmlItem& root = RootOf(item);
    root.marks = uint8_t(root.marks | kPresetDocumentMark);
    NXmlStore store(&item, 0);
    local.Store(store, 1);

    NStyle* const style = control.GetWindowStyle();
    // Without a style the size stays at 48 pixels, unscaled.
    int const width = style != nullptr ? style->ConvertStandardX(kPreviewSize) : kPreviewSize;
    int const height = style != nullptr ? style->ConvertStandardY(kPreviewSize) : kPreviewSize;
    auto picture = std::make_shared<NBitmap>(NVector2DT<int>(width, height));
    NColor const frame = control.GetColor(NStdColor::kBlue);
    NColor clear = frame;
    // The ground is fully transparent but keeps the frame's colour.
    clear.a = 0;
    picture->Fill(clear);
    {
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(&control, style, picture.get());
        NColor edge = frame;
        // Works out to (alpha + 1) / 8, so an opaque frame colour gives an edge of alpha 32.
        edge.a = uint8_t((((int(frame.a) + 1) << 21) >> 24) & 0x3F);
        drawer.Rectangle(NRectT<int>(0, 0, width - 1, height - 1), edge, NColorOp::Copy);
        GetGraphImage(local, drawer, NColorOp::Overlay);
    }

    NContentData& data = content.Modify();
    // Must come before the next line, which moves the picture away and leaves the pointer empty.
    data.Set(*picture);
    NContentPainter::SetOwnedImage(data, std::move(picture));
    return true;
}

// Draws the curve as one value per column, leaving a column free at each side for the frame: 48
// pixels give 46 samples. Narrower or lower than 3 pixels there is no room, and nothing is drawn.
void NEnvelopePresetBase_Imp::GetGraphImage(NEnvelope& envelope, NDrawer& drawer, NColorOp::Enum op)
{
    int const w = drawer.GetWidth(), h = drawer.GetHeight();
    if (w < 3 || h < 3)
        return;
    double const rangeY = envelope.MaxY - envelope.MinY;
    // An empty or broken value range has no row for any value: no curve.
    if (!(rangeY != 0.0) || !std::isfinite(rangeY) || !std::isfinite(envelope.MinX) || !std::isfinite(envelope.MaxX))
        return;
    int const n = w - 2;
    double const step = (envelope.MaxX - envelope.MinX) / n;
    std::vector<double> values(size_t(n), 0.0);
    NEnvelopeComputer computer(envelope);
    computer.Initialize(envelope, 1, 0);
    computer.GetIncreasing(values.data(), envelope.MinX, step, n);

    NLineParams params;
    params.color = drawer.GetColor(NStdColor::kShape);
    params.width = 1;
    params.op = op;
    double const scale = double(h - 2) / rangeY;
    bool open = false;
    for (int i = 0; i < n; ++i)
    {
        // MinY falls on row h - 2 and MaxY on row 0; at a height of 48 the middle of the range is
        // row 23.
        double const row = double(h - 2) - (values[size_t(i)] - envelope.MinY) * scale;
        // A value the curve cannot reach breaks the line instead of sending it to infinity.
        if (!std::isfinite(row))
        {
            if (open)
                drawer.LineFinish();
            open = false;
            continue;
        }
        drawer.LineToF(NVector2DT<double>(double(i + 1), row), params);
        open = true;
    }
    // Finishes the last stretch only if one was begun; a curve that ends in a gap was finished
    // there already.
    if (open)
        drawer.LineFinish();
}

// Without an envelope nothing is written, yet the result is still true.
bool NEnvelopePresetBase_Imp::Envelope_SavePreset(NXmlItem& item, int, NControl&, char, NStringT<60> const&)
{
    NEnvelope* const envelope = GetPresetEnvelope();
    if (envelope == nullptr)
        return true;
    NLockerT<1> guard(GetPresetEnvelopeLock(), true, 0);
    NXmlStore store(&item, NXmlStore::kStoring);
    envelope->Store(store, 1);
    // The range is stored beside the points, because a value of 0.5 is the middle of 0..1 but only
    // a quarter of 0..2.
    item.SetAttribute(kMinX, NVariant(envelope->MinX));
    item.SetAttribute(kMaxX, NVariant(envelope->MaxX));
    item.SetAttribute(kMinY, NVariant(envelope->MinY));
    item.SetAttribute(kMaxY, NVariant(envelope->MaxY));
    return true;
}

bool NEnvelopePresetBase_Imp::Envelope_LoadPreset(NXmlItem& item, NControl*)
{
    NEnvelope* const envelope = GetPresetEnvelope();
    if (envelope == nullptr)
        return true;
    {
        NLockerT<1> guard(GetPresetEnvelopeLock(), true, 1);
        NXmlStore store(&item, 0);
        envelope->Store(store, 1);
    }
    // Called after the block above has released the lock, so the receiver can lock the envelope
    // itself.
    PresetEnvelopeLoaded();
    return true;
}

NEnvelopeGraphPresetManager::~NEnvelopeGraphPresetManager() = default;

// Every envelope graph passes the same name, whatever it controls. The base must be named in the
// call, since this method hides the one it inherits.
void NEnvelopeGraphPresetManager::Initialize(NEnvelopeGraph& graph, NControl* control)
{
    NPresetManager::Initialize(graph, NStringT<60>("nenvelope"), control, NStringT<60>());
}
