// The vocabulary the loader's constructor registers: its 77 names in the language's order,
// the class each name builds, the state each creator gives its control before the element
// is read, the corner layout's targets, and documents that name nothing or too much.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/core/NException.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NLayout.h"
#include "gui/graphs/envelopes/NEnvelopeEditorControlEnabled.h"
#include "gui/graphs/oscillators/NOscillatorEditor.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NFileListBox.h"
#include "gui/lists/NFileSelector.h"
#include "gui/lists/NTabSet.h"
#include "gui/lists/NTreeControl.h"
#include "gui/loader/NVocabulary.h"
#include "gui/menus/NMenuBar.h"
#include "gui/widgets/NCheckBox.h"
#include "gui/widgets/NColorButton.h"
#include "gui/widgets/NColorEditor.h"
#include "gui/widgets/NComboEdit.h"
#include "gui/widgets/NContainers.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKnob.h"
#include "gui/widgets/NProgressBar.h"
#include "gui/widgets/NRepeaterButton.h"
#include "gui/widgets/NScroller.h"
#include "gui/widgets/NSelector.h"
#include "gui/widgets/NSplitter.h"
#include "gui/widgets/NSwitcher.h"
#include "gui/widgets/NTracker.h"
#include "gui/widgets/NVTracker.h"
#include "gui/widgets/NValueButton.h"
#include "gui/widgets/NVector2DEditor.h"
#include "gui/widgets/NZoomer.h"
#include "platform/layers/corefoundation/ZnCFModule.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/gui/loader/NVocabularyNames.h"
#include "tests/support/NStringTestUtil.h"

namespace vocabularytest
{
using namespace vocabularynames;
using loadertest::ParseXml;
using loadertest::Utf8;

// The names of a table in the order the loader took them; a missing or repeated
// registration number shows as "?".
template <class Table>
std::vector<std::string> InRegistrationOrder(Table const& table, int buckets, int count)
{
    // Each slot starts as "?", so a registration number that no creator uses stays visible.
    // Misfits are pushed behind the last slot, which makes the result longer than count and
    // unequal to the expected list.
    std::vector<std::string> names(size_t(count), "?");
    // Bucket order and the order inside a bucket do not matter, because each creator is placed by
    // its own registration number.
    for (int b = 0; b < buckets; ++b)
        for (int i = 0; i < table[b].GetCount(); ++i)
        {
            int const r = table[b][i]->registration;
            // The range is tested before names is indexed. A slot that no longer holds "?" means
            // two creators share a number: two creators numbered 5 leave one name in slot 5 and
            // one message at the end.
            if (r < 0 || r >= count || names[size_t(r)] != "?")
                names.push_back("bad registration " + std::to_string(r) + " of " + Utf8(table[b][i]->name));
            else
                names[size_t(r)] = Utf8(table[b][i]->name);
        }
    return names;
}

// The order of the parts is the order of the result: with 10 layouts followed by 37 controls, the
// first control lands at index 10. Nothing is sorted or merged, so a repeated name stays repeated.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto const& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// N is deduced from the array, so a name list can grow without a separate count to keep in step. A
// plain pointer does not match this parameter.
template <size_t N>
std::vector<std::string> Names(char const* const (&list)[N])
{
    return std::vector<std::string>(list, list + N);
}

// A root control under a desktop, with the real vocabulary in the globals while it lives.
struct Root
{
    // The desktop must exist before root is constructed under it, which the order of the members
    // below guarantees. The desktop flag is set last, when both controls are there.
    Root() : root(desktop, Text("root")) { desktop.SetA(NControl::kDesktop, true); }
    // The last sub-control built from the element (null when none was).
    NControl* Build(std::string const& element)
    {
        // Controls pile up under root when a test calls this repeatedly, so the count taken here
        // is what tells a new control from one built by an earlier call.
        int const before = root.GetSubControlCount();
        NControlBuilder* const builder = NGetControlBuilder();
        // ASSERT_NE would return without a value, which a function returning a pointer cannot do,
        // so the check is an expectation.
        EXPECT_NE(builder, nullptr);
        // The parsed element is a temporary that dies at the end of this statement. Whatever the
        // control needs from it has to be read before BuildChild returns.
        builder->BuildChild(root, *ParseXml(element), 0);
        // An element with an unknown name adds nothing, so the count stays equal and the caller
        // gets null rather than the previous control. The returned control is not the caller's to
        // delete.
        return root.GetSubControlCount() > before ? root.GetSubControl(root.GetSubControlCount() - 1) : nullptr;
    }
    // Declared first, so the factory is in the globals before either control is constructed, and
    // is put back only after root and then desktop have been destroyed. Moving this member below
    // them would reverse that.
    loadertest::ScopedTestLoader loader{&loadertest::MakeVocabularyLoader};
    NControl desktop;
    NControl root;
};

// A creator that builds nothing: a second registration of a vocabulary name. (A
// RegisterLayout of a vocabulary class here would be a second definition of its creator.)
class NothingCreator : public NControlXmlLoader::Creator
{
public:
    using Creator::Creator;
    // The refusal to register is decided by name alone, so this body does not have to build
    // anything.
    void Create(NControl&, NXmlItem&, char) override {}
};

// Searches direct sub-controls only and returns the first whose ID matches exactly, letter case
// included, or null. Tests that expect a part to be present compare the result with null.
NControl* Child(NControl& parent, char const* id)
{
    for (int i = 0; i < parent.GetSubControlCount(); ++i)
        if (Utf8(parent.GetSubControl(i)->id) == id)
            return parent.GetSubControl(i);
    return nullptr;
}
} // namespace vocabularytest

