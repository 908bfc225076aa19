#pragma once

// The control on which every graph is shown and edited: a value field inside margins for
// axis labels, a horizontal and a vertical zoomer, a view window (the visible part of the
// full ranges, as fractions 0..1), axis labels and grid, pointer lines, cursor texts and the
// zoom and drag gestures. Graphs are listed, not owned. GUI thread, except InvalidateGraph.

#include <cstdint>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlWithForwardGenerateDocCallback.h"
#include "plugin/core/NZoomState.h"

class NAxisRenderer;
class NDocumentationContext;
class NDrawer;
class NFont;
class NGraph;
class NSynchronizer;
class NZoomer;
struct NSystemEventParams;

class NGraphEditor : public NControlWithForwardGenerateDocCallback<NControl>
{
public:
    using UnitCallback = NStringT<60> (*)(NGraphEditor*, double);
    using PositionNameCallback = NStringT<60> (*)(NGraphEditor*, NVector2DT<double> const&);

    // Bits of Options.
    enum Option : uint32_t
    {
        kZoomRectActive = 1u << 0,
        kDragActive = 1u << 1,
        kShowZoomerX = 1u << 2,
        kShowZoomerY = 1u << 3,
        kShowUnitsX = 1u << 4,
        kShowUnitsY = 1u << 5,
        kShowUnitsY2 = 1u << 6,
        kZoomUnitsY = 1u << 7,
        kZoomUnitsY2 = 1u << 8,
        kShowGridX = 1u << 9,
        kShowGridY = 1u << 10,
        kShowAxes = 1u << 11,
        kShowDiagonal = 1u << 12,
        kShowAntiDiagonal = 1u << 13,
        kShowPositionText = 1u << 14,
        kShowCursorLineX = 1u << 15,
        kShowCursorLineY = 1u << 16,
    };
    static constexpr uint32_t kDefaultOptions = 0xFBC;

    // Allocates: the corner layout and both zoomers ("ZoomerX", "ZoomerY").
    NGraphEditor(NControl& parentControl, NStringT<60> const& controlId);
    NGraphEditor(NGraphEditor const&) = delete;
    NGraphEditor& operator=(NGraphEditor const&) = delete;
    // Clears Editor and Painter of every graph still listed; graphs are not owned.
    ~NGraphEditor() override;

    // ---- NControl slots ----
    void GetMinimalClientAreaSize(int& width, int& height) override;
    // Resizable in both directions.
    int DetectResizability() override { return 3; }
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    void Actualise() override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    void PrepareGenerateDoc() override;
    void ForwardGenerateDoc(NDocumentationContext& context) override;
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // ---- graphs ----
    // Allocates. Appends the graph; with takeRange set and the graph the only one, its range
    // becomes the editor's. (The second argument is the take-range switch, not a front
    // switch.)
    void AddGraph(NGraph& graph, char takeRange);
    // Takes the graph out of the list (its painter is deleted); nothing when it is not here.
    void RemoveGraph(NGraph& graph);
    // Any thread: a repaint of the graph's painter, else of the editor.
    void InvalidateGraph(NGraph& graph);
    void InvalidateGraphImmediately(NGraph& graph);

    // ---- configuration ----
    // Null gives the percent texts (the position callback: DefaultPositionNameCallback).
    void SetXUnitCallback(UnitCallback callback);
    void SetYUnitCallback(UnitCallback callback);
    void SetY2UnitCallback(UnitCallback callback);
    void SetPositionCallback(PositionNameCallback callback);
    // The position text of a pixel position of the field, through the view window and the
    // ranges (the position callback's text).
    NStringT<60> GetUnitTextPos(NVector2DT<double> const& pixel);
    NStringT<60> GetXUnitText(double value);
    NStringT<60> GetYUnitText(double value);
    // Hides both zoomers, the labels and the axes.
    void MakePlain();
    // Binds the view window and the zoomers' locks to an owner's record.
    void SetZoomState(NZoomState& zoomState);
    bool HasOption(uint32_t option) const { return (Options & option) != 0; }
    void SetOption(uint32_t option, bool on) { Options = on ? (Options | option) : (Options & ~option); }

    // ---- geometry ----
    // Left, top, right and bottom margins in pixels.
    NRectT<int> CalculateSpaces() const;
    // The field, frame and overlay rectangles, the zoomers and each graph's Zoomed.
    void ActualiseState();
    // Nearest grid position of the last paint (0 and 1 included); u unchanged without one.
    double SnapToGridX(double u);
    double SnapToGridY(double u);
    // Range fraction to pixel through the view window, and back.
    double FractionToPixelX(double u) const;
    double FractionToPixelY(double u) const;
    double PixelToFractionX(double x) const;
    double PixelToFractionY(double y) const;

    // ---- zoom ----
    // At a pixel; axes: bit 0 X, bit 1 Y. Over the labels only that axis zooms, forced.
    void ZoomIn(NVector2DT<int> at, int axes);
    void ZoomOut(NVector2DT<int> at, int axes);
    // Reads the view window back from the zoomers, then Actualise and each graph's Zoomed.
    void OnZoom(NOnNotifyParams& params);

