#pragma once

// What paints one state of a control in the textured style: images chosen by the size
// they need, then an optional rectangle; and the seven states of one kind of control.
// The attributes that shape a painter are inherited down the element chain (built-in
// defaults, the control-painter element, the state element, the image element).

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"
#include "graphics/NBitmap.h"
#include "graphics/NColorOp.h"
#include "graphics/NControlState.h"

class NControl;
class NDrawer;
class NTexturedStyle;
class NXmlItem;

// Tinting by the style's five main colours and by a control's own colour.
struct NTexturedColorizationSettings
{
    uint8_t mainAmounts[5] = {};
    uint8_t rectangleMainAmounts[5] = {};
    int32_t colorizeByColorize = 0;
    int32_t rectangleColorizeByColorize = 0;
    uint8_t withSaturation = 1;
    uint8_t withSaturationForControlColor = 0;
    uint8_t withBrightness = 1;
    NColorizationBrightnessAlgorithm::Enum brightnessAlgorithm = NColorizationBrightnessAlgorithm::Enum(0);

    // Attribute names are the prefix followed by the name; absent ones take the defaults'.
    void Load(NXmlItem& item, NTexturedStyle& style, NTexturedColorizationSettings const& defaults,
              NStringT<60> const& prefix);
    // The colour tinted by each main colour with a non-zero amount, in order.
    NColor Colorize(NColor colour, NTexturedStyle& style, char rectangle) const;
    // The colour's red, green and blue with alpha ((amount mod 256) x (alpha + 1)) >> 8.
    static NColor Target(int amount, NColor colour) noexcept;
};

struct NTexturedImageLoadingDefaults
{
    NTexturedColorizationSettings colorization;
    int32_t minw = 0;
    int32_t minh = 0;
    int32_t hcorner = 0;
    int32_t vcorner = 0;
    // Never inherited.
    int32_t oversampling = 1;
    uint8_t hfill = 0;
    uint8_t vfill = 0;
    uint8_t fill = 0;

    void Load(NXmlItem& item, NTexturedStyle& style, NTexturedImageLoadingDefaults const& defaults);
};

struct NTexturedPainterLoadingDefaults
{
    int32_t width = 0;
    int32_t height = 0;
    uint8_t minimalSizeByCorners = 0;
    int32_t cornerSize = 0;
    int32_t lineWidth = 1;
    NColorOp::Enum op = NColorOp::Enum(1);
    uint8_t alpha = 255;
    NColor color = NColor(0, 0, 0, 0);
    NColor rectangleColor = NColor(0, 0, 0, 0);
    int32_t rectangleBorderX = 0;
    int32_t rectangleBorderY = 0;
    int32_t rectangleOffsetX = 0;
    int32_t rectangleOffsetY = 0;
    int32_t gradient = 16;
    NGradientType::Enum gradientType = NGradientType::Enum(2);
    NCornerType::Enum cornerType = NCornerType::Enum(1);
    NControlInversionAlgorithm::Enum inversion = NControlInversionAlgorithm::Enum(3);

    void Load(NXmlItem& item, NTexturedStyle& style, NTexturedPainterLoadingDefaults const& defaults);
};

struct NTexturedLoadingDefaults : NTexturedImageLoadingDefaults, NTexturedPainterLoadingDefaults
{
};

// One state of a control. Main thread.
class NTexturedPainter : public NTexturedLoadingDefaults
{
public:
    // A copy of an image tinted with one control colour.
    struct ColorizedBitmap
    {
        uint32_t key = 0;
        NBitmap bitmap;
    };

    // One size variant of the state.
    class Image : public NTexturedImageLoadingDefaults
    {
    public:
        // The most recent colour first; at most CacheLimit older entries are kept.
        static constexpr int CacheLimit = 32;

        Image() = default;
        Image(Image const& other);
        Image& operator=(Image const& other);
        ~Image();

        // Raises "Could not find required attribute (id)." without "id".
        void Load(NXmlItem& item, NTexturedStyle& style, NTexturedLoadingDefaults const& painter);
        // The copy tinted for the control colour (made on a miss, moved to the front on a hit).
        NBitmap& GetColorized(NColor key, NTexturedPainter const& painter);

        NBitmap bitmap;
        NListT<ColorizedBitmap, NItemType::Owned, 0, 0> cache;
    };

    NTexturedPainter() = default;
    NTexturedPainter(NTexturedPainter const& other);
    NTexturedPainter& operator=(NTexturedPainter const& other);
    ~NTexturedPainter();

    // Returns the oversampling of the last image that was rescaled, else 1.
    int Load(NXmlItem& item, NTexturedStyle& style, NTexturedLoadingDefaults const& defaults, int mode);
    void Initialize(NTexturedStyle& style);
    void Paint(NControl& control, NDrawer& drawer, NRectT<int> rectangle, unsigned char alpha, char stretch);
    void GetColors(NControl& control, NColor& fillColor, NColor& borderColor) const;
    // True for "By the parent".
    bool SetupInversion(NControl& control);
    // Oversampled images back to one-to-one.
    void Downsample();
    // Deletes the images; the state is no longer valid.
    void Empty();

    int32_t valid = 0;
    NListT<Image, NItemType::Owned, 0, 0> images;
    NVector2DT<int> firstImageSize = NVector2DT<int>(1, 1);
    double* valueReference = nullptr;
    double* arcStartReference = nullptr;
    uint8_t arc = 0;
    uint8_t rotation = 0;
    double angleMargin = 0.0;
};

// The seven states of one kind of control with its borders. Main thread.
class NTexturedControlPainter
{
public:
    enum State
    {
        kNormal,
        kFocused,
        kHighlighted,
        kFocusedHighlighted,
        kClicked,
        kClickedHighlighted,
        kDisabled,
        StateCount
    };

    NTexturedControlPainter();
    NTexturedControlPainter(NTexturedControlPainter const& other) = default;
    // Deep: every image with its bitmap and cache.
    NTexturedControlPainter& operator=(NTexturedControlPainter const& other) = default;
    ~NTexturedControlPainter();

    void Load(NXmlItem& item, NTexturedStyle& style, int mode);
    // The state selection, then that painter at its alpha.
    void Paint(NControl& control, NDrawer& drawer, NRectT<int> rectangle, NControlState::Set state, char stretch);
    // The painter and alpha the state selection chooses.
    NTexturedPainter& Select(NControlState::Set state, uint8_t& alphaOut);
    // A quarter turn for vertical use.
    void Rotate();
    // Every state emptied; borders, offsets, layout borders and invert clicked 0.
    void Clear();

    NTexturedPainter painters[StateCount];
    uint8_t alphas[StateCount] = {255, 255, 255, 255, 255, 255, 255};
    int32_t borderX = 0;
    int32_t borderY = 0;
    int32_t contentOffsetX = 0;
    int32_t contentOffsetY = 0;
    int32_t defaultLayoutBorderX = 0;
    int32_t defaultLayoutBorderY = 0;
    uint8_t invertClicked = 0;
};
