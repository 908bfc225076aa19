/*
 * Turns the current settings of two filters into one decibel curve and shows two such curves in a
 * zoomable editor. Snapshot copies the published settings under a shared lock, runs an impulse
 * through each enabled filter and leaves one magnitude table per filter. GetValue only reads those
 * tables, so a curve follows new settings only after another Snapshot. The tables, the enabled
 * flags and size belong together, and GetValue relies on all three. The editor hands its own axes
 * and graphs to a child graph editor by address and takes them back before it dies.
 */
#include "gui/graphs/modules/NVisualizerShapeGraph.h"

#include <algorithm>
#include <cmath>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "base/strings/NUnitText.h"
#include "gui/graphs/framework/NGraphEditor.h"

int NVisualizerShapeGraphType::AnalysisSize(double sampleRate)
{
    // At 64 kHz the target is 21845.3; the loop stops at 32768, but 16384 lies closer (5461.3
    // against 10922.7), so the half is returned.
    double const target = sampleRate * 0.3413333333333333;
    int n = 2;
    while (n < (1 << 24) && double(n) < target)
        n *= 2;
    // The half when it is not farther from the target.
    if (n > 2 && target - double(n / 2) <= double(n) - target)
        n /= 2;
    return n;
}

void NVisualizerShapeGraphType::Snapshot()
{
    try
    {
        Analyse();
    }
    catch (...)
    {
        // Half-made tables are never drawn: the curve stays flat until a paint succeeds.
        for (bool& e : enabled)
            e = false;
        NFATALEXCEPTION(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("VisualizerShapeGraph::Paint")));
    }
}

void NVisualizerShapeGraphType::Analyse()
{
    if (view == nullptr)
        return;
    NGeneralizedFilterView::Filter shown[kFilters];
    {
        // Shared: the block is read from the view's hand-over, the lock only keeps set-up away.
        NLockerT<0> locked(view->synchronizer, true, 0);
        // Lowered before the read: a change flagged while the read is running stays flagged
        // instead of being wiped.
        view->changed.store(false, std::memory_order_relaxed);
        view->Read(shown);
    }
    bool any = false;
    for (int f = 0; f < kFilters; ++f)
        any = any || shown[f].enabled;
    double const rate = view->sampleRate.load(std::memory_order_relaxed);
    // Written as a negated comparison so that a NaN rate also ends here, with a flat curve.
    if (!any || !(rate >= 1.0))
    {
        for (bool& e : enabled)
            e = false;
        return;
    }
    int const n = AnalysisSize(rate);
    // The rate counts too: 44.1 and 48 kHz share N, not the bins' frequencies.
    if (n != size || rate != analysedRate)
    {
        fft.SetSize(n);
        convertor.Initialize(n, kPoints, rate, 20.0, 20000.0);
        window.Initialize(n, NSignalWindowType::kHann, 0);
        impulse.assign(size_t(n), 0.0f);
        // At the middle, where the Hann window peaks, so the start of the response keeps nearly
        // full weight and the remaining half of the buffer fades its tail out.
        impulse[size_t(n / 2)] = 1.0f;
        for (auto& r : response)
            r.assign(size_t(n), 0.0f);
        magnitudes.assign(size_t(n / 2 + 1), 0.0f);
        for (auto& t : tables)
            t.assign(size_t(kPoints), 0.0f);
        // Recorded last: if an allocation above throws, the next call at the same rate sets
        // everything up again.
        size = n;
        analysedRate = rate;
    }
    // Chosen so that a filter of unit gain reads 0 dB once GetValue restores the N/2.
    windowGain = window.size > 0 ? window.sum * 0.5f : 1.0f;

    for (int f = 0; f < kFilters; ++f)
    {
        enabled[f] = shown[f].enabled && shown[f].type >= 0 && shown[f].type < NGeneralizedFilterType::Count;
        if (!enabled[f])
            continue;
        filters[f].SetFilterType(NGeneralizedFilterType::Enum(shown[f].type));
        if (filters[f].object == nullptr)
        {
            enabled[f] = false;
            continue;
        }
        NGeneralizedFilter<float>::Parameters parameters = shown[f].parameters;
        // The filter must run at the rate the convertor was set up with, or its curve would sit at
        // the wrong frequencies.
        parameters.sampleRate = rate;
        states[f].ReserveDelay(rate);
        states[f].Reset();
        filters[f].object->Initialize(parameters);
        filters[f].object->InitializeState(states[f]);
        filters[f].object->ProcessSamples(states[f], impulse.data(), response[f].data(), n);

        float* data = response[f].data();
        for (int i = 0; i < n; ++i)
            data[i] *= window.values[size_t(i)];
        fft.Forward(data);
        // Packed: [X0, X(N/2), Re X1, Im X1, ...].
        magnitudes[0] = std::fabs(data[0]) * 0.5f;
        for (int k = 1; k < n / 2; ++k)
        {
            float const re = data[2 * k] * 0.5f;
            float const im = data[2 * k + 1] * 0.5f;
            magnitudes[size_t(k)] = std::sqrt(re * re + im * im);
        }
        magnitudes[size_t(n / 2)] = magnitudes[size_t(n / 2 - 1)];
        if (std::fabs(windowGain - 1.0f) >= 1e-10f)
            for (int k = 0; k < n / 2; ++k)
                magnitudes[size_t(k)] /= windowGain;
        convertor.ConvertMagnitudes(magnitudes.data(), tables[f].data(), 0, 0);
    }
}

