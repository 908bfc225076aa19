#pragma once

// A value control for values with a few states: shows the value's text and, with
// arrows, two repeating buttons at its right end that step the value down and up.

#include "base/strings/NString.h"
#include "gui/widgets/NControlValue.h"

class NRepeaterButton;

// Main thread.
class NSwitcher : public NControlValue
{
public:
    // Allocates; owns the value when ownValue is non-zero. With arrows, the "Right" and
    // "Left" repeater buttons become children in right-side layouts.
    NSwitcher(NControl& parent, NStringT<60> const& id, NValue* value, char ownValue, char arrows);
    ~NSwitcher() override = default;
    NSwitcher(NSwitcher const&) = delete;
    NSwitcher& operator=(NSwitcher const&) = delete;

    int DetectResizability() override { return 1; }
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;

    void OnUpButtonClick(NOnClickParams& params);
    void OnDownButtonClick(NOnClickParams& params);

    // Children owned by the control tree; null without arrows.
    NRepeaterButton* upButton = nullptr;
    NRepeaterButton* downButton = nullptr;

private:
    void Step(int direction);
    bool UpButtonShownWithoutValue();
};
