#pragma once

// The base look: every resource a style serves (fonts, icons, cursors, standard
// bitmaps, colours, metrics), read from a style package, and the caption and client
// geometry built on the subclass's caption heights and borders.

#include <cstdint>
#include <memory>

#include "base/core/NColor.h"
#include "base/keywords/NControlKeywords.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NCursor.h"
#include "gui/core/NStyle.h"
#include "gui/styles/base/NStyleResourceData.h"

class NResourceLibrary;

// Main thread. Construct; Load or SetResourceLibrary (optional); LoadConfiguration
// (needs a package); Initialize (loads the built-in package when none is loaded).
// The getters are valid only after Initialize. Abstract: the caption height, the border
// size and the image-based painting come from the subclass.
class NBaseStyle : public NStyle
{
public:
    static constexpr int MainColorCount = 5;
    static constexpr int CursorCount = 16;
    static constexpr int IconCount = NStdIcon::KeywordCount;
    static constexpr int ControlTypeCount = NControlType::KeywordCount;
    // Limits of untrusted settings: the size factor "Resize" and a font's pixel size.
    static constexpr double MaxResize = 10.0;
    static constexpr float MaxFontPixels = 4096.0f;
    // The largest side a package bitmap or mask is scaled to.
    static constexpr int MaxImagePixels = 16384;
    // The tag under which a built cursor keeps its NStdCursor index.
    static constexpr int32_t CursorIndexTag = 1769104211;

    // Counts a user of the font library while it lives.
    NBaseStyle();
    ~NBaseStyle() override;

    NStyleInfo GetInfo() const override = 0;

    // ---- package (NBaseStyleConfiguration.cpp) ----
    // Replaces the package by the library read from the stream. On failure the style is
    // left without package and the error passes on. Allocates.
    void Load(NStream& stream) override;
    // Takes over the library (owned from now on) and marks it handed in.
    void SetResourceLibrary(NResourceLibrary& library) override;
    // Writes the package; raises "Style resources have not been loaded." without one.
    void Save(NStream& stream) override;
    // The resource path when set, else the folder of the window module's bundle, else
    // the shared data folder "NStyles".
    NStringT<60> GetResourcePath() override;
    // The "nstyle" packages of the resource path, sorted, as names without folder and
    // extension. Touches the file system; allocates.
    void GetResourceList(NStringList& list) override;
    // Copies the settings into the package root; raises without a package.
    void LoadConfiguration(NXmlItem& config) override;
    void SaveConfiguration(NXmlItem& config) override;
    // True when applying the configuration would change nothing (it may be changed by
    // the colour-scheme preprocessing).
    bool IsSameConfiguration(NXmlItem& config) override;

    // ---- initialisation (NBaseStyleInitialize.cpp) ----
    // Reads everything from the package; see the calling order above. Raises what the
    // package raises (a missing "fonts" item, a system without fonts).
    void Initialize(NWindowsModule& module) override;
    NControl* ShowConfiguration(NControl& parent) override;

    // ---- resources (NBaseStyleResources.cpp) ----
    // Decoded on first use at the current icon size; damaged data gives an empty mask.
    NAlphaMask& GetIcon(NStdIcon::Enum icon, NControl* control, NControlState::Set state) override;
    NBitmap& GetBitmap(NStdBitmap::Enum bitmap, NControl* control, NControlState::Set state) override;
    // Sets the font's upper-case flag from the style's setting and the control's permission.
    NFont& GetFont(NStdFont::Enum font, NControl* control, NControlState::Set state) override;
    // Built on first use; damaged data gives a cursor without image.
    NCursor& GetCursor(NStdCursor::Enum cursor, NControl* control, NControlState::Set state) override;
    int GetMetrics(NStyleMetrics::Enum metric) override;
    uint8_t GetTextShadowAlpha(NControl& control) override;

    // ---- colours (NBaseStyleColors.cpp) ----
    // Accepts a null control: the normal entry without state alpha.
    NColor GetColor(NStdColor::Enum color, NControl* control, NControlState::Set state) override;
    // Effective main colour 4 with its alpha halved.
    NColor GetInactiveColor(NControl* control) override;
    NColor AdjustColor(NColor color, NControl* control, NControlState::Set state) override;
    NColor GetValueButtonColor(NControlValue& control) override;
    NColor GetSelectorColor(NSelector& selector) override;
    NColor GetBarMeterColor(NBarMeter& meter) override;
    // True when exactly one of the control's two inversion flags is set.
    virtual bool IsInverted(NControl& control, NControlState::Set state);

