/*
 * Computes how far modulation moves a parameter in one voice, either as one number at a position
 * or as a block of samples, and applies the result to normalised parameter values. Slot 0 starts a
 * row, later slots combine into it, and the rows are summed. The sum then passes the optional
 * output curve, the depth and finally the drift; both forms keep this order, so a change to one
 * has to be matched in the other. Evaluation only tries the locks around the curves and otherwise
 * goes on with the curve as last evaluated.
 */
#include "params/modulation/NModulationProcessor.h"

#include <cmath>
#include <cstring>

#include "base/strings/NStringFormatter.h"
#include "dsp/kernels/NArray.h"
#include "dsp/kernels/NModulationOp.h"
#include "dsp/spectral/NTemp.h"
#include "params/modulation/NModulationProcessorData.h"

namespace {

char const* const kDepthHelp =
    "<name>Depth</name> controls the overall modulation depth. You may think of it as the output volume for the "
    "modulator. It is processing the overall output after all sources and output transformation.";
char const* const kDriftHelp =
    "<name>Analog drift</name> controls the analog drift amount applied to this parameter. This feature randomly "
    "modulates the target parameter, each voice differently, making things unpredictable and moving, the same way "
    "the analog devices work. It's controlled mainly by the global amount available directly from the main plugin, "
    "but each parameter has it's own depth as well. Note that this feature will require additional CPU power.";
// Indexed by row, then slot, so [1][2] is B3; the constructor appends the entry to the section
// name of that slot's amount parameter.
char const* const kSlotNames[4][4] = {
    {"A1", "A2", "A3", "A4"}, {"B1", "B2", "B3", "B4"}, {"C1", "C2", "C3", "C4"}, {"D1", "D2", "D3", "D4"}};

// Flag bit 0 of the parameter word and of the editor option word.
constexpr uint32_t kFlagBit0 = 1u << 0;
constexpr uint16_t kOptionBit0 = 1u << 0;

// Up to this many samples the scratch rows live on the stack.
constexpr int kStackSamples = 2048;

// Scratch of n floats: on the stack when small, from the shared pools above.
class NScratch
{
public:
    // The NTemp is built in place inside the object, so the small case constructs none and needs
    // no further allocation for the holder. With 4-byte floats, 2048 samples stay on the caller's
    // array while 4096 samples request 16384 bytes. The caller's array must outlive this object.
    NScratch(float* stack, int n) : data(stack), temp(nullptr)
    {
        if (n > kStackSamples)
        {
            temp = new (tempRoom) NTemp(int(sizeof(float)) * n);
            data = temp->Get<float>();
        }
    }
    ~NScratch()
    {
        // Placement new has no matching delete here, so the destructor is called by hand, and only
        // when the large case built the object.
        if (temp != nullptr)
            temp->~NTemp();
    }
    // A copy would hold the same temp pointer and destroy that NTemp a second time.
    NScratch(NScratch const&) = delete;
    NScratch& operator=(NScratch const&) = delete;
    float* data;

private:
    NTemp* temp;
    alignas(NTemp) unsigned char tempRoom[sizeof(NTemp)];
};

void Fill(float* x, int n, float v)
{
    for (int i = 0; i < n; ++i)
        x[i] = v;
}

// Passes exactly through p1 at x = 0 and p2 at x = 1, which lets ShiftDrift move on a segment
// without a jump. Between them the cubic can overshoot: points 0, 1, 1, 0 give 1.125 at x = 0.5,
// which is cut to 1.
float CatmullRom(NAnalogDriftState const& s, float x)
{
    float const p0 = s.p0, p1 = s.p1, p2 = s.p2, p3 = s.p3;
    float y = p1 + 0.5f * x *
                       ((p2 - p0) + x * ((2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) + x * (3.0f * (p1 - p2) + p3 - p0)));
    if (y > 1.0f)
        y = 1.0f;
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also ends
    // up as 0.
    if (!(y >= 0.0f))
        y = 0.0f;
    return y;
}

// Makes the segment p2 to p3 the current one and draws a new far point. The copies must run from
// the oldest point to the newest, or a value would be overwritten before it is moved.
void ShiftDrift(NAnalogDriftState& s, NVoiceInfo& voice)
{
    s.p0 = s.p1;
    s.p1 = s.p2;
    s.p2 = s.p3;
    s.p3 = float(NVoiceRandom01(voice));
}

// Gives null when the voice has no modulation side, the index is outside its records or the record
// has no state, so a source's methods can be handed a null state from here.
void* StateOf(NVoiceInfo& voice, int s)
{
    if (voice.modulationVoice == nullptr)
        return nullptr;
    NModulationManagerVoice& v = *voice.modulationVoice;
    if (s < 0 || s >= v.records.GetCount())
        return nullptr;
    NModulationStreamRecord* r = v.records[s];
    return r->hasState ? r->state : nullptr;
}

} // namespace

