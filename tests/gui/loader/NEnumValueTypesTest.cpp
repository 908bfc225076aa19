// The 14 enumeration value types as a layout document reaches them: the class each name
// builds, what a fresh value holds, how "default" and "value" choose members, and the
// behaviour of the created values that a value control relies on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/keywords/NControlKeywords.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NLocale.h"
#include "gui/loader/NControlXmlLoader.h"
#include "params/values/NContent.h"
#include "params/values/NValueEnumT.h"
#include "system/threads/NThread.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace enumvaluetypestest
{
// A value built by the loader from a one-element document.
std::unique_ptr<NValue> Make(NControlXmlLoader& loader, std::string const& document)
{
    // CreateValue hands back a raw pointer that the unique_ptr takes over, so each caller owns its
    // value. A null result becomes an empty pointer, which is why tests check it before they
    // dereference.
    return std::unique_ptr<NValue>(loader.CreateValue(*loadertest::ParseXml(document)));
}

std::unique_ptr<NValue> MakeType(NControlXmlLoader& loader, std::string const& type, std::string const& rest = "")
{
    // The rest goes into the tag as written, without escaping, so it must be complete attributes:
    // type stdfont with id="look" gives <value type="stdfont" id="look"/>.
    return Make(loader, "<value type=\"" + type + "\" " + rest + "/>");
}

// The position and default of a created value of enumeration E; -1 when it is another class.
template <class E>
std::pair<int, int> Members(NValue* v)
{
    // The cast succeeds only for the exact enumeration, since each E makes a separate template
    // class. The pair (-1, -1) equals no expected pair, so a wrong class fails the comparison
    // instead of crashing.
    auto* e = dynamic_cast<NValueEnumT<E>*>(v);
    return e == nullptr ? std::pair<int, int>(-1, -1) : std::pair<int, int>(*e->value, e->defaultPosition);
}

struct TypeCase
{
    char const* type;
    std::function<bool(NValue*)> isClass;
    // The number of members, not the last position: 142 languages occupy positions 0 to 141.
    int members;
};

template <class E>
TypeCase Case(char const* type, int members)
{
    // The lambda fixes E at compile time while its signature stays the same for every enumeration,
    // which lets one vector hold checks for 14 different classes.
    return {type, [](NValue* v) { return dynamic_cast<NValueEnumT<E>*>(v) != nullptr; }, members};
}
} // namespace enumvaluetypestest

using enumvaluetypestest::Make;
using enumvaluetypestest::MakeType;
using enumvaluetypestest::Members;

TEST(NEnumValueTypes, EachNameBuildsItsEnumerationAtTheFirstMemberWithTheMarksSet)
{
    using enumvaluetypestest::Case;
    std::vector<enumvaluetypestest::TypeCase> const cases = {
        Case<NStdIcon>("stdicon", 139),
        Case<NStdBitmap>("stdbitmap", 5),
        Case<NStdCursor>("stdcursor", 16),
        Case<NStdFont>("stdfont", 8),
        Case<NStdColor>("stdcolor", 5),
        Case<NHorizontalObjectLayout>("horizontalobjectlayout", 3),
        Case<NVerticalObjectLayout>("verticalobjectlayout", 3),
        Case<NLocale::Language>("language", 142),
        Case<NLocale::Country>("country", 241),
        Case<NThread::Priority>("threadpriority", 7),
        Case<NControlType>("controltype", 25),
        Case<NCaptionType>("captiontype", 4),
        Case<NModalValue>("modalvalue", 5),
        Case<NCheckBoxState>("checkboxstate", 3),
    };
    NControlXmlLoader loader;
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.type);
        // Type names are matched without regard to case.
        std::string upper = c.type;
        // Subtracting 32 upper-cases ASCII letters a to z only. The names in the table consist of
        // nothing else; a name with a digit or a dash would be garbled here.
        for (char& ch : upper)
            ch = char(ch - 32);
        for (std::string const& type : {std::string(c.type), upper})
        {
            std::unique_ptr<NValue> const v = MakeType(loader, type);
            // The lines below dereference v, so a null value has to end the test here; the
            // remaining types are then not tried.
            ASSERT_NE(v, nullptr) << type;
            EXPECT_TRUE(c.isClass(v.get()));
            EXPECT_EQ(loadertest::Utf8(v->name), "value");
            // Starting at member 0 is not the same as falling back: a fresh stdcolor is at 0
            // (text), while an unknown word puts it at 1 (shape).
            EXPECT_EQ(v->GetRatio(), 0.0) << "member 0, whatever the fallback";
            EXPECT_TRUE(v->IsDefault());
            EXPECT_EQ(v->discrete, 1) << "value-set mark";
            EXPECT_EQ(v->GetAvailableValueCount(), c.members);
        }
        // Without an id the value was called "value" above; an id in the definition replaces that
        // name.
        std::unique_ptr<NValue> const named = MakeType(loader, c.type, "id=\"look\"");
        EXPECT_EQ(loadertest::Utf8(named->name), "look");
    }
    // The changed mark of one created value (the mark is a member of the template).
    std::unique_ptr<NValue> const font = MakeType(loader, "stdfont");
    // The static_cast is unchecked and relies on the loop having found that "stdfont" builds this
    // class.
    EXPECT_TRUE(static_cast<NValueEnumT<NStdFont>*>(font.get())->changed);
}

