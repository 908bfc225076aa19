// Envelope presets: what a preset item holds, the round trip through the "nenvelope" store
// file, the lock modes and the announcement after a load, and the list-box preview against
// the preview formula (rows of the sampled curve) and a golden picture.
//
// Regenerate the golden picture after a reviewed change of the preview:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='EnvelopePreset*Golden*'
// which rewrites tests/gui/graphs/envelopes/pictures/envelope_preset_preview.png; look at it first.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/locks/NLock.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "dsp/generators/NEnvelope.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "gui/graphs/envelopes/NEnvelopeEditor.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/envelopes/NEnvelopePresetBase.h"
#include "params/values/NContent.h"
#include "tests/gui/core/NStubStyle.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NTestData.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using presettreetest::PlainNBX;

// A lock that records every entry's mode and how deep the holder is.
class RecordingLock final : public NSynchronizer
{
public:
    // Only granted entries are recorded. A refused one returns before the list and the depth
    // change, so depth stays balanced with the calls of Exit.
    bool Enter(bool wait, int mode, bool noYield) override
    {
        if (!inner.Enter(wait, mode, noYield))
            return false;
        entries.push_back(mode);
        ++depth;
        return true;
    }
    void Exit(int mode) override
    {
        // The depth drops before the inner lock is released, just as it rises after the lock is
        // taken, so both changes happen while the lock is held.
        --depth;
        inner.Exit(mode);
    }

    NLock inner;
    // The modes in the order they were granted, 0 for shared and 1 for exclusive. Tests clear the
    // list before the operation they watch, so that entries made while setting up do not count.
    std::vector<int> entries;
    int depth = 0;
};

// A preset holder of its own, so the load can be watched where the graph's answer is not
// ours: it counts the announcement and how deep the lock was held when it came.
class Holder : public NEnvelopePresetBaseT<NGraphWithRanges<NEnvelopeGraphBase>>
{
public:
    // The inherited envelope pointer is turned to the holder's own envelope, and that envelope
    // gets the recording lock. Whatever goes through GetPresetEnvelopeLock is then seen by the
    // tests.
    Holder()
    {
        envelope = &own;
        own.synchronizer = &lock;
    }
    NEnvelope* GetPresetEnvelope() override { return envelope; }
    // Without an envelope there is no lock either, so a caller gets null from both getters and
    // must cope with that.
    NSynchronizer* GetPresetEnvelopeLock() override { return envelope != nullptr ? envelope->synchronizer : nullptr; }
    // As a graph answers: the counter advances and the change event runs at once with -1.
    void PresetEnvelopeLoaded() override
    {
        ++loaded;
        // The depth is noted before the event runs, so it shows the state in which the load made
        // its announcement and not what a listener did later.
        depthWhenLoaded = lock.depth;
        own.BumpChangeStamp();
        own.OnItem.ExecuteImmediately(NOnItemParams<int>(this, -1));
    }

    NEnvelope own;
    RecordingLock lock;
    int loaded = 0;
    // Stays -1 until the first announcement, which keeps "never announced" apart from "announced
    // with the lock free", which is 0.
    int depthWhenLoaded = -1;
};

class PreviewStyle : public guitest::StubStyle
{
public:
    NColor GetColor(NStdColor::Enum color, NControl*, NControlState::Set) override
    {
        // Blue goes to the frame and every other colour request gets the shape colour, so the two
        // can be told apart in the picture.
        return color == NStdColor::kBlue ? frame : shape;
    }
    // The conversion truncates: 48 standard units at a scale of 0.05 are 2.4 and become 2 pixels.
    int ConvertStandardX(int value) override { return int(value * scale); }
    int ConvertStandardY(int value) override { return int(value * scale); }

    NColor frame{0, 0, 255, 255};
    NColor shape{200, 40, 10, 255};
    double scale = 1.0;
};

struct Pt
{
    double x, y;
};

