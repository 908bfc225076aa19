// The order of up to twelve items as one permutation index, checked against an
// independent factorial-number-system implementation in Python, and the editor that
// lays the items out as tiles, paints them and reorders them by dragging.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NOrder12Editor.h"
#include "gui/styles/NWindows.h"
#include "params/access/NMultiParameter.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/graphs/NGraphEditorTestSupport.h"
#include "tests/gui/widgets/NValueProbe.h"
#include "tests/params/access/NAccessTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{

using E = NSystemEventParams;

// Bench for one editor without a window: a root control with the stub style, a black bitmap to
// paint into and the editor under test. The drawer holds a pointer to the bitmap, so picture must
// stay declared before drawer. With a null value the editor has an order but no parameter behind
// it.
struct Rig
{
    explicit Rig(int w = 100, int h = 20, NValue* value = nullptr) : picture(NVector2DT<int>(w, h)), drawer(&picture)
    {
        root.style = &style;
        editor = std::make_unique<NOrder12Editor>(root, NStringT<60>("order"), value);
        editor->size = NVector2DT<int>(w, h);
        // The client rectangle is set by hand, as no window lays the editor out here. Right and
        // bottom are inclusive, so a width of 100 ends at column 99.
        editor->clientRect = NRectT<int>(0, 0, w - 1, h - 1);
        picture.Fill(NColor(0, 0, 0, 255));
    }
    ~Rig()
    {
        // Pending events run while the editor still exists, so a queued handler cannot reach it
        // after its destruction. The editor then goes before the root and the style it was built
        // on, whatever the order of the members.
        NEventProcessor::Global.ExecuteEvents();
        editor.reset();
    }
    // n items of distinct colours; the order's count follows.
    void Items(int n)
    {
        // The red channel sets the items apart: item 0 gets 10, item 1 gets 30 and item 11 gets
        // 230. The formula would pass 255 from the fourteenth item on.
        for (int i = 0; i < n; ++i)
            editor->AddItem(NContent(), NColor(uint8_t(20 * i + 10), 200, 40, 255));
        // AddItem is followed by an explicit SetCount, which also puts the order back to 0, 1, 2
        // and so on with index 0. A sequence set before this call is lost.
        editor->Order->SetCount(n);
    }
    // Hands the event straight to the editor and returns its answer, 1 when the event was
    // consumed. Nothing tracks the mouse button on this path, so a test that drags has to set
    // kLeftPressed itself.
    int Send(int type, int x, int y, int key = 0)
    {
        NSystemEventParams e;
        e.control = editor.get();
        e.type = type;
        e.x = x;
        e.y = y;
        e.key = key;
        return editor->Event(e);
    }
    std::vector<int> Sequence() const
    {
        // Copies the first Count entries and not the whole array, so the result can be compared
        // with a vector of just the items in use.
        return std::vector<int>(editor->Order->Sequence, editor->Order->Sequence + editor->Order->Count);
    }

    guitest::StubStyle style;
    NControl root;
    NBitmap picture;
    grapheditortest::TestDrawer drawer;
    std::unique_ptr<NOrder12Editor> editor;
};

// Turns an index into a sequence of n entries. SetCount has to come first because it resets Index
// to 0; UpdateIndices then fills Sequence from the index just stored.
NOrder12 Decoded(int n, uint32_t index)
{
    NOrder12 o;
    o.SetCount(n);
    o.Index = index;
    o.UpdateIndices();
    return o;
}

std::vector<int> Seq(NOrder12 const& o)
{
    return std::vector<int>(o.Sequence, o.Sequence + o.Count);
}

// An editor on a value, plus two macro parameters that know each other as siblings. The members
// are built from top to bottom: the list needs both parameters, the rig needs the value and the
// editor reference needs the rig.
struct OrderFixture
{
    NTestAccessHost host;
    NMultiParameter mp{&host};
    NMultiParameter second{&host};
    NMultiParameter* list[2] = {&mp, &second};
    // The ratio is an index divided by 12! - 1 = 479001599, so the editor finds index 2 here.
    valuetest::ProbeValue value{0, 2.0 / 479001599.0};
    Rig rig{100, 20, &value};
    NOrder12Editor& editor = *rig.editor;

