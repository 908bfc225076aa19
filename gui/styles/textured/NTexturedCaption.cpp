/*
 * Gives controls of a textured style their caption bar: the images behind it, the text or content
 * in it, and the buttons on it. The descriptors read their sizes from the style document and scale
 * them; the painter draws body and caption from them. InitControl hangs one caption instance on
 * the control's tag set, and its Update places a panel over the caption and rebuilds the panel's
 * row from a placeholder and the buttons. The placeholder reserves the room in which
 * PaintCaptionContent draws the text. DestroyControl takes this apart again, buttons before panel.
 */
#include "gui/styles/textured/NTexturedCaption.h"

#include <algorithm>
#include <bit>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "gui/basics/NMeasuringDrawer.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/textured/NTexturedCaptionControls.h"

namespace
{
using Instance = NTexturedControlCaptionInstance;
using ClickHandler = Instance::ClickHandler;
using V = NVector2DT<int>;
using E = NSystemEventParams;

// Bits of a control's window-button set.
constexpr uint8_t kCloseButton = 1;
constexpr uint8_t kMaximizeButton = 2;
constexpr uint8_t kMinimizeButton = 4;
// The Command key in the window system's button state.
constexpr int kCommandKey = 16;

// Matches the kind as well as the tag, so a slot that holds an integer under the same tag yields
// null. The set keeps ownership of what is returned.
template <int N>
NTagObject* FindObject(NTagSet<N>& set, int32_t tag) noexcept
{
    for (auto& slot : set.slots)
        if (slot.tag == tag && slot.kind == 2)
            return slot.object;
    return nullptr;
}

// True when PutObject would find a slot: either one that carries the tag already or a free one,
// marked by tag -1.
template <int N>
bool HasRoomFor(NTagSet<N>& set, int32_t tag) noexcept
{
    for (auto& slot : set.slots)
        if (slot.tag == tag || slot.tag == -1)
            return true;
    return false;
}

// The slot takes ownership; false (nothing taken) when the set is full.
template <int N>
bool PutObject(NTagSet<N>& set, int32_t tag, NTagObject* object)
{
    // The whole set is searched for the tag before a free slot is taken. A free slot can lie ahead
    // of the tag's own, and taking it at once would leave the tag in two slots.
    decltype(&set.slots[0]) target = nullptr;
    for (auto& slot : set.slots)
        if (slot.tag == tag)
        {
            target = &slot;
            break;
        }
    if (target == nullptr)
        for (auto& slot : set.slots)
            if (slot.tag == -1)
            {
                target = &slot;
                break;
            }
    // Nothing has been stored yet, so the caller still owns the object and has to delete it.
    if (target == nullptr)
        return false;
    // The previous object is deleted on replacement, except when the same object is put again,
    // which would otherwise leave the slot with a dangling pointer.
    if (target->tag == tag && target->kind == 2 && target->object != nullptr && target->object != object)
        delete target->object;
    target->tag = tag;
    target->kind = 2;
    target->object = object;
    return true;
}

// Frees the tag's slot, deleting what it owned.
template <int N>
void RemoveTag(NTagSet<N>& set, int32_t tag)
{
    for (auto& slot : set.slots)
        if (slot.tag == tag)
        {
            // The owned pointer is read first, then the slot is emptied, and the delete comes
            // last. A destructor that looks at the set thus no longer finds the object being
            // destroyed.
            NTagObject* const owned = slot.kind == 2 ? slot.object : nullptr;
            slot.tag = -1;
            slot.kind = 0;
            slot.value = 0;
            delete owned;
        }
}

// Runs a control's notification handler for a click event: it hears the clicked control.
template <class T>
struct NotifyCaller
{
    // Undoes the casts of NotifyHandler in reverse order: first from the event target's class back
    // to T, then from the click signature back to the notify signature. The handler is therefore
    // called through its real type, with a notify record built from the click's control and
    // processor.
    static void Call(NEventTarget* target, ClickHandler::Method method, NOnClickParams& record)
    {
        NOnNotifyParams notify(record.control, 0);
        notify.processor = record.processor;
        auto const own =
            std::bit_cast<void (T::*)(NOnNotifyParams&)>(static_cast<void (T::*)(NOnClickParams&)>(method));
        (static_cast<T*>(target)->*own)(notify);
    }
};

// Stores a notify method in a click handler by reinterpreting its signature. The stored method
// must not be called directly; the caller set here is what restores its type. T has to derive from
// NEventTarget for the casts to compile.
template <class T>
ClickHandler NotifyHandler(T* target, void (T::*method)(NOnNotifyParams&))
{
    ClickHandler h;
    h.target = target;
    h.method = static_cast<ClickHandler::Method>(std::bit_cast<void (T::*)(NOnClickParams&)>(method));
    h.caller = &NotifyCaller<T>::Call;
    return h;
}

// The control's upper-case text flag takes its caption flag for a scope.
class CaptionUpperCase
{
public:
    // The old flag is read in the initialiser list, before the body overwrites it. The base
    // style's GetFont derives the font's upper-case setting from this flag, so measuring and
    // painting under the guard follow the caption's setting.
    explicit CaptionUpperCase(NControl& control_) : control(control_), saved(control_.HasA(NControl::kUpperCaseText))
    {
        control.SetA(NControl::kUpperCaseText, control.HasA(NControl::kUpperCaseCaption));
    }
    ~CaptionUpperCase() { control.SetA(NControl::kUpperCaseText, saved); }
    // A copy would restore the flag a second time, possibly after someone else had changed it.
    CaptionUpperCase(CaptionUpperCase const&) = delete;
    CaptionUpperCase& operator=(CaptionUpperCase const&) = delete;

private:
    NControl& control;
    bool saved;
};

bool IsEmpty(NRectT<int> const& r) noexcept
{
    // Rectangles include their right and bottom edges, so left 5 with right 5 is one pixel wide
    // and right 4 is empty.
    return r.right < r.left || r.bottom < r.top;
}

NRectT<int> Moved(NRectT<int> const& r, V by) noexcept
{
    return NRectT<int>(r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y);
}

// Maps a caption type to its place in the painter's captions array. Other types, kNone among them,
// give -1, which callers must test before indexing.
int SizeIndex(NCaptionType::Enum caption) noexcept
{
    switch (caption)
    {
    case NCaptionType::kSmall: return NTexturedControlWithCaptionPainter::kSmall;
    case NCaptionType::kNormal: return NTexturedControlWithCaptionPainter::kNormal;
    case NCaptionType::kLarge: return NTexturedControlWithCaptionPainter::kLarge;
    default: return -1;
    }
}

int ReadInt(NXmlItem& item, char const* key, int fallback)
{
    NStringAndHashT<24> const name(key);
    // GetAttribute takes no key: it reads what the HasAttribute before it has found, so the two
    // belong together in this order.
    return item.HasAttribute(name) ? int(item.GetAttribute().GetInt32()) : fallback;
}

// The oversampling of a painter's first image, 1 without one.
int FirstImageOversampling(NTexturedControlPainter& painter)
{
    NTexturedPainter& normal = painter.painters[NTexturedControlPainter::kNormal];
    if (normal.images.GetCount() == 0 || normal.images[0] == nullptr)
        return 1;
    // At least 1, because Load divides by the result when it is 2 or more and takes it as "not
    // oversampled" otherwise.
    return std::max(1, int(normal.images[0]->oversampling));
}
} // namespace