// ---- value of Depth ----

NValueModulationProcessorDepth::NValueModulationProcessorDepth(NParameterWithGUI* target_,
                                                               NModulationProcessor* processor_)
    : NValueDouble_TextViaRatio(NTypeStorage<double, double>(0.0), -1.0, 1.0), target(target_), processor(processor_)
{
}

// Maps the ratio 0..1 to a depth of -1..1 and shows it as a percentage, with the value the target
// reaches at full modulation. With the target at 0.3, ratio 0.75 gives depth 0.5, so the text
// shows 50% and the target's text for 0.8. Without a target that second part is empty.
NStringT<60> NValueModulationProcessorDepth::GetRatioText(double ratio) const
{
    double const d = 2.0 * ratio - 1.0;
    double m = (target != nullptr ? target->GetParameterEdited() : 0.0) + d;
    if (processor != nullptr && processor->circular)
        m = m - std::trunc(m);
    m = std::fmax(std::fmin(m, 1.0), 0.0);
    NStringFormatter f{NStringT<60>("{0.2}% , max {1}")};
    f.arg(d * 100.0);
    f.arg(target != nullptr ? target->GetParameterValueTextFrom01(m) : NStringT<60>());
    return f.GetString();
}

// Inverse of the percentage in GetRatioText: 50 becomes 0.75 and -100 becomes 0. Only the number
// is used, and the result is not limited here.
double NValueModulationProcessorDepth::ParseRatioText(NStringT<60> const& text) const
{
    return text.GetDouble() * 0.005 + 0.5;
}

// ---- slots ----

NModulationProcessorData::Item::Item() : amount(NTypeStorage<double, double>(1.0), 0.0, 1.0) {}

// The evaluator was built from the curve, so it is deleted before the curve.
NModulationProcessorData::Item::~Item()
{
    delete evaluator;
    delete transformation;
}

// Returns false only when the slot has no curve or no evaluator. A busy lock still returns true,
// and the caller then reads the evaluator as it was last initialised.
bool NModulationProcessorData::Item::Refresh()
{
    if (transformation == nullptr || evaluator == nullptr)
        return false;
    // Never wait on the audio thread: an editor holding the curve only
    // delays the update to the next call.
    if (lock.Enter(false, 1, false))
    {
        evaluator->Initialize(*transformation, 0, 0);
        lock.Exit(1);
    }
    return true;
}

// Inversion comes before the curve: an inverted 0.25 looks the curve up at 0.75. If the curve is
// enabled but does not exist, the value passes on unchanged by it. TransformValues has to keep the
// same order.
double NModulationProcessorData::Item::TransformValue(double t)
{
    if (invert)
        t = 1.0 - t;
    if (transformationEnabled && Refresh())
        t = evaluator->Get(t);
    return t;
}

// Block form of TransformValue. dst may be src itself, in which case the copy is skipped because
// memcpy must not be given overlapping ranges. With a separate dst, src stays untouched, which
// matters as callers pass streams shared between parameters.
void NModulationProcessorData::Item::TransformValues(float* dst, float const* src, int n)
{
    if (n < 1)
        return;
    if (invert)
        NArray_SubtractFrom_Float(dst, src, n, 1.0f);
    else if (dst != src)
        std::memcpy(dst, src, sizeof(float) * size_t(n));
    if (transformationEnabled && Refresh())
        evaluator->GetByIndices(dst, dst, n);
}

