// The content control and the small controls on it: measuring from the content, the
// upright text, static texts, labels made for a control, colour boxes and panels; and
// the caption-bar button records and the button with an info line.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NVariant.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/widgets/NCaptionButtonEnable.h"
#include "gui/widgets/NRepeaterButton.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace
{
using widgettest::Canvas;
using widgettest::Place;

class StaticControls : public widgettest::WindowFixture
{
protected:
    StaticControls()
    {
        NRegisterContentPainter();
        window->style = &style;
    }
    ~StaticControls() override { window->style = nullptr; }
    widgettest::FontStyle style;
};
} // namespace

// Each auto-size bit writes only its own side of the minimal size.
TEST_F(StaticControls, EachAutoSizeBitWritesOnlyItsOwnSide)
{
    NControlContent text(*window, "t", NContent("Gain and more", NSet<char>()));
    int w = 0, h = 0;
    text.GetMinimalClientAreaSize(w, h);
    ASSERT_GT(w, h) << "a line of text is wider than high";
    ASSERT_GT(h, 0);
    struct Case
    {
        uint8_t bits;
        int width, height;
    } const cases[] = {{0, -7, -9}, {1, w, -9}, {2, -7, h}, {3, w, h}};
    for (Case const& c : cases)
    {
        text.autoSize = c.bits;
        int cw = -7, ch = -9;
        text.GetMinimalClientAreaSize(cw, ch);
        EXPECT_EQ(cw, c.width) << int(c.bits);
        EXPECT_EQ(ch, c.height) << int(c.bits);
    }
}

// The upright text is rendered once into the mask and shown; an empty text stops the
// rendering and the content stays the last mask's until replaced.
TEST_F(StaticControls, TheVerticalTextRendersOnceAndAnEmptyTextStopsIt)
{
    NControlContent upright(*window, "u", NContent("plain", NSet<char>()));
    upright.SetVerticalText(NStringT<60>("Gain"), 1);
    EXPECT_TRUE(upright.verticalTextMask.IsEmpty()) << "rendered lazily";
    int w = 0, h = 0;
    upright.GetMinimalClientAreaSize(w, h);
    ASSERT_FALSE(upright.verticalTextMask.IsEmpty());
    EXPECT_GT(upright.verticalTextMask.GetHeight(), upright.verticalTextMask.GetWidth()) << "turned a quarter";
    NContentData const* const shown = upright.content.GetData();
    EXPECT_EQ(shown->imageKind, NContentData::kAlphaMask);
    EXPECT_EQ(shown->image, &upright.verticalTextMask);
    EXPECT_EQ(shown->imageColor, NStdColor::kShape);
    EXPECT_EQ(h, upright.verticalTextMask.GetHeight());

    // Measuring again renders nothing new: a mark in the mask survives.
    uint8_t const kept = upright.verticalTextMask.At(0, 0);
    upright.verticalTextMask.At(0, 0) = uint8_t(kept ^ 0x5a);
    upright.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(upright.verticalTextMask.At(0, 0), uint8_t(kept ^ 0x5a));

    upright.SetVerticalText(NStringT<60>(), 1);
    Place(upright, 0, 0, 30, 60);
    Canvas canvas(30, 60);
    upright.Paint(canvas.drawer);
    upright.GetMinimalClientAreaSize(w, h);
    EXPECT_TRUE(upright.verticalTextMask.IsEmpty()) << "no rendering without text";
    EXPECT_EQ(upright.content.GetData(), shown) << "the content is not replaced";

    // A style change renders the text again.
    upright.SetVerticalText(NStringT<60>("Mix"), 0);
    upright.GetMinimalClientAreaSize(w, h);
    ASSERT_FALSE(upright.verticalTextMask.IsEmpty());
    upright.DeInitializeStyle();
    EXPECT_TRUE(upright.verticalTextMask.IsEmpty());
}

