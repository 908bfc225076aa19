/*
 * Drives one edit field through its window and reads back what happened. Make or MakeMultiLine has
 * to come first, because the geometry, font and selection helpers go through the field pointer
 * those two set. Key, Type and Click then send events to the window, and the outcome is read from
 * the field itself or from the log. Changes are counted only once the event queue has run, which
 * Changes() sees to.
 */
#pragma once

// What the edit field tests share: a window with a real font, a field placed in it, and
// key, character and mouse input sent through the window's dispatcher as the window
// system sends it.

#include <gtest/gtest.h>

#include <string>

#include "base/core/NBuffer.h"
#include "base/events/NEventProcessor.h"
#include "base/strings/NString.h"
#include "graphics/NFont.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/menus/NMenu.h"
#include "gui/widgets/NEdit.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace edittest
{
using E = NSystemEventParams;

constexpr int kCommand = 16;
constexpr int kShift = 64;

inline NStringT<60> U8(std::string const& text)
{
    NBuffer bytes;
    // The length counts bytes, not characters: a two-byte "é" is passed as 2. The text outlives
    // the local buffer.
    bytes.Attach(const_cast<char*>(text.data()), (long long)text.size());
    NStringT<60> s;
    s.SetUTF8(bytes);
    return s;
}

inline std::string Utf8(NStringT<60> const& s)
{
    NBuffer const bytes = s.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

// OnChange and OnEnter seen.
struct Log : NEventTarget
{
    ~Log() override { Clear(); }
    void OnChange(NOnNotifyParams&) { ++changes; }
    void OnEnter(NOnNotifyParams&) { ++enters; }
    void OnRestored(NOnNotifyParams&) { ++restored; }
    int changes = 0;
    int enters = 0;
    int restored = 0;
};

class EditFixture : public widgettest::WindowFixture
{
protected:
    EditFixture() { window->style = &style; }
    ~EditFixture() override
    {
        // Events still queued may concern the field or the log, so they run while both exist. The
        // loop takes child 0 each time and relies on a deleted control leaving the window's list.
        NEventProcessor::Global.ExecuteEvents();
        while (window->GetSubControlCount() > 0)
            delete window->GetSubControl(0);
        NEventProcessor::Global.ExecuteEvents();
        // The window belongs to the base class and outlives the style member, so it must not keep
        // this pointer.
        window->style = nullptr;
    }

    // A field at (10, 10) of the window, laid out and split into lines.
    template <class Field = NEdit>
    Field& Make(NStringT<60> const& text, int w = 200, int h = 24)
    {
        auto* const f = new Field(*window, NStringT<60>("e"), text, 0);
        widgettest::Place(*f, kLeft, kTop, w, h);
        f->InitializeControl();
        f->OnChange.Add(&log, &Log::OnChange);
        field = f;
        return *f;
    }
    NEdit& MakeMultiLine(NStringT<60> const& text, int w = 200, int h = 60)
    {
        auto* const f = new NEditMultiLine(*window, NStringT<60>("e"), text, 0);
        widgettest::Place(*f, kLeft, kTop, w, h);
        f->InitializeControl();
        f->OnChange.Add(&log, &Log::OnChange);
        field = f;
        return *f;
    }

    NFont& Font() { return field->GetEditFont(); }
    // The window x of the left edge of character index of the field's displayed text.
    int XOf(int index)
    {
        // Measures what is shown, since a masked text can differ in width from the stored one.
        NStringT<60> const shown = field->GetDisplayedText();
        return kLeft + field->GetFieldRect(field->clientRect).left + NEdit::GetRangeWidth(Font(), shown, 0, index);
    }
    int YOfLine(int line) { return kTop + line * field->GetLineHeight() + field->GetLineHeight() / 2; }

    int Key(int key, int flags = 0)
    {
        int const down = Send(E::kKeyDown, 0, 0, flags, key);
        Send(E::kKeyUp, 0, 0, flags, key);
        return down;
    }
    void Type(std::u16string const& characters)
    {
        // One event goes out per UTF-16 unit, so a character outside the basic plane arrives as
        // two.
        for (char16_t c : characters)
        {
            NSystemEventParams e;
            e.control = window;
            e.type = E::kCharacter;
            e.character = int32_t(c);
            window->EventDispatcher(e);
        }
    }
    void Click(int x, int y, int flags = 0)
    {
        Send(E::kLeftDown, x, y, flags | 1);
        Send(E::kLeftUp, x, y, flags);
    }
    // Without a selection this returns 0 and leaves first and last as they were.
    int Selected(int& first, int& last)
    {
        if (!field->HasSelection())
            return 0;
        field->GetSelection(first, last);
        return 1;
    }
    // The count runs on from the start of the test, so compare it with an earlier reading.
    int Changes()
    {
        NEventProcessor::Global.ExecuteEvents();
        return log.changes;
    }

    static constexpr int kLeft = 10;
    static constexpr int kTop = 10;
    widgettest::FontStyle style;
    NEdit* field = nullptr;
    Log log;
};
} // namespace edittest
