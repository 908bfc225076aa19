// The envelope context window's "Step sequencer": the step window run modally on the graph's
// own pattern, Ok turning the steps into a staircase of "Stairs" points under the envelope's
// lock and announcing it after, Cancel leaving the points, and the pattern kept for the next
// opening.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/graphs/framework/NStepSequencerEditor.h"
#include "gui/widgets/NKnob.h"
#include "tests/gui/graphs/envelopes/NEnvelopeGraphMenuTestDesk.h"

namespace
{
using envelopemenutest::Desk;
using envelopemenutest::Point;

constexpr uint8_t kFixed = NEnvelopeItem::kDefaultFlags | NEnvelopeItem::kFixedX;

NButton* ModalButton(NControl& window, NModalValue::Enum result)
{
    std::vector<NControl*> all;
    envelopemenutest::Collect(window, all);
    for (NControl* c : all)
        if (auto* b = dynamic_cast<NButton*>(c))
            if (b->modalValue == result)
                return b;
    return nullptr;
}

// What the step window showed when it opened.
struct Opened
{
    int runs = 0;
    int count = 0;
    std::vector<double> values;
    double valueMin = 0.0, valueMax = 0.0, defaultValue = 0.0;
    std::string id, caption;
    bool withOscillator = true;
};

// The body of the step window's modal run: notes what it shows, lets the edit change the
// pattern, then presses the button of the result.
void Script(Desk& desk, Opened& opened, std::function<void(NStepSequencerEditor&)> edit, NModalValue::Enum result)
{
    desk.wm.system.modalBody = [&opened, edit, result](NControl& m) {
        auto* const w = dynamic_cast<NStepSequencerEditor*>(&m);
        if (w == nullptr)
        {
            m.EndModal(NModalValue::kCancel);
            return;
        }
        ++opened.runs;
        opened.count = *w->count;
        opened.values.assign(w->values->begin(), w->values->end());
        opened.valueMin = w->graph.valueMin;
        opened.valueMax = w->graph.valueMax;
        opened.defaultValue = w->graph.defaultValue;
        opened.id = Utf8(w->id);
        opened.caption = Utf8(w->GetCaptionText());
        opened.withOscillator = w->oscillator != nullptr || w->quantizationKnob != nullptr;
        if (edit)
            edit(*w);
        NButton* const button = ModalButton(*w, result);
        if (button != nullptr)
            button->Click(NVector2DT<int>(1, 1));
        else
            w->EndModal(result);
    };
}

// The steps as the user sets them: the count through its knob, then the values.
std::function<void(NStepSequencerEditor&)> SetSteps(std::vector<double> steps)
{
    return [steps](NStepSequencerEditor& w) {
        *w.countValue.value = int(steps.size());
        w.countKnob->ExecuteOnChangeImmediately();
        for (size_t i = 0; i < steps.size(); ++i)
            (*w.values)[int(i)] = steps[i];
    };
}

void Fill(Desk& desk)
{
    NOnNotifyParams p;
    desk.menu->OnStepSequencer(p);
}
} // namespace

TEST(EnvelopeStepFill, TheFirstUseOpensEightStepsAtTheBaseValueAndOkGivesNineStairsPoints)
{
    Desk desk;
    desk.SetPoints({{0.0, 0.4, kFixed}, {0.5, 0.7}, {1.0, 0.1, kFixed}});
    desk.ListAll();
    desk.Open();
    ASSERT_EQ(desk.graph.stepCount, -1) << "no pattern before the first use";
    Opened opened;
    Script(desk, opened, nullptr, NModalValue::kOk);
    int const exclusiveBefore = desk.lock.exclusive;
    Fill(desk);

    ASSERT_EQ(opened.runs, 1);
    EXPECT_EQ(opened.id, "EnvelopeStepSequencerEditor");
    EXPECT_EQ(opened.caption, "Step sequencer");
    EXPECT_FALSE(opened.withOscillator);
    EXPECT_EQ(opened.count, 8);
    EXPECT_EQ(opened.values, std::vector<double>(32, 0.0));
    EXPECT_EQ(opened.valueMin, 0.0);
    EXPECT_EQ(opened.valueMax, 1.0);
    EXPECT_EQ(opened.defaultValue, 0.0);

    NEnvelope& e = desk.Envelope();
    ASSERT_EQ(e.GetCount(), 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(e.Point(i).x, 0.125 * i) << i;
        EXPECT_EQ(e.Point(i).y, 0.0) << i;
        EXPECT_EQ(e.Point(i).type, NEnvelopeItemType::kStairs) << i;
        EXPECT_EQ(e.Point(i).c, 0.0) << i;
    }
    EXPECT_EQ(desk.lock.exclusive, exclusiveBefore + 1) << "one exclusive hold for the refill";
    EXPECT_EQ(desk.listener.count, 1);
    EXPECT_EQ(desk.listener.lastItem, -1);
    EXPECT_EQ(desk.listener.lastSender, static_cast<void*>(&desk.graph));
    EXPECT_EQ(desk.listener.raisedUnderLock, 0) << "announced after the lock is released";
    EXPECT_EQ(desk.menu->modalResult, NModalValue::kOk) << "the context window ends with Ok";
}