    // ---- geometry (NBaseStyleGeometry.cpp) ----
    void FinishClientRectangle(NControl& control, NRectT<int>& rectangle) override;
    int GetSizeFromClientSize(NControl& control, char vertical, int size) override;
    int GetClientSizeFromSize(NControl& control, char vertical, int size) override;
    void SetupControlClientArea(NControl& control, NRectT<int>& area, NRectT<int>& client) override;
    // Strict: a point on the caption height is outside.
    bool IsInsideControlCaption(NControl& control, NVector2DT<int> const& point) override;
    NVector2DT<int> GetMinimalClientSize(NControl& control) override;
    NVector2DT<int> GetDefaultLayoutBorder(NControl& control) override;
    NVector2DT<int> GetCollapsedControlSize(NControl& control) override;
    void SetMinimalSizeAfterCollapse(NControl& control) override;
    NControl* GetCaptionButtonControl(NControl& control, NCaptionButton& button) override;
    // v when the effective factor is within 0.01 of 1, else factor x v rounded in the
    // current mode (ties to even by default).
    int ConvertStandardX(int value) override;
    int ConvertStandardY(int value) override;
    double GetResizeFactor() override;
    NVector2DT<int> ClientAreaSizeToSize(NControl& control, NVector2DT<int> clientSize, int borderKind) override;
    void InitControl(NControl& control) override;
    bool Event(NControl& control, NSystemEventParams const& event) override;
    void DestroyControl(NControl& control) override;

    // Painting and widget layout belong to the subclass.
    bool PaintBackground(NControl& control, NDrawer& drawer) override = 0;
    double GetTrackerRatio(NTracker& tracker, int x) override = 0;
    NRectT<int> GetTrackerButtonArea(NTracker& tracker) override = 0;
    NRectT<int> GetVTrackerButtonArea(NVTracker& tracker) override = 0;
    int ProcessScrollBarMouseEvent(NScrollBar& bar, NSystemEventParams const& event) override = 0;
    NStdCursor::Enum GetScrollBarCursor(NScrollBar& bar, NVector2DT<int> const& point, NCursor** custom) override = 0;
    void PaintControlCheck(NControl& control, NDrawer& drawer, NListItemState::Set state,
                           NRectT<int> const& rectangle) override = 0;
    void PaintControlItem(NControl& control, NDrawer& drawer, NRectT<int> const& rectangle, NListItemState::Set state,
                          char current) override = 0;
    void PaintTreeControlParentCross(NControl& control, NDrawer& drawer, NRectT<int> const& rectangle, int x, int y,
                                     char open) override = 0;
    void PaintTreeControlLine(NControl& control, NDrawer& drawer, int x0, int y0, int x1, int y1) override = 0;
    void PaintTabSetButton(NControl& control, NDrawer& drawer, NRectT<int> rectangle, char selected) override = 0;
    void PaintMenuBarItem(NControl& control, NDrawer& drawer, NRectT<int> rectangle, char selected,
                          char enabled) override = 0;
    void PaintSplitter(NControl& control, NDrawer& drawer, NRectT<int> rectangle, NOrientation::Enum orientation,
                       char highlighted) override = 0;
    // Caption height of a type and caption type (window-frame flag: a window's caption).
    virtual int GetCaptionHeight(NControlType::Enum type, NCaptionType::Enum caption, char windowFrame) = 0;
    // Frame of a type: inner 0 the outer frame, 1 the frame around the client.
    virtual NVector2DT<int> GetBorderSize(NControlType::Enum type, char inner) = 0;