    OrderFixture()
    {
        // Both parameters share one list of two, which is how "*2" in an Info text finds the
        // second parameter, while "*9" finds nothing.
        mp.siblings = second.siblings = list;
        mp.siblingCount = second.siblingCount = 2;
    }
};

TEST(NOrder12Editor, MacroControlFillsItsItems)
{
    OrderFixture f;
    // Items are separated by ";", "#" starts a colour, "*" starts the number of a linked macro
    // control, and the text from the first "<" on is the help. The blanks around "Mid" must not
    // survive in the item's text.
    f.mp.Info = NStringT<60>("Low#ff0000*2; Mid*2 ;High*9<p>Help");
    ASSERT_TRUE(f.mp.InitializeOrder(f.editor));
    ASSERT_EQ(f.editor.GetItemCount(), 3);
    EXPECT_EQ(Utf8(f.editor.GetItem(0).Content.GetText()), "Low");
    EXPECT_EQ(f.editor.GetItem(0).Color.r, 255);
    EXPECT_EQ(f.editor.GetItem(0).Color.g, 0);
    ASSERT_EQ(f.editor.EnableParameters.size(), 3u);
    EXPECT_EQ(f.editor.EnableParameters[0], &f.second.value);
    EXPECT_EQ(Utf8(f.editor.GetItem(1).Content.GetText()), "Mid");
    EXPECT_EQ(f.editor.EnableParameters[2], nullptr) << "no macro control 9";
    // Low and Mid both link to control 2 and High links to nothing, so three entries lead to a
    // single watched value.
    EXPECT_EQ(f.editor.GetWatchedCount(), 1) << "one linked value, watched once";
    EXPECT_EQ(Utf8(f.editor.GetHelpText()), "<p>Help");
    EXPECT_EQ(f.editor.Order->Count, 3);
    // Index 2 of three items: 2 mod 3 = 2 picks item 2, the quotient 0 then picks the first of the
    // remaining items 0 and 1, which gives 2, 0, 1.
    EXPECT_EQ(f.rig.Sequence(), (std::vector<int>{2, 0, 1})) << "the order is read from the value";

    // An empty Info leaves the editor as it was.
    f.mp.Info = NStringT<60>();
    EXPECT_FALSE(f.mp.InitializeOrder(f.editor));
    EXPECT_EQ(f.editor.GetItemCount(), 3);
}

TEST(NOrder12Editor, ItemsWithoutLinksGetNoEnableEntries)
{
    OrderFixture f;
    // The colour text ends at "*", so the link after it is still read, and the help text may start
    // with "<" without being a whole tag.
    f.mp.Info = NStringT<60>("Low#c*2;Mid;High<help");
    ASSERT_TRUE(f.mp.InitializeOrder(f.editor));
    ASSERT_EQ(f.editor.GetItemCount(), 3);
    EXPECT_EQ(f.editor.EnableParameters[0], &f.second.value) << "Low is linked to macro control 2";
    f.mp.Info = NStringT<60>("A;B*2");
    ASSERT_TRUE(f.mp.InitializeOrder(f.editor));
    // B does carry a link, but A, the first item, has none. The list left by the previous Info
    // must be emptied too, and the watch on the second parameter dropped with it.
    EXPECT_TRUE(f.editor.EnableParameters.empty()) << "the first item decides: no links";
    EXPECT_EQ(f.editor.GetWatchedCount(), 0);
}

// A "#" text is a plug-in category first and a colour only when it names none: "Delay" used
// to be parsed as a colour, so the item lost the delay module's colour (114, 127, 0).
TEST(NOrder12Editor, ItemColourIsTheCategoryColourBeforeAParsedColour)
{
    struct Case
    {
        char const* info;
        uint8_t r, g, b;
    } const cases[] = {
        {"Echo#Delay", 114, 127, 0},        // contained word of the category table
        {"Comp#dynamics", 127, 93, 0},      // whole word, any case
        {"Split#Multiband EQ", 0, 127, 27}, // "EQ" inside the text
        {"Red#ff0000", 255, 0, 0},          // no category: parsed as a colour
        {"Blue#0000ff*2", 0, 0, 255},       // the colour ends at the link
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.info);
        OrderFixture f;
        // The second item has no "#" and so shows the fallback colour of place 1 beside each case.
        std::string const info = std::string(c.info) + ";Other";
        f.mp.Info = NStringT<60>(info.c_str());
        ASSERT_TRUE(f.mp.InitializeOrder(f.editor));
        NColor const got = f.editor.GetItem(0).Color;
        // The channels are compared as int so that a failure prints numbers and not characters.
        EXPECT_EQ(int(got.r), c.r);
        EXPECT_EQ(int(got.g), c.g);
        EXPECT_EQ(int(got.b), c.b);
        EXPECT_EQ(int(got.a), 255);
        // Without "#" the window system's colour list of the item's place.
        EXPECT_EQ(f.editor.GetItem(1).Color, NWindows::GetColorList(1, 128, 128));
    }
}