// Replaces the points and the Y range but leaves MinX and MaxX alone, so a caller that wants
// another X range must set it first.
void Fill(NEnvelope& e, std::vector<Pt> const& points, double minY, double maxY)
{
    e.DeleteAllPoints();
    e.MinY = minY;
    e.MaxY = maxY;
    for (Pt const& p : points)
    {
        auto* item = new NEnvelopeItem(p.x, p.y, 0.0);
        e.points.Add(item);
    }
    // The points went straight into the list, so the envelope is repaired once after the last of
    // them, when both the points and the Y range are in place.
    e.RepairFull();
}

std::vector<Pt> PointsOf(NEnvelope const& e)
{
    std::vector<Pt> out;
    for (int i = 0; i < e.GetCount(); ++i)
        out.push_back({e.Point(i).x, e.Point(i).y});
    return out;
}

// Linear interpolation between neighbours, the reference for the drawn curve. It needs at least
// one point and strictly ascending x, or the division fails. Beyond the last point it returns the
// last y. With points (0, 0.1) and (0.5, 0.9), x = 0.25 gives 0.1 + 0.25 * 0.8 / 0.5 = 0.5.
double Linear(std::vector<Pt> const& p, double x)
{
    for (size_t i = 0; i + 1 < p.size(); ++i)
        if (x <= p[i + 1].x)
            return p[i].y + (x - p[i].x) * (p[i + 1].y - p[i].y) / (p[i + 1].x - p[i].x);
    return p.back().y;
}

// Gives null if the content has no data, so tests can assert on one pointer. The picture still
// belongs to the content and must not be used after it.
NBitmap* PictureOf(NContent const& content)
{
    return content.GetData() != nullptr ? static_cast<NBitmap*>(content.GetData()->image) : nullptr;
}

class EnvelopePresetTest : public presettest::PresetStoreTest
{
protected:
    EnvelopePresetTest() { control.SetStyle(&style); }
    void TearDown() override
    {
        // Queued events run here, while the fixture's control and style still exist, and so do not
        // carry over into the next test.
        NEventProcessor::Global.ExecuteEvents();
        PresetStoreTest::TearDown();
    }
    PreviewStyle style;
    NControl control;
};

// ---- what a preset holds ----

TEST_F(EnvelopePresetTest, APresetIsTheEnvelopesStorePlusItsRange)
{
    struct Case
    {
        char const* what;
        std::vector<Pt> points;
        double minX, maxX, minY, maxY;
    } const cases[] = {
        {"three points on 0..1", {{0, 0}, {0.4, 0.9}, {1, 0.2}}, 0, 1, 0, 1},
        {"a wide range", {{-2, -5}, {0, 3}, {4, 5}}, -2, 4, -5, 5},
        {"the compact two-point form", {{0, 0}, {1, 1}}, 0, 1, 0, 1},
    };
    for (Case const& c : cases)
    {
        Holder h;
        // The X range goes in before Fill, because Fill repairs the envelope at its end and the
        // second case has points at -2 and 4, which need the wider range.
        h.own.MinX = c.minX;
        h.own.MaxX = c.maxX;
        Fill(h.own, c.points, c.minY, c.maxY);
        NXmlItem preset;
        EXPECT_TRUE(h.SavePreset(preset, 0, control, 1, NStringT<60>()));

        // The same store, written directly, is the preset minus the four range keys.
        NXmlItem direct;
        NXmlStore store(&direct, NXmlStore::kStoring);
        h.own.Store(store, 1);
        // The keys are removed from a copy, since the original is still needed for the value
        // checks after the loop.
        NXmlItem stripped;
        stripped = preset;
        for (char const* key : {"minx", "maxx", "miny", "maxy"})
        {
            // HasAttribute also selects the attribute that the GetAttribute call without a key
            // reads next, so the two must stay in this order.
            ASSERT_TRUE(preset.HasAttribute(NStringT<60>(key))) << c.what << " " << key;
            EXPECT_EQ(preset.GetAttribute().GetType(), NVariant::kDouble) << c.what << " " << key;
            stripped.DeleteAttribute(NStringT<60>(key));
        }
        EXPECT_EQ(preset.GetExistingAttribute(NStringT<60>("minx")).GetDouble(), c.minX) << c.what;
        EXPECT_EQ(preset.GetExistingAttribute(NStringT<60>("maxx")).GetDouble(), c.maxX) << c.what;
        EXPECT_EQ(preset.GetExistingAttribute(NStringT<60>("miny")).GetDouble(), c.minY) << c.what;
        EXPECT_EQ(preset.GetExistingAttribute(NStringT<60>("maxy")).GetDouble(), c.maxY) << c.what;
        EXPECT_EQ(PlainNBX(stripped), PlainNBX(direct)) << c.what;
    }
}

