#pragma once

// What a transfer-curve display reads of the module that owns a saturation curve: the
// curve's mode and threshold level and the smoothed input level. The module implements it;
// the display lives in a higher layer. The readers run on the GUI thread without a lock: the
// module keeps each value in a relaxed atomic that the audio thread writes.
class NSaturationCurveSource
{
public:
    // Any thread; no allocation.
    virtual int GetCurveMode() const = 0;
    // Linear level below which the curve is the identity. Any thread.
    virtual double GetCurveThreshold() const = 0;
    // Smoothed input level of the line indicator, linear 0..1. Any thread.
    virtual double GetCurveInputLevel() const = 0;

    // What the module asks of its display from its editor timer (GUI thread).
    class Display
    {
    public:
        // Repaints the line indicator at once.
        virtual void RepaintIndicator() = 0;

    protected:
        ~Display() = default;
    };
    // GUI thread. The display to repaint from the editor timer; null detaches. The display
    // detaches itself before it goes. A source without a timer ignores it.
    virtual void SetCurveDisplay(Display*) {}

protected:
    ~NSaturationCurveSource() = default;
};
