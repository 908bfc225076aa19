#pragma once

// The horizontal slider: bound to one value, or to a value and a maximum value as an
// interval slider. The handle follows the pointer; a middle or Command drag steps finely
// with the pointer held in place. Geometry comes from the window's style.

#include <cstdint>

#include "base/core/NVector2DT.h"
#include "base/strings/NString.h"
#include "gui/widgets/NControlValue.h"

// Main thread.
class NTracker : public NControlValue
{
public:
    // Drag state bits.
    static constexpr uint8_t kFineDrag = 1;
    static constexpr uint8_t kPositionDrag = 2;

    // Allocates; owns each value whose own flag is non-zero.
    NTracker(NControl& parent, NStringT<60> const& id, NValue* value, char ownValue, NValue* maxValue,
             char ownMaxValue);
    ~NTracker() override = default;
    NTracker(NTracker const&) = delete;
    NTracker& operator=(NTracker const&) = delete;

    int DetectResizability() override { return 1; }
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    // Mouse and keys; 1 when handled. Allocates only where an edit rebuilds the content
    // (and a text entry or menu it opens).
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;

    // The handle rectangle and the ratio at x, from the window's style.
    NRectT<int> GetButtonArea();
    double GetRatioAt(int x);

    NVector2DT<int> pressPoint;
    uint8_t dragState = 0;
    double ratioAtPress = 0.0;

private:
    void PositionDrag(int x, bool max);
    void TapPress(bool max);
    void FineDragStep(NSystemEventParams const& event, NVector2DT<int> p);
    int KeyDown(NSystemEventParams const& event);
    int LeftPress(NSystemEventParams const& event, NVector2DT<int> p, bool doubleClick);
    int RightPress(NSystemEventParams const& event, NVector2DT<int> p, bool doubleClick);
};
