// The expression evaluator run modally on the headless window system, typed into as a
// user would: every change rewrites the envelope, a text that does not parse leaves it
// alone with the parser's message and Ok disabled, Cancel brings the opening points back.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/locks/NRWLock.h"
#include "params/modulation/NExpression.h"
#include "system/module/NGlobals.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/graphs/envelopes/NEnvelopeExpressionEvaluator.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NEnvelopeToolsDocumentation.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NKnob.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
using Evaluator = NEnvelopeGraphMenu::NExpressionEvaluator;

struct Point
{
    double x, y;
};

// An envelope graph over a locked envelope with three points that no expression here
// reproduces.
struct Rig
{
    explicit Rig(double minY = 0.0, double maxY = 1.0)
    {
        NEnvelope& e = *graph.envelope;
        e.synchronizer = &lock;
        e.MinY = minY, e.MaxY = maxY;
        for (Point const p : kOpening)
            e.points.Add(new NEnvelopeItem(p.x, p.y, 0.25));
        e.Point(1).type = NEnvelopeItemType::kSines;
        e.Point(1).flags |= NEnvelopeItem::kLocked;
        e.RepairFull();
    }
    std::vector<Point> Points() const
    {
        std::vector<Point> out;
        for (int i = 0; i < graph.envelope->GetCount(); ++i)
            out.push_back({graph.envelope->Point(i).x, graph.envelope->Point(i).y});
        return out;
    }
    static constexpr Point kOpening[3] = {{0.0, 0.3}, {0.5, 0.9}, {1.0, 0.1}};
    NRWLock lock;
    NEnvelopeGraph graph;
};

// Replaces the whole text by typing, as the user does after selecting it.
// The field queues its change, which queues the window's: both rounds run here.
void Drain()
{
    for (int round = 0; round < 4; ++round)
        NEventProcessor::Global.ExecuteEvents();
}

// Replaces the whole text by typing, as the user does after selecting it.
void Retype(NEditTextDialog& w, std::string const& text)
{
    w.editor->SetSelection(0, 2147483647);
    dialogtest::Type(w, text);
    Drain();
}

void SetCount(Evaluator& w, int count)
{
    *w.pointCount.value = count;
    w.countKnob->ExecuteOnChangeImmediately();
    Drain();
}

bool SameAsOpening(std::vector<Point> const& points)
{
    if (points.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (points[size_t(i)].x != Rig::kOpening[i].x || points[size_t(i)].y != Rig::kOpening[i].y)
            return false;
    return true;
}
} // namespace

