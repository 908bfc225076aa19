#pragma once

// What an interval display edits: an axis divided into consecutive intervals by movable
// limits, each limit and each interval's height a value object of the owner (its ratio 0..1
// is the position), and what the owner does when the user moved one. The rotary module's
// crossover implements it (limits: the crossover frequencies, intervals: the band gains);
// the display lives in the user interface and works on the values through it, so the module
// builds and runs without one. The values are parameter values, hence this layer and not dsp/.

#include <cstdint>

#include "base/core/NColor.h"

class NValue;
class NIntervalSource;

// The display showing a source.
class NIntervalDisplay
{
public:
    virtual ~NIntervalDisplay() = default;
    // Any thread; never waits: the source changed, repaint at the next heartbeat.
    virtual void Repaint() = 0;
    // Main thread: the source is being destroyed; forget it.
    virtual void DetachSource(NIntervalSource& source) = 0;
};

class NIntervalSource
{
public:
    NIntervalSource() = default;
    NIntervalSource(NIntervalSource const&) = delete;
    NIntervalSource& operator=(NIntervalSource const&) = delete;
    // Tells the display, which must not keep the source.
    virtual ~NIntervalSource()
    {
        if (display != nullptr)
            display->DetachSource(*this);
    }

    // Main thread. Limits in ascending order; interval i runs from limit i - 1 (or the axis
    // start) to limit i (or the axis end), so there is one interval more than limits.
    virtual int GetLimitCount() const = 0;
    virtual NValue* GetLimit(int index) const = 0;
    virtual int GetIntervalCount() const = 0;
    // Null: the interval has no height.
    virtual NValue* GetIntervalValue(int index) const = 0;
    // Alpha 0: the display's own colour.
    virtual NColor GetIntervalColor(int index) const = 0;
    // Advances whenever the lists above change, so a display knows to read them again.
    virtual uint32_t GetRevision() const = 0;

    // Main thread, at once after the display wrote the value of limit index.
    virtual void OnLimitChange(int index) = 0;
    // Main thread, at once after the display wrote the height of interval index.
    virtual void OnIntervalValueChange(int index) = 0;
    // Main thread, on the heartbeat: the user asked for the menu of interval index.
    virtual void OnIntervalMenu(int index) = 0;

    // Repaints the display, when there is one. Any thread.
    void RepaintDisplay()
    {
        if (display != nullptr)
            display->Repaint();
    }

    // Set and cleared by the display (main thread); not owned.
    NIntervalDisplay* display = nullptr;
};
