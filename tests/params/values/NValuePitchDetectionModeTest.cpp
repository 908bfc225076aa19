// The pitch-detection mode as a GUI value: each operation of the value interface on the
// three modes, against the ratio rule clamp(round(3r - 0.5), 0, 2) with halves to even, and
// the mode's help text.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/keywords/NModuleKeywords.h"
#include "base/xml/NXmlItem.h"
#include "params/values/NContent.h"
#include "params/values/NValueEnumT.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using ModeValue = NValueEnumT<NPitchDetectionMode>;

std::string Text(NStringT<60> const& s)
{
    return Utf8(s);
}
} // namespace

// The rule also takes ratios outside 0..1: 7 gives 20.5, rounds to 20 and is clamped to 2, while
// -3 gives -9.5 and ends at 0.
TEST(NValuePitchDetectionMode, RatiosMapOntoTheThreeModes)
{
    struct Case
    {
        double ratio;
        int32_t mode;
    };
    // 3r - 0.5 rounded half to even: 0.5 -> 1.0 -> 1, 1/3 -> 0.5 -> 0, 0.5 + 1/6 -> 1.5 -> 2.
    Case const cases[] = {{0.0, 0},  {0.2, 0}, {1.0 / 3.0, 0}, {0.34, 1}, {0.5, 1}, {2.0 / 3.0, 2},
                          {0.66, 1}, {0.9, 2}, {1.0, 2},       {7.0, 2},  {-3.0, 0}};
    for (Case const& c : cases)
    {
        // The value works on this variable through its pointer. Starting at 1 means that some
        // cases set the mode it already has, and the changed flag must be raised for those too.
        int32_t cell = 1;
        ModeValue v(&cell);
        v.SetRatio(c.ratio);
        EXPECT_EQ(cell, c.mode) << c.ratio;
        EXPECT_EQ(Text(v.GetRatioText(c.ratio)), NPitchDetectionMode::Names[c.mode]) << c.ratio;
        EXPECT_TRUE(v.changed);
    }
    int32_t cell = 0;
    ModeValue v(&cell);
    EXPECT_TRUE(v.SetRatio(1.0));
    EXPECT_EQ(cell, 2);
    // Reading back gives mode / 2, so the ratios are 0, 0.5 and 1 whatever ratio was set.
    EXPECT_EQ(v.GetRatio(), 1.0);
    EXPECT_TRUE(v.SetRatio(0.5));
    EXPECT_EQ(cell, 1);
    EXPECT_EQ(v.GetRatio(), 0.5);
    EXPECT_FALSE(v.SetRatio(0.5)) << "the same mode is no change";
    EXPECT_EQ(v.ParseRatioText(NStringT<60>("Spectrum")), 0.5);
    EXPECT_EQ(v.ParseRatioText(NStringT<60>("Loudest frequency")), 1.0);
    EXPECT_EQ(v.ParseRatioText(NStringT<60>("Robust")), 0.0);
    EXPECT_EQ(v.ParseRatioText(NStringT<60>("")), 0.0);
    // Part of a name in other letters is no match and falls back to ratio 0, the first mode, just
    // like an empty text.
    EXPECT_EQ(v.ParseRatioText(NStringT<60>("loudest")), 0.0);
}

