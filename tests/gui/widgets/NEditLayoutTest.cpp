// The text field laid out by its window in the base style over the built-in style
// package: the vertical bar on the right side and the horizontal one at the bottom take
// their room from the text area, the first layout splits the lines with the style's font,
// and the keyboard button sits beside the vertical bar.
#include <gtest/gtest.h>

#include <memory>

#include "gui/core/NContentPainter.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NEdit.h"
#include "gui/basics/NScrollBar.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
// Lays out a single edit field as the client of a real window, so that the sizes, bars and line
// records are those the style and its font produce. A test sets wrapping or loads a definition
// before Show, which initialises the window and makes the first layout, and then reads the results
// from the field. Changes made after Show test that the field lays itself out again. The window
// owns the field, so the edit pointer is valid only as long as the window.
struct EditScene
{
    explicit EditScene(bool multiLine, char keyboardButton, NStringT<60> const& text)
    {
        // The package goes in before the style is initialised, since the style takes its look from
        // it.
        NInstallBuiltInStylePackage();
        style.Initialize(module);
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("Edits"));
        window->SetStyle(&style);
        // With both flags off, no stored window state can influence the measured layout.
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Edits"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        edit = multiLine ? new NEditMultiLine(*window, NStringT<60>("edit"), text, keyboardButton)
                         : new NEdit(*window, NStringT<60>("edit"), text, keyboardButton);
        // Only the width is given; the zero leaves the height to the field's own measuring, which
        // the tests compare with the line height.
        edit->minimalClientSize = NVector2DT<int>(240, 0);
        window->SetClientLayout(edit);
    }
    ~EditScene()
    {
        window->Hide();
        window.reset();
    }
    void Show()
    {
        window->FirstInitialize();
        window->Show();
    }

    // Declared first, so it's built before the module and the window and destroyed after them.
    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    NTexturedStyle style;
    std::unique_ptr<NControl> window;
    NEdit* edit = nullptr;
};

NStringT<60> TenLines()
{
    return NStringT<60>("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten\n");
}
} // namespace

TEST(EditLayout, TheBarsTakeTheirRoomFromTheTextArea)
{
    EditScene scene(true, 0, TenLines());
    // The horizontal bar shows only while wrapping is off, so this comes before the first layout.
    scene.edit->SetWrapLines(0);
    scene.Show();
    NEdit& e = *scene.edit;
    ASSERT_GT(e.size.x, 0);
    // Ten newlines make eleven lines; the last is empty.
    EXPECT_EQ(e.lines.GetCount(), 11) << "split by the first layout";
    NScrollBar const& v = *e.vScrollBar;
    NScrollBar const& h = *e.hScrollBar;
    EXPECT_TRUE(v.HasA(NControl::kVisible));
    EXPECT_TRUE(h.HasA(NControl::kVisible)) << "shown while wrap is off";
    EXPECT_GT(v.size.x, 0);
    EXPECT_GT(h.size.y, 0);
    // The qualifier is needed because NScrollBar has a position of its own, the scroll value,
    // which hides the control's place in the window.
    EXPECT_GE(v.NControl::position.x, e.clientRect.right) << "right of the text area";
    EXPECT_GE(h.NControl::position.y, e.clientRect.bottom) << "below the text area";
    // The highest scroll value is the last line's index, 10 for eleven lines.
    EXPECT_EQ(v.maximum, 10);
    int const lh = e.GetLineHeight();
    ASSERT_GT(lh, 0);
    EXPECT_EQ(e.visibleLineCount, (e.clientRect.bottom - e.clientRect.top + 1) / lh);
    EXPECT_EQ(v.pageSize, std::max(1, std::min(11, e.visibleLineCount)));
    EXPECT_GE(e.minimalSize.y, 5 * lh) << "measured five lines high at least";
}

