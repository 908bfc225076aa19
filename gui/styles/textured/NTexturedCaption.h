#pragma once

// The look of window-like controls (window, panel, control, display, editor, edit, menu):
// a body painter and a caption descriptor per caption size, and the caption machinery the
// style attaches to a control (a panel over the caption with a text placeholder and the
// caption buttons).

#include <cstdint>

#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "gui/styles/textured/NTexturedPainter.h"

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
class NTexturedControlCaptionInstance
{
public:
    static constexpr int32_t InstanceTag = 0x45444343;    // 'EDCC'
    static constexpr int32_t ButtonTag = 0x43425343;      // 'CBSC', on a user caption button
    static constexpr int32_t CaptionButtonTag = 0x49424343; // 'IBCC', on its button control

    class NCaptionPanel;
    class NCaptionContentDummy;
    class NCaptionButtonControl;
    class SpecialCaptionButtonTag;

    virtual ~NTexturedControlCaptionInstance();

    void Update(NTexturedStyle& style, NControl& control);

    NCaptionPanel* panel = nullptr;
    NCaptionButtonControl* closeButton = nullptr;
    NCaptionButtonControl* minimizeButton = nullptr;
    NCaptionButtonControl* maximizeButton = nullptr;
    NCaptionButtonControl* helpButton = nullptr;
    NCaptionButtonControl* collapseButton = nullptr;
    int32_t placedButtons = 0;
};