// "default" and "value" pick members by keyword; unknown words give the fallback.
TEST(NEnumValueTypes, DefinitionsChooseCurrentAndDefaultMembers)
{
    struct Case
    {
        char const* name;
        char const* document;
        std::function<std::pair<int, int>(NValue*)> members;
        int current;
        // With only "default" or only "value" in the document, both positions are the same. With
        // both, each sets its own: default="bold" value="italic" gives current 2 and default 1.
        int defaultMember;
        // The keyword as the enumeration spells it, not as the document does: "RED" reads back as
        // "red" and "nynorsk" as "Nynorsk".
        char const* text;
    } const cases[] = {
        {"colour default red", R"(<value type="stdcolor" default="red"/>)", Members<NStdColor>, 2, 2, "red"},
        {"colour default RED", R"(<value type="stdcolor" default="RED"/>)", Members<NStdColor>, 2, 2, "red"},
        {"colour default unknown", R"(<value type="stdcolor" default="mauve"/>)", Members<NStdColor>, 1, 1, "shape"},
        {"colour default empty", R"(<value type="stdcolor" default=""/>)", Members<NStdColor>, 1, 1, "shape"},
        {"colour fresh", R"(<value type="stdcolor"/>)", Members<NStdColor>, 0, 0, "text"},
        {"font value bold", R"(<value type="stdfont" value="bold"/>)", Members<NStdFont>, 1, 1, "bold"},
        {"font both", R"(<value type="stdfont" default="bold" value="italic"/>)", Members<NStdFont>, 2, 1, "italic"},
        {"language unknown", R"(<value type="language" value="Klingon"/>)", Members<NLocale::Language>, 31, 31,
         "English"},
        {"language fresh", R"(<value type="language"/>)", Members<NLocale::Language>, 0, 0, "Default"},
        {"language nynorsk", R"(<value type="language" value="nynorsk"/>)", Members<NLocale::Language>, 141, 141,
         "Nynorsk"},
        {"country last", R"(<value type="country" default="ZIMBABWE"/>)", Members<NLocale::Country>, 240, 240,
         "Zimbabwe"},
        {"control type unknown", R"(<value type="controltype" value="gadget"/>)", Members<NControlType>, 2, 2,
         "window"},
        {"thread priority unknown", R"(<value type="threadpriority" value="urgent"/>)", Members<NThread::Priority>, 3,
         3, "Normal"},
        {"cursor hollow", R"(<value type="stdcursor" value="Hollow"/>)", Members<NStdCursor>, 13, 13, "hollow"},
        {"icon with dash", R"(<value type="stdicon" default="Rotate-Right"/>)", Members<NStdIcon>, 19, 19,
         "rotate-right"},
    };
    NControlXmlLoader loader;
    for (auto const& c : cases)
    {
        std::unique_ptr<NValue> const v = Make(loader, c.document);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(c.members(v.get()), std::make_pair(c.current, c.defaultMember)) << c.name;
        EXPECT_EQ(loadertest::Utf8(v->GetText_()), c.text) << c.name;
    }
}

TEST(NEnumValueTypes, ColourFromADefinitionReadsItsTextRatioAndFallback)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const v = Make(loader, R"(<value type="stdcolor" default="red"/>)");
    EXPECT_EQ(loadertest::Utf8(v->GetText_()), "red");
    // The ratio is the position divided by the last position: red is member 2 of 0 to 4, so 2 / 4
    // = 0.5.
    EXPECT_EQ(v->GetRatio(), 0.5);
    EXPECT_TRUE(v->IsDefault());
    struct Case
    {
        char const* text;
        char const* shown;
    } const cases[] = {{"RED", "red"}, {"purple", "shape"}, {"Blue", "blue"}, {"", "shape"}};
    // An unknown or empty text selects the fallback shape, not the default red that this
    // definition chose, and it does not keep the previous colour either.
    for (auto const& c : cases)
    {
        v->SetText_(Text(c.text));
        EXPECT_EQ(loadertest::Utf8(v->GetText_()), c.shown) << c.text;
    }
    // The last case, the empty text, left the value at shape (1) while its default is still red
    // (2). SetDefault below therefore has a real change to make.
    EXPECT_FALSE(v->IsDefault());
    v->SetDefault();
    EXPECT_EQ(loadertest::Utf8(v->GetText_()), "red");
}

