// The list box that menus run on: item states as bits, the provider's clamped moves and
// ownership, rows laid out across the columns and found again under a point, the arrow
// keys, and the selection event.
#include <gtest/gtest.h>

#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/events/NEventTarget.h"
#include "gui/basics/NListBox.h"
#include "gui/core/NControl.h"

namespace
{
// Each row carries a number, so a test can read back the order, and its destructor adds one to a
// counter the test owns, which makes deletion visible. Box puts such rows behind a provider that
// the list box owns and gives the list a fixed size. Value then reads the number at an index, and
// Listener records the row index of each selection event it receives.
struct Row : NListBoxItemWithFeatures
{
    // The counter may be null, as for rows made on the stack; otherwise it has to outlive the row.
    explicit Row(int v, int* deaths_ = nullptr) : value(v), deaths(deaths_) {}
    ~Row() override
    {
        if (deaths != nullptr)
            ++*deaths;
    }
    NContent GetContent(NListBox&, NListItemState::Set) override { return NContent(); }
    int value;
    int* deaths;
};
using Rows = NList<Row, 0>;

struct Listener : NEventTarget
{
    void OnSelect(NOnNotifyParams& p) { seen.push_back(int(p.detail)); }
    std::vector<int> seen;
};

// Members are destroyed in reverse order: the list goes before the desktop it was built on, and
// its rows still write to deaths as they die. Keep deaths and desktop declared above list.
struct Box
{
    explicit Box(int n, int columns = 1)
    {
        rows = new Rows;
        for (int i = 0; i < n; ++i)
            rows->Add(new Row(i, &deaths));
        // The two true arguments hand over ownership, of the rows to the provider and of the
        // provider to the list box, so the rows member is only a borrowed pointer from here on.
        list.SetProvider(new NListBoxItemProvider_FromList<Rows>(rows, true), true);
        list.itemHeight = 20;
        list.columns = columns;
        list.size = NVector2DT<int>(90, 80);
        list.Actualise();
    }
    int deaths = 0;
    NControl desktop;
    NListBox list{desktop, NStringT<60>("list")};
    Rows* rows = nullptr;
};

// The index has to be valid, because GetItem gives null outside the rows.
int Value(NListBox& list, int i)
{
    return static_cast<Row*>(list.GetItem(i))->value;
}
} // namespace

TEST(NListBoxTest, ItemStateBitsFollowTheFeatures)
{
    struct Case
    {
        int check;
        char enabled, selected, flag, box;
        int state;
    };
    // Enabled adds 4, selected 8, flag 16 and the check box 32, while the check value keeps only
    // its low two bits: 5 leaves 1, so with enabled the state is 1 | 4.
    Case const cases[] = {{0, 1, 0, 0, 1, 4 | 32},
                          {1, 1, 1, 0, 1, 1 | 4 | 8 | 32},
                          {2, 0, 0, 1, 0, 2 | 16},
                          {3, 0, 0, 0, 0, 3},
                          {5, 1, 0, 0, 0, 1 | 4}};
    for (Case const& c : cases)
    {
        Row r(0);
        r.SetCheck(c.check);
        r.SetEnabled(c.enabled);
        r.SetSelected(c.selected);
        r.flag = uint8_t(c.flag);
        r.SetHasCheckBox(c.box);
        EXPECT_EQ(int(r.GetState()), c.state) << c.check << int(c.enabled);
    }
    Row fresh(0);
    EXPECT_EQ(int(fresh.GetState()), 4 | 32) << "new rows: unchecked, enabled, with a check box";
}