using namespace vocabularytest;
using namespace vocabularynames;

// Pins the registration order twice: for the full loader, and for each registering function run
// alone on an empty loader.
TEST(NLayoutVocabularyTest, TheConstructorRegistersThe77NamesInTheLanguagesOrder)
{
    // Constructed directly rather than through the globals, so no guard is needed and the tables
    // hold just what the constructor put there.
    NControlXmlLoader loader;
    // Layouts take the registration numbers 0 to 9 and controls 10 to 46. Values are numbered from
    // 0 again, because the two tables count separately.
    std::vector<std::string> const controls = Join({Names(kLayouts), Names(kControls)});
    std::vector<std::string> const values = Join({Names(kNumberTypes), Names(kEnumTypes)});
    // The literal totals catch a name dropped from both the loader and the expected list, which
    // the comparison of the two would let through.
    ASSERT_EQ(controls.size(), 47u);
    ASSERT_EQ(values.size(), 30u);
    EXPECT_EQ(InRegistrationOrder(loader.controlTable, NControlXmlLoader::kControlBuckets, loader.controlCount),
              controls);
    EXPECT_EQ(InRegistrationOrder(loader.valueTable, NControlXmlLoader::kValueBuckets, loader.valueCount), values);
    EXPECT_EQ(loader.controlCount, 47);
    EXPECT_EQ(loader.valueCount, 30);

    // Each of the three steps registers its own names and nothing else.
    struct Step
    {
        // A plain function pointer is enough, since the three registering functions take the
        // loader and keep no state of their own here.
        void (*registerNames)(NControlXmlLoader&);
        std::vector<std::string> controls, values;
    };
    // The empty list in each row is an expectation too: a step that put a name into the other
    // table would fail on it.
    Step const steps[] = {{&NRegisterLayoutVocabulary, controls, {}},
                          {&NRegisterNumberValueTypes, {}, Names(kNumberTypes)},
                          {&NRegisterEnumValueTypes, {}, Names(kEnumTypes)}};
    for (Step const& s : steps)
    {
        // A fresh loader for each step makes numbering start at 0. The enum types therefore fill
        // slots from 0 here, although they follow the number types in the full loader.
        loadertest::EmptyLoader alone;
        s.registerNames(alone);
        EXPECT_EQ(InRegistrationOrder(alone.controlTable, NControlXmlLoader::kControlBuckets, alone.controlCount),
                  s.controls);
        EXPECT_EQ(InRegistrationOrder(alone.valueTable, NControlXmlLoader::kValueBuckets, alone.valueCount), s.values);
    }
}