// ---- descriptors ----

void NTexturedCaptionDescriptor::Load(NXmlItem& item, NTexturedStyle& style, int divisor)
{
    // Reads the attributes first, then scales them in one of two ways, depending on the
    // oversampling passed as divisor. Missing attributes take the fallback given with each read.
    NTexturedControlPainter::Load(item, style, divisor > 1 ? 1 : 0);
    captionTextColorBW = uint8_t(ReadInt(item, "captiontextcolorbw", 1) != 0);
    int font = 0;
    {
        NStringAndHashT<24> const key("captionfont");
        if (item.HasAttribute(key))
        {
            NStringT<60> const keyword = item.GetAttribute().GetString();
            // The keyword becomes its index among the standard font names. A missing or unknown
            // keyword leaves font 0.
            font = 0;
            for (int i = 0; i < NStdFont::KeywordCount; ++i)
                if (NStringT<60>::CompareStrings(keyword, 0, NStringT<60>(NStdFont::Names[i]), 0, 0x7fffffff) == 0)
                    font = i;
        }
    }
    captionFont = NStdFont::Enum(font);
    captionHeight = ReadInt(item, "captionheight", 0);
    topBorder = ReadInt(item, "topborder", 0);
    // The image is as high as the caption unless the document says otherwise. The value as read is
    // kept apart because captionHeight is worked out from it below, after captionImageHeight has
    // been scaled.
    int const imageHeightAsRead = ReadInt(item, "captionimageheight", captionHeight);
    captionImageHeight = imageHeightAsRead;
    contentTopBorder = ReadInt(item, "contenttopborder", 0);
    contentBottomBorder = ReadInt(item, "contentbottomborder", 0);
    contentLeftBorder = ReadInt(item, "contentleftborder", 0);
    contentRightBorder = ReadInt(item, "contentrightborder", 0);
    captionTextOffset = ReadInt(item, "captiontextoffset", 0);
    backgroundUnderCaption = uint8_t(ReadInt(item, "backgroundundercaption", 0) != 0);
    paintHighCaption = uint8_t(ReadInt(item, "painthighcaption", 1) != 0);
    centerText = uint8_t(ReadInt(item, "centertext", 1) != 0);

    if (divisor >= 2)
    {
        // Oversampled images: the sizes are given at the images' resolution.
        captionHeight = style.ConvertStandardY(captionHeight) / divisor;
        // Integer division drops the remainder: where the conversion gives 25, a divisor of 2
        // stores 12. The resize attributes further down are not consulted on this path.
        topBorder = style.ConvertStandardY(topBorder) / divisor;
        captionImageHeight = style.ConvertStandardY(captionImageHeight) / divisor;
        contentTopBorder = style.ConvertStandardY(contentTopBorder) / divisor;
        contentBottomBorder = style.ConvertStandardY(contentBottomBorder) / divisor;
        contentLeftBorder = style.ConvertStandardX(contentLeftBorder) / divisor;
        contentRightBorder = style.ConvertStandardX(contentRightBorder) / divisor;
        return;
    }
    // The parts that coincide with the caption painter's own rectangle keep their pixels.
    NTexturedPainter const& normal = painters[kNormal];
    int const bx = normal.rectangleBorderX;
    int const by = normal.rectangleBorderY;
    int const ox = normal.rectangleOffsetX;
    int const oy = normal.rectangleOffsetY;
    if (ReadInt(item, "resizeleftborder", 1) != 0)
    {
        // The part of the border up to f stays as read and just the rest is scaled. With border
        // 10, bx 4 and ox 2, f is 6; a conversion that doubles gives (10 - 6) * 2 + 6 = 14. A
        // border narrower than f is left alone.
        int const f = bx + ox;
        if (contentLeftBorder - f >= 0)
            contentLeftBorder = style.ConvertStandardX(contentLeftBorder - f) + f;
    }
    if (ReadInt(item, "resizerightborder", 1) != 0)
    {
        // The offset counts the other way on this side: with bx 4 and ox 2, f is 2, so a border of
        // 10 becomes 8 * 2 + 2 = 18 when the conversion doubles.
        int const f = bx - ox;
        if (contentRightBorder - f >= 0)
            contentRightBorder = style.ConvertStandardX(contentRightBorder - f) + f;
    }
    {
        // Uses the top and bottom borders as read, so this step has to stay ahead of the two below
        // that may scale them. Image height 30 with borders 5 and 5 gives f = 10 and, doubled, 20
        // * 2 + 10 = 50.
        int const f = contentTopBorder + contentBottomBorder;
        if (captionImageHeight - f >= 0)
            captionImageHeight = style.ConvertStandardY(captionImageHeight - f) + f;
        // What the caption has beyond its image is scaled and added to the finished image height.
        // Caption 34 over image 30 gives 4 * 2 + 50 = 58 in the same example; a caption lower than
        // its image ends at the image's height.
        captionHeight = style.ConvertStandardY(std::max(0, captionHeight - imageHeightAsRead)) + captionImageHeight;
    }
    // Top and bottom keep their pixels unless the document asks for resizing, while left and right
    // are resized unless it declines.
    if (ReadInt(item, "resizetopborder", 0) != 0)
    {
        int const f = by + oy;
        if (contentTopBorder - f >= 0)
            contentTopBorder = style.ConvertStandardY(contentTopBorder - f) + f;
    }
    if (ReadInt(item, "resizebottomborder", 0) != 0)
        contentBottomBorder = style.ConvertStandardY(contentBottomBorder);
    topBorder = style.ConvertStandardY(topBorder);
}