TEST(NOrder12Editor, HoldsTwelveItemsAtMost)
{
    OrderFixture f;
    // Fourteen names are given; "m" and "n" are dropped and "l" is the last one kept, at place 11.
    f.mp.Info = NStringT<60>("a;b;c;d;e;f;g;h;i;j;k;l;m;n");
    ASSERT_TRUE(f.mp.InitializeOrder(f.editor));
    ASSERT_EQ(f.editor.GetItemCount(), 12);
    EXPECT_EQ(Utf8(f.editor.GetItem(11).Content.GetText()), "l");

    // Fed directly, the editor still stops at twelve.
    f.editor.SetItemCount(13);
    // The limit holds on each way in: the Info text, SetItemCount and AddOrderItem, which is
    // called thirteen times below.
    EXPECT_EQ(f.editor.Order->Count, 12);
    for (int i = 0; i < 13; ++i)
        f.editor.AddOrderItem(NStringT<60>("x"), NStringT<60>(), false, nullptr);
    EXPECT_EQ(f.editor.GetItemCount(), NOrder12Editor::kMaxItems);
}

// Python's own factorial number system, least significant digit first: digit k is the
// place of entry k among the entries not yet placed, weighted by n (n - 1) ... (n - k + 1).
TEST(NOrder12, EncodingAgreesWithAnIndependentImplementation)
{
    // Worked for the sequence 2, 0, 1: the digit 2 has weight 1 and adds 2, then the weight
    // becomes 3 and the digits 0 and 0 add nothing, so the index is 2. Every permutation of one to
    // eight entries is printed, then 10000 shuffles of twelve from a fixed seed, each line as
    // count, index and entries.
    std::string const script = "import itertools, random\n"
                               "def index(p):\n"
                               "    avail = list(range(len(p))); idx = 0; w = 1\n"
                               "    for k, e in enumerate(p):\n"
                               "        d = avail.index(e); avail.pop(d); idx += d * w; w *= len(p) - k\n"
                               "    return idx\n"
                               "out = []\n"
                               "for n in range(1, 9):\n"
                               "    for p in itertools.permutations(range(n)):\n"
                               "        out.append('%d %d %s' % (n, index(p), ' '.join(map(str, p))))\n"
                               "rng = random.Random(20261229)\n"
                               "for _ in range(10000):\n"
                               "    p = list(range(12)); rng.shuffle(p)\n"
                               "    out.append('12 %d %s' % (index(p), ' '.join(map(str, p))))\n"
                               "print('\\n'.join(out))\n";
    tooltest::ToolResult const r = tooltest::RunPython(script);
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    int checked = 0, bad = 0;
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream in(line);
        int n = 0;
        uint32_t index = 0;
        in >> n >> index;
        std::vector<int> p(static_cast<size_t>(n), 0);
        for (int& e : p)
            in >> e;
        NOrder12 o;
        // The count is set before the entries are written, since SetCount would overwrite them
        // with 0, 1, 2 and so on.
        o.SetCount(n);
        for (int k = 0; k < n; ++k)
            o.Sequence[k] = p[size_t(k)];
        o.UpdateOrder();
        // Both directions are checked against Python's index: UpdateOrder has to produce it from
        // the entries, and decoding it has to give the same entries back.
        NOrder12 const back = Decoded(n, index);
        if (o.Index != index || Seq(back) != p)
        {
            // The first four mismatches are printed in full; later ones are just counted, so a
            // broken encoding does not flood the log.
            if (++bad < 5)
                ADD_FAILURE() << line << ": encoded " << o.Index;
        }
        ++checked;
    }
    // 1! + 2! + ... + 8! = 46233 permutations plus the shuffles. The total shows that the script's
    // output was read to its end, as an empty output would leave bad at 0 as well.
    EXPECT_EQ(checked, 46233 + 10000);
    EXPECT_EQ(bad, 0);
}