    // ---- package helpers ----
    // The entry "nstyle" of the globals' resource library through Load; when that fails,
    // LoadConfiguration of an empty item, which raises without a package.
    void LoadDefaults();
    // Raises "Style resources have not been loaded." without a package.
    NResourceLibrary& GetResources();
    // Applies a requested colour scheme ("SetDefaultColors" with "ColorScheme") to the
    // item; a scheme that cannot be had removes "InvertColors" and the main colours.
    void PreProcessConfiguration(NXmlItem& config);
    // "MainColor0" to "MainColor4"; missing ones are opaque grey 127, the fifth the
    // fourth's colour with alpha 0.
    static void LoadMainColors(NXmlItem& item, NColor (&colors)[MainColorCount]);
    // "ColorScheme" text: optional "-", then the leading digits; 0 without a digit.
    static int32_t ParseColorScheme(NStringT<60> const& text) noexcept;

    // ---- loaders the textured style shares (NBaseStyleInitialize.cpp) ----
    // Nothing without "height"; else height and width (width below 1: the height) times
    // scale, converted and truncated.
    void LoadFontDimensions(NXmlItem& item, float scale, float& width, float& height);
    // The package entry as TGA, else JPEG; 1 x 1 transparent without the entry. Scaled
    // to the style below factor 1 and from 1.5 on when asked. Raises without a package,
    // for an entry that is neither and for one that would scale past MaxImagePixels.
    void LoadStyleBitmap(NBitmap& bitmap, NStringT<60> const& name, char scaleToStyle);
    // The package entry as an alpha mask (errors swallowed), empty without it; scaled at
    // every factor when asked. Raises without a package.
    void LoadStyleAlphaMask(NAlphaMask& mask, NStringT<60> const& name, char scaleToStyle);

    // ---- colour rules, any thread, no allocation ----
    NColor ApplyStateAlpha(NColor color, NControlState::Set state) const noexcept;
    // Same hue, value 255 - V; black becomes white.
    static NColor InvertBrightness(NColor color) noexcept;
    // Full brightness below value 128 (white for black), black from 128 on; alpha kept.
    static NColor ContrastColor(NColor color) noexcept;
    // The tint over the colour by the tint's alpha; the colour's alpha stays.
    static NColor BlendTint(NColor tint, NColor color) noexcept;

    // ---- data ----
    NCursor cursors[CursorCount];
    NFont fonts[NStdFont::KeywordCount];
    NAlphaMask icons[IconCount];
    NBitmap bitmaps[NStdBitmap::KeywordCount];
    // 0..4 text, shape, red, green, blue for normal controls; 5..9 the same inverted.
    NColor colorTable[2 * NStdColor::KeywordCount];
    int32_t metrics[NStyleMetrics::KeywordCount] = {};
    // The icon set chosen by Initialize; null before.
    NStyleIconEntry const* iconSet = nullptr;
    NVector2DT<int> iconSize;
    // Disabled, focused, highlighted, clicked.
    float stateAlpha[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The package; null until loaded.
    std::unique_ptr<NResourceLibrary> resourceLibrary;
    uint8_t invertColors = 0;
    uint8_t enableUpperCase = 0;
    NColor effectiveMainColors[MainColorCount];
    NColor mainColors[MainColorCount];
    // "Resize" as configured, and times the main screen's DPI factor (set by Initialize).
    double resize = 1.0;
    double resizeFactor = 1.0;
    // -1: none chosen.
    int32_t colorScheme = -1;
    uint8_t libraryHandedIn = 0;
    NVector2DT<int> defaultLayoutBorders[ControlTypeCount];
    uint8_t textShadowAlpha[ControlTypeCount] = {};

    // The compiled-in tables; a test may point them at its own.
    NStyleCursorEntry const* cursorTable = NStyleCursorTable;
    NStyleIconEntry const* iconTable13 = NStyleIconTable13;
    NStyleIconEntry const* iconTable26 = NStyleIconTable26;

private:
    NVector2DT<int> Border(NControl& control, int inner);
    // The image's size converted; raises "Invalid file contents." past MaxImagePixels.
    NVector2DT<int> ScaledImageSize(NVector2DT<int> size);
    void LoadFont(NXmlItem& fonts, int index);
    void LoadFontFallback(NFont& font, NXmlItem& item, float scale, float& width, float& height);
    void DeriveMainColors(NXmlItem& root);
    void DeriveTableColors(NXmlItem& root);
    NColor TintedColor(NColor shape, int strength, NColor colorize) const noexcept;
};