void NTexturedControlWithCaptionPainter::Clear()
{
    body.Clear();
    for (NTexturedCaptionDescriptor& caption : captions)
        caption.Clear();
}

void NTexturedControlWithCaptionPainter::Load(NXmlItem& item, NTexturedStyle& style)
{
    // The body comes first because its first normal image supplies the divisor for the three
    // captions, which do not look at their own images for it.
    body.Load(*item.GetSubItem(NStringT<60>("image")), style, 0);
    int const divisor = FirstImageOversampling(body);
    captions[kSmall].Load(*item.GetSubItem(NStringT<60>("smallcaption")), style, divisor);
    captions[kNormal].Load(*item.GetSubItem(NStringT<60>("normalcaption")), style, divisor);
    captions[kLarge].Load(*item.GetSubItem(NStringT<60>("largecaption")), style, divisor);
}

void NTexturedControlWithCaptionPainter::Paint(NControl& control, NDrawer& drawer, NTexturedStyle& style,
                                               NRectT<int> rectangle, NControlState::Set state)
{
    // Without a caption the body image fills the whole rectangle and no caption content is
    // painted.
    int const index = SizeIndex(control.captionType);
    if (index < 0)
    {
        body.Paint(control, drawer, rectangle, state, 1);
        return;
    }
    NTexturedCaptionDescriptor& caption = captions[index];
    int const h = caption.captionImageHeight;
    // The bottom edge is inclusive, hence the minus one: for a rectangle starting at row 0, an
    // image height of 24 covers rows 0 to 23, and the body below starts at row 24.
    NRectT<int> const strip(rectangle.left, rectangle.top, rectangle.right, h - 1);
    if (caption.backgroundUnderCaption != 0)
    {
        caption.Paint(control, drawer, strip, state, 1);
        // Here the caption has its own background and the body starts beneath it. A collapsed
        // control shows nothing but the caption, so its body is skipped.
        if (!control.IsCollapsed())
            body.Paint(control, drawer, NRectT<int>(rectangle.left, h, rectangle.right, rectangle.bottom), state, 1);
    }
    else
    {
        // In this mode the body lies under the caption too, so it has to be painted first and the
        // caption drawn over it.
        body.Paint(control, drawer, rectangle, state, 1);
        NClipRect const clip(drawer, strip, 1);
        // The high image keeps its lower corners below the strip, out of sight.
        if (!clip.IsEmpty())
            caption.Paint(control, drawer,
                          caption.paintHighCaption != 0
                              ? NRectT<int>(rectangle.left, rectangle.top, rectangle.right, rectangle.top + 256)
                              : strip,
                          state, 1);
    }
    // The text comes last, on top of both images.
    style.PaintCaptionContent(control, drawer);
}

// ---- the style's caption operations ----

