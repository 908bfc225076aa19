/*
 * Connects the analyser to the graph editors that show it: the graphs are wired to the analyser's
 * settings by pointer, added to each attached editor, and given their colours and strips when
 * settings change. A paint of an attached editor runs ComputePeakMax, in which the shown graphs
 * take new frames and yield one common maximum for scaling. UpdateGraphs decides visibility and
 * has to run before UpdateGraphEditorSettings, which numbers the colour strips by it. The editors
 * vector records who is attached, and each change to it goes out through PublishEditorCount.
 */
#include "gui/analysis/NSpectralAnalyzerDisplay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/core/NSynchronizer.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/widgets/NZoomer.h"

namespace
{
using Advanced = NSpectralAnalyzerDisplay::Advanced;

// Takes a lock for a scope; a null one takes nothing.
class TriedLock
{
public:
    // With wait false, a lock that cannot be had leaves entered false, so the caller must test
    // Entered() before touching what the lock guards. A null lock counts as entered.
    TriedLock(NSynchronizer* s, bool wait) : lock(s), entered(s == nullptr || s->Enter(wait, 1, false)) {}
    ~TriedLock()
    {
        // Exit is called only for a successful Enter on a real lock, which keeps the two balanced
        // after a failed try.
        if (lock != nullptr && entered)
            lock->Exit(1);
    }
    // A copy would call Exit a second time for one Enter.
    TriedLock(TriedLock const&) = delete;
    TriedLock& operator=(TriedLock const&) = delete;
    bool Entered() const { return entered; }

private:
    NSynchronizer* lock;
    bool entered;
};

// Deletes at most one entry and returns at once, so the loop never goes on over shifted indexes.
// An absent item leaves the list unchanged.
template <class List, class T>
void RemoveFirst(List& list, T item)
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list[i] == item)
        {
            list.Delete(i);
            return;
        }
}
} // namespace

NSpectralAnalyzerDisplay::NSpectralAnalyzerDisplay(Advanced& owner) : analyzer(owner)
{
    for (int k = 0; k < kRows; ++k)
        for (int c = 0; c < 2; ++c)
        {
            SpectrumGraph& g = graphs[k][c];
            ConnectPostProcessor(g, true);
            g.state = c == 0 ? &analyzer.first : &analyzer.second;
            g.type = NSpectralAnalyzerBlockProcessorType::Enum(k);
            // Their Y range stays 0..1 whatever the editor's Y zoom.
            g.SetFlag(NGraph::kFollowZoomY, false);
        }
    ConnectPostProcessor(comparison, true);
    comparison.source = analyzer.comparison.Data();
    comparison.SetFlag(NGraph::kFollowZoomY, false);
    ConnectPostProcessor(sonogram, false);
    sonogram.state = &analyzer.first;
    {
        // The feed reads the listener list under the state's lock.
        TriedLock held(&analyzer.first.lock, true);
        analyzer.first.RegisterListener(sonogram);
    }
    // Only visibility is set here. Colours, strips and axis ranges follow when
    // ConfigureGraphEditor attaches an editor.
    UpdateGraphs();
}

NSpectralAnalyzerDisplay::~NSpectralAnalyzerDisplay()
{
    {
        TriedLock held(&analyzer.first.lock, true);
        // The link is kept on both sides: the state lists the sonogram, and the sonogram lists the
        // state. Both entries go under the lock and before the sonogram member is destroyed;
        // otherwise the feed could call a dead listener.
        RemoveFirst(analyzer.first.listeners, static_cast<Advanced::Listener*>(&sonogram));
        RemoveFirst(sonogram.registeredWith, &analyzer.first);
    }
    // The owner is going: its count is kept, its event stays silent.
    destroying = true;
    // DetachGraphEditor erases the editor from this vector, so each pass shortens it and the loop
    // ends. Iterators held across the call would be invalidated.
    while (!editors.empty())
        DetachGraphEditor(*editors.back());
}

// Hands out addresses, not values: a changed setting reaches the graphs at their next frame
// without another call, and the analyser has to outlive the graphs. Without withDecay the decay
// pointer is left alone; ProcessSource takes a null one to mean that frames are shown without a
// hold.
void NSpectralAnalyzerDisplay::ConnectPostProcessor(NSpectralAnalyzerGraphs::GraphBase& g, bool withDecay)
{
    g.analyzer = &analyzer;
    g.colors = &analyzer.colors;
    g.slope = &analyzer.slope;
    g.gain = &analyzer.gain;
    g.deharmonize = &analyzer.deharmonize;
    g.smoother = &analyzer.smoother;
    g.barType = &analyzer.viewType;
    g.maximizedSmoothing = &analyzer.maximizedSmoothing;
    g.normalize = &analyzer.normalize;
    g.normalizeAbove0 = &analyzer.normalizeAbove0;
    g.sharedMaximum = &sharedMaximum;
    g.useSharedMaximum = &analyzer.usePeakMax;
    if (withDecay)
        g.decay = &analyzer.decay;
}

