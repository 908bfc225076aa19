#pragma once

// A drawer that also knows the control it paints, that control's visual state and the
// style: it answers the style lookups from them and leaves every drawing slot to T.

#include <utility>

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawer.h"
#include "graphics/NFont.h"
#include "graphics/NStyleLookup.h"

template <class T>
class NDrawerUsingStyle : public T
{
public:
    // The state is read from the control now; T is built from the remaining arguments.
    template <class... Args>
    NDrawerUsingStyle(NControl* control_, NStyleLookup* style_, Args&&... args)
        : T(std::forward<Args>(args)...), control(control_), style(style_)
    {
        if (control != nullptr && style != nullptr)
            controlState = style->GetControlState(*control);
    }
    ~NDrawerUsingStyle() override {}

    // Without a style the lookups fall back to T's, which answer neutral values when
    // nothing behind them has a style.
    NAlphaMask& GetIcon(NStdIcon::Enum icon) override
    {
        return style != nullptr ? style->GetIcon(icon, control, controlState) : T::GetIcon(icon);
    }
    NBitmap& GetBitmap(NStdBitmap::Enum bitmap) override
    {
        return style != nullptr ? style->GetBitmap(bitmap, control, controlState) : T::GetBitmap(bitmap);
    }
    // -1 asks for the control's own font (font 0 without a control).
    NFont& GetFont(NStdFont::Enum font) override
    {
        if (style == nullptr)
            return T::GetFont(font);
        if (int(font) == -1)
            font = control != nullptr ? style->GetControlFont(*control) : NStdFont::Enum(0);
        return style->GetFont(font, control, controlState);
    }
    NColor GetColor(NStdColor::Enum color) override
    {
        return style != nullptr ? style->GetColor(color, control, controlState) : T::GetColor(color);
    }
    NColor AdjustColor(NColor color) override
    {
        return style != nullptr ? style->AdjustColor(color, control, controlState) : T::AdjustColor(color);
    }
    int GetMetrics(NStyleMetrics::Enum metric) override
    {
        return style != nullptr ? style->GetMetrics(metric) : T::GetMetrics(metric);
    }
    int ConvertStandardX(int value) override
    {
        return style != nullptr ? style->ConvertStandardX(value) : T::ConvertStandardX(value);
    }
    int ConvertStandardY(int value) override
    {
        return style != nullptr ? style->ConvertStandardY(value) : T::ConvertStandardY(value);
    }
    NControlState::Set GetControlState() const override { return controlState; }
    void SetControlState(NControlState::Set state) override { controlState = state; }

    // Not owned; may be null.
    NControl* control = nullptr;
    NControlState::Set controlState = 0;
    // Not owned.
    NStyleLookup* style = nullptr;
};