NTexturedStyle::CaptionDescriptor* NTexturedStyle::GetCaptionDescriptor(NControlType::Enum type,
                                                                        NCaptionType::Enum size)
{
    // Returns a pointer into the style's own painters, not a copy. Null means no caption: a size
    // without an index, a control type without a caption painter, or a display or editor reference
    // that is not set.
    int const index = SizeIndex(size);
    if (index < 0)
        return nullptr;
    ControlWithCaptionPainter* painter = nullptr;
    switch (type)
    {
    case NControlType::kWindow: painter = &windowPainter; break;
    case NControlType::kPanel: painter = &panelPainter; break;
    case NControlType::kControl: painter = &controlPainter; break;
    case NControlType::kDisplay: painter = displayReference; break;
    case NControlType::kEditor: painter = editorReference; break;
    case NControlType::kEdit: painter = &editPainter; break;
    case NControlType::kMenu: painter = &menuPainter; break;
    default: return nullptr;
    }
    return painter != nullptr ? &painter->captions[index] : nullptr;
}

// A control without a descriptor has caption height 0. With caption height 24 and top border 4 the
// result is 24 when captionOnly is set and 28 otherwise.
int NTexturedStyle::GetCaptionHeight(NControlType::Enum type, NCaptionType::Enum caption, char captionOnly)
{
    CaptionDescriptor const* const d = GetCaptionDescriptor(type, caption);
    if (d == nullptr)
        return 0;
    return captionOnly != 0 ? d->captionHeight : d->captionHeight + d->topBorder;
}

NControl* NTexturedStyle::GetCaptionButtonControl(NControl&, NCaptionButton& button)
{
    auto* const tag = static_cast<ControlCaptionInstance::SpecialCaptionButtonTag*>(
        FindObject(button.tags, ControlCaptionInstance::ButtonTag));
    // Null until Update has given the button its tag, which happens when the control it belongs to
    // is initialised.
    return tag != nullptr ? tag->button : nullptr;
}

// Runs for each initialisation of the control. The instance and its handlers are made once, when
// the control first has a descriptor; later calls go straight to Update.
void NTexturedStyle::InitControl(NControl& control)
{
    NBaseStyle::InitControl(control);
    CaptionDescriptor* const descriptor = GetCaptionDescriptor(control.controlType, control.captionType);
    ControlCaptionInstance* instance = ControlCaptionInstance::Find(control);
    if (descriptor != nullptr && instance == nullptr)
    {
        // A full tag set leaves the control without caption bar rather than without a tag.
        if (!HasRoomFor(control.tags, ControlCaptionInstance::InstanceTag))
            return;
        // The instance enters the tag set last, so Find returns null for this control while the
        // panel is being built. From then on the set owns the instance.
        instance = new ControlCaptionInstance();
        instance->panel = new ControlCaptionInstance::NCaptionPanel(control, descriptor);
        instance->panel->OnLeftClick.Add(this, &NTexturedStyle::OnCaptionClick);
        instance->panel->placeholder->OnRightClick.AddHandler(
            NotifyHandler(&control, &NControl::OnControlCaptionRHandler));
        PutObject(control.tags, ControlCaptionInstance::InstanceTag, instance);
    }
    // Also called when the control no longer has a descriptor, because Update is what hides the
    // existing panel in that case.
    if (instance != nullptr)
        instance->Update(*this, control);
}

// The counterpart of InitControl. The order matters: button tags, then the panel, then the
// instance, then the base style.
void NTexturedStyle::DestroyControl(NControl& control)
{
    if (ControlCaptionInstance* const instance = ControlCaptionInstance::Find(control))
    {
        for (int i = control.captionButtons.GetCount() - 1; i >= 0; --i)
        {
            NCaptionButton* const button = control.captionButtons[i];
            if (button == nullptr)
                continue;
            // Deleting the tag deletes the on-screen button. This has to precede the panel, on
            // which those buttons were built, and the record's pointer is cleared so that it does
            // not dangle.
            RemoveTag(button->tags, ControlCaptionInstance::ButtonTag);
            button->onScreenButton = nullptr;
        }
        ControlCaptionInstance::NCaptionPanel* const panel = instance->panel;
        // The pointer is cleared before the delete, so Update or PaintCaptionContent reached in
        // the meantime finds no panel and returns. The instance's destructor does not delete the
        // panel itself.
        instance->panel = nullptr;
        delete panel;
        RemoveTag(control.tags, ControlCaptionInstance::InstanceTag);
    }
    NBaseStyle::DestroyControl(control);
}