// ---- locks and the announcement ----

TEST_F(EnvelopePresetTest, SavesAndPreviewsReadSharedLoadsWriteAndAnnounceOnceAfterTheLock)
{
    Holder source;
    Fill(source.own, {{0, 0.1}, {0.5, 0.8}, {1, 0.3}}, 0, 1);
    NXmlItem preset;
    // Filling the envelope may have entered the lock already, so the record is emptied to make its
    // first entry the one of the save.
    source.lock.entries.clear();
    ASSERT_TRUE(source.SavePreset(preset, 0, control, 0, NStringT<60>()));
    // Calling front() on an empty vector is undefined, so an operation that never took the lock
    // must stop the test here.
    ASSERT_FALSE(source.lock.entries.empty());
    EXPECT_EQ(source.lock.entries.front(), 0) << "a save reads";
    EXPECT_EQ(source.lock.depth, 0);
    EXPECT_EQ(source.loaded, 0);

    Holder target;
    // Two points against the preset's three: the count alone then tells whether the live envelope
    // was left as it was or loaded.
    Fill(target.own, {{0, 1}, {1, 0}}, 0, 1);
    target.lock.entries.clear();
    NContent content;
    ASSERT_TRUE(target.GetPresetContent(preset, content, control));
    ASSERT_FALSE(target.lock.entries.empty());
    EXPECT_EQ(target.lock.entries.front(), 0) << "a preview reads";
    EXPECT_EQ(target.loaded, 0) << "a preview loads nothing into the live envelope";
    EXPECT_EQ(PointsOf(target.own).size(), 2u);

    // What a listener of the envelope sees: one change, item -1, the lock free, the points in.
    struct Listener : NEventTarget
    {
        explicit Listener(Holder& h) : holder(h) {}
        // Detaches the listener from the event before its vectors go. It is declared after the
        // target, so it is destroyed first and the envelope is still there.
        ~Listener() override { Clear(); }
        void On(NOnItemParams<int>& p)
        {
            items.push_back(p.item);
            depths.push_back(holder.lock.depth);
            counts.push_back(holder.own.GetCount());
        }
        Holder& holder;
        std::vector<int> items, depths, counts;
    } listener(target);
    // Attached only after the preview, so that the single recorded change can come from nothing
    // but the load.
    target.own.OnItem.Add(&listener, &Listener::On);
    target.lock.entries.clear();
    ASSERT_TRUE(target.LoadPreset(preset, &control));
    ASSERT_EQ(listener.items.size(), 1u);
    EXPECT_EQ(listener.items[0], -1);
    EXPECT_EQ(listener.depths[0], 0);
    EXPECT_EQ(listener.counts[0], 3);
    ASSERT_FALSE(target.lock.entries.empty());
    EXPECT_EQ(target.lock.entries.front(), 1) << "a load writes";
    EXPECT_EQ(target.loaded, 1) << "announced once";
    EXPECT_EQ(target.depthWhenLoaded, 0) << "announced after the lock was released";
    std::vector<Pt> const got = PointsOf(target.own), want = PointsOf(source.own);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        // The preset was never written to a file, so the doubles must come back exactly. The test
        // through the store file allows 1e-12 instead.
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
    }
}