TEST(NOrder12, KnownIndexes)
{
    // Two cases by hand: for 4 items and index 12, the digits are 12 mod 4 = 0, 3 mod 3 = 0 and 1
    // mod 2 = 1, giving 0, 1, 3, 2. For 3 items index 6 equals 3! and so comes round to index 0.
    struct Case
    {
        int n;
        uint32_t index;
        std::vector<int> sequence;
    } const cases[] = {
        {3, 2, {2, 0, 1}},
        {3, 5, {2, 1, 0}},
        {3, 6, {0, 1, 2}}, // wraps
        {4, 1, {1, 0, 2, 3}},
        {4, 12, {0, 1, 3, 2}},
        {12, 1, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {12, 12, {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {12, 479001599u, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {1, 0, {0}},
    };
    for (Case const& c : cases)
    {
        NOrder12 const o = Decoded(c.n, c.index);
        EXPECT_EQ(Seq(o), c.sequence) << c.n << " items, index " << c.index;
    }
    NOrder12 o = Decoded(12, 479001599u);
    // Clearing the index by hand leaves the sequence in its reversed state, from which UpdateOrder
    // must work out the index again.
    o.Index = 0;
    o.UpdateOrder();
    EXPECT_EQ(o.Index, 479001599u);
    o.SetCount(5);
    EXPECT_EQ(o.Index, 0u);
    EXPECT_EQ(Seq(o), (std::vector<int>{0, 1, 2, 3, 4}));
    // A default order has no items. UpdateOrder must then leave the index as it is and not write 0
    // over it.
    NOrder12 empty;
    empty.Index = 7;
    empty.UpdateOrder();
    EXPECT_EQ(empty.Index, 7u) << "nothing with no items";
}

// Move takes the entry out at one place and inserts it at another, shifting those between: from 0
// to 3 turns 0, 1, 2, 3 into 1, 2, 3, 0. A place outside the items leaves the sequence alone.
TEST(NOrder12, MoveMakesRoom)
{
    struct Case
    {
        int from, to;
        std::vector<int> sequence;
    } const cases[] = {
        {0, 3, {1, 2, 3, 0}}, {3, 0, {3, 0, 1, 2}},  {2, 2, {0, 1, 2, 3}},
        {1, 2, {0, 2, 1, 3}}, {-1, 2, {0, 1, 2, 3}}, // outside: nothing
        {0, 4, {0, 1, 2, 3}},
    };
    for (Case const& c : cases)
    {
        NOrder12 o;
        o.SetCount(4);
        // Four items have indexes 0 to 23, so 99 can't be the result of an encoding and shows
        // whether Move wrote the index.
        o.Index = 99;
        o.Move(c.from, c.to);
        EXPECT_EQ(Seq(o), c.sequence) << c.from << " to " << c.to;
        NOrder12 check;
        check.SetCount(4);
        for (int k = 0; k < 4; ++k)
            check.Sequence[k] = c.sequence[size_t(k)];
        check.UpdateOrder();
        // Moves within the items must leave a fresh index, even the one from 2 to 2, where the
        // sequence stays the same and the index becomes 0. For moves from or to a place outside,
        // the index is not checked.
        if (c.from >= 0 && c.to < 4)
        {
            EXPECT_EQ(o.Index, check.Index) << "re-encoded";
        }
    }
}

TEST(NOrder12, ARefusedLockRaises)
{
    NTestSynchronizer sync;
    NOrder12 o;
    o.Lock = &sync;
    o.SetCount(3);
    // The refusal starts after SetCount has prepared the entries, so it is Move that meets it. The
    // sequence must be untouched after the error, which means that the lock is taken before the
    // first entry is shifted.
    sync.refuse = true;
    tooltest::ExpectError([&] { o.Move(0, 2); }, "Could not acquire lock.", 0);
    EXPECT_EQ(Seq(o), (std::vector<int>{0, 1, 2}));
}

TEST(NOrder12Editor, ValueRatiosUseTheScaleOfTwelve)
{
    // The scale stays 12! - 1 however many items there are, so a stored ratio means the same index
    // if the number of items changes. The value is declared before both rigs, whose editors point
    // to it.
    valuetest::ProbeValue value(0, 2.0 / 479001599.0);
    Rig rig(100, 20, &value);
    rig.Items(3);
    rig.editor->GetDataFromValue();
    EXPECT_EQ(rig.editor->Order->Index, 2u);
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{2, 0, 1}));
    rig.editor->Order->Index = 5;
    rig.editor->SetDataToValue();
    EXPECT_DOUBLE_EQ(value.ratio, 5.0 / 479001599.0);
    // Index 6 is beyond the six orders of three items and is read modulo 3!, which gives the plain
    // order.
    value.ratio = 6.0 / 479001599.0;
    rig.editor->GetDataFromValue();
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{0, 1, 2})) << "6 wraps for three items";

    Rig twelve(100, 20, &value);
    twelve.Items(12);
    value.ratio = 1.0;
    twelve.editor->GetDataFromValue();
    EXPECT_EQ(twelve.Sequence(), (std::vector<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    twelve.editor->Order->Index = 479001599u;
    twelve.editor->SetDataToValue();
    EXPECT_EQ(value.ratio, 1.0);
    value.ratio = 7.5; // outside the range: the last order, not an overflow
    // A ratio above 1 is held at the last index, 479001599, before it is decoded.
    twelve.editor->GetDataFromValue();
    EXPECT_EQ(twelve.editor->Order->Index, 479001599u);
}

// Tiles are separated by 2 pixels and the last one takes the remainder. For a width of 101: (101 -
// 2 x 2) / 3 = 32 in whole pixels, so the first two tiles are 32 wide and the last, from 68 to
// 100, is 33. Vertically 20 rows give 5, 5 and 6.
TEST(NOrder12Editor, TilesShareTheLengthInDisplayOrder)
{
    struct Case
    {
        int width;
        bool vertical;
        std::vector<NRectT<int>> tiles;
    } const cases[] = {
        {100, false, {{0, 0, 31, 19}, {34, 0, 65, 19}, {68, 0, 99, 19}}},
        {101, false, {{0, 0, 31, 19}, {34, 0, 65, 19}, {68, 0, 100, 19}}},
        {101, true, {{0, 0, 100, 4}, {0, 7, 100, 11}, {0, 14, 100, 19}}},
    };
    for (Case const& c : cases)
    {
        Rig rig(c.width, 20);
        rig.editor->SetVertical(c.vertical);
        rig.Items(3);
        rig.editor->Layout(rig.drawer);
        for (int i = 0; i < 3; ++i)
        {
            NRectT<int> const& r = rig.editor->GetItem(i).Rect;
            NRectT<int> const& x = c.tiles[size_t(i)];
            EXPECT_TRUE(r.left == x.left && r.top == x.top && r.right == x.right && r.bottom == x.bottom)
                << c.width << (c.vertical ? " vertical" : "") << " tile " << i << ": " << r.left << "," << r.top << ","
                << r.right << "," << r.bottom;
        }
    }
    // The tiles follow the order: item 2 shown first takes the first slot.
    Rig rig(100, 20);
    rig.Items(3);
    rig.editor->Order->Index = 2;
    // Storing an index does not change the sequence by itself; UpdateIndices must run before the
    // layout reads it. Index 2 means 2, 0, 1, so item 0 stands in the second slot, at 34.
    rig.editor->Order->UpdateIndices();
    rig.editor->Layout(rig.drawer);
    EXPECT_EQ(rig.editor->GetItem(2).Rect.left, 0);
    EXPECT_EQ(rig.editor->GetItem(0).Rect.left, 34);
}

TEST(NOrder12Editor, DraggingPastATileMovesTheOrderAndTheValue)
{
    valuetest::ProbeValue value;
    Rig rig(100, 20, &value);
    rig.Items(3);
    int changes = 0;
    struct Counter : NEventTarget
    {
        int* n;
        void On(NOnNotifyParams&) { ++*n; }
    } counter;
    counter.n = &changes;
    rig.editor->OnOrderChanged.Add(&counter, &Counter::On);
    // Painting lays the tiles out, and the press below needs their rectangles to find the item
    // under the pointer.
    rig.editor->Paint(rig.drawer);
    EXPECT_EQ(rig.Send(E::kLeftDown, 10, 5), 1);
    EXPECT_EQ(rig.editor->GetSelected(), 0);
    EXPECT_EQ(rig.editor->DragPosition, 0);
    // The offset is the tile's left edge minus the pointer, 0 - 10, so the tile keeps its place
    // under the pointer while it is dragged.
    EXPECT_EQ(rig.editor->DragOffset, -10);
    // The editor reads this flag to tell a drag from a plain move, and Send does not set it.
    rig.editor->SetA(NControl::kLeftPressed, true);
    rig.Send(E::kMouseMove, 20, 5);
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{0, 1, 2})) << "still over its own tile";
    EXPECT_EQ(changes, 0);
    // Column 40 lies in the second tile, 34 to 65, so item 0 changes places with item 1. The
    // dragged tile is then drawn at 40 - 10 = 30, not at its slot.
    rig.Send(E::kMouseMove, 40, 5);
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(rig.editor->GetSelected(), 1) << "the dragged item keeps the selection";
    // 1, 0, 2 has the first digit 1 and zeros after it, hence index 1. The value is written during
    // the drag and does not wait for the release.
    EXPECT_DOUBLE_EQ(value.ratio, 1.0 / 479001599.0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(rig.editor->DragPosition, 30);
    rig.Send(E::kMouseMove, 80, 5);
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(changes, 2);
    // Column 2 is two slots away from the item's place, and one move event has to carry it over
    // both.
    rig.Send(E::kMouseMove, 2, 5);
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{0, 1, 2})) << "straight back to the front";
    rig.editor->SetA(NControl::kLeftPressed, false);
    rig.Send(E::kLeftUp, 2, 5);
    EXPECT_FALSE(rig.editor->IsDragging());
    // A move without the button held does nothing but is consumed.
    EXPECT_EQ(rig.Send(E::kMouseMove, 80, 5), 1);
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{0, 1, 2}));
}

