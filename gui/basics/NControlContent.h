#pragma once

// The control that shows one content inside its client area: it measures itself from
// the content, paints it through the content painter and may show its text turned a
// quarter. The content is replaced under a lock, so a paint on another path never reads
// it half changed. Base of static texts, labels, buttons and value controls.

#include <cstdint>

#include "base/core/NSet.h"
#include "base/core/NVector2DT.h"
#include "base/locks/NLock.h"
#include "base/strings/NString.h"
#include "graphics/NAlphaMask.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NDrawer;
class NXmlItem;

class NControlContent : public NControl
{
public:
    // Display flags of word A this control and its kin read: the content-paint flag
    // (NControl::kContentPaint, set by default, cleared by static controls) and the passive
    // flag (no repaint on focus changes, the parent chooses the cursor).
    static constexpr int kPassive = NControl::kPartOfParent;

    // Bits of autoSize.
    enum : uint8_t
    {
        kAutoSizeWidth = 1,
        kAutoSizeHeight = 2,
    };

    // Main thread. Shares the content (no copy of its data).
    NControlContent(NControl& parent, NStringT<60> const& id, NContent const& content = NContent());
    ~NControlContent() override;

    // Any thread; waits for the content lock. Replaces the content, lets the control adapt
    // it (InitContent), then repaints.
    void SetContent(NContent const& newContent);
    // As SetContent without the repaint.
    void SetContentUnsafe(NContent const& newContent);
    // Layout ratio x 100, centred placement, centred text (flags 25).
    void SetCenteredLabel();
    // Any thread; waits for the content lock. An empty text stops the rotated rendering;
    // the content keeps what it shows until replaced.
    void SetVerticalText(NStringT<60> const& text, char direction);

    // Main thread, under the content lock: renders the vertical text into the mask when
    // it is set and the mask is empty, and shows the mask as the content. Allocates then.
    void PreparePainting();

    // ---- virtual operations ----
    // Called after every content change, under the lock; nothing here.
    virtual void InitContent(NContent& newContent);
    // The content to paint or measure for the drawer and size; here a copy taken under
    // the lock. Allocates nothing (shares the data).
    virtual NContent GetContent(NDrawer* drawer, NVector2DT<int> const& available);
    virtual NContent& GetContentRef() { return content; }

    void LoadDefinition(NXmlItem& item) override;
    void DeInitializeStyle() override;
    void GetMinimalClientAreaSize(int& width, int& height) override;
    int GetPlasticClientSize(char width, int other) override;
    char PaintBackground(NDrawer& drawer) override;
    void Paint(NDrawer& drawer) override;

    // The largest channel of a dark colour becomes 255 (channels scaled alike), a light
    // colour becomes black, black becomes white; alpha stays.
    static NColor ContrastColor(NColor color) noexcept;
    // The data of the content made private to it (copied when shared, created when
    // absent); the handle's fields may be set afterwards.
    static NContentData& MakePrivate(NContent& target);
    // A label of rich text, left and centred: the mark-up filled with the title ({0}) and
    // the line ({1}); plain "title line" when they do not parse.
    void SetInfoContent(char const* markup, NStringT<60> const& title, NStringT<60> const& info);

    // ---- fields ----
    NContent content;
    // Guards the content and the vertical-text cache; recursive.
    NLock contentLock;
    NStringT<60> verticalText;
    NAlphaMask verticalTextMask;
    char verticalTextDirection = 1;
    uint8_t autoSize = kAutoSizeWidth | kAutoSizeHeight;
    uint8_t contentAlpha = 255;
    // A plain control of type "empty" or "nobackground" is filled with a contrast colour.
    // Kept apart from word A, which has no bit left for it.
    bool highlight = false;
};

// Holds the content lock of a control for a scope, waiting for it.
class NContentLockGuard
{
public:
    explicit NContentLockGuard(NLock& lock) noexcept;
    ~NContentLockGuard();
    NContentLockGuard(NContentLockGuard const&) = delete;
    NContentLockGuard& operator=(NContentLockGuard const&) = delete;

private:
    NLock& lock;
};

// A fixed content: not a tab stop, passive, painted at opacity 180; stretches
// horizontally only when asked.
class NStatic : public NControlContent
{
public:
    NStatic(NControl& parent, NStringT<60> const& id, NContent const& content, char stretch);
};

// The caption label made for another control: left-centred, no stretching; the style's
// "LabelSpace" is added to its width.
class NLabel : public NControlContent
{
public:
    NLabel(NControl& parent, NStringT<60> const& id, NContent const& content, char option = 0);
    void GetMinimalClientAreaSize(int& width, int& height) override;
};

template <>
NLabel& NControl::CreateLabelForControl<NLabel>(NContent const& content, NControl& control);

// A filled colour swatch, optionally with content over it.
class NColorBox : public NControlContent
{
public:
    enum : uint8_t
    {
        kClickable = 1,
    };

    NColorBox(NControl& parent, NStringT<60> const& id);

    void GetMinimalClientAreaSize(int& width, int& height) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    void Paint(NDrawer& drawer) override;
    // True when the content has an image, rich text or a non-empty text.
    bool HasVisibleContent();

    NStdColor::Enum standardColor = NStdColor::kShape;
    uint8_t boxAlpha = 255;
    // Alpha 0: not set, the standard colour applies.
    NColor color{255, 255, 255, 0};
    int32_t cornerRadius = 0;
    // Pixels kept free on every side.
    int32_t inset = 0;
    uint8_t boxFlags = 0;
};

// A plain container: "panel" with the style's background, "empty" without.
class NPanel : public NControl
{
public:
    NPanel(NControl& parent, NStringT<60> const& id, char background);
    // Queues the panel's OnChange on the global event processor.
    void OnCollapsedChanged() override;
};

// A panel without background.
class NContainer : public NPanel
{
public:
    NContainer(NControl& parent_, NStringT<60> const& id_) : NPanel(parent_, id_, 0) {}
};