TEST_F(EnvelopePresetTest, AHolderWithoutAnEnvelopeSavesAndLoadsNothingAndDoesNotAnnounce)
{
    Holder h;
    // Both getters now return null. Saving and loading still report success, but no range key is
    // written and nothing is announced.
    h.envelope = nullptr;
    NXmlItem preset;
    EXPECT_TRUE(h.SavePreset(preset, 0, control, 1, NStringT<60>()));
    EXPECT_FALSE(preset.HasAttribute(NStringT<60>("minx")));
    EXPECT_TRUE(h.LoadPreset(preset, &control));
    EXPECT_EQ(h.loaded, 0);
    EXPECT_TRUE(h.IsPresetContentNeedData());
}

// ---- through the store file ----

TEST_F(EnvelopePresetTest, APresetSavedIntoTheStoreFileLoadsIntoAnotherGraph)
{
    NEnvelopeGraph first;
    NEnvelope shape;
    shape.MinY = -1.0;
    shape.MaxY = 1.0;
    Fill(shape, {{0, -1}, {0.25, 0.5}, {0.6, -0.2}, {1, 1}}, -1, 1);
    first.SetEnvelope(shape, 0);
    NEnvelopeGraphPresetManager saving;
    saving.Initialize(first, &control);
    EXPECT_EQ(Utf8(saving.FileBaseName), "nenvelope");
    EXPECT_EQ(saving.Owner, static_cast<NPresetBase*>(&first));
    EXPECT_EQ(saving.Control, &control);
    // The preset is written to disk within this call: the file is checked right after it, with no
    // separate save.
    saving.AddNamedPreset(control, NStringT<60>("Wave"), 0, 1);
    ASSERT_TRUE(std::filesystem::exists(user + "/nenvelope.presets")) << "the store file of every envelope graph";

    NEnvelopeGraph second;
    // The second graph gets the same Y range as the saved shape, so the loaded y can be compared
    // directly, without rescaling.
    second.envelope->MinY = -1.0;
    second.envelope->MaxY = 1.0;
    second.envelope->AddEnvelopePoints(0.0, 0.0);
    NEnvelopeGraphPresetManager loading;
    loading.Initialize(second, &control);
    loading.LoadXML();
    NXmlItem* preset = nullptr;
    // Walks the linked list of presets to its end, so the last one of that name would win. The
    // item found belongs to the manager's tree and is valid only as long as that tree is.
    for (NXmlItem* child = loading.Root.children.first; child != nullptr; child = child->next)
        if (Utf8(child->GetAttribute(NStringT<60>("name"), NStringT<60>())) == "Wave")
            preset = child;
    ASSERT_NE(preset, nullptr);
    ASSERT_TRUE(loading.LoadPreset(*preset, &control));
    std::vector<Pt> const got = PointsOf(*second.envelope), want = PointsOf(shape);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << i;
    }
}

// A load through the graph itself raises the envelope's change event once, with the graph as
// sender and item -1.
TEST_F(EnvelopePresetTest, LoadingIntoTheGraphRaisesItsChangeEventOnceWithIndexMinusOne)
{
    struct Listener : NEventTarget
    {
        ~Listener() override { Clear(); }
        void On(NOnItemParams<int>& p)
        {
            items.push_back(p.item);
            senders.push_back(p.sender);
        }
        std::vector<int> items;
        std::vector<void*> senders;
    } listener;
    Holder source;
    Fill(source.own, {{0, 0.2}, {0.7, 0.9}, {1, 0.4}}, 0, 1);
    NXmlItem preset;
    ASSERT_TRUE(source.SavePreset(preset, 0, control, 1, NStringT<60>()));

    NEnvelopeGraph graph;
    graph.envelope->AddEnvelopePoints(0.0, 1.0);
    graph.envelope->OnItem.Add(&listener, &Listener::On);
    ASSERT_TRUE(graph.LoadPreset(preset, &control));
    // Runs whatever the load left in the queue, so a second, deferred announcement would be
    // counted too.
    NEventProcessor::Global.ExecuteEvents();
    ASSERT_EQ(listener.items.size(), 1u);
    EXPECT_EQ(listener.items[0], -1);
    // Both sides are compared as void pointers. In a class with several bases the address depends
    // on the type it is converted from, so the type is spelled out.
    EXPECT_EQ(listener.senders[0], static_cast<void*>(static_cast<NEnvelopeGraph*>(&graph)));
    EXPECT_EQ(graph.envelope->GetCount(), 3);
}