TEST(NOrder12Editor, KeysMoveTheSelectionWithinTheItems)
{
    Rig rig(100, 20);
    rig.Items(3);
    struct Case
    {
        int from, key, to;
    } const cases[] = {
        {0, NKeyCode::kRight, 1}, {2, NKeyCode::kRight, 2}, {0, NKeyCode::kLeft, 0}, {2, NKeyCode::kLeft, 1}};
    // At either end the arrow key leaves the selection where it is, with no wrap to the other
    // side. Press and release are both consumed, even when nothing moves.
    for (Case const& c : cases)
    {
        rig.editor->SetSelected(NTypeStorage<int, int>(c.from), 0);
        EXPECT_EQ(rig.Send(E::kKeyDown, 0, 0, c.key), 1);
        EXPECT_EQ(rig.editor->GetSelected(), c.to) << c.from << " key " << c.key;
        EXPECT_EQ(rig.Send(E::kKeyUp, 0, 0, c.key), 1);
    }
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{0, 1, 2})) << "keys do not reorder";
    rig.editor->SetSelected(NTypeStorage<int, int>(40), 0);
    EXPECT_EQ(rig.editor->GetSelected(), 2) << "clamped";
}

TEST(NOrder12Editor, DoubleClickSwitchesTheEnableParameter)
{
    OrderFixture f;
    f.mp.Info = NStringT<60>("A*2;B;C");
    ASSERT_TRUE(f.mp.InitializeOrder(f.editor));
    // Index 0 puts A in the first tile, the one the double click at column 5 hits. The fixture's
    // own ratio would have put C there.
    f.value.ratio = 0.0;
    f.editor.GetDataFromValue();
    f.second.value.SetParameterEdited(1.0);
    f.editor.Paint(f.rig.drawer);
    EXPECT_EQ(f.editor.IsItemEnabled(0), 1);
    int changes = 0;
    struct Counter : NEventTarget
    {
        int* n;
        void On(NOnNotifyParams&) { ++*n; }
    } counter;
    counter.n = &changes;
    f.editor.OnChange.Add(&counter, &Counter::On);
    EXPECT_EQ(f.rig.Send(E::kLeftDoubleClick, 5, 5), 1);
    // The queue is run before the checks so that notifications waiting in it have been delivered.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_LT(f.second.value.GetParameterEdited(), 0.5);
    EXPECT_EQ(f.editor.IsItemEnabled(0), 0);
    EXPECT_FALSE(f.editor.IsDragging());
    EXPECT_EQ(changes, 1);
    // B has a null entry: always enabled, switching reports true and changes nothing.
    EXPECT_EQ(f.editor.SetItemEnabled(1, 0), 1);
    EXPECT_EQ(f.editor.IsItemEnabled(1), 1);
    EXPECT_EQ(f.editor.SetItemEnabled(0, 0), 0) << "already off";
}