// Builds whichever of the curve and evaluator is missing and keeps what exists, so repeated calls
// are harmless to an edited curve. The curve comes first because the evaluator is constructed from
// it. The curve keeps a pointer to this slot's lock and so must not outlive the slot.
void NModulationProcessorData::Item::CreateTransformation()
{
    NLockerT<0> locked(lock, true, 1);
    if (transformation == nullptr)
    {
        NEnvelope* e = new NEnvelope();
        e->synchronizer = &lock;
        e->MinY = -1.0;
        e->MaxY = 1.0;
        e->AddEnvelopePoints(0.0, 1.0);
        transformation = e;
    }
    if (evaluator == nullptr)
        evaluator = new NEnvelopeComputer(*transformation);
}

// Returns the slot to its unassigned state, with amount 1 in both the edited value and the value
// read by processing, each marked as changed. Its curve is discarded as well, not just disabled.
void NModulationProcessorData::Item::Clear()
{
    source = -1;
    invert = false;
    op = NModulationProcessorOp::kMul;
    double const one = NParameterClamp(1.0, amount.value.minimum, amount.value.maximum);
    *amount.processing = one;
    amount.processingChanged = true;
    *amount.value.value = one;
    amount.value.changed = true;
    transformationEnabled = false;
    NLockerT<0> locked(lock, true, 1);
    delete evaluator;
    evaluator = nullptr;
    delete transformation;
    transformation = nullptr;
}

NModulationProcessorData::NModulationProcessorData(NParameterWithGUI* target, NModulationProcessor* processor)
    : Depth(target, processor), AnalogDrift(NTypeStorage<double, double>(0.0), 0.0, 1.0)
{
}

// ---- processor ----

NModulationProcessor::NModulationProcessor(NModulationManager* manager_, NParameterWithGUI* target_,
                                           NParameterOwner* plugin_)
    : manager(manager_), target(target_), plugin(plugin_), data(nullptr)
{
    // The depth value keeps the pointer to this processor so that its text can follow the circular
    // setting.
    data = new NModulationProcessorData(target, this);
    NStringT<60> section(target != nullptr ? NStringT<60>(target->name) : NStringT<60>());
    section << " mod  - ";

    // Applied to depth and drift after their set-up: puts them in the target's modulation section
    // and clears the flags for host visibility and storage.
    auto ownParameter = [&section](NParameterDoubleBase& p) {
        p.InsertSectionName(section);
        p.flags &= ~(kFlagBit0 | NParameterFlags::HostVisible | NParameterFlags::Stored);
        p.guiFlags |= kOptionBit0;
    };
    NModulationDepthParameter& depth = data->Depth;
    depth.value.OnRangeChanged();
    // On the range -1..1 the ratio 0.5 is depth 0, so the origin sits at no modulation. The drift
    // runs 0..1 and has its origin at 0.
    depth.value.origin = 0.5;
    depth.SetD(plugin, NStringT<4>("Depth"), NStringT<4>(""), NStringT<60>(kDepthHelp));
    ownParameter(depth);

    NModulationDriftParameter& drift = data->AnalogDrift;
    drift.value.OnRangeChanged();
    drift.value.origin = 0.0;
    drift.SetD(plugin, NStringT<4>("Analog drift"), NStringT<4>("Analog"), NStringT<60>(kDriftHelp));
    ownParameter(drift);

    for (int r = 0; r < kRows; ++r)
    {
        itemCounts[r] = 0;
        for (int i = 0; i < kSlots; ++i)
        {
            NModulationAmountParameter& a = data->rows[r][i].amount;
            // Slot 0 scales its source directly, so a negative amount can reverse the row. In
            // later slots the amount is a blend weight or a strength, kept to 0..1; the constant
            // multiply in GenerateModulationValues agrees with GetModulationValue only for amounts
            // that are not negative.
            a.value.minimum = i == 0 ? -1.0 : 0.0;
            a.value.maximum = 1.0;
            a.value.OnRangeChanged();
            a.value.defaultValue = 1.0;
            *a.value.value = 1.0;
            NStringT<60> name(section);
            name << kSlotNames[r][i];
            a.Initialize(plugin, NStringT<4>(name), NStringT<4>("~"), NStringT<60>(""));
            a.flags &= ~NParameterFlags::Discrete;
            a.previous = 1.0;
            *a.processing = 1.0;
            a.processingChanged = true;
            a.value.origin = i == 0 ? 0.5 : 0.0;
            a.flags &= ~(NParameterFlags::Discrete | NParameterFlags::HostVisible);
            a.guiFlags |= kOptionBit0;
        }
    }
    transformation.synchronizer = &lock;
    transformation.MinY = -1.0;
    transformation.MaxY = 1.0;
    transformation.AddEnvelopePoints(0.0, 1.0);
    // Created last, when the curve already has its range and points.
    evaluator = new NEnvelopeComputer(transformation);
}