TEST(NLayoutVocabularyTest, NoTwoOfThe77NamesAreEqualAndAllAreLowerCaseAscii)
{
    // Both tables are joined on purpose. They are looked up separately, so a name in both would
    // still work, but this vocabulary keeps element names and value type names apart.
    std::vector<std::string> const all =
        Join({Names(kLayouts), Names(kControls), Names(kNumberTypes), Names(kEnumTypes)});
    ASSERT_EQ(all.size(), 77u);
    for (size_t i = 0; i < all.size(); ++i)
    {
        // Digits are allowed because of names such as "int32" and "vector2deditor". Spaces,
        // hyphens and capitals fail.
        EXPECT_TRUE(std::all_of(all[i].begin(), all[i].end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        })) << all[i];
        // Starting at i + 1 compares each pair once and never a name with itself: 77 names give 77
        // * 76 / 2 = 2926 comparisons.
        for (size_t k = i + 1; k < all.size(); ++k)
            EXPECT_NE(NControlXmlLoader::CompareNames(Text(all[i]), Text(all[k])), 0) << all[i] << " " << all[k];
    }
}

TEST(NLayoutVocabularyTest, LookupsFoldLetterCaseOnly)
{
    NControlXmlLoader loader;
    // The pointer is kept so that later lookups can be compared by identity. Finding some creator
    // for "GRID" would not be enough; it has to be this one.
    NControlXmlLoader::Creator* const grid = loader.FindCreator(Text("grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(dynamic_cast<NControlXmlLoader::Layout<NLayoutGrid>*>(grid), nullptr);
    EXPECT_EQ(loader.FindCreator(Text("Grid")), grid);
    EXPECT_EQ(loader.FindCreator(Text("GRID")), grid);
    // Spaces are not trimmed on either side, so a padded name counts as unknown.
    EXPECT_EQ(loader.FindCreator(Text(" grid")), nullptr);
    EXPECT_EQ(loader.FindCreator(Text("grid ")), nullptr);
    EXPECT_EQ(loader.FindValueCreator(Text("grid")), nullptr) << "a layout is no value type";
    EXPECT_EQ(loader.FindCreator(Text("double")), nullptr) << "a value type is no element";
    EXPECT_NE(loader.FindValueCreator(Text("DOUBLE")), nullptr);
    // Same identity check for the value table, which folds case like the control table.
    EXPECT_EQ(loader.FindValueCreator(Text("DOUBLE")), loader.FindValueCreator(Text("double")));

    // A name of the vocabulary cannot be taken over, in any case.
    EXPECT_FALSE(loader.AddCreator(std::make_unique<NothingCreator>(Text("GRID"))));
    // The refused creator must leave no trace: the lookup still gives the first one and the count
    // has not moved.
    EXPECT_EQ(loader.FindCreator(Text("grid")), grid);
    EXPECT_EQ(loader.controlCount, 47);
}

TEST(NLayoutVocabularyTest, IntAndInt32AreTwoNamesOfOneClass)
{
    NControlXmlLoader loader;
    NControlXmlLoader::ValueCreator* const a = loader.FindValueCreator(Text("int"));
    NControlXmlLoader::ValueCreator* const b = loader.FindValueCreator(Text("int32"));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b) << "one creator per registration";
    // CreateValue hands over ownership, so each result goes straight into a unique_ptr.
    std::unique_ptr<NValue> const va(loader.CreateValue(*ParseXml(R"(<value type="int"/>)")));
    std::unique_ptr<NValue> const vb(loader.CreateValue(*ParseXml(R"(<value type="INT32"/>)")));
    std::unique_ptr<NValue> const v64(loader.CreateValue(*ParseXml(R"(<value type="int64"/>)")));
    // The null checks come before typeid, which throws when it is given a dereferenced null
    // pointer.
    ASSERT_NE(va, nullptr);
    ASSERT_NE(vb, nullptr);
    ASSERT_NE(v64, nullptr);
    // typeid on a dereferenced pointer compares the classes of the objects built, not the declared
    // NValue. The int64 value shows that the comparison can tell number classes apart.
    EXPECT_EQ(typeid(*va), typeid(*vb));
    EXPECT_NE(typeid(*va), typeid(*v64));
}

// Inside a value control "DOUBLE" names the value type; as an element of its own "double"
// names nothing and is skipped, and so are unknown names, with all they hold.
TEST(NLayoutVocabularyTest, ValueTypesAreNamedOnlyByTheTypeOfAValueElement)
{
    Root r;
    // This knob stays under root as sub-control 0, which the count and index further down rely on.
    NControl* const knob = r.Build(R"(<knob id="k"><value type="DOUBLE"/></knob>)");
    ASSERT_NE(knob, nullptr);
    // The pointer is only borrowed from the knob. The cast is sound because the name "knob" builds
    // an NKnob, which the class table test pins.
    NValue* const value = static_cast<NKnob*>(knob)->GetValue();
    ASSERT_NE(value, nullptr);
    // A value built outside any control gives the class to compare with, so this test need not
    // name it.
    std::unique_ptr<NValue> const plain(NGetControlBuilder()->CreateValue(*ParseXml(R"(<value type="double"/>)")));
    EXPECT_EQ(typeid(*value), typeid(*plain));

    // Of the four elements only the last is known. "double" and "int" are value types, and "gridx"
    // is dropped together with the known panel inside it, so root ends with the knob and "p".
    r.root.LoadDefinition(
        *ParseXml(R"(<w><double/><int id="i"/><gridx><panel id="lost"/></gridx><panel id="p"/></w>)"));
    ASSERT_EQ(r.root.GetSubControlCount(), 2);
    EXPECT_EQ(Utf8(r.root.GetSubControl(1)->id), "p");
    // A skipped wrapper must not leave an empty layout behind either.
    EXPECT_EQ(r.root.layouts.GetCount(), 0);
}

TEST(NLayoutVocabularyTest, AValueWithoutTypeRaisesTheNamedMessage)
{
    Root r;
    try
    {
        // The misspelled key "typ" is the point: it is not read as "type", so the required
        // attribute counts as absent.
        r.Build(R"(<valuebutton><value typ="int"/></valuebutton>)");
        ADD_FAILURE() << "no exception";
    }
    catch (NException const& e)
    {
        // Naming the attribute in the message is part of what is checked, since that is how an
        // author of a definition finds the mistake.
        EXPECT_EQ(Utf8(e.message), "Could not find required attribute (type).");
    }
    // A type no class has leaves the control without a value.
    NControl* const c = r.Build(R"(<valuebutton id="v"><value type="integer"/></valuebutton>)");
    // The two failures differ: a missing type raises, while an unknown one still yields the
    // control. Build counts anew, so the aborted call above cannot be mistaken for this control.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(static_cast<NValueButton*>(c)->GetValue(), nullptr);
}

// ---- the class of every name ----

struct ClassCase
{
    char const* name;
    // A reference is fine here, because type_info objects live until the program ends.
    std::type_info const& type;
};

TEST(NLayoutVocabularyTest, EveryLayoutNameBuildsItsClassForTheParent)
{
    ClassCase const cases[] = {
        {"grid", typeid(NLayoutGrid)},         {"top", typeid(NLayoutTop)},
        {"left", typeid(NLayoutLeft)},         {"right", typeid(NLayoutRight)},
        {"bottom", typeid(NLayoutBottom)},     {"corner", typeid(NLayoutCorner)},
        {"vertical", typeid(NLayoutVertical)}, {"horizontal", typeid(NLayoutHorizontal)},
        {"overlay", typeid(NLayoutSwitch)},    {"occupyborder", typeid(NLayoutOccupyBorder)},
    };
    // Together with the name check in the loop, this ties the table to kLayouts entry by entry, so
    // a layout added there needs a row here.
    ASSERT_EQ(std::size(cases), std::size(kLayouts));
    Root r;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(cases[i].name, kLayouts[i]);
        // "target" is the corner layout's required key; the others ignore it.
        r.root.LoadDefinition(
            *ParseXml(std::string("<w><") + cases[i].name + "><panel target=\"left\"/></" + cases[i].name + "></w>"));
        // All ten layouts gather in the same root, so after case i there are i + 1 and the newest
        // sits at index i.
        ASSERT_EQ(r.root.layouts.GetCount(), int(i) + 1);
        NLayout* const layout = r.root.layouts[int(i)];
        EXPECT_EQ(typeid(*layout), cases[i].type);
        // A corner layout files its controls under corners and strips rather than in the list
        // checked here: target "left" goes to leftStrip. The border layout is left out of this
        // check as well.
        if (typeid(*layout) != typeid(NLayoutCorner) && typeid(*layout) != typeid(NLayoutOccupyBorder))
        {
            EXPECT_EQ(layout->controls.GetCount(), 1) << "the layout's control joins it";
        }
    }
    // The fixed indices 0 and 9 are the rows of "grid" and "occupyborder". Reordering the table
    // would make these casts wrong.
    auto* const grid = static_cast<NLayoutGrid*>(r.root.layouts[0]);
    EXPECT_EQ(grid->columns, 1);
    auto* const border = static_cast<NLayoutOccupyBorder*>(r.root.layouts[9]);
    // Or-ing the four numbers gives 0 only if each of them is 0, negative values included.
    EXPECT_EQ(border->x1 | border->y1 | border->x2 | border->y2, 0);
}

