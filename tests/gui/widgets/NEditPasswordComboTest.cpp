// The password field and the combo edit: a new password field shows "#" characters and
// "Show" reveals the text at the next repaint and hides it again; a combo edit's Up and
// Down open its drop-down (empty without "items"), a chosen suggestion replaces the text
// without OnChange, closing without a choice changes nothing, a suggestion without
// "text" raises and applies none, and space types a space.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/strings/NStringList.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NComboEdit.h"
#include "gui/widgets/NEditPassword.h"
#include "tests/gui/widgets/NEditTestSupport.h"
#include "tests/support/NToolTestSupport.h"

using namespace edittest;

namespace
{
// The stream stands at its end after the write, so it is rewound before the load reads it. The
// caller owns the returned item.
std::unique_ptr<NXmlItem> ParseXml(std::string const& text)
{
    auto item = std::make_unique<NXmlItem>();
    NMemoryStream in;
    in.Write(text.data(), (long long)text.size());
    in.Seek(0, NStream::FromBeginning);
    item->LoadXML(in);
    return item;
}

class PasswordCombo : public EditFixture
{
protected:
    // Paints the field straight into a bitmap of its own size. The white ground gives each pixel a
    // known value, so pictures of different fields can be compared.
    NBitmap Picture(NEdit& f)
    {
        NBitmap bitmap(f.size);
        bitmap.Fill(NColor(255, 255, 255, 255));
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(&f, &style, &bitmap);
        f.Paint(drawer);
        return bitmap;
    }
    // Compares by red and green over the size of a, so b must be at least as large.
    static bool Same(NBitmap const& a, NBitmap const& b)
    {
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (a.Pixel(x, y).r != b.Pixel(x, y).r || a.Pixel(x, y).g != b.Pixel(x, y).g)
                    return false;
        return true;
    }
    // The parsed item lives until the end of the LoadDefinition statement and is gone afterwards;
    // only the field is handed back.
    NComboEdit& MakeCombo(std::string const& definition)
    {
        NComboEdit& c = Make<NComboEditWithFlag>(NStringT<60>("start"));
        c.LoadDefinition(*ParseXml(definition));
        return c;
    }
    // Addresses the event to the given control, such as the drop-down, instead of going through
    // the fixture's Send.
    void Key(NControl& target, int type, int key)
    {
        NSystemEventParams e;
        e.control = &target;
        e.type = type;
        e.key = key;
        target.SendEvent(e);
    }
    // The combo edit under the constructor form Make uses.
    struct NComboEditWithFlag : NComboEdit
    {
        // The trailing char is accepted and dropped; the base is built from the parent, the id and
        // the text alone.
        NComboEditWithFlag(NControl& parent_, NStringT<60> const& id_, NStringT<60> const& text_, char)
            : NComboEdit(parent_, id_, text_)
        {
        }
    };
};
} // namespace

TEST_F(PasswordCombo, APasswordFieldShowsHashesAndShowRevealsAndHidesAgain)
{
    // Six hashes for the six letters of "secret": the masked field has to give exactly this
    // picture.
    NEdit& plain = Make(NStringT<60>("######"));
    NBitmap const hashes = Picture(plain);
    // Reuses the plain field for the revealed picture, so the picture of the hashes must be taken
    // before this text replaces them.
    NBitmap const secretPlain = [&] {
        plain.SetText(NStringT<60>("secret"));
        return Picture(plain);
    }();
    delete &plain;
    auto& p = Make<NEditPassword>(NStringT<60>("secret"));
    ASSERT_NE(p.showButton, nullptr);
    EXPECT_EQ(Utf8(p.showButton->id), "Show");
    EXPECT_EQ(p.showPassword, 0);
    EXPECT_EQ(Utf8(p.GetDisplayedText()), "######");
    EXPECT_TRUE(Same(Picture(p), hashes));

    // The click's effect is looked at only after the event queue has run.
    p.showButton->Click(NVector2DT<int>(0, 0));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(p.showPassword, 1);
    EXPECT_TRUE(Same(Picture(p), secretPlain)) << "shown at the next repaint";
    EXPECT_EQ(Utf8(p.GetText()), "secret");

    p.showButton->Click(NVector2DT<int>(0, 0));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(p.showPassword, 0);
    EXPECT_TRUE(Same(Picture(p), hashes)) << "masked again";
    EXPECT_EQ(Changes(), 0) << "showing is no edit";
}

// The multi-line flag wins over the masking: the real text is displayed although Show was not
// pressed.
TEST_F(PasswordCombo, AMultiLinePasswordFieldShowsItsText)
{
    auto& p = Make<NEditPassword>(NStringT<60>("open"));
    p.SetEditFlag(NEdit::kMultiLine, true);
    EXPECT_EQ(Utf8(p.GetDisplayedText()), "open");
}

