// A value control as a parameter's editor and as a layout definition builds it: a drag
// moves the parameter, a parameter change refreshes the control, and the "value" and
// "maxvalue" children become owned values through the layout loader.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NControlValueVerticalDragging.h"
#include "params/parameters/NParameterDouble.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/loader/NLoaderTestSupport.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using E = NSystemEventParams;
using valuetest::ProbeValue;

// Owns the window through a raw pointer, which the destructor deletes while desktop and wm, both
// plain members, still exist. Controls built on the window are deleted by the tests themselves.
class BindingTest : public ::testing::Test
{
protected:
    BindingTest()
    {
        desktop.SetA(NControl::kDesktop, true);
        window = new NControl(desktop, "w");
        wm.system.MakeWindow(*window, NVector2DT<int>(200, 100));
        // Rect corners are inclusive: a window of 200 by 100 runs from 0 to 199 and from 0 to 99.
        window->hitRect = NRectT<int>(0, 0, 199, 99);
    }
    ~BindingTest() override
    {
        // Events still queued run now, while the window they may refer to is alive.
        NEventProcessor::Global.ExecuteEvents();
        delete window;
    }
    int Send(NControl& target, int type, NVector2DT<int> p, int flags = 0)
    {
        E e;
        // The event enters at the window, not at the target, so the position decides which child
        // gets it. The target argument only names the intended control at the call.
        e.control = window;
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        e.flags = uint8_t(flags);
        (void)target;
        return window->EventDispatcher(e);
    }

    guitest::ScriptedWindowManager wm;
    NControl desktop;
    NControl* window = nullptr;
};

// A probe that a definition's "value" element names.
struct DefinedProbe : ProbeValue
{
    DefinedProbe() : ProbeValue(8, 0.0) {}
    void LoadDefinition(NXmlItem& item) override
    {
        NValue::LoadDefinition(item);
        // A missing ratio reads as 0. Text that is no number makes std::stod throw out of the
        // load.
        ratio = std::stod(Narrow(item.GetAttribute("ratio", "0")));
    }
};
} // namespace

TEST_F(BindingTest, ADragMovesTheParameterAndAParameterChangeRefreshesTheControl)
{
    // 50 in a range of 0 to 100 is a ratio of 0.5, the level the drag must exceed below.
    NParameterDoubleT<NTestLinearValue> parameter(0.0, 100.0, 50.0);
    auto* knob = new NControlValueVerticalDragging(*window, "gain", parameter.GetValue(), 0);
    knob->hitRect = NRectT<int>(0, 0, 49, 49);
    knob->clickRect = knob->hitRect;
    parameter.RegisterEditor(*knob);
    // Drains what the registration may have queued, so that the text kept as the starting point is
    // settled before the drag.
    NEventProcessor::Global.ExecuteEvents();
    std::string const before = Narrow(knob->content.GetText());

    Send(*knob, E::kLeftDown, NVector2DT<int>(20, 20));
    // y grows downwards, so going from 20 to 10 is a drag up by 10 pixels. It must come between
    // press and release.
    Send(*knob, E::kMouseMove, NVector2DT<int>(20, 10), E::kCommand);
    Send(*knob, E::kLeftUp, NVector2DT<int>(20, 10));
    double const edited = parameter.GetParameterEdited();
    EXPECT_GT(edited, 0.5) << "an upward drag raised the parameter";
    EXPECT_DOUBLE_EQ(parameter.GetParameterProcessing(), edited) << "the change reached the parameter";
    EXPECT_NE(Narrow(knob->content.GetText()), before);

    // The host moves the parameter: the queued refresh shows the new value.
    parameter.SetParameterEdited(0.1);
    parameter.NotifyChanged(0, 1, 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(knob->content.GetText().GetLength(), parameter.GetValue()->GetText().GetLength());
    EXPECT_EQ(Narrow(knob->content.GetText()), Narrow(parameter.GetValue()->GetText()));
    // The knob goes before the parameter it edits, which leaves scope only after this line.
    delete knob;
}

TEST_F(BindingTest, AValueElementWithoutTypeFailsAndLeavesTheControlWhole)
{
    loadertest::ScopedTestLoader loader;
    auto* kept = new ProbeValue(0, 0.3);
    auto* control = new NControlValue(*window, "k", kept, 1, nullptr, 0);
    std::unique_ptr<NXmlItem> item = loadertest::ParseXml("<k><value ratio=\"0.5\"/></k>");
    EXPECT_THROW(control->LoadDefinition(*item), NException);
    EXPECT_EQ(control->GetValue(), kept);
    // The control still owns the old value after the exception, so deleting the control is enough
    // and the test must not delete kept.
    EXPECT_TRUE(control->HasFlag(NControlValue::kOwnsValue));
    control->Actualise();
    EXPECT_EQ(Narrow(control->content.GetText()), "300");
    delete control;
}

TEST_F(BindingTest, DefinitionChildrenBecomeOwnedValuesThroughTheLoader)
{
    loadertest::ScopedTestLoader loader;
    // The name must be registered before any definition is loaded, because type="probe" is
    // resolved through it.
    ASSERT_TRUE(loader.Get().RegisterValue<DefinedProbe>("probe"));
    struct Case
    {
        char const* name;
        char const* xml;
        bool value, maxValue;
        char const* text;
    } const cases[] = {
        {"both", "<k><value type=\"probe\" ratio=\"0.25\"/><maxvalue type=\"probe\" ratio=\"0.75\"/></k>", true, true,
         "250 .. 750"},
        {"value only", "<k><value type=\"probe\" ratio=\"0.5\"/></k>", true, false, "500"},
        {"neither", "<k/>", false, false, "100"},
        {"unknown type", "<k><value type=\"nothing\"/></k>", false, false, ""},
    };
    for (Case const& c : cases)
    {
        // The starting value shows as "100" (0.1 in thousandths), so that text in the "neither"
        // case proves that the old value stayed. An unknown type throws nothing, unlike a missing
        // one, but leaves the text empty.
        auto* kept = new ProbeValue(0, 0.1);
        auto* control = new NControlValue(*window, "k", kept, 1, nullptr, 0);
        std::unique_ptr<NXmlItem> item = loadertest::ParseXml(c.xml);
        control->LoadDefinition(*item);
        // dynamic_cast of a null pointer gives null, so the same check covers a control without a
        // value or maximum.
        EXPECT_EQ(dynamic_cast<DefinedProbe*>(control->GetValue()) != nullptr, c.value) << c.name;
        EXPECT_EQ(dynamic_cast<DefinedProbe*>(control->GetMaxValue()) != nullptr, c.maxValue) << c.name;
        EXPECT_EQ(Narrow(control->content.GetText()), c.text) << c.name;
        EXPECT_TRUE(control->HasFlag(NControlValue::kOwnsValue)) << c.name;
        delete control;
    }
}