TEST(NLayoutVocabularyTest, EveryControlNameBuildsItsClass)
{
    ClassCase const cases[] = {
        {"control", typeid(NControlContainer)},
        {"panel", typeid(NPanel)},
        {"display", typeid(NDisplayContainer)},
        {"editor", typeid(NEditorContainer)},
        {"container", typeid(NContainer)},
        {"static", typeid(NStatic)},
        {"label", typeid(NLabel)},
        {"multilinestatic", typeid(NStaticMultiLine)},
        {"button", typeid(NButton)},
        {"repeaterbutton", typeid(NRepeaterButton)},
        {"checkbox", typeid(NCheckBox)},
        {"comboedit", typeid(NComboEdit)},
        {"edit", typeid(NEdit)},
        {"multilineedit", typeid(NEditMultiLine)},
        {"tabset", typeid(NTabSet)},
        {"listbox", typeid(NListBoxContent)},
        {"treecontrol", typeid(NTreeControl)},
        {"menubar", typeid(NMenuBar)},
        {"progressbar", typeid(NProgressBar)},
        {"scrollbar", typeid(NScrollBar)},
        {"tracker", typeid(NTracker)},
        {"vtracker", typeid(NVTracker)},
        {"rotator", typeid(NRotator)},
        {"knob", typeid(NKnob)},
        {"valuebutton", typeid(NValueButton)},
        {"zoomer", typeid(NZoomer)},
        {"splitter", typeid(NSplitter)},
        {"switcher", typeid(NSwitcher)},
        {"selector", typeid(NSelector)},
        {"directorytree", typeid(NDirectoryTreeControl)},
        {"coloreditor", typeid(NColorEditor)},
        {"colorselectbutton", typeid(NColorSelectButton)},
        {"filelistbox", typeid(NFileListBox)},
        {"fileselector", typeid(NFileSelector)},
        {"grapheditor", typeid(NEnvelopeEditorControlEnabled)},
        {"signalgeneratoreditor", typeid(NOscillatorEditor)},
        {"vector2deditor", typeid(NVector2DEditor)},
    };
    ASSERT_EQ(std::size(cases), std::size(kControls));
    Root r;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(cases[i].name, kControls[i]);
        // The controls all get the ID "x" under one root. That causes no mix-up, because Build
        // returns the newest by position, not by ID.
        NControl* const c = r.Build(std::string("<") + cases[i].name + " id=\"x\"/>");
        ASSERT_NE(c, nullptr);
        // typeid demands the exact class, where a dynamic_cast would also accept one derived from
        // it.
        EXPECT_EQ(typeid(*c), cases[i].type);
        EXPECT_EQ(Utf8(c->id), "x") << "the element is read";
        EXPECT_EQ(c->GetParent(), &r.root);
    }
}

