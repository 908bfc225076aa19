#pragma once

// The base look: settings every concrete style reads (size, main colours, text
// shadows) and the tables of images, fonts and cursors it fills from its package.

#include <cstdint>

#include "base/core/NColor.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NStyle.h"
#include "gui/core/NCursor.h"

// Main thread. Loading the package and the settings fills the members below; until
// then the tables are empty and the settings hold their defaults.
class NBaseStyle : public NStyle
{
public:
    NBaseStyle() = default;
    ~NBaseStyle() override;

    // The stored tables, empty until the package is loaded.
    NAlphaMask& GetIcon(NStdIcon::Enum icon, NControl* control, NControlState::Set state) override;
    NBitmap& GetBitmap(NStdBitmap::Enum bitmap, NControl* control, NControlState::Set state) override;
    NFont& GetFont(NStdFont::Enum font, NControl* control, NControlState::Set state) override;
    NCursor& GetCursor(NStdCursor::Enum cursor, NControl* control, NControlState::Set state) override;

    // No window: the generic style has no configuration of its own.
    NControl* ShowConfiguration(NControl& parent) override;
    // Main colour 4 with its alpha halved, rounded: (A * 128 + 128) >> 8.
    NColor GetInactiveColor(NControl* control) override;
    // The alpha stored for the control's type.
    uint8_t GetTextShadowAlpha(NControl& control) override;
    // The alpha stored for a type; 0 outside the table.
    uint8_t GetTextShadowAlpha(NControlType::Enum type) const;
    // None: only the textured style builds caption-button controls.
    NControl* GetCaptionButtonControl(NControl& control, NCaptionButton& button) override;
    // v * resizeFactor rounded in the current rounding mode (ties to even by default);
    // v itself when the factor is within 0.01 of 1, so 0.995 or 1.005 keep pixel sizes.
    int ConvertStandardX(int value) override;
    int ConvertStandardY(int value) override;
    double GetResizeFactor() override;

    // Whether the control's content is painted in inverted colours; not here.
    virtual bool IsInverted(NControl& control, NControlState::Set state);
    // The concrete styles know their captions and borders; none here.
    virtual int GetCaptionHeight(NControlType::Enum type, NCaptionType::Enum caption, char windowFrame);
    virtual NVector2DT<int> GetBorderSize(NControlType::Enum type, char inner);

    // Settings: "Resize", "MainColor0" to "MainColor4", and each control type's
    // "textshadowalpha" (0 when absent).
    double resizeFactor = 1.0;
    static constexpr int MainColorCount = 5;
    NColor mainColors[MainColorCount];
    uint8_t textShadowAlpha[NControlType::KeywordCount] = {};

    NAlphaMask icons[NStdIcon::KeywordCount];
    NBitmap bitmaps[NStdBitmap::KeywordCount];
    NFont fonts[NStdFont::KeywordCount];
    // Every cursor index, the two unnamed ones included.
    static constexpr int CursorCount = 16;
    NCursor cursors[CursorCount];

private:
    int Convert(int value) const;
};
