#pragma once

// What the comb's tap graph works on: four points, each a view of one tap's parameters, the
// view that repaints the graph and the source a graph editor is built from. The comb module
// implements them; the graph and its editor live in the user interface and reach the taps
// only through these, so the module builds and runs without them. Main thread throughout:
// the audio thread reads the taps' processing values, which the writes set.

#include <cstdint>

#include "base/strings/NString.h"

class NBitmap;
class NZoomState;

// One tap as a point: X the log10 frequency in Hz, Y the feedback 0..1, width the panorama
// mapped to 0..1 (0.5 the centre), height the gain 0..1, active the tap's switch. Every write
// clamps to the parameter's range, sets its processing and edited values and announces the
// change.
class NCombTapPoint
{
public:
    NCombTapPoint() = default;
    NCombTapPoint(NCombTapPoint const&) = delete;
    NCombTapPoint& operator=(NCombTapPoint const&) = delete;
    virtual ~NCombTapPoint() = default;

    virtual double GetX() const = 0;
    virtual double GetY() const = 0;
    virtual double GetWidth() const = 0;
    virtual double GetHeight() const = 0;
    virtual bool IsActive() const = 0;
    virtual void SetX(double x) = 0;
    virtual void SetY(double y) = 0;
    virtual void SetWidth(double width) = 0;
    virtual void SetHeight(double height) = 0;
    // The panorama's and the gain's defaults.
    virtual void ResetWidth() = 0;
    virtual void ResetHeight() = 0;
    virtual void SetActive(bool active) = 0;
    // The display texts of the panorama and the gain values.
    virtual NStringT<60> GetWidthText() const = 0;
    virtual NStringT<60> GetHeightText() const = 0;

    // Editor state, never stored.
    bool selected = false;
    // Drawn instead of the round marker when set; not owned (none for the comb).
    NBitmap* bitmap = nullptr;
};

// The four points with the graph's ranges: X over 1 Hz .. 20 kHz in log10, Y 0 .. 1. The
// points belong to the implementer.
class NCombTapPointList
{
public:
    static constexpr int kTaps = 4;
    NCombTapPointList() = default;
    NCombTapPointList(NCombTapPointList const&) = delete;
    NCombTapPointList& operator=(NCombTapPointList const&) = delete;

    NCombTapPoint& operator[](int i) { return *items[i]; }
    NCombTapPoint const& operator[](int i) const { return *items[i]; }
    int GetCount() const { return kTaps; }

    NCombTapPoint* items[kTaps] = {};
    double minX = 0.0;
    double maxX = 4.301029995663981;
    double minY = 0.0;
    double maxY = 1.0;

protected:
    ~NCombTapPointList() = default;
};

// What the tap graph's editor implements: the comb asks it to repaint the tap graph after a
// change of a tap shown on it (automation, presets, modulators).
class NCombTapGraphView
{
public:
    virtual void InvalidateTapGraph() = 0;

protected:
    virtual ~NCombTapGraphView() = default;
};

// What a tap graph editor is built from.
class NCombTapSource
{
public:
    // Graph option bits the comb sets on top of the graph's own.
    static constexpr uint32_t kGraphHeightBipolar = 0x40;
    static constexpr uint32_t kGraphWidthBipolar = 0x80;

    virtual NCombTapPointList& GetTapPoints() = 0;
    // The editor's view, which the comb stores under "Zoom".
    virtual NZoomState& GetTapGraphZoom() = 0;
    // The bits the comb adds to the graph's options.
    virtual uint32_t GetTapGraphOptions() const = 0;
    // The editor showing the tap graph, null while there is none.
    virtual void SetTapGraphView(NCombTapGraphView* view) = 0;
    virtual NCombTapGraphView* GetTapGraphView() const = 0;

protected:
    virtual ~NCombTapSource() = default;
};
