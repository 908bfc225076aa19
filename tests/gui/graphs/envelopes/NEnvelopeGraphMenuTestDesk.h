#pragma once

// What the context window tests share: a graph editor filling a shown 400 x 300 window in
// the base style on the headless window system, an envelope graph on it, a lock that
// records how it is held, a listener of the envelope's change event that notes whether
// the lock was still held, and the window's controls found by name or text.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/core/NSynchronizer.h"
#include "base/events/NEventTarget.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "tests/gui/lists/NFileDialogScene.h"

namespace envelopemenutest
{
// Enters at once and counts; held tells whether someone is inside.
struct RecordingLock final : NSynchronizer
{
    RecordingLock() = default;
    RecordingLock(RecordingLock const&) = delete;
    RecordingLock& operator=(RecordingLock const&) = delete;
    ~RecordingLock() = default;
    bool Enter(bool, int mode, bool) override
    {
        ++(mode != 0 ? exclusive : shared);
        ++held;
        return true;
    }
    void Exit(int) override { --held; }
    int exclusive = 0;
    int shared = 0;
    int held = 0;
};

struct Listener : NEventTarget
{
    void OnItem(NOnItemParams<int>& p)
    {
        ++count;
        lastItem = p.item;
        lastSender = p.sender;
        if (lock != nullptr && lock->held != 0)
            ++raisedUnderLock;
    }
    RecordingLock* lock = nullptr;
    int count = 0;
    int lastItem = 0;
    void* lastSender = nullptr;
    int raisedUnderLock = 0;
};

struct Point
{
    double x;
    double y;
    uint8_t flags = NEnvelopeItem::kDefaultFlags;
};

struct Desk : filedialogtest::Desk
{
    Desk()
    {
        editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->AddGraph(graph, 0);
        Envelope().synchronizer = &lock;
        listener.lock = &lock;
        Envelope().OnItem.Add(&listener, &Listener::OnItem);
    }
    ~Desk()
    {
        menu.reset();
        Envelope().OnItem.Delete(&listener);
        Envelope().synchronizer = nullptr;
    }
    Desk(Desk const&) = delete;
    Desk& operator=(Desk const&) = delete;

    NEnvelope& Envelope() { return *graph.envelope; }

    // The envelope's points replaced; none selected.
    void SetPoints(std::vector<Point> const& points)
    {
        Envelope().DeleteAllPoints();
        for (Point const& p : points)
        {
            auto* const item = new NEnvelopeItem(p.x, p.y, 0.0);
            item->flags = p.flags;
            Envelope().points.Add(item);
        }
    }
    // The listed points: those of the indices, or all.
    void List(std::vector<int> const& indices)
    {
        items.Clear();
        for (int i : indices)
            items.Add(&Envelope().Point(i));
    }
    void ListAll()
    {
        items.Clear();
        for (int i = 0; i < Envelope().GetCount(); ++i)
            items.Add(&Envelope().Point(i));
    }
    NEnvelopeGraphMenu& Open(char insert = 1)
    {
        menu.reset();
        menu = std::make_unique<NEnvelopeGraphMenu>(*editor, graph, NVector2DT<int>(120, 80), items, insert);
        return *menu;
    }
    std::vector<std::pair<double, double>> Points()
    {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < Envelope().GetCount(); ++i)
            out.emplace_back(Envelope().Point(i).x, Envelope().Point(i).y);
        return out;
    }

    RecordingLock lock;
    Listener listener;
    NEnvelopeGraph graph;
    NGraphEditor* editor = nullptr;
    NPointerList<NEnvelopeItem, 0> items;
    std::unique_ptr<NEnvelopeGraphMenu> menu;
};

inline void Collect(NControl& root, std::vector<NControl*>& out)
{
    for (int i = 0; i < root.GetSubControlCount(); ++i)
    {
        out.push_back(root.GetSubControl(i));
        Collect(*root.GetSubControl(i), out);
    }
}

// The first control below root whose name or shown text is that; null when none is.
inline NControl* Find(NControl& root, std::string const& nameOrText)
{
    std::vector<NControl*> all;
    Collect(root, all);
    for (NControl* c : all)
    {
        if (Utf8(c->id) == nameOrText)
            return c;
        if (auto* const shown = dynamic_cast<NControlContent*>(c))
            if (Utf8(shown->content.GetText()) == nameOrText)
                return c;
    }
    return nullptr;
}

inline NButton* FindButton(NControl& root, std::string const& text)
{
    return dynamic_cast<NButton*>(Find(root, text));
}
} // namespace envelopemenutest
