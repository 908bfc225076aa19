/*
 * Keeps one content and carries it from the setters to the screen. A setter stores it under
 * contentLock and lets the virtual InitContent adapt it; SetContent then asks for a repaint.
 * Painting and measuring take the same lock, run PreparePainting so that a vertical text is
 * rendered first, fetch the content through the virtual GetContent and hand it to NContentPainter.
 * Derived controls change the result by overriding those two virtuals.
 */
#include "gui/basics/NControlContent.h"

#include <algorithm>
#include <memory>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "graphics/NDrawer.h"
#include "graphics/NDrawerUsingStyle.h"
#include "graphics/NFont.h"
#include "gui/basics/NMeasuringDrawer.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NRenderer.h"
#include "gui/core/NStyle.h"

// Guards nest on one thread: Paint holds the lock while GetContent takes it again, so the lock has
// to stay recursive.
NContentLockGuard::NContentLockGuard(NLock& lock_) noexcept : lock(lock_)
{
    lock.Enter(true, 0, false);
}

NContentLockGuard::~NContentLockGuard()
{
    lock.Exit(0);
}

// InitContent is not run here, since a derived override cannot be reached from a base constructor.
// A derived class that adapts its content sets it in its own constructor body, as NButton does.
NControlContent::NControlContent(NControl& parent_, NStringT<60> const& id_, NContent const& content_)
    : NControl(parent_, id_), content(content_)
{
}

NControlContent::~NControlContent() = default;

void NControlContent::SetContentUnsafe(NContent const& newContent)
{
    NContentLockGuard const hold(contentLock);
    content = newContent;
    InitContent(content);
}

void NControlContent::SetContent(NContent const& newContent)
{
    SetContentUnsafe(newContent);
    // The guard inside SetContentUnsafe is gone by now, so the repaint is requested without
    // holding the lock.
    Invalidate();
}

NContentData& NControlContent::MakePrivate(NContent& target)
{
    return target.Modify();
}

void NControlContent::SetInfoContent(char const* markup, NStringT<60> const& title, NStringT<60> const& info)
{
    NStringT<60> const text = NStringT<60>::Format(NStringT<60>(markup)).arg(title).arg(info);
    NContent shown;
    try
    {
        NContentPainter::SetSTML(MakePrivate(shown), NContentSTMLDocument::Create(text, false));
    }
    catch (NException const&)
    {
        // A stray "<" or "&" in the texts must not cost the control its label.
        shown = NContent(NStringT<60>::Format("{0} {1}").arg(title).arg(info), NSet<char>());
    }
    SetContent(shown);
    // Has to follow SetContent, whose InitContent may set another alignment, as a button's does.
    NContentLockGuard const hold(contentLock);
    MakePrivate(content).alignment = NSet<char>(char(NAlignment::kLeftCenter));
}

void NControlContent::SetCenteredLabel()
{
    layoutRatio.x = 100;
    layoutPlacement = 0;
    NContentLockGuard const hold(contentLock);
    // The flags are stored in the content's data, so a later SetContent replaces them; call this
    // after the content is set.
    MakePrivate(content).textFlags = NSet<char>(char(25));
}

void NControlContent::SetVerticalText(NStringT<60> const& text, char direction)
{
    NContentLockGuard const hold(contentLock);
    verticalText = text;
    // An empty mask is what makes PreparePainting render again; without this the old text would
    // stay. No repaint is requested here.
    verticalTextMask.Clear();
    verticalTextDirection = direction;
}

void NControlContent::PreparePainting()
{
    // The mask serves as the cache: once it has a size, later paints reuse it.
    if (verticalText.GetLength() == 0 || verticalTextMask.GetSize().x > 0 || verticalTextMask.GetSize().y > 0)
        return;
    GetFontObject().GetVerticalTextAlphaMask(verticalText, verticalTextMask, verticalTextDirection);
    content = NContent(verticalTextMask, NStdColor::kShape, NSet<unsigned char>());
    InitContent(content);
}

void NControlContent::InitContent(NContent&)
{
}

NContent NControlContent::GetContent(NDrawer*, NVector2DT<int> const&)
{
    NContentLockGuard const hold(contentLock);
    return content;
}