NModulationProcessor::~NModulationProcessor()
{
    delete data;
    delete evaluator;
}

// Limits the counts to the fixed table and clears every slot that falls out of use, so raising a
// count later exposes empty slots rather than old assignments. A null items gives every row zero
// slots; otherwise it must hold at least as many entries as the limited row count.
void NModulationProcessor::SetCounts(int rows, int const* items)
{
    rowCount = rows < 0 ? 0 : (rows > kRows ? kRows : rows);
    for (int r = 0; r < kRows; ++r)
    {
        int c = (r < rowCount && items != nullptr) ? items[r] : 0;
        c = c < 0 ? 0 : (c > kSlots ? kSlots : c);
        itemCounts[r] = c;
        for (int i = c; i < kSlots; ++i)
            data->rows[r][i].Clear();
    }
}

// A true result implies a non-null manager, which DriftAt and AddDrift rely on when they read its
// settings. Amounts up to 1e-8 count as off.
bool NModulationProcessor::IsAnalogDriftEnabled() const
{
    if (manager == nullptr || !manager->analogDriftOn || manager->noLockProcessing)
        return false;
    return *data->AnalogDrift.processing > 1e-8;
}

// Drift rules out a constant result even with no rows. An unassigned slot also answers false,
// while a switched-off source is passed over; the answer can therefore change when a modulator is
// switched on.
bool NModulationProcessor::IsConstantAlways()
{
    if (IsAnalogDriftEnabled())
        return false;
    if (rowCount < 1)
        return true;
    for (int r = 0; r < rowCount; ++r)
        for (int i = 0; i < itemCounts[r]; ++i)
        {
            int const s = data->rows[r][i].source;
            if (s < 0)
                return false;
            NModulationSource* src = manager != nullptr ? manager->GetSource(s) : nullptr;
            if (src == nullptr || src->IsSwitchedOff())
                continue;
            if ((src->flags & NModulationSource::kConstant) == 0)
                return false;
        }
    return true;
}

// Sets the current value for both editing and processing and also the default, all to the same
// limited number, so a reset returns to it.
void NModulationProcessor::SetDefaultAnalogDrift(double x)
{
    NModulationDriftParameter& d = data->AnalogDrift;
    double const v = NParameterClamp(x, d.value.minimum, d.value.maximum);
    *d.processing = v;
    d.processingChanged = true;
    *d.value.value = v;
    d.value.changed = true;
    d.value.defaultValue = v;
}

// The off result separates a missing or switched-off source from one that reads 0. In a multiply
// slot with amount 1 a reading of 0 silences the row, whereas an off slot has to leave it alone.
double NModulationProcessor::SlotValue(int row, int slot, NVoiceInfo& voice, int position, bool& off)
{
    NModulationProcessorData::Item& it = data->rows[row][slot];
    NModulationSource* src = manager != nullptr ? manager->GetSource(it.source) : nullptr;
    off = src == nullptr || src->IsSwitchedOff();
    if (off)
        return 0.0;
    return it.TransformValue(src->GetSourceValue(voice, StateOf(voice, it.source), target, position, true));
}

// A failed try of the lock skips only the refresh; the lookup still uses the curve held by the
// evaluator.
double NModulationProcessor::ApplyOutputCurve(double x)
{
    if (evaluator == nullptr)
        return x;
    if (lock.Enter(false, 1, false))
    {
        evaluator->Initialize(transformation, 0, 0);
        lock.Exit(1);
    }
    return evaluator->Get(x);
}