    // ---- painting services for graphs ----
    // The text box at the pointer, painted after all graphs; the last request of a paint wins.
    void PaintCursorText(NDrawer& drawer, NStringT<60>& text, NColor color);
    // x = 2147483647 means at the pointer.
    void PaintCursorTextImmediately(NDrawer& drawer, NStringT<60>& text, NColor color, NVector2DT<int> const& at);
    // The boxed text; a colour of alpha 0 is resolved (in place) to the contrast of "shape".
    void PaintText(NDrawer& drawer, NStringT<60>& text, NColor& color, NColor background, NFont& font,
                   NRectT<int> rect);
    // A box of a size at a point, kept inside the field; each switch adds the scaled
    // 20-pixel offset in its direction.
    NRectT<int> GetRectInField(NVector2DT<int> const& at, NVector2DT<int> const& boxSize, char offsetX, char offsetY);
    // The contrast of a colour: the brightest colour of its hue for a dark one, black for a
    // bright one; alpha kept.
    static NColor Contrast(NColor color);

    // ---- unit and position texts ----
    static NStringT<60> PercentsUnitNameCallback(NGraphEditor* editor, double value);
    // The number with two decimals.
    static NStringT<60> NumberUnitNameCallback(NGraphEditor* editor, double value);
    // The decibel text of the value squared (a square-root gain).
    static NStringT<60> VolumeUnitNameCallback(NGraphEditor* editor, double value);
    // The value with two decimals and " LU".
    static NStringT<60> VolumeLUUnitNameCallback(NGraphEditor* editor, double value);
    // Seconds shown in milliseconds (the locale's time text).
    static NStringT<60> TimeMSUnitNameCallback(NGraphEditor* editor, double value);
    // The frequency text of 10^value.
    static NStringT<60> LogFrequencyUnitNameCallback(NGraphEditor* editor, double value);
    // "+3.00 dB".
    static NStringT<60> GainUnitNameCallback(NGraphEditor* editor, double value);
    // The X text, a line feed, the Y text.
    static NStringT<60> DefaultPositionNameCallback(NGraphEditor* editor, NVector2DT<double> const& position);
    // Frequency, note with cents and the Y text, one per line.
    static NStringT<60> LogFrequencyWithNotePositionNameCallback(NGraphEditor* editor,
                                                                 NVector2DT<double> const& position);

    std::vector<NGraph*> Graphs;
    NRectT<int> FieldRect{0, 0, -1, -1};
    NRectT<int> FrameRect{0, 0, -1, -1};
    NRectT<int> OverlayRect{0, 0, -1, -1};
    // The view window; read and written through the pointers (bound by SetZoomState).
    NTypeStorage<double, double> ViewMinX{0.0};
    NTypeStorage<double, double> ViewMaxX{1.0};
    NTypeStorage<double, double> ViewMinY{0.0};
    NTypeStorage<double, double> ViewMaxY{1.0};
    UnitCallback XUnitCallback = &PercentsUnitNameCallback;
    UnitCallback YUnitCallback = &PercentsUnitNameCallback;
    UnitCallback Y2UnitCallback = &PercentsUnitNameCallback;
    PositionNameCallback PositionCallback = &DefaultPositionNameCallback;
    NZoomer* ZoomerX = nullptr;
    NZoomer* ZoomerY = nullptr;
    // Range fractions of the grid lines of the last paint; reused, never freed while painting.
    std::vector<double> GridPositionsX;
    std::vector<double> GridPositionsY;
    char GridPositionsXSorted = 0;
    char GridPositionsYSorted = 0;
    // Anchor x, anchor y, end x, end y, as range fractions.
    double ZoomRect[4] = {0.0, 0.0, 0.0, 0.0};
    // At the start of every paint, so owners can refresh their graphs' data.
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnPaint;
    uint32_t Options = kDefaultOptions;
    double RangeMinX = 0.0, RangeMaxX = 1.0;
    double RangeMinY = 0.0, RangeMaxY = 1.0;
    double RangeMinY2 = 0.0, RangeMaxY2 = 1.0;
    NVector2DT<int> MousePos;
    // Set by the owner; not owned.
    NAxisRenderer* AxisRendererX = nullptr;
    NAxisRenderer* AxisRendererY = nullptr;
    NAxisRenderer* AxisRendererY2 = nullptr;
    // Set by a graph; used instead of the owner's; not owned.
    NAxisRenderer* GraphAxisRendererX = nullptr;
    NAxisRenderer* GraphAxisRendererY = nullptr;
    NAxisRenderer* GraphAxisRendererY2 = nullptr;
    // Held while the axes are painted; not owned.
    NSynchronizer* AxisLock = nullptr;
    // Standard pixels.
    int32_t GridCellX = 60, GridCellY = 30;
    int32_t GridSubdivisionsX = 4, GridSubdivisionsY = 4;
    // Alpha 0: derived from the style.
    NColor UnitsColor{0, 0, 0, 0};
    NColor GridColor{0, 0, 0, 0};
    NStringT<60> CursorText;
    NColor CursorTextColor{255, 255, 255, 255};
    NVector2DT<int> CursorTextPos{2147483647, 2147483647};
};