TEST(NEnvelopeExpressionEvaluator, RewritesTheEnvelopeFromTheTypedExpression)
{
    // Expected y at x, or null: the text must not parse and the envelope keeps its points.
    using Curve = std::function<double(double)>;
    struct Case
    {
        char const* text;
        int count;
        Curve curve;
        char const* error; // the parser's message when it does not parse
    };
    Case const cases[] = {
        {"x", 16, [](double x) { return x; }, nullptr},
        {"2*x", 16, [](double x) { return std::min(1.0, 2.0 * x); }, nullptr},
        {"sqrt(-1)", 16, [](double) { return 0.0; }, nullptr},
        {"0/0", 16, [](double) { return 0.0; }, nullptr},
        {"ln(0)", 16, [](double) { return 0.0; }, nullptr},
        {"X", 16, [](double x) { return x; }, nullptr},
        {"SIN(x)", 9, [](double x) { return std::sin(x); }, nullptr},
        {"x y", 16, [](double) { return 0.0; }, nullptr},
        {"1-x^2", 2, [](double x) { return 1.0 - x * x; }, nullptr},
        {"sin(", 16, nullptr, "Expression 'sin(' is empty."},
        {"1e5", 16, nullptr, "Invalid floating point number."},
        {"2x", 16, nullptr, "Expression '2x' could not be completely parsed."},
        {"", 16, nullptr, "Expression '' is empty."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        dialogtest::Desk desk;
        Rig rig;
        std::vector<Point> whileOpen;
        bool okEnabled = true;
        std::string shown;
        desk.wm.system.modalBody = [&](NControl& m) {
            Evaluator& w = static_cast<Evaluator&>(m);
            if (c.count != 16)
                SetCount(w, c.count);
            Retype(w, c.text);
            if (*c.text == 0)
                w.ExecuteOnChangeImmediately();
            whileOpen = rig.Points();
            okEnabled = w.okButton->IsEnabled();
            shown = Narrow(w.message->content.GetText());
            (c.curve != nullptr ? w.okButton : w.cancelButton)->Click(NVector2DT<int>(1, 1));
        };
        Evaluator w(*desk.window, rig.graph);
        NModalValue::Enum const result = w.DoModal();
        if (c.curve == nullptr)
        {
            EXPECT_TRUE(SameAsOpening(whileOpen));
            EXPECT_TRUE(SameAsOpening(rig.Points()));
            EXPECT_FALSE(okEnabled);
            EXPECT_NE(shown.find(c.error), std::string::npos) << "shown: " << shown;
            EXPECT_EQ(result, NModalValue::kCancel);
            continue;
        }
        EXPECT_EQ(result, NModalValue::kOk);
        EXPECT_TRUE(okEnabled);
        std::vector<Point> const points = rig.Points();
        ASSERT_EQ(int(points.size()), c.count);
        for (int i = 0; i < c.count; ++i)
        {
            double const x = double(i) / (c.count - 1);
            EXPECT_NEAR(points[size_t(i)].x, x, 1e-12) << i;
            EXPECT_NEAR(points[size_t(i)].y, c.curve(x), 1e-12) << i;
        }
        EXPECT_EQ(points.front().x, 0.0);
        EXPECT_EQ(points.back().x, 1.0);
    }
}

// ln(0) is about -23.03 and lands on MinY; non-numbers are limited too.
TEST(NEnvelopeExpressionEvaluator, ResultsAreLimitedToTheVerticalRange)
{
    dialogtest::Desk desk;
    Rig rig(-1.0, 1.0);
    desk.wm.system.modalBody = [&](NControl& m) {
        Evaluator& w = static_cast<Evaluator&>(m);
        Retype(w, "ln(0) + 30*x");
        w.okButton->Click(NVector2DT<int>(1, 1));
    };
    Evaluator w(*desk.window, rig.graph);
    EXPECT_EQ(w.DoModal(), NModalValue::kOk);
    std::vector<Point> const points = rig.Points();
    ASSERT_EQ(points.size(), 16u);
    for (Point const& p : points)
        EXPECT_DOUBLE_EQ(p.y, std::max(-1.0, std::min(1.0, std::log(1e-10) + 30.0 * p.x))) << p.x;
    EXPECT_EQ(points.front().y, -1.0);
    EXPECT_EQ(points.back().y, 1.0);
}

// Cancel puts the opening points back exactly, with their settings, and tells computers.
TEST(NEnvelopeExpressionEvaluator, CancelRestoresTheOpeningPoints)
{
    dialogtest::Desk desk;
    Rig rig;
    NEnvelopeItem const before = rig.graph.envelope->Point(1);
    int const stampBefore = rig.graph.envelope->changeStamp;
    size_t rewritten = 0;
    desk.wm.system.modalBody = [&](NControl& m) {
        Evaluator& w = static_cast<Evaluator&>(m);
        Retype(w, "x*x");
        rewritten = rig.Points().size();
        w.cancelButton->Click(NVector2DT<int>(1, 1));
    };
    Evaluator w(*desk.window, rig.graph);
    EXPECT_EQ(w.DoModal(), NModalValue::kCancel);
    EXPECT_EQ(rewritten, 16u);
    EXPECT_TRUE(SameAsOpening(rig.Points()));
    NEnvelopeItem const& after = rig.graph.envelope->Point(1);
    EXPECT_EQ(after.c, before.c);
    EXPECT_EQ(after.type, before.type);
    EXPECT_EQ(after.flags, before.flags);
    EXPECT_NE(rig.graph.envelope->changeStamp, stampBefore);
    EXPECT_EQ(rig.graph.envelope->snapshot[1].y, 0.9);
}

// Return on a text that does not parse ends nothing with a half state: the window either
// stays open or ends as Cancel, and the envelope keeps its points.
TEST(NEnvelopeExpressionEvaluator, OkIsRefusedWhileTheTextDoesNotParse)
{
    dialogtest::Desk desk;
    Rig rig;
    bool stayedOpen = false;
    desk.wm.system.modalBody = [&](NControl& m) {
        Evaluator& w = static_cast<Evaluator&>(m);
        Retype(w, "x");
        Retype(w, "sin(");
        dialogtest::Key(w, dialogtest::kEnter);
        Drain();
        stayedOpen = w.modalResult == NModalValue::kNone;
        if (stayedOpen)
            w.cancelButton->Click(NVector2DT<int>(1, 1));
    };
    Evaluator w(*desk.window, rig.graph);
    EXPECT_NE(w.DoModal(), NModalValue::kOk);
    EXPECT_TRUE(SameAsOpening(rig.Points())) << (stayedOpen ? "stayed open" : "closed");
}

// A new number of points alone re-evaluates and reaches the window's change event, which
// the context window forwards.
TEST(NEnvelopeExpressionEvaluator, ANewCountAloneReEvaluates)
{
    struct Counter : NEventTarget
    {
        void Heard(NOnNotifyParams&) { ++count; }
        int count = 0;
    };
    dialogtest::Desk desk;
    Rig rig;
    Counter counter;
    size_t first = 0, second = 0;
    int heardForCount = 0;
    desk.wm.system.modalBody = [&](NControl& m) {
        Evaluator& w = static_cast<Evaluator&>(m);
        Retype(w, "x");
        first = rig.Points().size();
        int const heard = counter.count;
        SetCount(w, 5);
        heardForCount = counter.count - heard;
        second = rig.Points().size();
        w.okButton->Click(NVector2DT<int>(1, 1));
    };
    Evaluator w(*desk.window, rig.graph);
    w.OnChange.Add(&counter, &Counter::Heard);
    EXPECT_EQ(w.DoModal(), NModalValue::kOk);
    EXPECT_EQ(first, 16u);
    EXPECT_EQ(second, 5u);
    EXPECT_EQ(heardForCount, 1);
    std::vector<Point> const points = rig.Points();
    ASSERT_EQ(points.size(), 5u);
    EXPECT_DOUBLE_EQ(points[2].x, 0.5);
    EXPECT_DOUBLE_EQ(points[2].y, 0.5);
}

// The knob's range: 2 to 256, default 16, steps 1 and 10.
TEST(NEnvelopeExpressionEvaluator, TheCountKnobKeepsItsRange)
{
    dialogtest::Desk desk;
    Rig rig;
    Evaluator w(*desk.window, rig.graph);
    EXPECT_EQ(w.pointCount.GetValue(), 16);
    EXPECT_EQ(w.pointCount.minimum, 2);
    EXPECT_EQ(w.pointCount.maximum, 256);
    EXPECT_EQ(w.pointCount.increment, 1);
    EXPECT_EQ(w.pointCount.largeIncrement, 10);
    EXPECT_EQ(Narrow(w.id), "GraphExpression");
    w.pointCount.SetRatio(0.0);
    EXPECT_EQ(w.pointCount.GetValue(), 2);
    w.pointCount.SetRatio(1.0);
    EXPECT_EQ(w.pointCount.GetValue(), 256);
}

// The help text of the expression language names every function and operator the parser
// knows, as its own operator table lists them, and the constants.
TEST(NEnvelopeExpressionEvaluator, TheDocumentationNamesEveryOperatorOfTheParser)
{
    NRegisterEnvelopeToolsDocumentation();
    NRegisterEnvelopeToolsDocumentation();
    std::string const text = Narrow(NGetGlobals().LoadDocumentation(NStringT<60>("F_Expressions")));
    ASSERT_FALSE(text.empty());
    int named = 0;
    for (auto const& d : NExpressionT<double>::OperatorDescriptors)
    {
        std::string const name = d.name != nullptr ? d.name : "";
        if (name.empty() || name == "?" || name == ":")
            continue;
        bool const symbol = !std::isalpha(static_cast<unsigned char>(name[0]));
        // The less and greater signs would open markup; the text spells them out.
        if (symbol && (name.find('<') != std::string::npos || name.find('>') != std::string::npos))
        {
            EXPECT_NE(text.find(name[0] == '<' ? "less" : "greater"), std::string::npos) << name;
            continue;
        }
        std::string const shown = symbol ? name : "<name>" + name;
        EXPECT_NE(text.find(symbol ? name : shown), std::string::npos) << name;
        ++named;
    }
    EXPECT_GT(named, 40);
    for (char const* constant :
         {"<name>pi</name>", "<name>e</name>", "<name>ln2</name>", "<name>sqrt2</name>", "<name>c ? a : b</name>"})
        EXPECT_NE(text.find(constant), std::string::npos) << constant;
}