// Reads the curve at one position but moves the state on by the whole block, so each call takes
// one drift state and advances it once. Positions beyond the current segment hold at its end
// point, because x is limited to 1.
double NModulationProcessor::DriftAt(NVoiceInfo& voice, int position)
{
    NAnalogDriftState* st = NModulationManagerVoice::GetNextAnalogDriftState(voice);
    if (st == nullptr)
        return 0.0;
    // The curve runs 0..1 around 0.5, so the factor 2 makes the product of both amounts the peak
    // swing: 0.5 and 0.2 give a scale of 0.2 and a drift within -0.1..0.1.
    double const scale = 2.0 * (*data->AnalogDrift.processing * manager->analogDriftAmount);
    // Segments per sample: rate 0 gives one segment per second, 0.5 gives 4 and 1 gives 16.
    double const step = 2.0 * std::exp2(4.0 * manager->analogDriftRate - 1.0) / manager->sampleRate;
    double phase = std::fmin(std::fmax(st->phase, 0.0), 1.0);
    double const x = std::fmin(phase + double(position < 0 ? 0 : position) * step, 1.0);
    float const y = CatmullRom(*st, float(x));
    // The state moves on by the voice's block, as the per-sample form would.
    phase += double(voice.modulationVoice->blockLength) * step;
    // A long block can cross several segments, and each needs its own new point. The loop also
    // leaves the stored phase below 1.
    while (phase >= 1.0)
    {
        phase -= 1.0;
        ShiftDrift(*st, voice);
    }
    st->phase = phase;
    return (double(y) - 0.5) * scale;
}

double NModulationProcessor::GetModulationValue(NVoiceInfo* voice, int position)
{
    if (voice == nullptr)
        return 0.0;
    bool const live = IsLive();
    bool const drift = IsAnalogDriftEnabled();
    if (!live && !drift)
        return 0.0;
    double result = 0.0;
    if (live)
    {
        double sum = 0.0;
        for (int r = 0; r < rowCount; ++r)
        {
            int const count = itemCounts[r];
            if (count < 1)
                continue;
            // Slot 0 is the base of the row, so when it is off the later slots have nothing to act
            // on and the whole row is dropped.
            bool off = false;
            double t = SlotValue(r, 0, *voice, position, off);
            if (off)
                continue;
            if (data->UpAndDown[r])
                t = 2.0 * t - 1.0;
            double v = t * *data->rows[r][0].amount.processing;
            for (int i = 1; i < count; ++i)
            {
                NModulationProcessorData::Item& it = data->rows[r][i];
                t = SlotValue(r, i, *voice, position, off);
                if (off)
                    continue;
                double const a = *it.amount.processing;
                // For multiply, max and min the amount blends between the old value and the full
                // operation: v = 0.5, t = 0.2 and a = 0.5 multiply to 0.3, halfway between 0.5 and
                // 0.1. Add and subtract simply scale t.
                switch (it.op)
                {
                case NModulationProcessorOp::kMul: v = v + (t * v - v) * a; break;
                case NModulationProcessorOp::kAdd: v = v + t * a; break;
                case NModulationProcessorOp::kSub: v = v - t * a; break;
                case NModulationProcessorOp::kMax: v = v + (std::fmax(t, v) - v) * a; break;
                case NModulationProcessorOp::kMin: v = v + (std::fmin(t, v) - v) * a; break;
                default: break;
                }
            }
            sum += v;
        }
        if (transformationEnabled)
            sum = ApplyOutputCurve(sum);
        result = *data->Depth.processing * sum;
    }
    // Added after depth, so drift is neither shaped by the output curve nor scaled by the depth,
    // and it works without any live rows.
    if (drift)
        result += DriftAt(*voice, position);
    return result;
}

double NModulationProcessor::GetModulationValue(double value, NVoiceInfo* voice, int position)
{
    double const m = GetModulationValue(voice, position);
    double r = 0.0;
    if (domain == NModulationProcessorDomain::kLinearFrequency)
    {
        // Turns the normalised value into a frequency from 20 to 20000 on a logarithmic scale,
        // offsets it linearly by 10000 per unit of modulation and converts back. Value 0.5 is
        // about 632; modulation 0.1 makes it 1632, which returns as about 0.637.
        double f = std::exp(value * 6.907755278982137 + 2.995732273553991);
        f = std::fmax(std::fmin(f + 10000.0 * m, 20000.0), 20.0);
        r = std::log(f) * 0.14476482730108395 - 0.4336766652213271;
    }
    else
    {
        r = value + m;
    }
    // Adding 10 keeps the operand positive for truncation down to r = -10, so -0.25 becomes 9.75
    // and wraps to 0.75. A result of exactly 1 wraps to 0.
    if (circular)
        return (r + 10.0) - std::trunc(r + 10.0);
    return std::fmax(std::fmin(r, 1.0), 0.0);
}