TEST(EnvelopeStepFill, EachStepBecomesAStairsPointAndTheLastValueIsRepeatedAtTheEnd)
{
    struct Case
    {
        char const* what;
        double minX, maxX, minY, maxY;
        std::vector<double> steps;
        std::vector<std::pair<double, double>> expected;
    } const cases[] = {
        {"three steps on 0..1", 0, 1, 0, 1, {0.2, 0.9, 0.5}, {{0, 0.2}, {1.0 / 3, 0.9}, {2.0 / 3, 0.5}, {1, 0.5}}},
        {"two steps on 2..6", 2, 6, -1, 1, {-0.5, 0.25}, {{2, -0.5}, {4, 0.25}, {6, 0.25}}},
        {"five steps", 0, 1, 0, 1, {1, 0, 1, 0, 1}, {{0, 1}, {0.2, 0}, {0.4, 1}, {0.6, 0}, {0.8, 1}, {1, 1}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Desk desk;
        NEnvelope& e = desk.Envelope();
        e.MinX = c.minX, e.MaxX = c.maxX, e.MinY = c.minY, e.MaxY = c.maxY;
        desk.SetPoints({{c.minX, c.minY, kFixed}, {c.maxX, c.maxY, kFixed}});
        desk.ListAll();
        desk.Open();
        Opened opened;
        Script(desk, opened, SetSteps(c.steps), NModalValue::kOk);
        Fill(desk);
        EXPECT_EQ(opened.valueMin, c.minY);
        EXPECT_EQ(opened.valueMax, c.maxY);
        ASSERT_EQ(e.GetCount(), int(c.expected.size()));
        for (int i = 0; i < e.GetCount(); ++i)
        {
            EXPECT_NEAR(e.Point(i).x, c.expected[size_t(i)].first, 1e-15) << i;
            EXPECT_EQ(e.Point(i).y, c.expected[size_t(i)].second) << i;
            EXPECT_EQ(e.Point(i).type, NEnvelopeItemType::kStairs) << i;
        }
        EXPECT_EQ(e.Point(0).x, c.minX);
        EXPECT_EQ(e.Point(e.GetCount() - 1).x, c.maxX);
    }
}

TEST(EnvelopeStepFill, TheEndsKeepTheOldEndsXFixedFlagsAndTheInnerPointsHaveNone)
{
    uint8_t const plain = NEnvelopeItem::kDefaultFlags;
    struct Case
    {
        char const* what;
        std::vector<Point> old;
        bool firstFixed, lastFixed;
    } const cases[] = {
        {"both ends fixed", {{0, 0.1, kFixed}, {0.5, 0.2, kFixed}, {1, 0.3, kFixed}}, true, true},
        {"neither end fixed", {{0.1, 0.1, plain}, {0.9, 0.3, plain}}, false, false},
        {"only the first", {{0, 0.1, kFixed}, {0.9, 0.3, plain}}, true, false},
        {"only the last", {{0.2, 0.1, plain}, {1, 0.3, kFixed}}, false, true},
        {"one fixed point: first only", {{0.5, 0.5, kFixed}}, true, false},
        {"no points", {}, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Desk desk;
        desk.SetPoints(c.old);
        desk.ListAll();
        desk.Open();
        Opened opened;
        Script(desk, opened, SetSteps({0.1, 0.2, 0.3, 0.4}), NModalValue::kOk);
        Fill(desk);
        NEnvelope& e = desk.Envelope();
        ASSERT_EQ(e.GetCount(), 5);
        EXPECT_EQ((e.Point(0).flags & NEnvelopeItem::kFixedX) != 0, c.firstFixed);
        EXPECT_EQ((e.Point(4).flags & NEnvelopeItem::kFixedX) != 0, c.lastFixed);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(e.Point(i).flags & ~NEnvelopeItem::kFixedX, NEnvelopeItem::kDefaultFlags) << i;
            if (i > 0 && i < 4)
            {
                EXPECT_EQ(e.Point(i).flags & NEnvelopeItem::kFixedX, 0) << i;
            }
        }
    }
}

TEST(EnvelopeStepFill, CancelKeepsTheOldPointsAndThePatternAsItWas)
{
    Desk desk;
    desk.SetPoints({{0, 0.3, kFixed}, {0.4, 0.8}, {1, 0.6, kFixed}});
    desk.ListAll();
    desk.Open();
    auto const before = desk.Points();
    Opened opened;
    Script(desk, opened, SetSteps({0.9, 0.1, 0.9}), NModalValue::kCancel);
    Fill(desk);
    EXPECT_EQ(opened.runs, 1);
    EXPECT_EQ(desk.Points(), before);
    EXPECT_EQ(desk.listener.count, 0);
    EXPECT_NE(desk.menu->modalResult, NModalValue::kOk) << "the context window stays open";
    // Cancel put the window's pattern back: the first use's eight steps at 0.
    EXPECT_EQ(desk.graph.stepCount, 8);
    for (double v : desk.graph.stepValues)
        EXPECT_EQ(v, 0.0);
}

TEST(EnvelopeStepFill, ThePatternIsThereAtTheNextOpening)
{
    Desk desk;
    desk.SetPoints({{0, 0, kFixed}, {1, 1, kFixed}});
    desk.ListAll();
    desk.Open();
    Opened first;
    Script(desk, first, SetSteps({0.2, 0.9, 0.5}), NModalValue::kOk);
    Fill(desk);
    ASSERT_EQ(desk.Envelope().GetCount(), 4);

    // A new context window on the same graph.
    desk.ListAll();
    desk.Open();
    Opened second;
    Script(desk, second, nullptr, NModalValue::kOk);
    Fill(desk);
    ASSERT_EQ(second.runs, 1);
    EXPECT_EQ(second.count, 3);
    EXPECT_EQ(second.values[0], 0.2);
    EXPECT_EQ(second.values[1], 0.9);
    EXPECT_EQ(second.values[2], 0.5);
    EXPECT_EQ(desk.Points(),
              (std::vector<std::pair<double, double>>{{0, 0.2}, {1.0 / 3, 0.9}, {2.0 / 3, 0.5}, {1, 0.5}}));
}

// The base value is taken through single precision on the first use and is what a reset writes.
TEST(EnvelopeStepFill, TheFirstUseStartsAtTheEnvelopesBaseValueInSinglePrecision)
{
    Desk desk;
    NEnvelope& e = desk.Envelope();
    e.MinY = -1.0;
    e.MaxY = 2.0;
    e.stepDefault = 0.3;
    desk.SetPoints({{0, 0, kFixed}, {1, 1, kFixed}});
    desk.ListAll();
    desk.Open();
    Opened opened;
    Script(desk, opened, nullptr, NModalValue::kOk);
    Fill(desk);
    EXPECT_EQ(opened.values, std::vector<double>(32, double(0.3f)));
    EXPECT_EQ(opened.valueMin, -1.0);
    EXPECT_EQ(opened.valueMax, 2.0);
    EXPECT_EQ(opened.defaultValue, 0.3);
    ASSERT_EQ(e.GetCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(e.Point(i).y, double(0.3f)) << i;
}

// The fill divides by the count and reads that many steps: a count the window left outside
// 1..32 is refused and the envelope keeps its points; a stored count outside 2..32 is brought
// into range by the window when it opens.
TEST(EnvelopeStepFill, ACountOutsideOneToThirtyTwoIsRefusedAndAStoredOneIsBroughtIntoRange)
{
    struct Case
    {
        char const* what;
        int stored;         // the graph's count before opening
        int forced;         // written while the window is open; 0: nothing
        int expectedPoints; // 0: the old points stay
    } const cases[] = {
        {"a stored 50 opens as 32", 50, 0, 33},    {"a stored 1 opens as 2", 1, 0, 3},
        {"0 forced while open", 8, 0x7FFFFFFF, 0}, {"-3 forced while open", 8, -3, 0},
        {"33 forced while open", 8, 33, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Desk desk;
        desk.SetPoints({{0, 0.3, kFixed}, {1, 0.6, kFixed}});
        desk.ListAll();
        desk.Open();
        desk.graph.stepCount = c.stored;
        auto const before = desk.Points();
        Opened opened;
        int const forced = c.forced == 0x7FFFFFFF ? 0 : c.forced;
        bool const force = c.forced != 0;
        Script(
            desk, opened,
            [force, forced](NStepSequencerEditor& w) {
                if (force)
                    *w.count = forced;
            },
            NModalValue::kOk);
        Fill(desk);
        if (c.expectedPoints == 0)
        {
            EXPECT_EQ(desk.Points(), before);
            EXPECT_EQ(desk.listener.count, 0);
            continue;
        }
        EXPECT_EQ(desk.Envelope().GetCount(), c.expectedPoints);
        EXPECT_EQ(desk.listener.count, 1);
    }
}