double NVisualizerShapeGraphType::GetValue(double x)
{
    bool any = false;
    for (int f = 0; f < kFilters; ++f)
        any = any || enabled[f];
    if (!any || size < 2)
        return 0.0;
    // Maps ln 20 to ln 20000 onto 0 to 1. For 1 kHz, x = 6.9078 gives p = 0.5663 and p * 1024 =
    // 579.9, so entries 579 and 580 are blended, about nine tenths of the way to 580.
    double const p = std::clamp(x * 0.14476482730108395 - 0.4336766652213271, 0.0, 1.0);
    int const i = int(std::floor(p * kPoints));
    // Decibels add where gains multiply, which is what filters in series do. Each filter is
    // floored at 1e-10, or -200 dB, so a zero magnitude never reaches the logarithm.
    double total = 0.0;
    for (int f = 0; f < kFilters; ++f)
    {
        if (!enabled[f])
            continue;
        std::vector<float> const& t = tables[f];
        // From i = 1023 on there is no next entry to blend with (p = 1 even gives 1024), so the
        // last one stands alone.
        double const v = i <= kPoints - 2 ? t[size_t(i)] + (p * kPoints - i) * (t[size_t(i) + 1] - t[size_t(i)])
                                          : t[size_t(kPoints - 1)];
        // N/2 restores unit gain.
        total += 8.685889638065037 * std::log(std::max(v * (size / 2), 1e-10));
    }
    return total;
}

void NVisualizerShapeGraphType::Ranges(double zoomStartX, double zoomEndX, double zoomStartY, double zoomEndY,
                                       double& minX, double& maxX, double& minY, double& maxY)
{
    // Fractions 0.25 to 0.75 give 4.72 to 8.18 on X, about 112 Hz to 3557 Hz, and -40 to 0 dB on
    // Y.
    minX = kMinX + kSpanX * zoomStartX;
    maxX = kMinX + kSpanX * zoomEndX;
    minY = kMinY + kSpanY * zoomStartY;
    maxY = kMinY + kSpanY * zoomEndY;
}

NWobblerVisualizerEditor::NWobblerVisualizerEditor(NControl& parentControl, NStringT<60> const& controlId,
                                                   NGeneralizedFilterView (&views)[NVisualizerShapeGraphType::kFilters],
                                                   NZoomState* zoomState)
    : NControl(parentControl, controlId)
{
    controlType = NControlType::kNobackground;
    editor = new NGraphEditor(*this, NStringT<60>("VisualizerGraph"));
    editor->controlType = NControlType::kNobackground;
    editor->AxisRendererX = &xAxis;
    editor->AxisRendererY = &yAxis;
    editor->SetXUnitCallback(&LnFrequencyUnitNameCallback);
    editor->SetYUnitCallback(&NGraphEditor::GainUnitNameCallback);
    if (zoomState != nullptr)
        editor->SetZoomState(*zoomState);
    SetClientLayout(editor);
    for (int c = 0; c < NVisualizerShapeGraphType::kFilters; ++c)
    {
        NVisualizerShapeGraph& graph = graphs[c];
        graph.view = &views[c];
        graph.SetFlag(NGraph::kFollowZoomX, true);
        graph.SetFlag(NGraph::kFollowZoomY, true);
        // Channel 2 apart from channel 1.
        if (c == 1)
            graph.StdColor = NStdColor::kBlue;
        editor->AddGraph(graph, char(c == 0 ? 1 : 0));
    }
}

NWobblerVisualizerEditor::~NWobblerVisualizerEditor()
{
    // The child outlives the members it points at, unless an enclosing sweep took it first.
    bool present = false;
    // Only pointer values are compared, so an editor already deleted elsewhere is never
    // dereferenced.
    for (int i = 0; i < GetSubControlCount() && !present; ++i)
        present = GetSubControl(i) == editor;
    if (editor == nullptr || !present)
        return;
    for (NVisualizerShapeGraph& graph : graphs)
        editor->RemoveGraph(graph);
    editor->AxisRendererX = nullptr;
    editor->AxisRendererY = nullptr;
}

NStringT<60> NWobblerVisualizerEditor::LnFrequencyUnitNameCallback(NGraphEditor*, double value)
{
    return NFREQUENCYTOSTRING(std::exp(value));
}