NSpectralAnalyzerDisplay::Advanced::Display* NSpectralAnalyzerDisplay::Create(Advanced& owner)
{
    return new NSpectralAnalyzerDisplay(owner);
}

void NRegisterSpectralAnalyzerDisplay()
{
    Advanced::CreateDisplay = &NSpectralAnalyzerDisplay::Create;
}

// ---- editors ----

void NSpectralAnalyzerDisplay::ConfigureGraphEditor(NGraphEditor& editor)
{
    // Hooks and graphs are added only once per editor; a repeated call would otherwise connect the
    // paint hook and every graph twice.
    if (std::find(editors.begin(), editors.end(), &editor) == editors.end())
    {
        editor.OnPaint.Add(this, &NSpectralAnalyzerDisplay::OnEditorPaint);
        editor.OnDestroy.Add(this, &NSpectralAnalyzerDisplay::OnEditorDestroy);
        for (auto& row : graphs)
            for (SpectrumGraph& g : row)
                editor.AddGraph(g, 0);
        editor.AddGraph(sonogram, 0);
        editor.AddGraph(comparison, 0);
        uint8_t const options = analyzer.options;
        if ((options & Advanced::kFeatureFrequencyUnit) != 0)
        {
            editor.SetXUnitCallback(&NGraphEditor::LogFrequencyUnitNameCallback);
            // X values are log10 of the frequency, so the range is 1.301 to 4.301, exactly three
            // decades. The graphs' own 0..1 scale covers the same span.
            editor.RangeMinX = std::log10(20.0);
            editor.RangeMaxX = std::log10(20000.0);
            editor.AxisRendererX = &frequencyAxis;
        }
        if ((options & Advanced::kFeatureGainUnit) != 0)
            editor.SetYUnitCallback(&NGraphEditor::GainUnitNameCallback);
        if ((options & Advanced::kFeatureSecondGainUnit) != 0)
            editor.SetY2UnitCallback(&NGraphEditor::GainUnitNameCallback);
        if ((options & Advanced::kFeatureNoteNames) != 0)
            editor.SetPositionCallback(&NGraphEditor::LogFrequencyWithNotePositionNameCallback);
        // The editor must be listed before the count is published and before
        // UpdateGraphEditorSettings runs below, since that method sets axis ranges only for listed
        // editors and returns early when there are none.
        editors.push_back(&editor);
        editor.SetZoomState(analyzer.zoom);
        PublishEditorCount();
    }
    UpdateGraphs();
    UpdateGraphEditorSettings();
}

void NSpectralAnalyzerDisplay::DetachGraphEditor(NGraphEditor& editor)
{
    auto const it = std::find(editors.begin(), editors.end(), &editor);
    // An editor that is not attached is left untouched, so detaching twice does nothing the second
    // time.
    if (it == editors.end())
        return;
    editors.erase(it);
    editor.OnPaint.Delete(this);
    editor.OnDestroy.Delete(this);
    for (auto& row : graphs)
        for (SpectrumGraph& g : row)
            editor.RemoveGraph(g);
    editor.RemoveGraph(sonogram);
    editor.RemoveGraph(comparison);
    // Both renderers are members of this object, so an editor that kept a pointer to one would use
    // it after the display is gone. Renderers set by others are left in place.
    NAxisRenderer* const mine[] = {&frequencyAxis, &dBAxis};
    for (NAxisRenderer* r : mine)
    {
        if (editor.AxisRendererX == r)
            editor.AxisRendererX = nullptr;
        if (editor.AxisRendererY == r)
            editor.AxisRendererY = nullptr;
        if (editor.AxisRendererY2 == r)
            editor.AxisRendererY2 = nullptr;
    }
    // The view window leaves the analyser's zoom record, keeping its values.
    NZoomState const& z = analyzer.zoom;
    editor.ViewMinX = NTypeStorage<double, double>(editor.ViewMinX.Get());
    editor.ViewMaxX = NTypeStorage<double, double>(editor.ViewMaxX.Get());
    editor.ViewMinY = NTypeStorage<double, double>(editor.ViewMinY.Get());
    editor.ViewMaxY = NTypeStorage<double, double>(editor.ViewMaxY.Get());
    // An empty storage unbinds the lock; a set one then only writes the value kept.
    for (auto [zoomer, locked] : {std::pair{editor.ZoomerX, z.LX}, std::pair{editor.ZoomerY, z.LY}})
        if (zoomer != nullptr)
        {
            zoomer->SetLocked(NTypeStorage<char, char>(), 0);
            zoomer->SetLocked(NTypeStorage<char, char>(locked), 0);
        }
    editor.Invalidate();
    PublishEditorCount();
}

