#pragma once

// What the message box tests share: the boxes as the pictures show them (each with its
// fixed message and caption), a click injected on a box's button as the window system
// hands it to the control tree, and the state of a box read while it is open.

#include <string>

#include "gui/basics/NButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/menus/NMessageWindows.h"
#include "tests/support/NStringTestUtil.h"

namespace msgboxtest
{
enum class Box
{
    kError,
    kInfo,
    kQuestion,
};

inline char const* NameOf(Box box)
{
    switch (box)
    {
    case Box::kError: return "error";
    case Box::kInfo: return "info";
    case Box::kQuestion: return "question";
    }
    return "";
}

// The box of the pictures over the parent: its default caption, its own message; the
// question with "No" as default. The question's answer (false for the others).
inline bool Show(Box box, NControl& parent)
{
    switch (box)
    {
    case Box::kError:
        NShowError(parent, NContent("The preset \"Warm pad\" could not be saved.", NSet<char>(char(24))),
                   NStringT<60>());
        return false;
    case Box::kInfo:
        NShowInfo(parent, NContent("The folder holds no presets yet.", NSet<char>(char(24))), NStringT<60>());
        return false;
    case Box::kQuestion:
        return NShowYesNo(parent, NContent("Delete the preset \"Warm pad\"?", NSet<char>(char(24))), 0, NStringT<60>());
    }
    return false;
}

inline NVector2DT<int> CentreOf(NControl& c)
{
    return NVector2DT<int>(c.originInWindow.x + c.size.x / 2, c.originInWindow.y + c.size.y / 2);
}

// A left press and release at a window pixel, through the window's dispatcher.
inline void ClickAt(NControl& window, NVector2DT<int> p)
{
    for (int type :
         {int(NSystemEventParams::kMouseMove), int(NSystemEventParams::kLeftDown), int(NSystemEventParams::kLeftUp)})
    {
        NSystemEventParams e;
        e.control = &window;
        e.type = type;
        e.SetPosition(p);
        window.EventDispatcher(e);
    }
}

inline void ClickButton(NMessageDialogWindow& window, int index)
{
    ClickAt(window, CentreOf(*window.GetButton(index)));
}

// What a box shows while it is open.
struct Seen
{
    std::string caption;
    std::string buttons; // the texts, comma-separated
    int defaultButton = -1;
    int focusedButton = -1;
    bool closeIcon = false;
    bool closesOnEscape = false;
    int kind = -1;

    void Read(NControl& m)
    {
        auto& w = static_cast<NMessageWindow&>(m);
        caption = Utf8(w.GetCaptionText());
        kind = int(w.kind);
        closesOnEscape = w.HasA(NControl::kCloseOnEscape);
        for (int i = 0; i < w.GetButtonCount(); ++i)
        {
            NButton* const b = w.GetButton(i);
            buttons += (i > 0 ? "," : "") + Utf8(b->content.GetData()->text);
            if (b->HasFlag(NButton::kDefaultButton))
                defaultButton = i;
            if (w.focusedControl == b)
                focusedButton = i;
            NContentData const* const d = b->content.GetData();
            if (i == 0)
                closeIcon = d->imageKind == NContentData::kStdIcon && d->imageIndex == int(NStdIcon::kClose);
        }
    }
};
} // namespace msgboxtest