// A preset loaded into the graph of an envelope editor control repaints the control's
// graph editor: the editor listens on the envelope's notify event.
TEST_F(EnvelopePresetTest, LoadingIntoAnEditorControlsGraphRepaintsItsGraphEditor)
{
    struct Notes : NEventTarget
    {
        ~Notes() override { Clear(); }
        void OnNotify(NOnNotifyParams&) { ++notified; }
        void OnItem(NOnItemParams<int>&) { ++changed; }
        int notified = 0;
        int changed = 0;
    } notes;
    Holder source;
    Fill(source.own, {{0, 0.2}, {0.7, 0.9}, {1, 0.4}}, 0, 1);
    NXmlItem preset;
    ASSERT_TRUE(source.SavePreset(preset, 0, control, 1, NStringT<60>()));

    dialogtest::Desk desk;
    auto* const editorControl =
        new NEnvelopeEditorControl(*desk.window, NStringT<60>("env"), nullptr, NStringT<60>(), 0, 0);
    desk.window->SetClientLayout(editorControl);
    desk.window->ExecuteLayout();
    NGraphEditor* const editor = editorControl->editor;
    ASSERT_NE(editor, nullptr);
    // Both fill the window, so that a repaint of the editor reaches the window system.
    for (NControl* c : {static_cast<NControl*>(editorControl), static_cast<NControl*>(editor)})
    {
        c->position = NVector2DT<int>(0, 0);
        c->SetSize(NVector2DT<int>(400, 300));
    }
    windowstest::LayOut(*desk.window);
    // The window is marked as initialized by hand, since it is never really opened here; the
    // visibility check that follows depends on the setup up to this point.
    desk.window->SetA(NControl::kFirstInitialized, true);
    ASSERT_TRUE(editor->IsVisible());
    NEnvelope& shown = *editorControl->graph.envelope;
    // Pins down the wiring itself: the editor is the target that the envelope's notify event
    // invalidates. If this fails, the repaint checks below mean nothing.
    ASSERT_EQ(shown.OnNotify.FindTarget<NControl>(&NControl::OnPerformInvalidate), editor);
    shown.OnNotify.Add(&notes, &Notes::OnNotify);
    shown.OnItem.Add(&notes, &Notes::OnItem);
    // Events queued by building and laying out the window are run now, so they cannot pass for
    // results of the load.
    NEventProcessor::Global.ExecuteEvents();
    // The check sees a repaint: the notify event alone invalidates the window.
    desk.window->systemInvalidSet = 0;
    shown.OnNotify.ExecuteImmediately(NOnNotifyParams(editorControl, 0));
    ASSERT_NE(desk.window->systemInvalidSet, 0);
    // The trial event raised the notify counter and marked the window invalid, so both are reset.
    // The change counter needs no reset, as only the notify event was raised.
    notes.notified = 0;
    desk.window->systemInvalidSet = 0;

    ASSERT_TRUE(editorControl->graph.LoadPreset(preset, editorControl));
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(shown.GetCount(), 3);
    EXPECT_EQ(notes.changed, 1);
    // The editor's repaint handler sits on the same event, attached before the probe.
    EXPECT_EQ(notes.notified, 1) << "the envelope's notify event was not raised: the editor is not repainted";
    EXPECT_NE(desk.window->systemInvalidSet, 0) << "the editor was not repainted";
    // Deleted by hand while the window and the probe still exist, because the envelope inside it
    // has the probe attached to two events.
    delete editorControl;
}