// Adds on top of what out already holds, so the caller must have filled it first. Without a drift
// state it leaves out as it is.
void NModulationProcessor::AddDrift(NVoiceInfo& voice, float* out, int n)
{
    NAnalogDriftState* st = NModulationManagerVoice::GetNextAnalogDriftState(voice);
    if (st == nullptr)
        return;
    float const scale = 2.0f * float(*data->AnalogDrift.processing * manager->analogDriftAmount);
    double const step = 2.0 * std::exp2(4.0 * manager->analogDriftRate - 1.0) / manager->sampleRate;
    double phase = std::fmin(std::fmax(st->phase, 0.0), 1.0);
    for (int i = 0; i < n; ++i)
    {
        // The segment changes before the sample is read. As the old segment ends on the point
        // where the new one begins, the curve stays continuous.
        if (phase >= 1.0)
        {
            phase -= std::floor(phase);
            ShiftDrift(*st, voice);
        }
        float const y = CatmullRom(*st, float(phase));
        out[i] += (y - 0.5f) * scale;
        phase += step;
    }
    // Move on at the block's end rather than at the next block's start, so
    // the stored phase stays below 1 and the limit above never cuts it:
    // the curve is the same whatever the block sizes.
    if (phase >= 1.0)
    {
        phase -= std::floor(phase);
        ShiftDrift(*st, voice);
    }
    st->phase = phase;
}

// Overwrites out with the modulation of each sample, or with zeros plus any drift when no row is
// live. Sources that are constant in the block are evaluated once instead of through a stream. A
// negative n is treated as 0.
void NModulationProcessor::GenerateModulationValues(NVoiceInfo* voice, float* out, int n)
{
    if (n < 0)
        n = 0;
    bool const live = voice != nullptr && IsLive();
    bool const drift = voice != nullptr && IsAnalogDriftEnabled();
    if (!live)
    {
        if (n > 0)
            std::memset(out, 0, sizeof(float) * size_t(n));
        if (drift)
            AddDrift(*voice, out, n);
        return;
    }
    float rowStack[kStackSamples];
    float tmpStack[kStackSamples];
    NScratch rowScratch(rowStack, n);
    NScratch tmpScratch(tmpStack, n);
    NVoiceInfo& v = *voice;
    for (int r = 0; r < rowCount; ++r)
    {
        // Row 0 is built straight in out and later rows in scratch to be added to it. This is why
        // a skipped row 0 must still clear out, while a skipped later row needs nothing.
        float* row = r == 0 ? out : rowScratch.data;
        int const count = itemCounts[r];
        NModulationProcessorData::Item& s0 = data->rows[r][0];
        NModulationSource* src = count > 0 && manager != nullptr ? manager->GetSource(s0.source) : nullptr;
        float const* stream = nullptr;
        bool constant = true;
        if (src != nullptr && !src->IsSwitchedOff())
        {
            constant = src->IsConstantInBlock(v, StateOf(v, s0.source), n);
            if (!constant)
                stream = manager->GetStream(v, target, s0.source, n);
        }
        if (src == nullptr || src->IsSwitchedOff() || (!constant && stream == nullptr))
        {
            if (r == 0)
                Fill(out, n, 0.0f);
            continue;
        }
        double const a = *s0.amount.processing;
        if (!constant)
        {
            s0.TransformValues(row, stream, n);
            // Combines the mapping to -1..1 with the amount in one pass: 2at - a equals a(2t - 1).
            // With a = 0.5, t = 0.75 gives 0.25.
            if (data->UpAndDown[r])
                NArray_MultiplyThenAdd_Float(row, row, n, float(2.0 * a), float(-a));
            else if (std::fabs(a - 1.0) >= 1e-10)
                NArray_MultiplyThenAdd_Float(row, row, n, float(a), 0.0f);
        }
        else
        {
            double t = s0.TransformValue(src->GetSourceValue(v, StateOf(v, s0.source), target, n, true));
            if (data->UpAndDown[r])
                t = 2.0 * t - 1.0;
            Fill(row, n, float(t * a));
        }
        for (int i = 1; i < count; ++i)
        {
            NModulationProcessorData::Item& it = data->rows[r][i];
            // The manager needs no check here, since the row's first source was found through it.
            NModulationSource* s = manager->GetSource(it.source);
            if (s == nullptr || s->IsSwitchedOff())
                continue;
            float const af = float(*it.amount.processing);
            if (!s->IsConstantInBlock(v, StateOf(v, it.source), n))
            {
                float const* m = manager->GetStream(v, target, it.source, n);
                if (m == nullptr)
                    continue;
                // The stream belongs to the voice's record and may serve other parameters, so
                // changes go to scratch and never into the stream.
                if (it.invert || it.transformationEnabled)
                {
                    it.TransformValues(tmpScratch.data, m, n);
                    m = tmpScratch.data;
                }
                switch (it.op)
                {
                case NModulationProcessorOp::kMul: NModulationOp_Var_Mul_Float(row, m, n, af); break;
                case NModulationProcessorOp::kAdd: NModulationOp_Var_Add_Float(row, m, n, af); break;
                case NModulationProcessorOp::kSub: NModulationOp_Var_Sub_Float(row, m, n, af); break;
                case NModulationProcessorOp::kMax: NModulationOp_Var_Max_Float(row, m, n, af); break;
                case NModulationProcessorOp::kMin: NModulationOp_Var_Min_Float(row, m, n, af); break;
                default: break;
                }
            }
            else
            {
                double const t = it.TransformValue(s->GetSourceValue(v, StateOf(v, it.source), target, n, true));
                float const tf = float(t);
                switch (it.op)
                {
                case NModulationProcessorOp::kMul:
                    // The multiply blend reduced to one factor for the block: t = 0.2 and a = 0.5
                    // give 0.6, which takes 0.5 to 0.3 as in GetModulationValue.
                    NArray_MultiplyThenAdd_Float(row, row, n, float(t * double(af) + 1.0 - std::fabs(double(af))),
                                                 0.0f);
                    break;
                case NModulationProcessorOp::kAdd: NModulationOp_Add_Float(row, n, tf, af); break;
                case NModulationProcessorOp::kSub: NModulationOp_Sub_Float(row, n, tf, af); break;
                case NModulationProcessorOp::kMax: NModulationOp_Max_Float(row, n, tf, af); break;
                case NModulationProcessorOp::kMin: NModulationOp_Min_Float(row, n, tf, af); break;
                default: break;
                }
            }
        }
        if (r > 0)
        {
            for (int i = 0; i < n; ++i)
                out[i] += row[i];
        }
    }
    if (transformationEnabled && evaluator != nullptr)
    {
        if (lock.Enter(false, 1, false))
        {
            evaluator->Initialize(transformation, 0, 0);
            lock.Exit(1);
        }
        evaluator->GetByIndices(out, out, n);
    }
    float const depth = float(*data->Depth.processing);
    for (int i = 0; i < n; ++i)
        out[i] *= depth;
    if (drift)
        AddDrift(v, out, n);
}