// Draws the caption text or content into the area the placeholder holds in the panel's layout.
// Font and upper-case flag of the control are changed for the duration and put back afterwards.
void NTexturedStyle::PaintCaptionContent(NControl& control, NDrawer& drawer)
{
    ControlCaptionInstance* const instance = ControlCaptionInstance::Find(control);
    CaptionDescriptor* const caption = GetCaptionDescriptor(control.controlType, control.captionType);
    if (instance == nullptr || caption == nullptr || instance->panel == nullptr ||
        instance->panel->placeholder == nullptr)
        return;
    ControlCaptionInstance::NCaptionPanel& panel = *instance->panel;
    ControlCaptionInstance::NCaptionContentDummy& placeholder = *panel.placeholder;
    // Adding both corners takes the rectangle from the placeholder's coordinates through the
    // panel's to those of the control being painted.
    NRectT<int> r = Moved(placeholder.clientRect, placeholder.GetCorner() + panel.GetCorner());
    r = Moved(r, V(0, caption->captionTextOffset));
    if (IsEmpty(r))
        return;
    NClipRect const clip(drawer, r, 1);
    if (clip.IsEmpty())
        return;
    NStdFont::Enum const savedFont = control.font;
    CaptionUpperCase const upper(control);
    try
    {
        NControlState::Set const s = control.GetControlState();
        uint8_t alpha = 255;
        // SetupInversion has to run before IsInverted is asked below, and on the same panel, since
        // the black or white text depends on its result.
        caption->Select(s, alpha).SetupInversion(panel);
        NColor colour = caption->captionTextColorBW != 0
                            ? (IsInverted(panel, s) ? NColor(0, 0, 0, 255) : NColor(255, 255, 255, 255))
                            : control.GetColor(NStdColor::kText);
        colour = ApplyStateAlpha(colour, s);
        control.font = caption->captionFont;
        int const x0 = r.left;
        int const x1 = r.right;
        if (control.captionContent == nullptr)
        {
            NFont& font = GetFont(caption->captionFont, &control, s);
            NStringT<60> const text = control.GetCaptionText();
            if (caption->centerText != 0)
            {
                // Both ends move in by half the free width. With x0 10, x1 109 and a text 60 wide,
                // free is 40 and the text gets 30 to 89, exactly 60 pixels. Text that fills or
                // exceeds the strip keeps the full rectangle.
                int const free = x1 - (x0 + font.GetTextWidth(text)) + 1;
                if (free > 0)
                    r = NRectT<int>(x0 + free / 2, r.top, x1 - free / 2, r.bottom);
            }
            drawer.AlignedTextOut(font, r, text, NSet<char>(char(0x18)), colour, NColorOp::AlphaBlend);
        }
        else
        {
            NContent content = control.GetCaptionContent();
            // The data is made private before it is written, so the caption's font, alignment and
            // colour go into this local content.
            NContentData& data = NControlContent::MakePrivate(content);
            data.font = caption->captionFont;
            data.alignment = NSet<char>(char(1));
            data.textColor = NStdColor::Enum(-1);
            data.color = colour;
            int cw = 0;
            int ch = 0;
            NContentPainter::GetSize(content, drawer, cw, ch);
            NRectT<int> const text = r;
            int const height = r.bottom - r.top + 1;
            if (ch > height)
            {
                // Content higher than the strip grows evenly beyond both edges. For rows 0 to 19
                // and a height of 26 the rectangle becomes -3 to 22, and the clip set above still
                // hides what sticks out.
                r.top -= (ch - height) / 2;
                r.bottom = r.top + ch - 1;
            }
            if (caption->centerText != 0)
            {
                int const free = x1 - (x0 + cw) + 1;
                if (free > 0)
                    r = NRectT<int>(x0 + free / 2, text.top, x1 - free / 2, text.bottom);
            }
            NSet<char> const none;
            NContentPainter::Paint(content, drawer, r, &none, 255);
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("PaintCaption"))));
    }
    // Stands after the handlers, so an NException swallowed there does not leave the control with
    // the caption's font.
    control.font = savedFont;
}

// Reached through the panel's OnLeftClick, which the panel's Event fires on a double click.
// Collapsing takes precedence, then maximising, then shrinking to the minimal size.
void NTexturedStyle::OnCaptionClick(NOnClickParams& params)
{
    NControl* const panel = params.control;
    // The event names the panel as its control; the captioned control is the panel's parent.
    NControl* const c = panel != nullptr ? panel->GetParent() : nullptr;
    if (c == nullptr)
        return;
    if (c->HasA(NControl::kCollapsable))
    {
        c->SetCollapsed(NTypeStorage<char, char>(char(c->IsCollapsed() ? 0 : 1)));
        return;
    }
    if (!c->IsTopLevel())
        return;
    // The Command key skips this branch: buttons 17 contain bit 16, so the window shrinks to its
    // minimum instead of maximising. Windows without the maximise button or that cannot be resized
    // take that way as well.
    if ((c->standardCaptionButtons & kMaximizeButton) != 0 && c->IsResizable(1) && (c->GetButtons() & kCommandKey) == 0)
    {
        if (c->IsMaximized())
            c->UnMaximize();
        else
            c->Maximize();
        return;
    }
    // A maximised window is restored first, so that the minimal size is applied to its normal
    // state.
    if (c->IsMaximized())
        c->UnMaximize();
    c->RedetectMinimalSizeAndSetSizeToMinimum(0);
    c->Initialize();
}

// ---- the caption instance ----

NTexturedControlCaptionInstance::~NTexturedControlCaptionInstance() = default;

NTexturedControlCaptionInstance* NTexturedControlCaptionInstance::Find(NControl& control)
{
    // The cast relies on InitControl storing nothing but caption instances under InstanceTag. Null
    // means the control has no caption yet.
    return static_cast<NTexturedControlCaptionInstance*>(FindObject(control.tags, InstanceTag));
}