// ---- the preview ----

// The row of the strongest pixel in a column, -1 for none.
int StrongestRow(NBitmap const& b, int x, int skipFrameAlpha)
{
    int best = -1, bestAlpha = skipFrameAlpha;
    for (int y = 0; y < b.GetHeight(); ++y)
        if (int(b.Pixel(x, y).a) > bestAlpha)
            bestAlpha = b.Pixel(x, y).a, best = y;
    return best;
}

TEST_F(EnvelopePresetTest, ThePreviewFollowsTheSampledCurveInsideAFrame)
{
    // The preview scales a curve from its saved range to the live one: y of -1, 0 and 1 saved on
    // -1..1 appear at 0, 0.5 and 1 on a live range of 0..1. A live range without height, or a
    // picture only int(48 * 0.05) = 2 pixels wide, leaves the frame alone.
    struct Case
    {
        char const* what;
        std::vector<Pt> points;
        double presetMinY, presetMaxY; // the range the preset was saved with
        double liveMinY, liveMaxY;     // the range of the graph that shows it
        double scale;
        std::vector<Pt> shown; // the curve on the live range; empty: no curve
    } const cases[] = {
        {"a rise on 0..1", {{0, 0}, {1, 1}}, 0, 1, 0, 1, 1.0, {{0, 0}, {1, 1}}},
        {"a peak", {{0, 0.1}, {0.5, 0.9}, {1, 0.1}}, 0, 1, 0, 1, 1.0, {{0, 0.1}, {0.5, 0.9}, {1, 0.1}}},
        {"a preset of -1..1 on 0..1", {{0, -1}, {0.5, 0}, {1, 1}}, -1, 1, 0, 1, 1.0, {{0, 0}, {0.5, 0.5}, {1, 1}}},
        {"twice the standard size", {{0, 1}, {1, 0}}, 0, 1, 0, 1, 2.0, {{0, 1}, {1, 0}}},
        {"a live range of no height", {{0, 0}, {1, 1}}, 0, 1, 0.5, 0.5, 1.0, {}},
        {"narrower than three pixels", {{0, 0}, {1, 1}}, 0, 1, 0, 1, 0.05, {}},
    };
    for (Case const& c : cases)
    {
        style.scale = c.scale;
        Holder source;
        Fill(source.own, c.points, c.presetMinY, c.presetMaxY);
        NXmlItem preset;
        ASSERT_TRUE(source.SavePreset(preset, 0, control, 1, NStringT<60>()));

        Holder live;
        live.own.MinY = c.liveMinY;
        live.own.MaxY = c.liveMaxY;
        NContent content;
        // A copy taken before the call shows that the picture is put into the given content only
        // and does not reach others through shared data.
        NContent const other = content;
        ASSERT_TRUE(live.GetPresetContent(preset, content, control)) << c.what;
        NBitmap* const picture = PictureOf(content);
        ASSERT_NE(picture, nullptr) << c.what;
        EXPECT_TRUE(content.GetData()->Has(NContentData::hasImage)) << c.what;
        EXPECT_TRUE(other.GetData() == nullptr || other.GetData()->image == nullptr) << c.what;
        int const side = int(48 * c.scale);
        ASSERT_EQ(picture->GetWidth(), side) << c.what;
        ASSERT_EQ(picture->GetHeight(), side) << c.what;

        // The frame: colour 4 at (A + 1) / 8, copied over the transparent fill.
        NColor const corner = picture->Pixel(0, 0);
        EXPECT_EQ(int(corner.b), 255) << c.what;
        // The blue is opaque, so (255 + 1) / 8 gives 32. The curve search below uses the same
        // number as its threshold.
        EXPECT_EQ(int(corner.a), 32) << c.what;
        EXPECT_EQ(int(picture->Pixel(side - 1, side - 1).a), 32) << c.what;

        int const w = side, h = side;
        if (c.shown.empty())
        {
            // For the picture of 2 pixels both loops are empty, so that case checks only the frame
            // and the size.
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x)
                    ASSERT_EQ(int(picture->Pixel(x, y).a), 0) << c.what << " at " << x << "," << y;
            continue;
        }
        // Column i + 1 shows the value at MinX + i (MaxX - MinX) / (w - 2) on row
        // (h - 2) - (v - MinY)(h - 2) / (MaxY - MinY).
        for (int i = 0; i < w - 2; ++i)
        {
            // The presets and the live envelope span 0..1 in X, so i / (w - 2) is the x itself. At
            // 48 pixels the rise from 0 to 1 has row 46 in column 1, row 23 in column 24 and row 1
            // in column 46.
            double const x = double(i) / (w - 2);
            double const row = (h - 2) - (Linear(c.shown, x) - c.liveMinY) * (h - 2) / (c.liveMaxY - c.liveMinY);
            int const found = StrongestRow(*picture, i + 1, 32);
            ASSERT_GE(found, 0) << c.what << " column " << i + 1;
            // The strongest pixel sits on a whole row while the formula gives a fraction, and a
            // smoothed line spreads over neighbouring rows, hence the margin of one and a half
            // rows.
            EXPECT_LE(std::fabs(found - row), 1.5) << c.what << " column " << i + 1;
        }
    }
}