// ---- what each creator gives its control before the element's keys ----

struct StateCase
{
    // With -1 a field is not checked, which keeps class defaults out of a table about creators.
    char const* name;
    NControlType::Enum type;
    int tabStop; // -1: the class decides
    int ratioX, ratioY;
    int upperCase; // -1: the class decides; 0: the creator clears the capitals flag
};

TEST(NLayoutVocabularyTest, EachCreatorGivesItsControlTheStateOfTheLanguage)
{
    StateCase const cases[] = {
        {"control", NControlType::kControl, -1, 100, 100, -1},
        {"panel", NControlType::kPanel, 0, 100, 100, -1},
        {"display", NControlType::kDisplay, -1, 100, 100, -1},
        {"editor", NControlType::kEditor, -1, 100, 100, -1},
        {"container", NControlType::kEmpty, 0, 100, 100, -1},
        {"static", NControlType::kStatic, 0, 0, 100, 0},
        {"label", NControlType::kStatic, 0, 0, 0, 0},
        {"multilinestatic", NControlType::kStatic, 0, 100, 100, -1},
        {"menubar", NControlType::kMenubar, -1, 100, 0, -1},
        {"progressbar", NControlType::kProgressbar, 0, 100, 0, -1},
        {"scrollbar", NControlType::kVscrollbar, 0, 0, 100, -1},
        {"tracker", NControlType::kTracker, -1, 100, 0, -1},
        {"vtracker", NControlType::kVtracker, -1, 0, 100, -1},
        {"rotator", NControlType::kRotator, -1, 100, 0, -1},
        {"knob", NControlType::kKnob, -1, 100, 0, -1},
        {"zoomer", NControlType::kEmpty, 0, 100, 100, -1},
        {"splitter", NControlType::kNobackground, -1, 100, 100, -1},
        {"multilineedit", NControlType::kEdit, -1, 100, 100, -1},
    };
    Root r;
    for (StateCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The element has no attributes, so what is read back comes from the creator or the class
        // and not from the document.
        NControl* const built = r.Build(std::string("<") + c.name + "/>");
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->controlType, c.type);
        if (c.tabStop >= 0)
        {
            EXPECT_EQ(built->HasA(NControl::kTabStop), c.tabStop != 0);
        }
        // The two ratios are independent: "static" has 0 by 100, "label" 0 by 0 and "tracker" 100
        // by 0.
        EXPECT_EQ(built->layoutRatio.x, c.ratioX);
        EXPECT_EQ(built->layoutRatio.y, c.ratioY);
        // The rows use only -1 and 0, so the check covers a cleared flag and never a set one.
        if (c.upperCase >= 0)
        {
            EXPECT_EQ(built->HasA(NControl::kUpperCaseText), c.upperCase != 0) << "capitals";
        }
    }
    // The flag the style's passive look reads, and the hover look.
    for (char const* name : {"panel", "container", "static", "label", "progressbar"})
    {
        // "progressbar" and "scrollbar" sit in different lists: the first is checked for the
        // passive flag, the second for hover.
        EXPECT_TRUE(r.Build(std::string("<") + name + "/>")->HasA(NControlContent::kPassive)) << name;
    }
    for (char const* name : {"menubar", "tracker", "vtracker", "valuebutton", "scrollbar"})
    {
        EXPECT_TRUE(r.Build(std::string("<") + name + "/>")->HasA(NControl::kShowsHover)) << name;
    }
    // The two help flags are checked on "container" alone.
    NControl* const container = r.Build("<container/>");
    EXPECT_TRUE(container->HasA(NControl::kUseParentHelp));
    EXPECT_TRUE(container->HasA(NControl::kSubControlHelp));
}