TEST(NListBoxTest, ProviderMovesClampedAndDeletesWhatItOwns)
{
    struct Case
    {
        int from, to;
        std::vector<int> order;
    };
    // Both indices are clamped to 0..3, so -5 to 99 acts as 0 to 3. The target is the row's final
    // index: moving 0 to 2 leaves row 0 behind rows 1 and 2.
    Case const cases[] = {{0, 2, {1, 2, 0, 3}}, {3, 0, {3, 0, 1, 2}}, {-5, 99, {1, 2, 3, 0}}, {2, 2, {0, 1, 2, 3}}};
    for (Case const& c : cases)
    {
        int deaths = 0;
        {
            Box b(4);
            b.list.itemProvider->Move(c.from, c.to);
            std::vector<int> order;
            for (int i = 0; i < 4; ++i)
                order.push_back(Value(b.list, i));
            EXPECT_EQ(order, c.order) << c.from << " to " << c.to;
            EXPECT_EQ(b.list.itemProvider->GetIndexOf(*b.list.GetItem(1)), 1);
            EXPECT_EQ(b.list.GetItem(4), nullptr);
            EXPECT_EQ(b.list.GetItem(-1), nullptr);
            b.rows = nullptr;
            deaths = b.deaths;
            EXPECT_EQ(deaths, 0);
        }
    }
    // Each item is deleted once with the list box that owns the provider.
    int deaths = 0;
    {
        auto* rows = new Rows;
        for (int i = 0; i < 3; ++i)
            rows->Add(new Row(i, &deaths));
        NControl desktop;
        NListBox list(desktop, NStringT<60>("l"));
        list.SetProvider(new NListBoxItemProvider_FromList<Rows>(rows, true), true);
    }
    EXPECT_EQ(deaths, 3);
}

TEST(NListBoxTest, RowsFillEachLineAcrossTheColumnsAndAreFoundUnderAPoint)
{
    struct Case
    {
        int items, columns, index;
        NRectT<int> rect;
    };
    // 90 pixels wide: columns of 90, 45 or 30; rows of 20; row i / C, column i % C.
    Case const cases[] = {{4, 1, 2, {0, 40, 89, 59}},
                          {6, 2, 2, {0, 20, 44, 39}},
                          {6, 2, 3, {45, 20, 89, 39}},
                          {7, 3, 6, {0, 40, 29, 59}},
                          {7, 3, 2, {60, 0, 89, 19}}};
    for (Case const& c : cases)
    {
        Box b(c.items, c.columns);
        NRectT<int> const r = b.list.GetItemRect(c.index);
        EXPECT_EQ(r.left, c.rect.left) << c.items << "/" << c.columns << " #" << c.index;
        EXPECT_EQ(r.top, c.rect.top);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        // Right and bottom belong to the item, so both extreme corners have to find it again.
        for (NVector2DT<int> p : {NVector2DT<int>(r.left, r.top), NVector2DT<int>(r.right, r.bottom)})
            EXPECT_EQ(b.list.GetItemAtPos(p), c.index);
    }
    Box b(3);
    EXPECT_EQ(b.list.GetItemAtPos(NVector2DT<int>(5, 65)), -1) << "below the last row";
    EXPECT_EQ(b.list.GetItemAtPos(NVector2DT<int>(5, -1)), -1) << "above the first row";
    EXPECT_EQ(b.list.GetItemAtPos(NVector2DT<int>(-1, 5)), 0) << "left of the columns: the first column";
    EXPECT_EQ(b.list.GetItemRect(3).right, -1);
}

TEST(NListBoxTest, ArrowKeysMoveTheSelectionWithinTheRowsAndScrollItIntoView)
{
    Box b(6);
    Listener l;
    b.list.OnSelect.Add(&l, &Listener::OnSelect);
    NSystemEventParams e;
    e.type = NSystemEventParams::kKeyDown;
    e.control = &b.list;
    // Key 31 moves down and 30 moves up. The fifth press finds row 0 already current, so it counts
    // as handled but sends no event.
    for (int key : {31, 31, 30, 30, 30})
    {
        e.key = key;
        EXPECT_EQ(b.list.Event(e), 1);
    }
    // Selection events are delivered by the global processor, so it has to run before the
    // listener's record is compared.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(l.seen, std::vector<int>({1, 2, 1, 0})) << "from the current row 0; no event when the row stays";
    // Five presses reach row 5, and the sixth has to stay there.
    for (int k = 0; k < 6; ++k)
    {
        e.key = 31;
        b.list.Event(e);
    }
    EXPECT_EQ(b.list.selectedIndex, 5);
    // 80 pixels show 4 rows: the last row's bottom is at the bottom.
    EXPECT_EQ(b.list.scrollOffset, 40);
    // Row 5 covers 100..119 in the content; less the offset of 40 it ends at 79, so item
    // rectangles already include the scrolling.
    EXPECT_EQ(b.list.GetItemRect(5).bottom, 79);
    b.list.SetSelectedIndex(9);
    EXPECT_EQ(b.list.selectedIndex, 5) << "an invalid index is ignored";
}