TEST(NOrder12Editor, DoubleClickWithoutEnableParametersStillNotifies)
{
    Rig rig(100, 20);
    rig.Items(3);
    // The list has one entry for each item but no parameter in it, so the double click on item 1
    // finds nothing to switch. OnChange is still raised once, and no drag may start.
    rig.editor->EnableParameters.assign(3, nullptr);
    rig.editor->Paint(rig.drawer);
    int changes = 0;
    struct Counter : NEventTarget
    {
        int* n;
        void On(NOnNotifyParams&) { ++*n; }
    } counter;
    counter.n = &changes;
    rig.editor->OnChange.Add(&counter, &Counter::On);
    EXPECT_EQ(rig.Send(E::kLeftDoubleClick, 40, 5), 1);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(rig.editor->IsDragging());
    EXPECT_EQ(rig.Sequence(), (std::vector<int>{0, 1, 2}));
}

TEST(NOrder12Editor, TilesPaintTheirColoursAndGreyBecomesTheShapeColour)
{
    Rig rig(100, 20);
    rig.editor->AddItem(NContent(), NColor(255, 0, 0, 255));
    rig.editor->AddItem(NContent(), NColor(128, 128, 128, 255));
    rig.editor->AddItem(NContent(), NColor(0, 0, 255, 255));
    rig.editor->Order->SetCount(3);
    // The selection goes to the last tile, columns 68 to 99, so that the first two can be measured
    // without a frame.
    rig.editor->SetSelected(NTypeStorage<int, int>(2), 0);
    rig.editor->Paint(rig.drawer);
    grapheditortest::KeepPicture(rig.picture, "order_tiles");
    // Alpha (160 + 160 x 255) >> 8 = 160 over black.
    auto const over = [](int c) { return (c * 160 + 127) / 255; };
    // With the rounding of over, 255 becomes 160, 200 becomes 125 and 10 becomes 6. The tolerance
    // of 1 leaves room for another rounding in the painter.
    NColor const a = rig.picture.Pixel(15, 10);
    EXPECT_NEAR(a.r, over(255), 1);
    EXPECT_EQ(a.g, 0);
    NColor const b = rig.picture.Pixel(50, 10);
    EXPECT_NEAR(b.r, over(10), 1) << "the style's shape colour (10, 10, 200)";
    EXPECT_NEAR(b.b, over(200), 1);
    NColor const gap = rig.picture.Pixel(33, 10);
    EXPECT_EQ(gap.r + gap.g + gap.b, 0) << "the gap stays clear";
    // The selected tile carries a frame 4 pixels wide in a lightened blue.
    NColor const inner = rig.picture.Pixel(84, 10);
    NColor const frame = rig.picture.Pixel(69, 10);
    EXPECT_NEAR(inner.b, over(255), 1);
    EXPECT_NE(frame.b, inner.b);
}

TEST(NOrder12Editor, AnEmptyEditorStillMeasuresOneTile)
{
    // With no items the minimal size must still be a usable, non-negative one. Adding two items
    // has to enlarge it along the direction in which the tiles run.
    for (bool vertical : {false, true})
    {
        Rig rig(100, 20);
        rig.editor->SetVertical(vertical);
        int w = -1, h = -1;
        rig.editor->GetMinimalClientAreaSize(w, h);
        EXPECT_GE(w, 0);
        EXPECT_GE(h, 0);
        EXPECT_EQ(rig.editor->DetectResizability(), vertical ? 2 : 1);
        rig.Items(2);
        int w2 = 0, h2 = 0;
        rig.editor->GetMinimalClientAreaSize(w2, h2);
        EXPECT_GT(vertical ? h2 : w2, vertical ? h : w) << "a second tile and a gap";
    }
}

} // namespace
