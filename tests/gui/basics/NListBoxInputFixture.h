#pragma once

// What the list box input tests share: rows that keep their original index, a list box
// whose hooks can be switched on, a log of its notifications in the order they ran, and
// a fixture placing the list in the scripted 300 x 200 window and injecting events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/events/NEventTarget.h"
#include "gui/basics/NListBox.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"

namespace listinput
{
using E = NSystemEventParams;
using widgettest::Place;

constexpr int kCommand = E::kCommand, kShift = E::kShift;

struct Row : NListBoxItemWithFeaturesAndCheckStorage
{
    explicit Row(int v) : value(v) {}
    NContent GetContent(NListBox&, NListItemState::Set) override { return NContent(); }
    int value;
};
using Rows = NList<Row, 0>;

// A list box whose Delete key and click hooks can be switched on.
class HookedList : public NListBox
{
public:
    using NListBox::NListBox;
    bool OnDeleteKey() override
    {
        ++deletes;
        return takesDelete;
    }
    bool ProcessLClick(int index) override
    {
        lClicks.push_back(index);
        return takesLClick;
    }
    int deletes = 0;
    bool takesDelete = false;
    bool takesLClick = false;
    std::vector<int> lClicks;
};

// Every notification of the list in the order it ran.
struct Log : NEventTarget
{
    ~Log() override { Clear(); }
    void Select(NOnNotifyParams&) { seen.push_back("select"); }
    void Enter(NOnNotifyParams&) { seen.push_back("enter"); }
    void Check(NOnItemParams<NListBoxItem*>& p)
    {
        seen.push_back("check " + std::to_string(static_cast<Row*>(p.item)->value));
    }
    void Moving(NOnItemParams<NVector2DT<int>>& p)
    {
        seen.push_back("moving " + std::to_string(p.item.x) + "," + std::to_string(p.item.y));
    }
    void Move(NOnItemParams<NVector2DT<int>>& p)
    {
        seen.push_back("move " + std::to_string(p.item.x) + "," + std::to_string(p.item.y));
    }
    std::vector<std::string> seen;
};

// A list of `count` rows valued 0 .. count-1 at (10, 5) of the 300 x 200 window.
class ListInput : public widgettest::WindowFixture
{
protected:
    HookedList& Make(int count, uint16_t flags, bool checks, int height = 190)
    {
        list = new HookedList(*window, NStringT<60>("list"));
        rows = new Rows;
        for (int i = 0; i < count; ++i)
            rows->Add(new Row(i));
        list->SetProvider(new NListBoxItemProvider_FromList<Rows>(rows, true), true);
        list->flags = uint16_t(list->flags | flags);
        list->SetListFlag(NListBox::kItemChecks, checks);
        list->itemHeight = 14;
        Place(*list, 10, 5, 150, height);
        window->ActualiseControlChain();
        list->Actualise();
        list->SetFocus();
        list->OnSelect.Add(&log, &Log::Select);
        list->OnEnter.Add(&log, &Log::Enter);
        list->OnItemCheck.Add(&log, &Log::Check);
        list->OnItemMoving.Add(&log, &Log::Moving);
        list->OnItemMove.Add(&log, &Log::Move);
        return *list;
    }
    // The middle of a row, or of its check box, in window coordinates.
    NVector2DT<int> At(int row, bool checkBox = false) const
    {
        NRectT<int> const r = list->GetItemRect(row);
        int const x = checkBox ? r.left + list->checkBoxMargin + list->checkBoxSize / 2 : (r.left + r.right) / 2 + 20;
        return NVector2DT<int>(list->originInWindow.x + x, list->originInWindow.y + (r.top + r.bottom) / 2);
    }
    void SendAt(int type, NVector2DT<int> p, int flags = 0)
    {
        Send(type, p.x, p.y, flags);
        NEventProcessor::Global.ExecuteEvents();
    }
    void Key(int key, int flags = 0)
    {
        Send(E::kKeyDown, 0, 0, flags, key);
        Send(E::kKeyUp, 0, 0, flags, key);
        NEventProcessor::Global.ExecuteEvents();
    }
    std::vector<int> Marked() const
    {
        std::vector<int> out;
        for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetItemState(i) & NListItemState::Selected) != 0)
                out.push_back(i);
        return out;
    }
    std::vector<int> Checked() const
    {
        std::vector<int> out;
        for (int i = 0; i < list->GetCount(); ++i)
            if ((list->GetItemState(i) & NListItemState::CheckMask) != 0)
                out.push_back(i);
        return out;
    }
    std::vector<int> Values(std::vector<int> const& at) const
    {
        std::vector<int> out;
        for (int i : at)
            out.push_back(static_cast<Row*>(list->GetItem(i))->value);
        return out;
    }
    void Start(std::vector<int> const& marks, int current)
    {
        list->SetSelected(NTypeStorage<int, int>(current), 0);
        list->SelectAll(0, 0);
        for (int i : marks)
            list->SetSelected(i, 1, 0);
        NEventProcessor::Global.ExecuteEvents();
        log.seen.clear();
    }

    HookedList* list = nullptr;
    Rows* rows = nullptr;
    Log log;
};
} // namespace listinput