void NControlContent::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
    NContentLockGuard const hold(contentLock);
    // InitContent is not called afterwards, so a button's centring does not overwrite an alignment
    // read from the element.
    content.LoadDefinition(item);
}

void NControlContent::DeInitializeStyle()
{
    if (HasA(kStyleInitialized))
        NControl::DeInitializeStyle();
    NContentLockGuard const hold(contentLock);
    // The mask was drawn with the control's font, so it is dropped even when the base had no style
    // to release.
    verticalTextMask.Clear();
}

void NControlContent::GetMinimalClientAreaSize(int& width, int& height)
{
    // With neither bit set, both sizes stay as the caller passed them and nothing is measured.
    if ((autoSize & (kAutoSizeWidth | kAutoSizeHeight)) == 0)
        return;
    NContentLockGuard const hold(contentLock);
    NMeasuringDrawer measuring(*this);
    NDrawer& drawer = measuring.Get();
    PreparePainting();
    NContent const shown = GetContent(nullptr, NVector2DT<int>(0, 0));
    int w = 0;
    int h = 0;
    if (HasA(kPlastic))
    {
        w = NContentPainter::GetMinimalWidth(shown, drawer);
        h = NContentPainter::GetMinimalHeight(shown, drawer);
    }
    else
        NContentPainter::GetSize(shown, drawer, w, h);
    if ((autoSize & kAutoSizeWidth) != 0)
        width = w;
    if ((autoSize & kAutoSizeHeight) != 0)
        height = h;
}

// A non-zero width flag asks for the width that goes with the height in other; zero asks for the
// height that goes with that width.
int NControlContent::GetPlasticClientSize(char width, int other)
{
    NContentLockGuard const hold(contentLock);
    NMeasuringDrawer measuring(*this);
    NDrawer& drawer = measuring.Get();
    PreparePainting();
    NContent const shown = GetContent(nullptr, NVector2DT<int>(0, 0));
    if (width != 0)
        return NContentPainter::GetWidth(shown, drawer, other);
    return NContentPainter::GetHeight(shown, drawer, other, nullptr);
}

// The branch for 0 also prevents a division by zero. (100, 50, 0) has maximum 100 and becomes
// (255, 127, 0); (200, 10, 10) becomes black.
NColor NControlContent::ContrastColor(NColor c) noexcept
{
    int const m = std::max({int(c.r), int(c.g), int(c.b)});
    if (m >= 128)
        return NColor(0, 0, 0, c.a);
    if (m == 0)
        return NColor(255, 255, 255, c.a);
    return NColor(uint8_t(c.r * 255 / m), uint8_t(c.g * 255 / m), uint8_t(c.b * 255 / m), c.a);
}

char NControlContent::PaintBackground(NDrawer& drawer)
{
    if (controlType > NControlType::kNobackground)
        return NControl::PaintBackground(drawer);
    if (!highlight)
        return 1;
    NColor const fill = ContrastColor(drawer.GetColor(NStdColor::kShape));
    drawer.FillRectangle(NRectT<int>(0, 0, size.x - 1, size.y - 1), fill, NColorOp::AlphaBlend);
    return 1;
}

void NControlContent::Paint(NDrawer& drawer)
{
    NRectT<int> const clip = drawer.GetClipRect();
    // Edges are inclusive, so a rectangle whose right equals its left is still one pixel wide and
    // only a smaller right means empty.
    NRectT<int> const r(std::max(clientRect.left, clip.left), std::max(clientRect.top, clip.top),
                        std::min(clientRect.right, clip.right), std::min(clientRect.bottom, clip.bottom));
    if (r.right < r.left || r.bottom < r.top)
        return;
    NClipRect const guard(drawer, r, 0);
    NContentLockGuard const hold(contentLock);
    PreparePainting();
    NContent const shown = GetContent(
        &drawer, NVector2DT<int>(clientRect.right - clientRect.left + 1, clientRect.bottom - clientRect.top + 1));
    // Laid out in the whole client rectangle, not the clipped one, so a partial repaint does not
    // shift the content.
    NContentPainter::Paint(shown, drawer, clientRect, nullptr, contentAlpha);
}
