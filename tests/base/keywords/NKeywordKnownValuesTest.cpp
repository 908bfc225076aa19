/*
 * Pins the number that particular texts resolve to in many keyword tables, so that a moved or
 * renamed keyword shows up as a changed value. Each row of one array carries a text, a function
 * pointer that selects the table and the expected number, and a single parameterised test runs
 * them all. Two plain tests cover what a row does not express: an enumerator beyond the keyword
 * count, and a name list that reports a miss as -1.
 */
#include <gtest/gtest.h>

#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/keywords/NSystemKeywords.h"

namespace
{
// Values stated for particular texts, typed here independently of the generator.
struct KnownValue
{
    // Becomes the last part of the generated test name, so it must be unique among the rows and
    // free of blanks and punctuation, which gtest rejects.
    char const* name;
    int (*parse)(NStringT<60> const&);
    char const* text;
    int expected;
};

// The cast to int gives every instantiation the same signature whatever type T::ParseString
// returns, so tables of unrelated types can sit in one array as plain function pointers.
template <class T>
int Parse(NStringT<60> const& text)
{
    return int(T::ParseString(text));
}

class NKeywordKnownValue : public ::testing::TestWithParam<KnownValue>
{
};

TEST_P(NKeywordKnownValue, Resolves)
{
    KnownValue const& c = GetParam();
    EXPECT_EQ(c.parse(c.text), c.expected) << '"' << c.text << '"';
}

// Case is ignored but a blank counts: "LEFT,TOP" gives 5, while "left, top" misses and gives 0. A
// miss yields the table's own fallback, which need not be 0: "purple" gives 1 and "Klingon" 31.
// The same text can have different numbers in different tables, as "arrow" is 0 for the cursor and
// 53 for the icon. A value is the keyword's position, so "yyy" at 3 and "xxx" at 7 hold their
// places; dropping "yyy" would move "left,top" from 5 to 4.
KnownValue const kKnownValues[] = {
    {"ControlTypeMixedCase", Parse<NControlType>, "WiNdOw", 2},
    {"ControlTypeLetterAdded", Parse<NControlType>, "windows", 2},
    {"ControlTypeEmpty", Parse<NControlType>, "", 2},
    {"ControlTypeFirst", Parse<NControlType>, "empty", 0},
    {"AlignmentCapitals", Parse<NAlignment>, "LEFT,TOP", 5},
    {"AlignmentBlankAfterComma", Parse<NAlignment>, "left, top", 0},
    {"AlignmentPlaceholderYyy", Parse<NAlignment>, "yyy", 3},
    {"AlignmentPlaceholderXxx", Parse<NAlignment>, "xxx", 7},
    {"AlignmentLast", Parse<NAlignment>, "right,bottom", 10},
    {"CursorHollow", Parse<NStdCursor>, "hollow", 13},
    {"CursorArrow", Parse<NStdCursor>, "arrow", 0},
    {"IconRotateLeft", Parse<NStdIcon>, "rotate-left", 18},
    {"IconStepSequencer", Parse<NStdIcon>, "stepsequencer", 137},
    {"IconLast", Parse<NStdIcon>, "controlitem", 138},
    {"IconArrow", Parse<NStdIcon>, "arrow", 53},
    {"CaptionLarge", Parse<NCaptionType>, "Large", 3},
    {"FontLarge4", Parse<NStdFont>, "LARGE4", 7},
    {"BitmapExclamation", Parse<NStdBitmap>, "exclamation", 4},
    {"ModalNo", Parse<NModalValue>, "No", 4},
    {"CheckBoxGrayed", Parse<NCheckBoxState>, "grayed", 2},
    {"HorizontalLower", Parse<NHorizontalObjectLayout>, "center", 1},
    {"HorizontalUnknown", Parse<NHorizontalObjectLayout>, "middle", 1},
    {"VerticalBottom", Parse<NVerticalObjectLayout>, "bottom", 2},
    {"ColorUnknownIsShape", Parse<NStdColor>, "purple", 1},
    {"ColorText", Parse<NStdColor>, "text", 0},
    {"TextLayoutUnknown", Parse<NCustomTextLayout>, "justify", 1},
    {"BitmapFillDisabled", Parse<NBitmapFill>, "disabled", 4},
    {"GradientUnknown", Parse<NGradientType>, "Diagonal", 2},
    {"GradientLast", Parse<NGradientType>, "horizontal double inverted", 7},
    {"CornerWithAmpersand", Parse<NCornerType>, "Round left & right line", 5},
    {"CornerUnknown", Parse<NCornerType>, "Square", 1},
    {"InversionUnknown", Parse<NControlInversionAlgorithm>, "sometimes", 3},
    {"ColorizationLast", Parse<NColorizationBrightnessAlgorithm>, "brightness only saturated", 2},
    {"MetricLower", Parse<NStyleMetrics>, "xspaceinncontent", 0},
    {"MetricLast", Parse<NStyleMetrics>, "UnitColorizeTracker", 49},
    {"HighPassLower", Parse<NHighPassType>, "hp 24", 3},
    {"HighPassUnknown", Parse<NHighPassType>, "HP 30", 2},
    {"LowPassLast", Parse<NLowPassType>, "LP 120", 11},
    {"AttackUnknownIsFast", Parse<NAttackReleaseProcessorMode>, "Instant", 3},
    {"AttackCustomLog", Parse<NAttackReleaseProcessorMode>, "custom (logarithmic)", 7},
    {"ReleaseTimeEmpty", Parse<NReleaseTimeProcessorMode>, "", 0},
    {"ReleaseTimeOpto", Parse<NReleaseTimeProcessorMode>, "opto", 5},
    {"AdsrTripletsOf16", Parse<NADSRTempoSync>, "Straight & Triplets (16)", 4},
    {"TempoSyncLast", Parse<NTempoSync>, "1/64 t", 24},
    {"TempoSyncWithoutBlank", Parse<NTempoSync>, "1/64T", 0},
    {"AnalyzerLeft", Parse<NSpectralAnalyzerChannelMode>, "Left", 0},
    {"AnalyzerUnknownIsMix", Parse<NSpectralAnalyzerChannelMode>, "Centre", 2},
    {"ChannelLeft", Parse<NChannelMode>, "Left", 1},
    {"ChannelLast", Parse<NChannelMode>, "ambisonics", 12},
    {"HarmonicUnknown", Parse<NHarmonicDetectionMode>, "Slow", 2},
    {"EnvelopeItemUnknown", Parse<NEnvelopeItemType>, "Mode 4", 1},
    {"DynamicShapeUnknown", Parse<NDynamicBandEqShape>, "Cubic", 1},
    {"EqFilterAllPass", Parse<NDynamicEqFilterType>, "allpass", 14},
    {"LimiterThird", Parse<NLimiterMBMode>, "automatic threshold compensation", 2},
    {"EnvelopeActionIgnore", Parse<NLFOEnvelopeAction>, "IGNORE", 6},
    {"NoteControllerLast", Parse<NNoteControllerMode>, "Velocity (off)", 10},
    {"LanguageUnknownIsEnglish", Parse<NLocaleLanguage>, "Klingon", 31},
    {"LanguageEmptyIsEnglish", Parse<NLocaleLanguage>, "", 31},
    {"LanguageEnglishLower", Parse<NLocaleLanguage>, "english", 31},
    {"LanguageEnglishUpper", Parse<NLocaleLanguage>, "ENGLISH", 31},
    {"LanguageGerman", Parse<NLocaleLanguage>, "German", 42},
    {"LanguageNynorsk", Parse<NLocaleLanguage>, "Nynorsk", 141},
    {"LanguageDefault", Parse<NLocaleLanguage>, "Default", 0},
    {"LanguageC", Parse<NLocaleLanguage>, "c", 1},
    {"CountryUnitedStatesLower", Parse<NLocaleCountry>, "unitedstates", 225},
    {"CountryLast", Parse<NLocaleCountry>, "Zimbabwe", 240},
    {"CountryWordsApart", Parse<NLocaleCountry>, "United States", 0},
    {"CountryUnknown", Parse<NLocaleCountry>, "Atlantis", 0},
    {"PriorityUnknownIsNormal", Parse<NThreadPriority>, "Urgent", 3},
    {"PriorityCritical", Parse<NThreadPriority>, "critical", 6},
};

// Naming each case after its row, as in Resolves/CursorArrow, keeps the reported names stable when
// rows are inserted, which an index would not.
INSTANTIATE_TEST_SUITE_P(Stated, NKeywordKnownValue, ::testing::ValuesIn(kKnownValues),
                         [](auto const& test) { return std::string(test.param.name); });

// The 14 keywords cover the values 0 to 13, "hollow" being 13, while the enumeration goes on to
// 15. Parsing a keyword must therefore stay below 14, and no keyword leads to the values past it.
TEST(NKeywordKnownValue, CursorsWithoutKeywordAreNeverParsed)
{
    EXPECT_EQ(NStdCursor::KeywordCount, 14);
    EXPECT_EQ(int(NStdCursor::kUnnamed15), 15);
    for (int k = 0; k < NStdCursor::KeywordCount; ++k)
        EXPECT_LT(int(NStdCursor::ParseString(NStdCursor::Names[k])), 14);
}

// A miss or an empty text gives -1 here, so a caller has to test for it before using the result as
// a value. "corner4" misses although "corner2" is a keyword.
TEST(NKeywordKnownValue, CornerTargetsHaveNoFallback)
{
    EXPECT_EQ(NLayoutCornerTargetNames::Find("corner2"), 2);
    EXPECT_EQ(NLayoutCornerTargetNames::Find("CORNER2"), 2);
    EXPECT_EQ(NLayoutCornerTargetNames::Find("Bottom"), 7);
    EXPECT_EQ(NLayoutCornerTargetNames::Find("corner4"), -1);
    EXPECT_EQ(NLayoutCornerTargetNames::Find(""), -1);
}
} // namespace