// Brings panel, layout and buttons in line with the control's present state. It runs again on each
// initialisation, so each step must cope with objects left by an earlier pass.
void NTexturedControlCaptionInstance::Update(NTexturedStyle& style, NControl& control)
{
    if (panel == nullptr)
        return;
    NTexturedCaptionDescriptor* const caption =
        control.captionType == NCaptionType::kNone
            ? nullptr
            : style.GetCaptionDescriptor(control.controlType, control.captionType);
    if (caption == nullptr)
    {
        // Only the flag: the caller is laying the control out already.
        panel->SetA(NControl::kVisible, false);
        return;
    }
    // The caption size may have changed since the last pass, so panel and placeholder both get the
    // new descriptor.
    panel->descriptor = caption;
    if (panel->placeholder != nullptr)
        panel->placeholder->descriptor = caption;
    panel->position = V(caption->contentLeftBorder, caption->contentTopBorder);
    panel->colorize = control.colorize;
    V const shown = control.GetEffectiveSize();
    // The panel covers the caption image inside the content borders. A control 300 wide with
    // borders 10 and 20 gives 270, and image height 24 with 3 and 3 gives 18. Borders larger than
    // the space yield 0 rather than a negative size.
    panel->size =
        V(std::max(0, shown.x - caption->contentLeftBorder - caption->contentRightBorder),
          std::max(0, caption->captionImageHeight - caption->contentTopBorder - caption->contentBottomBorder));

    // The row is laid out afresh on each pass. Without clearing, the controls added below would be
    // in the layouts twice.
    panel->ClearLayouts();
    auto* const layout = new NLayoutHorizontal(*panel);
    if (panel->placeholder != nullptr)
        layout->Add(*panel->placeholder);
    layout->flags |= NLayoutSideBase::kReverseOrder;
    // Counts the buttons of this pass; ManageButton raises it, and the spacer decision below reads
    // it.
    placedButtons = 0;

    // The row is filled in the order of the calls below, so the records have to be sorted before
    // the loop.
    control.captionButtons.MergeSort(
        [](NCaptionButton const* a, NCaptionButton const* b) { return int(a->order) - int(b->order); });
    for (int i = 0; i < control.captionButtons.GetCount(); ++i)
    {
        NCaptionButton* const b = control.captionButtons[i];
        if (b == nullptr)
            continue;
        // The tag on the record remembers the on-screen button between passes, so the button is
        // built once and then updated.
        auto* tag = static_cast<SpecialCaptionButtonTag*>(FindObject(b->tags, ButtonTag));
        if (tag == nullptr)
        {
            tag = new SpecialCaptionButtonTag();
            if (!PutObject(b->tags, ButtonTag, tag))
            {
                // With a full tag set nothing would own the on-screen button, so this record goes
                // without one.
                delete tag;
                continue;
            }
        }
        // A group gap needs a button placed before it, so a first button flagged as a new group
        // gets no spacer. Records hidden by their flag count as placed too, because visibility is
        // applied after ManageButton.
        char const spacer = char(placedButtons > 0 && (b->flags & NCaptionButton::kNewGroup) != 0 ? 1 : 0);
        bool const made =
            ManageButton(tag->button, 1, style, b->name, b->content,
                         NotifyHandler(&control, &NControl::OnCaptionButtonClickHandler), ClickHandler(), spacer, b);
        NCaptionButtonControl* const button = tag->button;
        if (button == nullptr)
            continue;
        if (made)
        {
            // The record's own events hear the button's, once per button control.
            using Forward = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;
            button->OnClick.Add(&b->OnForwardClick, &Forward::OnEvent);
            button->OnChange.Add(&b->OnForwardChange, &Forward::OnEvent);
        }
        b->ShowOn(*button);
        b->onScreenButton = button;
        button->helpMessage = b->help;
        // ManageButton has just made the button visible, so the record's own flag has to be
        // applied after it.
        button->SetA(NControl::kVisible, (b->flags & NCaptionButton::kVisible) != 0);
        bool enabled = (b->flags & NCaptionButton::kEnabled) != 0;
        // With this flag the button needs both its own enabling and that of the control's
        // contents; without it the button stays usable while the contents are disabled.
        if ((b->flags & NCaptionButton::kDisabledWithOwner) != 0)
            enabled = enabled && control.HasB(NControl::kSubControlsEnabled);
        button->SetA(NControl::kEnabled, enabled);
        button->colorize = b->colorize;
        if ((b->flags & NCaptionButton::kKeepsState) != 0)
        {
            button->SetFlag(NButton::kSwitchable, true);
            if ((b->flags & NCaptionButton::kShowSwitchedContent) != 0)
                button->SetSwitchedContent(b->switchedContent);
            else
                button->DisableSwitchedContent();
            // A storage supplied with the record takes precedence over the record's own state.
            if (b->stateStorage != nullptr)
                button->switchedState = NTypeStorage<char, char>(b->stateStorage);
            else
                button->switchedState = NTypeStorage<char, char>(b->state);
        }
        button->SetFlag(NButton::kClicksSwitch, (b->flags & NCaptionButton::kClicksSwitch) != 0);
        button->SetFlag(NButton::kUnswitchable, (b->flags & NCaptionButton::kUnswitchable) != 0);
        button->SetSecondaryContent(b->secondaryContent);
        button->secondary = b->secondary;
        // Of the record's tags just tag 0 is handed on, and just when it holds an integer.
        for (auto const& slot : b->tags.slots)
            if (slot.tag == 0 && slot.kind == 1)
                button->tags.SetValue(0, slot.value);
    }

    NStringT<60> const none;
    // A right click on a standard button reaches the same handler as one on the empty caption, so
    // the buttons leave no dead spots in the bar.
    ClickHandler const caption_r = NotifyHandler(&control, &NControl::OnControlCaptionRHandler);
    // The set is a bit mask: 5 means close and minimise. Those bits count for top-level controls
    // alone, while the collapse button depends on neither.
    uint8_t const set = control.standardCaptionButtons;
    bool const top = control.IsTopLevel();
    ManageButton(collapseButton, control.IsShowCollapseButton() ? 1 : 0, style, NStringT<60>("Collapse"),
                 NContent(NStdIcon::Enum(31), NSet<unsigned char>()),
                 NotifyHandler(&control, &NControl::OnCollapseHandler), caption_r, 0, nullptr);
    ManageButton(minimizeButton, (set & kMinimizeButton) != 0 && top && control.IsMinimizable() ? 1 : 0, style,
                 NStringT<60>("Minimize"), NContent(NStdIcon::Enum(29), NSet<unsigned char>()),
                 NotifyHandler(&control, &NControl::OnMinimizeHandler), caption_r, 0, nullptr);
    ManageButton(maximizeButton, top && (set & kMaximizeButton) != 0 && control.IsResizable(1) ? 1 : 0, style,
                 NStringT<60>("Maximize"), NContent(NStdIcon::Enum(33), NSet<unsigned char>()),
                 NotifyHandler(&control, &NControl::OnMaximizeHandler), caption_r, 0, nullptr);
    if (maximizeButton != nullptr)
    {
        // The button may exist but be hidden, which does no harm here. Its switched state is taken
        // from the window on each pass, since the window can also be maximised by a double click.
        maximizeButton->SetFlag(NButton::kSwitchable, true);
        maximizeButton->SetSwitched(char(control.IsMaximized() ? 1 : 0));
    }
    ManageButton(closeButton, (set & kCloseButton) != 0 && top ? 1 : 0, style, NStringT<60>("Close"),
                 NContent(NStdIcon::Enum(26), NSet<unsigned char>()),
                 NotifyHandler(&control, &NControl::OnCloseHandler), caption_r, 0, nullptr);
    if (helpButton != nullptr)
        helpButton->SetA(NControl::kVisible, false);
    // Undoes the hiding from an earlier pass in which the control had no caption.
    panel->SetA(NControl::kVisible, true);
}