void NSpectralAnalyzerDisplay::OnEditorDestroy(NOnNotifyParams& params)
{
    Forget(params.sender);
}

void NSpectralAnalyzerDisplay::Forget(void* editorControl)
{
    // Unlike DetachGraphEditor, this removes only the list entry and calls nothing on the editor,
    // because it is already being destroyed. The entry is converted to NControl first, so that the
    // address compared is that of the control base.
    for (auto it = editors.begin(); it != editors.end(); ++it)
        if (static_cast<void*>(static_cast<NControl*>(*it)) == editorControl)
        {
            editors.erase(it);
            PublishEditorCount();
            return;
        }
}

void NSpectralAnalyzerDisplay::PublishEditorCount()
{
    int const n = int(editors.size());
    // Stored before the event runs, so a handler that reads editorCount already sees the new
    // number.
    analyzer.editorCount.store(n, std::memory_order_release);
    if (destroying)
        return;
    NOnItemParams<int> params(&analyzer, n);
    analyzer.OnEditorCountChange.ExecuteImmediately(params);
}

// ---- painting ----

void NSpectralAnalyzerDisplay::OnEditorPaint(NOnNotifyParams&)
{
    ComputePeakMax();
}

bool NSpectralAnalyzerDisplay::IsShown(NSpectralAnalyzerGraphs::GraphBase const& graph) const
{
    return graph.HasFlag(NGraph::kVisible);
}

// Handles all shown graphs before the maximum is stored, so every graph is scaled by the same
// number. With graph maxima of 0.5 and 2.0 the shared maximum is 2.0, and full normalisation then
// brings them to 0.25 and 1.0, keeping their relative height. The sonogram takes no part.
void NSpectralAnalyzerDisplay::ComputePeakMax()
{
    // The owner's lock is held by the main thread's set-up; a busy lock paints last frames.
    TriedLock held(analyzer.lock, false);
    if (!held.Entered())
        return;
    float m = 0.0f;
    bool any = false;
    for (auto& row : graphs)
        for (SpectrumGraph& g : row)
            if (IsShown(g))
            {
                m = std::max(m, g.ProcessSource());
                any = true;
            }
    if (IsShown(comparison))
    {
        m = std::max(m, comparison.ProcessSource());
        any = true;
    }
    // With no graph shown the last maximum stays, rather than dropping to 0.
    if (any)
        sharedMaximum = m;
}

// ---- settings ----

void NSpectralAnalyzerDisplay::UpdateGraphs()
{
    bool const active = analyzer.enabled;
    // One curve is enough when the channel mode is not left and right and the real source is below
    // 3; the second column is then hidden in every row.
    bool const single =
        analyzer.effectiveChannelMode != NSpectralAnalyzerChannelMode::kLeftAndRight && analyzer.GetRealSource() < 3;
    for (int k = 0; k < kRows; ++k)
    {
        bool const on = active && analyzer.appearanceEnabled[k];
        graphs[k][0].SetFlag(NGraph::kVisible, on);
        graphs[k][1].SetFlag(NGraph::kVisible, on && !single);
    }
    // The sonogram and the comparison follow their own switches and stay visible even when the
    // analyser's enabled flag is off.
    sonogram.SetFlag(NGraph::kVisible, analyzer.sonogramEnabled);
    if (!analyzer.sonogramEnabled)
        sonogram.Clear();
    comparison.SetFlag(NGraph::kVisible, analyzer.comparisonEnable);
}

void NSpectralAnalyzerDisplay::SetGraphColor(NGraph& graph, NColor color)
{
    if (color.a == 0)
    {
        // Only the alpha of OwnColor is reset, since alpha 0 is what marks it as unset; its red,
        // green and blue keep their old values.
        graph.StdColor = NStdColor::Enum(1);
        graph.OwnColor.a = 0;
    }
    else
        graph.OwnColor = color;
}