TEST(NLayoutVocabularyTest, LoadedControlsHaveTheirPartsAndRanges)
{
    Root r;
    NControl* const edit = r.Build("<edit/>");
    ASSERT_NE(edit, nullptr);
    EXPECT_NE(Child(*edit, "Key"), nullptr) << "the on-screen keyboard button";
    EXPECT_FALSE(static_cast<NEdit*>(edit)->HasEditFlag(NEdit::kMultiLine));

    NControl* const switcher = r.Build("<switcher/>");
    ASSERT_NE(switcher, nullptr);
    // dynamic_cast passes null through, so a missing child and a child of another class both fail
    // here.
    EXPECT_NE(dynamic_cast<NRepeaterButton*>(Child(*switcher, "Left")), nullptr);
    EXPECT_NE(dynamic_cast<NRepeaterButton*>(Child(*switcher, "Right")), nullptr);

    struct Bar
    {
        char const* element;
        NControlType::Enum type;
        int minimum, maximum, position, page;
    };
    // The second row overrides three things and leaves the rest, so minimum and position must
    // still show the creator's 0.
    for (Bar const& b :
         {Bar{"<scrollbar/>", NControlType::kVscrollbar, 0, 100, 0, 10},
          Bar{R"(<scrollbar vertical="0" mmax="50" pagesize="5"/>)", NControlType::kHscrollbar, 0, 50, 0, 5}})
    {
        SCOPED_TRACE(b.element);
        auto* const bar = static_cast<NScrollBar*>(r.Build(b.element));
        EXPECT_EQ(bar->controlType, b.type);
        EXPECT_EQ(bar->minimum, b.minimum);
        EXPECT_EQ(bar->maximum, b.maximum);
        EXPECT_EQ(bar->position, b.position);
        EXPECT_EQ(bar->pageSize, b.page);
        EXPECT_EQ(int(bar->layoutPlacement), 0) << "center,center";
    }

    for (char const* element : {"<multilineedit/>", R"(<multilineedit wraplines="1"/>)"})
    {
        // The minimum of five lines must hold with and without "wraplines", so that key may not
        // disturb it.
        auto* const multi = static_cast<NEditMultiLine*>(r.Build(element));
        EXPECT_TRUE(multi->HasEditFlag(NEdit::kMultiLine)) << element;
        EXPECT_EQ(multi->minimalLineCount, 5);
    }
    EXPECT_FALSE(static_cast<NEdit*>(r.Build(R"(<multilineedit multiline="0"/>)"))->HasEditFlag(NEdit::kMultiLine))
        << "the attribute still decides when present";

    auto* const repeater = static_cast<NRepeaterButton*>(r.Build("<repeaterbutton/>"));
    EXPECT_EQ(repeater->initialDelay, 500);
    EXPECT_EQ(repeater->minimumInterval, 40);

    auto* const rotator = static_cast<NRotator*>(r.Build("<rotator/>"));
    EXPECT_EQ(rotator->font, NStdFont::kLarge1);
    // A rotator whose element holds no value has none; the creator does not invent one.
    EXPECT_EQ(rotator->GetValue(), nullptr);

    // CoreFoundation gives seconds, the stamp is in milliseconds. Rounding down keeps a stamp cut
    // to whole milliseconds from seeming early: 1000000.7 becomes 1000000, and a stamp of 1000000
    // passes.
    double const before = std::floor(zn::corefoundation::CFAbsoluteTimeGetCurrent() * 1000.0);
    auto* const progress = static_cast<NProgressBar*>(r.Build("<progressbar/>"));
    EXPECT_EQ(progress->minimum, 0.0);
    EXPECT_EQ(progress->maximum, 100.0);
    EXPECT_EQ(progress->value, 0.0);
    EXPECT_GE(double(progress->creationTimeMs), before);
    // A minute of slack keeps a slow or paused machine from failing the upper bound.
    EXPECT_LE(double(progress->creationTimeMs), before + 60000.0);

    auto* const zoomer = static_cast<NZoomer*>(r.Build("<zoomer/>"));
    // Exact comparison of doubles works here because the numbers are stored as given, with no
    // arithmetic in between.
    EXPECT_EQ(zoomer->rangeMinimum, 0.0);
    EXPECT_EQ(zoomer->rangeMaximum, 1.0);
    EXPECT_EQ(zoomer->viewStart.Get(), 0.0);
    EXPECT_EQ(zoomer->viewSize.Get(), 1.0);
    EXPECT_EQ(zoomer->minimalPageSize, 0.1);
    EXPECT_NE(Child(*zoomer, "ScrollBar"), nullptr) << "its reader builds its parts";

    NColor const white(255, 255, 255, 255);
    EXPECT_EQ(static_cast<NColorEditor*>(r.Build("<coloreditor/>"))->GetColorEdited(), white);
    EXPECT_EQ(static_cast<NColorSelectButton*>(r.Build("<colorselectbutton/>"))->GetColorValue(), white);

    auto* const tree = static_cast<NDirectoryTreeControl*>(r.Build("<directorytree/>"));
    EXPECT_EQ(Utf8(tree->GetRootPath()), "/");
    auto* const files = static_cast<NFileListBox*>(r.Build("<filelistbox/>"));
    EXPECT_EQ(files->listFolders, 0);
    EXPECT_EQ(files->showIcons, 1);
    auto* const selector = static_cast<NFileSelector*>(r.Build("<fileselector/>"));
    EXPECT_EQ(selector->options.GetValue(), 62);
    EXPECT_EQ(Utf8(selector->GetFolderPath()), "/");

    auto* const tabs = static_cast<NTabSet*>(r.Build("<tabset/>"));
    EXPECT_TRUE(tabs->HasFlag(NTabSet::kFitAllButtons));
    // The two items prove that the list inside the element was read, and the flag that the list
    // box owns the provider holding them.
    auto* const list = static_cast<NListBoxContent*>(r.Build(R"(<listbox><item text="a"/><item text="b"/></listbox>)"));
    EXPECT_TRUE(list->HasFlag(NListBoxFlags::OwnsProvider));
    EXPECT_EQ(list->GetList().GetCount(), 2);

    EXPECT_EQ(static_cast<NCheckBox*>(r.Build("<checkbox/>"))->state.isSet, false) << "own storage, no value";
    EXPECT_NE(static_cast<NButton*>(r.Build("<button/>"))->content.GetData(), nullptr) << "a content with data";
    EXPECT_NE(static_cast<NEnvelopeEditorControlEnabled*>(r.Build("<grapheditor/>")), nullptr);
}