// Static texts, labels, colour boxes and panels start as their kind says.
TEST_F(StaticControls, EachStaticKindStartsWithItsSettings)
{
    NStatic fixed(*window, "s", NContent("x", NSet<char>(24)), 0);
    NStatic stretched(*window, "s2", NContent("x", NSet<char>(24)), 1);
    NLabel label(*window, "l", NContent("x", NSet<char>(24)));
    NColorBox box(*window, "c");
    NPanel panel(*window, "p", 1);
    NContainer container(*window, "k");
    struct Case
    {
        NControl* c;
        NControlType::Enum type;
        int alpha; // -1: not a content control
        int ratioX, ratioY;
        bool contentPaint;
    } const cases[] = {
        {&fixed, NControlType::kStatic, 180, 0, 100, false}, {&stretched, NControlType::kStatic, 180, 100, 100, false},
        {&label, NControlType::kStatic, 180, 0, 0, false},   {&box, NControlType::kNobackground, 255, 100, 100, false},
        {&panel, NControlType::kPanel, -1, 100, 100, false}, {&container, NControlType::kEmpty, -1, 100, 100, false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(c.c->controlType, c.type) << Narrow(c.c->id);
        EXPECT_FALSE(c.c->HasA(NControl::kTabStop)) << Narrow(c.c->id);
        EXPECT_TRUE(c.c->HasA(NControlContent::kPassive)) << Narrow(c.c->id);
        EXPECT_EQ(c.c->layoutRatio.x, c.ratioX) << Narrow(c.c->id);
        EXPECT_EQ(c.c->layoutRatio.y, c.ratioY) << Narrow(c.c->id);
        EXPECT_EQ(c.c->HasA(NControlContent::kContentPaint), c.contentPaint) << Narrow(c.c->id);
        if (c.alpha >= 0)
        {
            EXPECT_EQ(static_cast<NControlContent*>(c.c)->contentAlpha, c.alpha) << Narrow(c.c->id);
        }
    }
    EXPECT_EQ(label.layoutPlacement, 1) << "left, centre";
    EXPECT_FALSE(panel.HasA(NControl::kUseParentHelp) && !NPanel(*window, "q", 1).HasA(NControl::kUseParentHelp));
    EXPECT_TRUE(container.HasA(NControl::kUseParentHelp));
    EXPECT_EQ(box.content.GetData()->textFlags.GetValue(), 24);

    // The label adds the style's label space to its width.
    int w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    label.GetMinimalClientAreaSize(w0, h0);
    style.labelSpace = 6;
    label.GetMinimalClientAreaSize(w1, h1);
    EXPECT_EQ(w1, w0 + 6);
    EXPECT_EQ(h1, h0);

    // Centred labels.
    fixed.SetCenteredLabel();
    EXPECT_EQ(fixed.layoutRatio.x, 100);
    EXPECT_EQ(fixed.layoutPlacement, 0);
    EXPECT_EQ(fixed.content.GetData()->textFlags.GetValue(), 25);
}

// A colour box fills its inset rectangle with its colour, the standard one while the
// explicit colour's alpha is 0; it paints and measures no content without text.
TEST_F(StaticControls, AColourBoxFillsItsInsetWithItsColour)
{
    NColorBox box(*window, "c");
    Place(box, 0, 0, 10, 10);
    box.standardColor = NStdColor::kRed;
    box.inset = 2;
    box.color = NColor(250, 0, 0, 0);
    Canvas canvas(10, 10);
    canvas.drawer.other = NColor(0, 200, 0, 255);
    box.Paint(canvas.drawer);
    EXPECT_EQ(canvas.CountOtherThan(NColor(255, 255, 255, 255)), 36) << "6 x 6";
    EXPECT_EQ(canvas.bitmap.Pixel(2, 2).g, 200);
    EXPECT_EQ(canvas.bitmap.Pixel(7, 7).g, 200);
    EXPECT_EQ(canvas.bitmap.Pixel(1, 1).g, 255);
    EXPECT_EQ(canvas.bitmap.Pixel(8, 8).r, 255);

    // The explicit colour once its alpha is set.
    box.color = NColor(0, 0, 250, 255);
    box.inset = 0;
    Canvas second(10, 10);
    box.Paint(second.drawer);
    EXPECT_EQ(second.CountOtherThan(NColor(0, 0, 250, 255)), 0);

    int w = 0, h = 0;
    EXPECT_FALSE(box.HasVisibleContent());
    box.GetMinimalClientAreaSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    box.SetContent(NContent("Wide text", NSet<char>()));
    EXPECT_TRUE(box.HasVisibleContent());
    box.GetMinimalClientAreaSize(w, h);
    EXPECT_GT(w, 20);

    EXPECT_NE(box.GetCursor(NVector2DT<int>(1, 1), nullptr), int(NStdCursor::kLink));
    box.boxFlags = NColorBox::kClickable;
    EXPECT_EQ(box.GetCursor(NVector2DT<int>(1, 1), nullptr), int(NStdCursor::kLink));
}

// A panel's collapse queues its OnChange for the heartbeat.
TEST_F(StaticControls, APanelsCollapseQueuesItsOnChange)
{
    widgettest::ClickLog log;
    NPanel panel(*window, "p", 0);
    panel.OnChange.Add(&log, &widgettest::ClickLog::OnChange);
    panel.OnCollapsedChanged();
    EXPECT_EQ(log.changes, 0);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(log.changes, 1);
}

// "Gain" gets "GainLabel": in a new two-column grid, label then control; or both appended
// to the last layout.
TEST_F(StaticControls, ALabelForAControlPrecedesItInTheLastLayout)
{
    for (bool hasLayout : {false, true})
    {
        auto* const owner = new NControl(*window, "owner");
        NLayout* existing = nullptr;
        if (hasLayout)
        {
            existing = new NLayoutGrid(*owner, 3, 0);
            existing->Add(*new NControl(*owner, "first"));
        }
        auto* const gain = new NControl(*owner, "Gain");
        gain->layoutRatio = NVector2DT<int>(5, 5);
        NLabel& label = owner->CreateLabelForControl<NLabel>(NContent("Gain", NSet<char>()), *gain);
        EXPECT_EQ(Narrow(label.id), "GainLabel");
        EXPECT_EQ(label.GetParent(), owner);
        EXPECT_EQ(label.layoutRatio, NVector2DT<int>(0, 0));
        EXPECT_EQ(gain->layoutRatio.x, 100);
        EXPECT_EQ(gain->label, &label);
        ASSERT_EQ(owner->layouts.GetCount(), 1);
        NLayout& layout = *owner->layouts[0];
        if (hasLayout)
            EXPECT_EQ(&layout, existing);
        else
            EXPECT_EQ(static_cast<NLayoutGrid&>(layout).columns, 2);
        int const n = layout.controls.GetCount();
        ASSERT_EQ(n, hasLayout ? 3 : 2);
        EXPECT_EQ(layout.controls[n - 2], &label) << "label first";
        EXPECT_EQ(layout.controls[n - 1], gain);
        delete owner;
    }
}

// Caption buttons stand in ascending order of their keys, equal keys as added.
TEST_F(StaticControls, CaptionButtonsStandInTheOrderOfTheirKeys)
{
    auto* const owner = new NControl(*window, "owner");
    struct Made
    {
        char const* name;
        int order;
    } const made[] = {{"ten", 10}, {"zero", 0}, {"low", -100}, {"zero2", 0}, {"stored156", int8_t(156)}};
    for (Made const& m : made)
    {
        auto* const b = new NCaptionButton(NStringT<60>(m.name), NContent(), 0, NTypeStorage<char, char>(char(0)));
        b->order = int8_t(m.order);
        owner->AddUserCaptionButton(b);
    }
    std::vector<std::string> names;
    for (NCaptionButton* b : owner->captionButtons)
        names.push_back(Narrow(b->name));
    EXPECT_EQ(names, (std::vector<std::string>{"low", "stored156", "zero", "zero2", "ten"}));
    delete owner;
}

// A caption button's record after construction; the "Enable" button switches its target
// and, without one, only its state.
TEST_F(StaticControls, TheEnableCaptionButtonSwitchesItsTargetOrOnlyItsState)
{
    char outside = 1;
    NCaptionButton plain(NStringT<60>("Pin"), NContent("P", NSet<char>()), 1, NTypeStorage<char, char>(&outside));
    EXPECT_EQ(plain.flags, NCaptionButton::kDefaultFlags | NCaptionButton::kKeepsState);
    EXPECT_EQ(plain.GetState(), 1);
    outside = 0;
    EXPECT_EQ(plain.GetState(), 0) << "bound to the outside char";
    NCaptionButton inline_(NStringT<60>("X"), NContent(), 0, NTypeStorage<char, char>(char(1)));
    EXPECT_EQ(inline_.flags, NCaptionButton::kDefaultFlags);
    EXPECT_EQ(inline_.GetState(), 1);
    EXPECT_EQ(inline_.stateStorage, nullptr);
    EXPECT_EQ(inline_.colorize.a, 0);
    EXPECT_EQ(inline_.maximumWidth, 0x7FFFFFFF);

    NControl target(*window, "target");
    for (char sub : {char(0), char(1)})
    {
        char state = 0;
        NCaptionButtonEnable enable(NTypeStorage<char, char>(&state), &target, sub, NContent("E", NSet<char>()));
        EXPECT_EQ(Narrow(enable.name), "Enable");
        EXPECT_EQ(enable.order, 10);
        EXPECT_EQ(enable.flags & NCaptionButton::kDisabledWithOwner, 0u);
        EXPECT_NE(enable.flags & NCaptionButton::kOpaqueContent, 0u);
        EXPECT_NE(enable.flags & NCaptionButton::kKeepsState, 0u);
        auto on = [&] {
            return sub != 0 ? target.HasB(NControl::kSubControlsEnabled) : target.HasA(NControl::kEnabled);
        };
        EXPECT_FALSE(on()) << "applied at construction";
        state = 1; // the on-screen button switches the shared state first
        enable.OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(window, &enable));
        EXPECT_TRUE(on()) << int(sub);
        state = 0;
        enable.InitializeControl();
        EXPECT_FALSE(on()) << int(sub);
        target.SetEnabled(1);
        target.SetB(NControl::kSubControlsEnabled, true);
    }

    // Without a target the click changes nothing but the state.
    char state = 1;
    NCaptionButtonEnable alone(NTypeStorage<char, char>(&state), nullptr, 0, NContent());
    state = 0;
    alone.OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(window, &alone));
    alone.InitializeControl();
    EXPECT_EQ(alone.GetState(), 0);
    EXPECT_TRUE(target.HasA(NControl::kEnabled));
}