// Modulates the values in place, with the same mapping and limits as the single-value form. With
// neither live rows nor drift it returns early, so the values are not even limited or wrapped.
template <class E>
void NModulationProcessor::GenerateModulationT(NVoiceInfo* voice, E* values, int n)
{
    if (voice == nullptr || n < 1)
        return;
    if (!IsLive() && !IsAnalogDriftEnabled())
        return;
    float stack[kStackSamples];
    NScratch m(stack, n);
    GenerateModulationValues(voice, m.data, n);
    bool const frequency = domain == NModulationProcessorDomain::kLinearFrequency;
    for (int i = 0; i < n; ++i)
    {
        double v = double(values[i]);
        if (frequency)
        {
            double f = std::exp(v * 6.907755278982137 + 2.995732273553991) + double(m.data[i]) * 10000.0;
            f = std::fmax(std::fmin(f, 20000.0), 20.0);
            v = std::log(f) * 0.14476482730108395 - 0.4336766652213271;
        }
        else
        {
            v += double(m.data[i]);
        }
        // Floor and the truncation used in GetModulationValue agree while v + 10 is not negative.
        if (circular)
            v = (v + 10.0) - std::floor(v + 10.0);
        else
            v = std::fmax(std::fmin(v, 1.0), 0.0);
        values[i] = E(v);
    }
}

void NModulationProcessor::GenerateModulation(NVoiceInfo* voice, float* values, int n)
{
    GenerateModulationT(voice, values, n);
}

void NModulationProcessor::GenerateModulation(NVoiceInfo* voice, double* values, int n)
{
    GenerateModulationT(voice, values, n);
}