// ---- the corner layout through the vocabulary ----

TEST(NLayoutVocabularyTest, ACornerTargetTakesItsCellAndASecondControlReplacesTheFirst)
{
    Root r;
    // The order of the panels matters: "b" must come after "a" to replace it. "LEFT" and "Corner2"
    // show that targets fold letter case.
    r.root.LoadDefinition(*ParseXml(R"(<w><corner>
        <panel id="a" target="corner2"/><panel id="l" target="LEFT"/><panel id="b" target="Corner2"/>
        <panel id="t" target="top"/></corner></w>)"));
    ASSERT_EQ(r.root.layouts.GetCount(), 1);
    auto* const corner = dynamic_cast<NLayoutCorner*>(r.root.layouts[0]);
    ASSERT_NE(corner, nullptr);
    NControl* const a = Child(r.root, "a");
    NControl* const b = Child(r.root, "b");
    // The digit in the target is the index, so "corner2" fills corners[2] and the other three stay
    // empty.
    EXPECT_EQ(corner->corners[2], b);
    EXPECT_EQ(corner->corners[0], nullptr);
    EXPECT_EQ(corner->corners[1], nullptr);
    EXPECT_EQ(corner->corners[3], nullptr);
    EXPECT_EQ(int(b->layoutPlacement), 0) << "center,center";
    // "a" is still a sub-control of root, which is why Child finds it; it has only lost its place
    // in this layout.
    EXPECT_NE(a->placingLayout, corner) << "the replaced control left the layout";
    EXPECT_EQ(b->placingLayout, corner);
    // The edge targets go to strips with lists of their own, so they neither replace one another
    // nor touch the corners.
    ASSERT_EQ(corner->leftStrip.controls.GetCount(), 1);
    EXPECT_EQ(corner->leftStrip.controls[0], Child(r.root, "l"));
    ASSERT_EQ(corner->topStrip.controls.GetCount(), 1);
    EXPECT_EQ(corner->topStrip.controls[0], Child(r.root, "t"));
}

TEST(NLayoutVocabularyTest, ACornerTargetOutsideTheListOrMissingRaises)
{
    struct Case
    {
        char const* control;
        char const* message;
    };
    // "corner4" is the first index past the last corner, 3. An absent target gets a message of its
    // own, because it fails at reading the attribute and not at matching the name.
    for (Case const& c : {Case{R"(<panel target="middle"/>)", "Invalid target for corner layout."},
                          Case{R"(<panel target="corner4"/>)", "Invalid target for corner layout."},
                          Case{R"(<panel target=""/>)", "Invalid target for corner layout."},
                          Case{R"(<panel/>)", "Could not find required attribute (target)."}})
    {
        SCOPED_TRACE(c.control);
        // Loading stops halfway when it raises, so each case starts with a new root and loader.
        Root r;
        try
        {
            r.root.LoadDefinition(*ParseXml(std::string("<w><corner>") + c.control + "</corner></w>"));
            ADD_FAILURE() << "no exception";
        }
        catch (NException const& e)
        {
            EXPECT_EQ(Utf8(e.message), c.message);
        }
    }
}

// A document nested deeper than documents may be is refused with the system's message,
// whatever names it nests.
TEST(NLayoutVocabularyTest, NestingBeyondTheCapIsRefused)
{
    Root r;
    // The tree is built by hand, so the text parser takes no part and the refusal comes from
    // loading the definition.
    NXmlItem item;
    item.name = Text("w");
    NXmlItem* inner = &item;
    // Four levels beyond the cap leave no doubt about the exact edge. Alternating panels and
    // layouts shows that switching between the two kinds does not escape the limit.
    for (int i = 0; i < NControlXmlLoader::kMaxDepth + 4; ++i)
        inner = inner->GetSubItem(Text(i % 2 == 0 ? "panel" : "vertical"));
    try
    {
        r.root.LoadDefinition(item);
        ADD_FAILURE() << "no exception";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Invalid file contents.");
    }
}