TEST(NValuePitchDetectionMode, TextsStepsAndEntries)
{
    int32_t cell = 0;
    ModeValue v(&cell);
    EXPECT_EQ(Text(v.GetText_()), "Robust");
    EXPECT_TRUE(v.SetText_(NStringT<60>("Loudest frequency")));
    EXPECT_EQ(cell, 2);
    // An unknown name is not refused: it selects mode 0, and the result is true because the mode
    // was 2 before.
    EXPECT_TRUE(v.SetText_(NStringT<60>("unknown")));
    EXPECT_EQ(cell, 0);
    // Steps: +1 each for up to three notches, notches / 4 beyond; clamped at both ends.
    struct Step
    {
        int32_t from;
        int notches;
        int32_t to;
    };
    for (Step const s : {Step{0, 1, 1}, Step{0, 3, 1}, Step{0, 4, 1}, Step{0, 8, 2}, Step{2, 1, 2}, Step{2, -3, 1},
                         Step{1, -12, 0}, Step{0, -1, 0}})
    {
        // Written directly so that each row starts from its own mode. In the row from 1 by -12 the
        // move is -3, which would reach -2 and stops at 0.
        cell = s.from;
        v.Increase(s.notches);
        EXPECT_EQ(cell, s.to) << s.from << " " << s.notches;
    }
    cell = 0;
    // Unlike Increase, where two notches move one mode, UpDown takes the amount as it is and moves
    // two.
    EXPECT_TRUE(v.UpDown(2, 0));
    EXPECT_EQ(cell, 2);
    EXPECT_FALSE(v.UpDown(5, 0));
    // Out-of-range cells are brought back by EnsureRange.
    for (auto [stored, kept] : {std::pair{-4, 0}, std::pair{3, 2}, std::pair{100, 2}, std::pair{1, 1}})
    {
        // The value does not see this write, so the number stays out of range until EnsureRange is
        // called.
        cell = stored;
        v.EnsureRange();
        EXPECT_EQ(cell, kept) << stored;
    }
    EXPECT_EQ(v.GetAvailableValueCount(), 3);
    // Entry numbers are the mode numbers, so the list has to keep the order of Names.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Text(v.GetAvailableValueContent(i).GetText()), NPitchDetectionMode::Names[i]) << i;
    cell = 0;
    EXPECT_TRUE(v.SetAvailableValue(1));
    EXPECT_EQ(cell, 1);
    EXPECT_FALSE(v.SetAvailableValue(1));
}

TEST(NValuePitchDetectionMode, DefinitionsAndDefaults)
{
    struct Case
    {
        char const* defaultText;
        char const* valueText;
        int32_t defaultMode;
        int32_t mode;
    };
    // Unknown or empty names give "Robust"; a value alone becomes the default too.
    Case const cases[] = {
        {"Spectrum", nullptr, 1, 1},  {nullptr, "Loudest frequency", 2, 2},
        {"Spectrum", "Robust", 1, 0}, {"bells", nullptr, 0, 0},
        {"", "Spectrum", 0, 1},
    };
    for (Case const& c : cases)
    {
        NXmlItem item;
        // A null pointer leaves the attribute out, whereas an empty text is set as an empty
        // attribute. The difference shows in the last case: an empty default counts as given and
        // means "Robust", so the value "Spectrum" does not replace it.
        if (c.defaultText != nullptr)
            item.SetAttribute(NStringAndHashT<24>(NStringT<60>("default")), NVariant(NStringT<60>(c.defaultText)));
        if (c.valueText != nullptr)
            item.SetAttribute(NStringAndHashT<24>(NStringT<60>("value")), NVariant(NStringT<60>(c.valueText)));
        int32_t cell = 2;
        ModeValue v(&cell);
        v.LoadDefinition(item);
        EXPECT_EQ(cell, c.mode);
        EXPECT_EQ(v.defaultPosition, c.defaultMode);
        // Picks a mode other than the default, so that SetDefault has something to bring back.
        cell = (c.defaultMode + 1) % 3;
        EXPECT_FALSE(v.IsDefault());
        v.SetDefault();
        EXPECT_EQ(cell, c.defaultMode);
        EXPECT_TRUE(v.IsDefault());
    }
}

TEST(NValuePitchDetectionMode, TheHelpTextNamesTheSettingAndItsDefault)
{
    std::string const help = NPitchDetectionMode::Help;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(help.rfind("<name>Pitch detection mode</name> controls the way the pitch is detected.", 0), 0u);
    EXPECT_NE(help.find("By default the <value>Robust</value> algorithm is used"), std::string::npos);
    EXPECT_NE(help.find("such as bells"), std::string::npos);
    // The closing words are 28 characters long, full stop included. With a text shorter than that
    // the subtraction would wrap around and substr would throw.
    EXPECT_EQ(help.substr(help.size() - 28), "to see which works the best.");
}