// Shows, creates or hides the button kept in slot and returns true just when it was created, so
// that the caller can attach one-time handlers. Shown buttons join the panel's newest layout and
// the count in placedButtons.
bool NTexturedControlCaptionInstance::ManageButton(NCaptionButtonControl*& slot, int show, NTexturedStyle& style,
                                                   NStringT<60> const& text, NContent const& content,
                                                   ClickHandler onClick, ClickHandler onRightClick, char spacerAfter,
                                                   NCaptionButton* userButton)
{
    (void)style;
    if (show == 0)
    {
        // A button no longer wanted is hidden and kept for a later pass. It takes no part in the
        // new layout and is not counted.
        if (slot != nullptr)
            slot->SetA(NControl::kVisible, false);
        return false;
    }
    bool made = false;
    if (slot != nullptr)
    {
        // An existing button gets new content alone. Its handlers, size limits and type were set
        // at creation and are not touched, which also keeps handlers from being added twice.
        slot->SetContent(content);
        slot->SetA(NControl::kVisible, true);
    }
    else
    {
        auto* const button = new NCaptionButtonControl(*panel, text, content, ClickHandler());
        slot = button;
        made = true;
        button->SetA(NControl::kTabStop, false);
        // The button does not stretch, which leaves the spare width to the placeholder; a user
        // button may bring its own ratio below.
        button->layoutRatio.x = 0;
        button->controlType = NControlType::kCaptionbutton;
        if (NCaptionButton* const b = userButton)
        {
            if ((b->flags & NCaptionButton::kNoBackground) != 0)
            {
                button->controlType = NControlType::kNobackground;
                button->pressedOpacity = 0;
                button->highlightOpacity = 0;
            }
            button->contentAlpha = uint8_t((b->flags & NCaptionButton::kOpaqueContent) != 0 ? 255 : 180);
            button->minimalClientSize.x = b->minimumWidth;
            button->maximalSize.x = b->maximumWidth;
            button->layoutRatio.x = b->layoutRatio;
            button->SetA(NControl::kUpperCaseText, (b->flags & NCaptionButton::kUpperCase) != 0);
            if ((b->flags & NCaptionButton::kAutoSize) == 0)
            {
                button->SetA(NControl::kAutoDetectMinimalSizeX, false);
                button->SetA(NControl::kAutoDetectMinimalSizeY, false);
            }
            if ((b->flags & NCaptionButton::kShowAdaptiveContent) != 0)
                button->SetAdaptiveContent(b->adaptiveContent);
        }
        // Has to follow the settings above, since content, size limits and the detection flags go
        // into the measured size.
        button->DetectMinimalSize();
        if (onClick.target != nullptr)
            button->OnClick.AddHandler(onClick);
        if (onRightClick.target != nullptr)
            button->OnRightClick.AddHandler(onRightClick);
    }
    NCaptionButtonControl& button = *slot;
    // The newest layout is the row Update has just created. Existing buttons are added again as
    // well, because clearing the layouts took them out.
    if (panel->layouts.GetCount() > 0)
        panel->layouts[panel->layouts.GetCount() - 1]->Add(button);
    // The panel's setting is the starting value; for user buttons Update replaces it with the
    // record's own afterwards.
    button.colorize = panel->colorize;
    ++placedButtons;
    if (spacerAfter != 0)
    {
        // The spacer is made once, kept by its button and reused in later passes. It joins the row
        // directly after the button.
        if (button.spacer == nullptr)
        {
            button.spacer = new NSpacer(*panel, NStringT<60>("Spacer"));
            button.spacer->minimalClientSize = V(8, 1);
            button.spacer->layoutRatio = V(0, 0);
            button.spacer->controlType = NControlType::kEmpty;
        }
        button.spacer->DetectMinimalSize();
        if (panel->layouts.GetCount() > 0)
            panel->layouts[panel->layouts.GetCount() - 1]->Add(*button.spacer);
    }
    return made;
}