TEST(NEnumValueTypes, CheckBoxStatesMapRatiosToThreeBins)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const v = MakeType(loader, "checkboxstate");
    struct Case
    {
        double ratio;
        char const* state;
    } const ratios[] = {{0.0, "off"}, {0.3, "off"}, {0.34, "on"}, {0.5, "on"}, {0.7, "grayed"}, {1.0, "grayed"}};
    for (auto const& c : ratios)
    {
        // Three members split the range into equal bins: 0.3 * 3 = 0.9 falls in bin 0, 0.34 * 3 =
        // 1.02 in bin 1 and 0.7 * 3 = 2.1 in bin 2. The ratio 1.0 would give 3 and belongs to the
        // last bin.
        v->SetRatio(c.ratio);
        EXPECT_EQ(loadertest::Utf8(v->GetText_()), c.state) << c.ratio;
        EXPECT_EQ(loadertest::Utf8(v->GetRatioText(c.ratio)), c.state) << c.ratio;
    }
    v->SetText_(Text("on"));
    // Reading back gives the member's own ratio, 1 / 2, whichever ratio within the bin might have
    // selected it.
    EXPECT_EQ(v->GetRatio(), 0.5);
    struct Parse
    {
        char const* text;
        double ratio;
    } const texts[] = {{"grayed", 1.0}, {"on", 0.5}, {"off", 0.0}, {"maybe", 0.0}, {"", 0.0}};
    // The value stands at "on" (0.5) here, so 0.0 for "maybe" and for the empty text shows that
    // unparsable text yields the first state and not the current one.
    for (auto const& c : texts)
        EXPECT_EQ(v->ParseRatioText(Text(c.text)), c.ratio) << c.text;
}

TEST(NEnumValueTypes, FontStepsByNotchesWithoutWrapping)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const v = MakeType(loader, "stdfont");
    auto& font = *static_cast<NValueEnumT<NStdFont>*>(v.get());
    // The steps below are counted from member 0, so another starting member would make their
    // results meaningless.
    ASSERT_EQ(loadertest::Utf8(v->GetText_()), "normal");
    EXPECT_TRUE(v->Increase(9));
    EXPECT_EQ(loadertest::Utf8(v->GetText_()), "italic") << "9 notches are two members";
    v->SetText_(Text("normal"));
    // The mark is already set by creation and by the earlier changes. Unless it is cleared, the
    // last check would pass even if UpDown wrote nothing.
    font.changed = false;
    // At the first member a step down returns false and stays there; wrapping would have led to
    // member 7.
    EXPECT_FALSE(v->UpDown(-1, 0));
    EXPECT_EQ(loadertest::Utf8(v->GetText_()), "normal");
    EXPECT_TRUE(font.changed) << "the step still writes";
}

TEST(NEnumValueTypes, CaptionTypeMenuListsItsFourKeywords)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const v = MakeType(loader, "captiontype");
    char const* const expected[] = {"none", "small", "normal", "large"};
    // The loop indexes the four-entry array and the menu with the same i, so the count must agree
    // first.
    ASSERT_EQ(v->GetAvailableValueCount(), 4);
    for (int i = 0; i < 4; ++i)
    {
        NContent const entry = v->GetAvailableValueContent(i);
        EXPECT_EQ(loadertest::Utf8(entry.GetText()), expected[i]);
        EXPECT_EQ(entry.GetFlags().GetValue(), 24) << "plain value text";
    }
    EXPECT_TRUE(v->SetAvailableValue(3));
    EXPECT_EQ(loadertest::Utf8(v->GetText_()), "large");
    EXPECT_EQ(loadertest::Utf8(v->GetString()), "large") << "stored state is the keyword";
}

// A cursor definition can name no member without a keyword; ratios and the menu reach them.
TEST(NEnumValueTypes, CursorValueReachesItsTwoUnnamedMembersOnlyWithoutText)
{
    NControlXmlLoader loader;
    std::unique_ptr<NValue> const v = MakeType(loader, "stdcursor", R"(value="Unnamed15")");
    // "Unnamed15" is no keyword, so it is handled like any unknown word and gives the cursor's
    // fallback, arrow.
    EXPECT_EQ(loadertest::Utf8(v->GetText_()), "arrow");
    EXPECT_EQ(v->GetAvailableValueCount(), 16);
    v->SetAvailableValue(15);
    EXPECT_EQ(loadertest::Utf8(v->GetText_()), "");
    // The empty text cannot tell the two unnamed members apart; the ratio 15 / 15 = 1.0 proves the
    // position is the last one.
    EXPECT_EQ(v->GetRatio(), 1.0);
    // UpDown moves by whole members, unlike the notches of Increase: 15 - 2 = 13, hollow, passing
    // the other unnamed member at 14.
    EXPECT_TRUE(v->UpDown(-2, 0));
    EXPECT_EQ(loadertest::Utf8(v->GetText_()), "hollow");
}
