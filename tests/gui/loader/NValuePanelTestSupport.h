#pragma once

// What the tests of the typed-value window's panels share: the panels registered as the
// library's start registers them, a value control whose Shift-click opens the window,
// and clicks sent to the window where a user's would land (on a piano key, a selector
// item or a button), with the queued notifications run after them as the heartbeat
// would.

#include <gtest/gtest.h>

#include <string>

#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/loader/NValueFrequencyTextEditorPiano.h"
#include "gui/loader/NValueMIDINoteTextEditorPiano.h"
#include "gui/loader/NValueTimeMSTextEditor.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NPiano.h"
#include "gui/widgets/NSelector.h"
#include "params/values/NValueEditorPanels.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace paneltest
{
// The three panels registered for the test's time; the slot is empty again afterwards.
class PanelsRegistered : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NRegisterValueTimeMSTextEditor();
        NRegisterValueFrequencyTextEditorPiano();
        NRegisterValueMIDINoteTextEditorPiano();
    }
    void TearDown() override { NGetValueEditorPanels() = NValueEditorPanels(); }
};

// A left press and release at a window point, as the window system sends them, with the
// given modifiers; then the queued notifications run.
inline void ClickAt(dialogtest::Desk& desk, NControl& window, NVector2DT<int> at, uint8_t modifiers = 0)
{
    for (int type : {NSystemEventParams::kLeftDown, NSystemEventParams::kLeftUp})
    {
        NSystemEventParams e;
        e.control = &window;
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        e.flags = modifiers;
        desk.wm.system.windowMouse = at;
        window.EventDispatcher(e);
    }
    NEventProcessor::Global.ExecuteEvents();
    NEventProcessor::Global.ExecuteEvents();
}

inline NVector2DT<int> CentreOf(NControl& c)
{
    return NVector2DT<int>(c.originInWindow.x + c.size.x / 2, c.originInWindow.y + c.size.y / 2);
}

// A knob over the value (owned by it) in the desk's window, in place of the one made
// before; a Shift-click on it opens the value's typed-value window, which the knob keeps.
inline NEditTextDialog* OpenByShiftClick(dialogtest::Desk& desk, NValue* value)
{
    for (int i = desk.window->GetSubControlCount() - 1; i >= 0; --i)
        if (auto* const old = dynamic_cast<NKnob*>(desk.window->GetSubControl(i)))
            delete old;
    auto* const knob = new NKnob(*desk.window, NStringT<60>("value"), value, 1);
    // A discrete value would open its menu of values instead.
    knob->SetFlag(NControlValue::kValueSetMenuAllowed, false);
    widgettest::Place(*knob, 20, 20, 60, 60);
    ClickAt(desk, *desk.window, NVector2DT<int>(50, 50), NSystemEvent::kShift);
    return knob->editTextWindow;
}

// The first panel of the type in the window's extension area; null when there is none.
template <class Panel>
Panel* FindPanel(NEditTextDialog& w)
{
    NControl& area = w.GetExtensionArea();
    for (int i = 0; i < area.GetSubControlCount(); ++i)
        if (auto* const panel = dynamic_cast<Panel*>(area.GetSubControl(i)))
            return panel;
    return nullptr;
}

// The window painted, so that the piano knows where its keys are.
inline void Paint(NEditTextDialog& w)
{
    w.Invalidate();
    w.Update();
}

// The window point of a key's lower part (the upper one for black keys), as last painted;
// (-1, -1) when the key is not on screen.
inline NVector2DT<int> KeyPoint(NPiano& piano, int key)
{
    if (key < 0 || key >= piano.lowerRects.GetCount() || key >= piano.upperRects.GetCount())
        return NVector2DT<int>(-1, -1);
    NRectT<int> r = piano.lowerRects[key];
    if (r.right < r.left)
        r = piano.upperRects[key];
    NVector2DT<int> const local((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (r.right < r.left || local.x < 0 || local.x >= piano.size.x)
        return NVector2DT<int>(-1, -1);
    return NVector2DT<int>(piano.originInWindow.x + local.x, piano.originInWindow.y + local.y);
}

inline std::string FieldText(NEditTextDialog& w)
{
    return Narrow(w.editor->GetText());
}
} // namespace paneltest