// Up and Down open the drop-down, empty without "items", and never move the caret.
TEST_F(PasswordCombo, UpOrDownOpensTheEmptyMenuOfAComboWithoutItems)
{
    // Each key gets a combo of its own, so the second one also starts with a closed menu.
    for (int key : {30, 31})
    {
        NComboEdit& c = MakeCombo("<comboedit/>");
        EXPECT_EQ(c.GetSuggestionCount(), 0);
        c.SetFocus();
        // Position 2 lies inside "start", so a step of the caret in either direction would show.
        c.SetTextCursorPos(2);
        EXPECT_FALSE(c.menu.IsVisible());
        EXPECT_EQ(Send(E::kKeyDown, 0, 0, 0, key), 1);
        EXPECT_TRUE(c.menu.IsVisible()) << key;
        EXPECT_EQ(c.textCursorPos, 2);
        // The menu is closed and the queue run before the release is sent, so the field gets the
        // release with the menu already hidden.
        c.menu.Hide();
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(Send(E::kKeyUp, 0, 0, 0, key), 1);
        delete &c;
    }
}

TEST_F(PasswordCombo, AChosenSuggestionReplacesTheTextWithoutOnChange)
{
    // The third text is escaped in the XML and has to come back as "a <b>".
    NComboEdit& c = MakeCombo(
        R"(<comboedit><items><item text="alpha"/><item text="beta gamma"/><item text="a &lt;b&gt;"/></items></comboedit>)");
    ASSERT_EQ(c.GetSuggestionCount(), 3);
    EXPECT_EQ(Utf8(c.GetSuggestion(1)), "beta gamma");
    EXPECT_EQ(Utf8(c.GetSuggestion(2)), "a <b>");
    c.SetText(NStringT<60>("a much longer text"));
    // Caret 15 lies beyond the 10 characters of "beta gamma" and has to be pulled back to 10. The
    // selection from 2 to 8 would still fit the new text, so its absence afterwards shows that it
    // was removed and not merely clamped.
    c.SetTextCursorPos(15);
    c.SetSelection(2, 8);
    c.OnMenuButtonClick(*std::make_unique<NOnClickParams>());
    ASSERT_TRUE(c.menu.IsVisible());
    // The index counts from 0, as in GetSuggestion, so 1 is "beta gamma".
    c.menu.selectedIndex = 1;
    c.menu.ExecuteSelected();
    // The second pass covers events that are queued while the first one runs.
    NEventProcessor::Global.ExecuteEvents();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(Utf8(c.GetText()), "beta gamma");
    EXPECT_FALSE(c.HasSelection());
    EXPECT_EQ(c.textCursorPos, 10) << "clamped to the new text";
    EXPECT_EQ(Changes(), 0);

    // Closed without a choice: nothing changes.
    c.menu.ShowModal();
    Key(c.menu, E::kKeyDown, 27);
    NEventProcessor::Global.ExecuteEvents();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(c.menu.IsVisible());
    EXPECT_EQ(Utf8(c.GetText()), "beta gamma");
    EXPECT_EQ(Changes(), 0);
}

// The failing definition starts with a valid item, "new". The old list with "kept" must survive
// whole, so a load may not replace suggestions one by one as it reads them.
TEST_F(PasswordCombo, AnItemWithoutTextRaisesAndAppliesNoSuggestion)
{
    NComboEdit& c = MakeCombo(R"(<comboedit><items><item text="kept"/></items></comboedit>)");
    ASSERT_EQ(c.GetSuggestionCount(), 1);
    tooltest::ExpectError(
        [&] { c.LoadDefinition(*ParseXml(R"(<comboedit><items><item text="new"/><item/></items></comboedit>)")); },
        "Could not find required attribute (text).", 0);
    ASSERT_EQ(c.GetSuggestionCount(), 1);
    EXPECT_EQ(Utf8(c.GetSuggestion(0)), "kept");
}

// The text comes from the typed character, not from the key press: press, character and release
// together insert one space and raise one OnChange, and the menu stays closed.
TEST_F(PasswordCombo, SpaceTypesASpaceInAComboEdit)
{
    NComboEdit& c = MakeCombo(R"(<comboedit><items><item text="x"/></items></comboedit>)");
    c.SetText(NStringT<60>("ab"));
    c.SetFocus();
    c.SetTextCursorPos(1);
    // Anchor and caret are both at 1, so the space goes between "a" and "b" and replaces nothing.
    c.selectionAnchor = 1;
    Send(E::kKeyDown, 0, 0, 0, 32);
    Type(u" ");
    Send(E::kKeyUp, 0, 0, 0, 32);
    EXPECT_EQ(Utf8(c.GetText()), "a b");
    EXPECT_FALSE(c.menu.IsVisible());
    EXPECT_EQ(Changes(), 1);
}

// The help lines are counted recursively, so the sixth is found at whatever depth it is nested.
TEST_F(PasswordCombo, TheComboHelpNamesItAndAddsASixthLine)
{
    NComboEdit& c = MakeCombo("<comboedit/>");
    NXmlItem help;
    c.GetHelpInfo(help);
    EXPECT_EQ(Utf8(help.GetAttribute(NControl::HelpInfoControlName, NStringT<60>())), "Combo-edit");
    EXPECT_EQ(help.GetSubItemCountRecursive(NControl::HelpInfoControlItemElement), 6);
    ASSERT_NE(c.menuButton, nullptr);
    EXPECT_EQ(Utf8(c.menuButton->id), "Menu");
    EXPECT_NE(c.keyboardButton, nullptr) << "a combo edit has the keyboard button";
}