// ---- the controls over the caption ----

NTexturedControlCaptionInstance::NCaptionPanel::NCaptionPanel(NControl& parent_,
                                                              NTexturedCaptionDescriptor* descriptor_)
    : NContainer(parent_, NStringT<60>("CaptionPanel")), descriptor(descriptor_)
{
    SetA(kOverlayControl, true);
    SetA(kNoInversionSetup, true);
    // The panel's size is set by the caption's update, not by detection.
    SetA(kSizeFollowsDetected, false);
    SetB(kEnableSaveState, false);
    SetB(kExcludedFromDocumentation, true);
    // The caption stays usable while the control disables its contents (the Enable button).
    SetB(kStaysEnabled, true);
    placeholder = new NCaptionContentDummy(*this, descriptor_);
}

void NTexturedControlCaptionInstance::NCaptionPanel::PostProcessMinimalSize(NVector2DT<int>& minimal)
{
    // The panel lies inside the content borders, so they are added to the width it needs: 100 with
    // borders 10 and 20 asks for 130.
    if (descriptor != nullptr)
        minimal.x += descriptor->contentLeftBorder + descriptor->contentRightBorder;
}

int NTexturedControlCaptionInstance::NCaptionPanel::Event(NSystemEventParams const& event)
{
    if (event.type == E::kLeftDoubleClick)
    {
        // The position is made relative to the panel: an event at 110, 12 with the panel's origin
        // at 10, 2 is reported as 100, 10. Returning 1 keeps the event from the default handling.
        OnLeftClick.Execute(NEventProcessor::Global, NOnClickParams(this, V(event.GetPosition().x - originInWindow.x,
                                                                            event.GetPosition().y - originInWindow.y)));
        return 1;
    }
    return NControl::Event(event);
}

NTexturedControlCaptionInstance::NCaptionContentDummy::NCaptionContentDummy(NControl& parent_,
                                                                            NTexturedCaptionDescriptor* descriptor_)
    : NPanel(parent_, NStringT<60>("Dummy"), 0), descriptor(descriptor_)
{
    SetB(kEnableSaveState, false);
    // Takes what the buttons leave of the caption row, and stays enabled with it.
    SetA(kFrameControl, true);
    // The layout gives the size; a size following detection would lay the placeholder out
    // again from inside its own initialisation.
    SetA(kSizeFollowsDetected, false);
}

// Asks for the width of the caption's text or content plus 8 pixels, and leaves the height alone.
// Both values stay as passed in while parent, style or descriptor is missing.
void NTexturedControlCaptionInstance::NCaptionContentDummy::GetMinimalClientAreaSize(int& width, int&)
{
    NControl* const panel_ = GetParent();
    NControl* const control = panel_ != nullptr ? panel_->GetParent() : nullptr;
    NStyle* const look = control != nullptr ? control->GetWindowStyle() : nullptr;
    if (control == nullptr || look == nullptr || descriptor == nullptr)
        return;
    auto const captionFont = NStdFont::Enum(std::clamp(int(descriptor->captionFont), 0, 7));
    // Measured under the same upper-case setting that painting uses; otherwise the reserved width
    // would not fit the drawn text.
    CaptionUpperCase const upper(*control);
    if (control->captionContent != nullptr)
    {
        NContent content = *control->captionContent;
        NControlContent::MakePrivate(content).font = captionFont;
        // Content can be measured just through a drawer, and none is at hand outside painting.
        NMeasuringDrawer measuring(*control);
        int w = 0;
        int h = 0;
        NContentPainter::GetSize(content, measuring.Get(), w, h);
        width = w + 8;
    }
    else
        width = look->GetFont(captionFont, control, control->GetControlState()).GetTextWidth(control->captionText) + 8;
}

void NTexturedControlCaptionInstance::NCaptionContentDummy::InitializeControl()
{
    // Detected before the base initialises, so that it works with a size matching the present
    // caption text and font.
    DetectMinimalSize();
    NPanel::InitializeControl();
}

NTexturedControlCaptionInstance::NCaptionButtonControl::NCaptionButtonControl(NCaptionPanel& panel_,
                                                                              NStringT<60> const& text,
                                                                              NContent const& content_,
                                                                              ClickHandler onClick)
    : NButton(panel_, text, content_, onClick), panel(&panel_)
{
}

NTexturedControlCaptionInstance::NCaptionButtonControl::~NCaptionButtonControl()
{
    // The spacer is made after its button, so it is still alive here.
    delete spacer;
    spacer = nullptr;
}

NTexturedControlCaptionInstance::SpecialCaptionButtonTag::~SpecialCaptionButtonTag()
{
    // The on-screen button lives as long as its tag: removing or replacing the tag deletes the
    // button, which in turn deletes its spacer. A tag whose button was not made holds null, and
    // the delete does nothing.
    delete button;
    button = nullptr;
}