TEST(EditLayout, WrappedTextHidesTheHorizontalBarAndFitsTheWidth)
{
    NStringT<60> text;
    // Two hundred characters without a newline, so every line break comes from wrapping.
    for (int i = 0; i < 40; ++i)
        text << NStringT<60>("word ");
    EditScene scene(true, 0, text);
    scene.Show();
    NEdit& e = *scene.edit;
    EXPECT_FALSE(e.hScrollBar->HasA(NControl::kVisible));
    ASSERT_GT(e.lines.GetCount(), 1);
    NFont& f = e.GetEditFont();
    int const width = e.clientRect.right - e.clientRect.left;
    for (int i = 0; i < e.lines.GetCount(); ++i)
    {
        NEdit::NEditLine const line = e.lines[i];
        // Each line fits, its closing space aside.
        int const shown =
            line.length > 0 && e.GetText()[line.start + line.length - 1].value == 32 ? line.length - 1 : line.length;
        EXPECT_LE(NEdit::GetRangeWidth(f, e.GetText(), line.start, shown), width) << i;
    }
}

TEST(EditLayout, ASingleLineFieldIsOneLineHighWithTheKeyboardButtonBesideIt)
{
    EditScene scene(false, 1, NStringT<60>("name"));
    scene.Show();
    NEdit& e = *scene.edit;
    EXPECT_FALSE(e.vScrollBar->HasA(NControl::kVisible));
    EXPECT_FALSE(e.hScrollBar->HasA(NControl::kVisible));
    ASSERT_NE(e.keyboardButton, nullptr);
    EXPECT_GT(e.keyboardButton->size.x, 0);
    EXPECT_GE(e.keyboardButton->position.x, e.clientRect.right) << "right of the text area";
    int const lh = e.GetLineHeight();
    ASSERT_GT(lh, 0);
    EXPECT_GE(e.minimalSize.y, lh) << "measured one line high at least";
}

// On an initialised window the wrap flag splits again at once, and a new filter lays the
// field out again.
TEST(EditLayout, WrapAndFilterChangesTakeEffectOnAnInitialisedWindow)
{
    NStringT<60> text;
    for (int i = 0; i < 40; ++i)
        text << NStringT<60>("word ");
    EditScene scene(true, 0, text);
    // Unwrapped, the text is a single line, so a higher count later can only come from the new
    // wrap setting.
    scene.edit->SetWrapLines(0);
    scene.Show();
    NEdit& e = *scene.edit;
    EXPECT_EQ(e.lines.GetCount(), 1);
    EXPECT_TRUE(e.hScrollBar->HasA(NControl::kVisible));
    e.SetWrapLines(1);
    EXPECT_GT(e.lines.GetCount(), 1) << "split again at once";
    EXPECT_FALSE(e.hScrollBar->HasA(NControl::kVisible));
    int const count = e.lines.GetCount();
    // The records are emptied by hand, so the old count can return only if the filter change
    // really lays out and splits again.
    e.lines.Clear(0, 0);
    e.SetCharFilter(NCharFilter::Float);
    EXPECT_EQ(e.lines.GetCount(), count) << "laid out and split again";
}

// Hostile definition values end clamped: no negative limit keeps a text, no caret leaves it.
TEST(EditLayout, HostileDefinitionValuesAreClamped)
{
    EditScene scene(false, 0, NStringT<60>("abc"));
    NEdit& e = *scene.edit;
    NXmlItem item;
    using Key = NStringAndHashT<24>;
    // The smallest 32-bit value, written as a difference because 2147483648 doesn't fit an int
    // literal.
    item.SetAttribute(Key("cursorpos"), NVariant(int32_t(-2147483647 - 1)));
    item.SetAttribute(Key("showchar"), NVariant(""));
    // A negative limit counts as 0, which cuts "abc" to nothing and leaves 0 as the only valid
    // caret position.
    item.SetAttribute(Key("maxlength"), NVariant(int32_t(-5)));
    e.LoadDefinition(item);
    EXPECT_EQ(e.GetText().GetLength(), 0);
    EXPECT_EQ(e.textCursorPos, 0);
    EXPECT_EQ(e.maskCharacter.value, 0);
    scene.Show();
    // A hit test inside the shown field must also stay within the empty text.
    EXPECT_EQ(e.GetXYIndex(5, 5), 0);
}