// The info button shows "<p><b>{0}</b><p>{1}" as rich text, left-centred.
TEST_F(StaticControls, TheInfoButtonShowsABoldTitleOverItsLineLeftCentred)
{
    NButtonWithInfo info(*window, "i", NStringT<60>("Attack"), NStringT<60>("How fast it rises"));
    NContentData const* const d = info.content.GetData();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Has(NContentData::isSTML));
    EXPECT_NE(NContentPainter::GetSTML(*d), nullptr);
    EXPECT_EQ(d->alignment.GetValue(), char(NAlignment::kLeftCenter));
    EXPECT_EQ(info.content.GetShareCount(), 1) << "unshared";
    EXPECT_EQ(info.OnClick.GetHandlerCount(), 0);

    // Two lines: taller than the title as one line of text, as wide as the wider line.
    NButton title(*window, "t", NContent("Attack", NSet<char>()), NButton::ClickHandler());
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    title.GetMinimalClientAreaSize(w1, h1);
    info.GetMinimalClientAreaSize(w2, h2);
    EXPECT_GT(h2, h1);
    EXPECT_GT(w2, w1);
}

// The content made from a variant shows its text; a standard bitmap its index.
TEST(ContentConstructors, AVariantGivesItsTextAndAStandardBitmapItsPicture)
{
    NContent const number(NVariant(int32_t(42)), NSet<char>(24));
    EXPECT_EQ(Narrow(number.GetText()), "42");
    EXPECT_EQ(number.GetData()->textFlags.GetValue(), 24);
    NContent const text(NVariant(NStringT<60>("Hz")), NSet<char>());
    EXPECT_EQ(Narrow(text.GetText()), "Hz");
    NContent const picture(NStdBitmap::Enum(2), NSet<unsigned char>(5));
    EXPECT_EQ(picture.GetData()->imageKind, NContentData::kStdBitmap);
    EXPECT_EQ(picture.GetData()->imageIndex, 2);
    EXPECT_EQ(picture.GetData()->imagePlacement.GetValue(), 5);
}

// Another thread may replace the content while the window paints: every content the
// paint path takes is one of those set, whole.
TEST_F(StaticControls, AnotherThreadReplacesTheContentWhileThePaintPathReadsIt)
{
    NControlContent shown(*window, "shown", NContent("first", NSet<char>()));
    Place(shown, 0, 0, 40, 20);
    NContent const a("left", NSet<char>());
    NContent const b("a longer right", NSet<char>());
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            shown.SetContent(i % 2 == 0 ? a : b);
        done = true;
    });
    Canvas canvas(40, 20);
    int seen = 0;
    while (!done.load() || seen < 10)
    {
        NContent const now = shown.GetContent(nullptr, NVector2DT<int>(40, 20));
        std::string const text = Narrow(now.GetText());
        ASSERT_TRUE(text == "first" || text == "left" || text == "a longer right") << text;
        shown.Paint(canvas.drawer);
        ++seen;
    }
    writer.join();
    EXPECT_EQ(Narrow(shown.content.GetText()), "a longer right");
}