void NSpectralAnalyzerDisplay::UpdateGraphEditorSettings()
{
    // This has to stay the same test as in UpdateGraphs: there it hides column 1, here it gives
    // the remaining curve Color1 instead of Color0.
    bool const oneCurve =
        analyzer.effectiveChannelMode != NSpectralAnalyzerChannelMode::kLeftAndRight && analyzer.GetRealSource() < 3;
    for (int k = 0; k < kRows; ++k)
    {
        Advanced::NAppearance const& ap = analyzer.appearances[k];
        for (int c = 0; c < 2; ++c)
        {
            SpectrumGraph& g = graphs[k][c];
            g.AlphaFactor = analyzer.alpha;
            g.lineAlpha = ap.Line;
            g.fillAlpha = ap.Fill;
            g.lineWidth = ap.LineWidth;
            g.showColorValues = ap.ShowColorValues;
            g.showColorValuesFill = ap.ShowColorValuesFill;
            g.rainbow = analyzer.rainbowEnabled;
            g.rainbowAlpha = analyzer.rainbowAlpha;
            // Only column 0 may carry peak labels, so a left and right pair shows one set. Paint
            // reads the switch through the peaks pointer, which is why the combined value needs
            // storage inside the graph.
            g.peaksStorage = c == 0 && ap.Peaks;
            g.peaks = &g.peaksStorage;
        }
        SetGraphColor(graphs[k][0], oneCurve ? ap.Color1 : ap.Color0);
        SetGraphColor(graphs[k][1], ap.Color1);
    }

    // The comparison's strip follows its own record too (off by default), so a stored curve
    // never shows a strip nobody can switch off.
    Advanced::NAppearance const& cmp = analyzer.appearances[4];
    comparison.showColorValues = cmp.ShowColorValues;
    comparison.showColorValuesFill = cmp.ShowColorValuesFill;
    comparison.AlphaFactor = analyzer.alpha;
    comparison.lineAlpha = cmp.Line;
    comparison.fillAlpha = cmp.Fill;
    comparison.lineWidth = cmp.LineWidth;
    SetGraphColor(comparison, cmp.Color0);
    comparison.peaksStorage = false;
    comparison.peaks = &comparison.peaksStorage;

    // Strips stack upwards from the bottom, one per graph that shows them unfilled.
    int strip = 0;
    // Relies on the visible flags and on the strip switches assigned above. If both graphs of row
    // 0 and the comparison show unfilled strips, they get 0, 1 and 2; a hidden graph uses up no
    // place, so the stack has no gaps.
    auto number = [&strip](NSpectralAnalyzerGraphs::GraphBase& g) {
        if (g.HasFlag(NGraph::kVisible) && g.showColorValues && !g.showColorValuesFill)
            g.colorStripIndex = strip++;
    };
    for (auto& row : graphs)
        for (SpectrumGraph& g : row)
            number(g);
    number(sonogram);
    number(comparison);

    sonogram.rainbow = analyzer.rainbowEnabled;
    sonogram.rainbowAlpha = analyzer.rainbowAlpha;
    // The two factors multiply: a general alpha of 0.5 and a sonogram alpha of 0.8 give 0.4.
    sonogram.AlphaFactor = analyzer.alpha * analyzer.sonogramAlpha;

    // What follows concerns attached editors only. Until one is attached, displayFloor keeps its
    // earlier value.
    if (editors.empty())
        return;
    int32_t const resolution = analyzer.resolutiondB;
    analyzer.displayFloor = double(resolution);
    // The axis is rebuilt only when the resolution changes. The remembered value starts at -30,
    // matching the range dBAxis is constructed with.
    if (resolution != dBAxisResolution)
    {
        dBAxis.Initialize(double(resolution), 0.0, 10, NStringT<60>("dB"));
        dBAxisResolution = resolution;
    }
    for (NGraphEditor* editor : editors)
    {
        if ((analyzer.options & Advanced::kFeatureGainUnit) != 0)
        {
            editor->RangeMinY = double(resolution);
            editor->RangeMaxY = 0.0;
            editor->AxisRendererY = &dBAxis;
        }
        // The second Y axis shares the one dBAxis object with the first, so both always show the
        // same range.
        if ((analyzer.options & Advanced::kFeatureSecondGainUnit) != 0)
        {
            editor->RangeMinY2 = double(resolution);
            editor->RangeMaxY2 = 0.0;
            editor->AxisRendererY2 = &dBAxis;
        }
        editor->UnitsColor = analyzer.axisColor;
        editor->GridColor = analyzer.gridColor;
        editor->Invalidate();
    }
}