TEST_F(EnvelopePresetTest, ACurveDrawnIntoADrawerNarrowerThanThreePixelsLeavesItUntouched)
{
    NEnvelope e;
    Fill(e, {{0, 0}, {1, 1}}, 0, 1);
    // Too narrow, too low and both at once: either dimension below three pixels is enough to stop
    // the drawing.
    for (NVector2DT<int> size : {NVector2DT<int>(2, 40), NVector2DT<int>(40, 2), NVector2DT<int>(1, 1)})
    {
        NBitmap b(size);
        // An arbitrary colour, neither empty nor opaque, so that clearing the picture would show
        // up as a change just as drawing would.
        b.Fill(NColor(1, 2, 3, 4));
        NDrawerToNBitmap d(&b);
        NEnvelopePresetBase_Imp::GetGraphImage(e, d, NColorOp::Overlay);
        int changed = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x)
                changed += b.Pixel(x, y) != NColor(1, 2, 3, 4) ? 1 : 0;
        EXPECT_EQ(changed, 0) << size.x << " x " << size.y;
    }
}

TEST_F(EnvelopePresetTest, ThePreviewOfAShapedEnvelopeMatchesTheGoldenPicture)
{
    Holder source;
    NEnvelope& e = source.own;
    Fill(e, {{0, 0.1}, {0.2, 0.9}, {0.45, 0.4}, {0.7, 0.8}, {1, 0.2}}, 0, 1);
    e.Point(0).type = NEnvelopeItemType::kMode1;
    e.Point(0).c = 0.5;
    e.Point(1).type = NEnvelopeItemType::kStairs;
    e.Point(1).c = 0.4;
    e.Point(2).type = NEnvelopeItemType::kSines;
    e.Point(2).c = 0.5;
    // The types and curvatures were written directly into the points after Fill had repaired the
    // envelope, so it is repaired again before it is saved.
    e.RepairFull();
    NXmlItem preset;
    ASSERT_TRUE(source.SavePreset(preset, 0, control, 1, NStringT<60>()));
    style.scale = 2.0;
    Holder live;
    NContent content;
    ASSERT_TRUE(live.GetPresetContent(preset, content, control));
    NBitmap* const picture = PictureOf(content);
    ASSERT_NE(picture, nullptr);

    tooltest::TempFolder folder("zn_envelope_preset");
    std::string const path = folder.File("envelope_preset_preview.png");
    picture->SavePNG(Text(path));
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    // The head opens the new picture and names the arguments; the shared tail is appended to it
    // and does the rest. The order of the names must match the argument list passed to RunPython.
    std::string const head = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGBA')
)";
    tooltest::ToolResult const check = tooltest::RunPython(
        head + tooltest::kPythonGoldenTail,
        {path, zntest::SourceDir() + "/tests/gui/graphs/envelopes/pictures/envelope_preset_preview.png",
         update != nullptr && std::string(update) == "1" ? "1" : "0"});
    EXPECT_EQ(check.status, 0) << check.output;
}
// Preset items come from files: hostile numbers still give a framed preview, and a load leaves
// only points inside the envelope's range, announced once.
TEST_F(EnvelopePresetTest, HostileNumbersInAPresetGiveAFramedPreviewAndALoadInsideTheRange)
{
    struct Attr
    {
        char const* key;
        double value;
    };
    struct Case
    {
        char const* what;
        // These attributes go on the preset item itself, where the range keys live, while each
        // entry of points becomes a child item named "Point".
        std::vector<Attr> outer;
        std::vector<std::vector<Attr>> points;
    } const cases[] = {
        {"no points at all", {}, {}},
        {"points far outside", {}, {{{"x", 1e300}, {"y", -1e300}}, {{"x", -1e300}, {"y", 1e300}}}},
        {"a range with swapped giant ends",
         {{"minx", 1e308}, {"maxx", -1e308}, {"miny", 1e308}, {"maxy", -1e308}},
         {{{"x", 0.2}, {"y", 0.3}}, {{"x", 0.9}, {"y", 0.6}}}},
        {"a range of no width", {{"minx", 0.5}, {"maxx", 0.5}, {"miny", 2}, {"maxy", 2}}, {{{"x", 0.5}, {"y", 2}}}},
        {"a giant smoothing width",
         {},
         {{{"x", 0}, {"y", 0}}, {{"x", 0.5}, {"y", 1}, {"SmoothX1", 1e300}}, {{"x", 1}, {"y", 0}}}},
    };
    for (Case const& c : cases)
    {
        NXmlItem preset;
        for (Attr const& a : c.outer)
            preset.SetAttribute(NStringT<60>(a.key), NVariant(a.value));
        for (auto const& attributes : c.points)
        {
            auto* point = new NXmlItem;
            point->name = NStringT<60>("Point");
            point->parent = &preset;
            for (Attr const& a : attributes)
                point->SetAttribute(NStringT<60>(a.key), NVariant(a.value));
            preset.children.Append(point);
        }
        Holder live;
        Fill(live.own, {{0, 0}, {1, 1}}, 0, 1);
        NContent content;
        // The preview comes before the load, so it is drawn for the live envelope as filled above
        // and not for one already changed by the preset.
        ASSERT_TRUE(live.GetPresetContent(preset, content, control)) << c.what;
        NBitmap* const picture = PictureOf(content);
        ASSERT_NE(picture, nullptr) << c.what;
        EXPECT_EQ(picture->GetWidth(), 48) << c.what;
        EXPECT_EQ(int(picture->Pixel(0, 0).a), 32) << c.what;

        ASSERT_TRUE(live.LoadPreset(preset, &control)) << c.what;
        // Holds for the preset without points too: a load that brings nothing is still announced
        // exactly once.
        EXPECT_EQ(live.loaded, 1) << c.what;
        EXPECT_EQ(live.lock.depth, 0) << c.what;
        for (int i = 0; i < live.own.GetCount(); ++i)
        {
            NEnvelopeItem const& p = live.own.Point(i);
            // Written as two comparisons that must both be true, so a NaN coordinate fails as
            // well. The limits are read after the load, from the envelope as it then is.
            EXPECT_TRUE(p.x >= live.own.MinX && p.x <= live.own.MaxX) << c.what << " point " << i << " x " << p.x;
            EXPECT_TRUE(p.y >= live.own.MinY && p.y <= live.own.MaxY) << c.what << " point " << i << " y " << p.y;
        }
    }
}
} // namespace
