#pragma once

// The look of window-like controls (window, panel, control, display, editor, edit, menu):
// a body painter and a caption descriptor per caption size, and the caption machinery the
// style attaches to a control (a panel over the caption with a text placeholder and the
// caption buttons).

#include <cstdint>

#include "base/core/NTagSet.h"
#include "base/events/NEvent.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "gui/styles/textured/NTexturedPainter.h"
#include "params/values/NContent.h"

class NCaptionButton;
class NControl;
class NDrawer;
class NTexturedStyle;
class NXmlItem;
struct NOnClickParams;

// Main thread.
class NTexturedCaptionDescriptor : public NTexturedControlPainter
{
public:
    // divisor: the oversampling of the body painter's first image (1 without one).
    void Load(NXmlItem& item, NTexturedStyle& style, int divisor);

    uint8_t captionTextColorBW = 1;
    NStdFont::Enum captionFont = NStdFont::Enum(0);
    int32_t captionHeight = 0;
    int32_t topBorder = 0;
    int32_t captionImageHeight = 0;
    int32_t contentTopBorder = 0;
    int32_t contentBottomBorder = 0;
    int32_t contentLeftBorder = 0;
    int32_t contentRightBorder = 0;
    int32_t captionTextOffset = 0;
    uint8_t backgroundUnderCaption = 0;
    uint8_t paintHighCaption = 1;
    uint8_t centerText = 1;
};

// Main thread.
class NTexturedControlWithCaptionPainter
{
public:
    enum Size
    {
        kSmall,
        kNormal,
        kLarge,
        SizeCount
    };

    void Clear();
    void Load(NXmlItem& item, NTexturedStyle& style);
    void Paint(NControl& control, NDrawer& drawer, NTexturedStyle& style, NRectT<int> rectangle,
               NControlState::Set state);

    NTexturedControlPainter body;
    NTexturedCaptionDescriptor captions[SizeCount];
};

// Kept on a captioned control's tag set under InstanceTag, owned there. Main thread.
class NTexturedControlCaptionInstance : public NTagObject
{
public:
    static constexpr int32_t InstanceTag = 0x45444343;    // 'EDCC'
    static constexpr int32_t ButtonTag = 0x43425343;      // 'CBSC', on a user caption button
    static constexpr int32_t CaptionButtonTag = 0x49424343; // 'IBCC', on its button control

    class NCaptionPanel;
    class NCaptionContentDummy;
    class NCaptionButtonControl;
    class SpecialCaptionButtonTag;

    using ClickHandler = NHandler<NOnClickParams, NEventTarget, NHandlerNoAdditionals>;

    // The panel's controls belong to the panel, so nothing is deleted here.
    ~NTexturedControlCaptionInstance() override;

    // The control's instance; null without one.
    static NTexturedControlCaptionInstance* Find(NControl& control);

    // Lays the caption out again for the control's current caption; allocates the
    // buttons that do not exist yet. Hides the panel without a caption.
    void Update(NTexturedStyle& style, NControl& control);
    // Shows, refreshes or creates the button in slot and places it in the panel's layout;
    // true when a new button control was made. Handlers without a target mean none.
    bool ManageButton(NCaptionButtonControl*& slot, int show, NTexturedStyle& style, NStringT<60> const& text,
                      NContent const& content, ClickHandler onClick, ClickHandler onRightClick, char spacerAfter,
                      NCaptionButton* userButton);

    NCaptionPanel* panel = nullptr;
    NCaptionButtonControl* closeButton = nullptr;
    NCaptionButtonControl* minimizeButton = nullptr;
    NCaptionButtonControl* maximizeButton = nullptr;
    NCaptionButtonControl* helpButton = nullptr;
    NCaptionButtonControl* collapseButton = nullptr;
    int32_t placedButtons = 0;
};
