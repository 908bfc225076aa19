/*
 * Holds the run-time filter selector: it maps a type number to a filter object built inside the
 * owner's own storage, and supplies the default sample loops those objects may override.
 * SetFilterType ends the old object, builds the new one and records its number. The caller must
 * then run Initialize and InitializeState before processing. Signal memory stays in each channel's
 * State, outside the object, so it outlives a type change.
 */
#include "dsp/filters/generalized/NGeneralizedFilter.h"

#include <new>

#include "dsp/filters/generalized/NGeneralizedFilterCombs.h"
#include "dsp/filters/generalized/NGeneralizedFilterPeaks.h"

using GF = NGeneralizedFilter<float>;

// The position in this list is the type number, and Build branches on the same numbers. A name put
// in the middle would shift every later name away from its filter.
char const* const NGeneralizedFilterType::Names[NGeneralizedFilterType::Count] = {
    "LP 6", "LP 12", "LP 24", "LP 36", "LP 48", "LP 60", "LP 72", "LP 84", "LP 96", "LP 108", "LP 120",
    "HP 6", "HP 12", "HP 24", "HP 36", "HP 48", "HP 60", "HP 72", "HP 84", "HP 96", "HP 108", "HP 120",
    "BP 12", "BP 24", "BP 36", "BP 48", "BP 60", "BP 72", "BP 84", "BP 96", "BP 108", "BP 120",
    "Notch 12", "Notch 24", "Notch 36", "Notch 48", "Notch 60", "Notch 72", "Notch 84", "Notch 96", "Notch 108",
    "Notch 120",
    "Peak", "Low shelf", "High shelf",
    "Fade LP/HP 12", "Fade LP/HP 24", "Fade LP/HP 36", "Fade LP/HP 48",
    "Fade LP/BP/HP 12", "Fade LP/BP/HP 24", "Fade LP/BP/HP 36", "Fade LP/BP/HP 48",
    "Fade BP/Notch 12", "Fade BP/Notch 24", "Fade BP/Notch 36", "Fade BP/Notch 48",
    "Harmonics", "Harmonics (swap)", "Harmonics linear", "Harmonics linear (swap)",
    "Sub-X 12", "Sub-X 24", "Sub-X 36", "Sub-X 48",
    "Sub-X 12 linear", "Sub-X 24 linear", "Sub-X 36 linear", "Sub-X 48 linear",
    "Over-X 12", "Over-X 24", "Over-X 36", "Over-X 48",
    "Over-X 12 linear", "Over-X 24 linear", "Over-X 36 linear", "Over-X 48 linear",
    "Band-X 12", "Band-X 24", "Band-X 36", "Band-X 48",
    "Band-X 12 linear", "Band-X 24 linear", "Band-X 36 linear", "Band-X 48 linear",
    "Formant A", "Formant E", "Formant I", "Formant O", "Formant U", "Formant A-E-I-O-U",
    "Comb 1", "Comb 2", "Comb 3", "Comb 4", "Comb 5", "Comb 6", "Comb 7", "Comb 8",
    "BComb 1", "BComb 2", "BComb 3", "BComb 4", "BComb 5", "BComb 6", "BComb 7", "BComb 8",
    "Diffuser 1", "Diffuser 2", "Diffuser 3", "Diffuser 4", "Diffuser 5", "Diffuser 6", "Diffuser 7",
    "Diffuser 8",
    "Polymorph 1", "Polymorph 2", "Polymorph 3", "Polymorph 4",
};

// ---- FilterBase ----

void GF::FilterBase::InitializeState(State&) {}

// Each input sample is read before the output at that index is written, which is what lets in and
// out be the same array.
void GF::FilterBase::ProcessSamples(State& state, float const* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = Process(state, in[i]);
}

void GF::FilterBase::ProcessSamplesClipped(State& state, float const* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = ProcessClipped(state, in[i]);
}

// Fallback for types without a faster loop. An override has to give the same samples as this one,
// since callers may choose either path.
void GF::FilterBase::ProcessClippedRun(State& state, float const* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = ProcessClipped(state, in[i]);
}

void GF::FilterBase::ProcessFrequencyPerSample(Parameters& parameters, float const* hz, State* const* states,
                                               float* const* in, float* const* out, int channels, int n)
{
    // With n below 1 nothing runs and parameters.frequency keeps its old value.
    for (int i = 0; i < n; ++i)
    {
        parameters.frequency = double(hz[i]);
        Initialize(parameters);
        // The object's coefficients are shared, so every channel's State is prepared for the new
        // design before any channel takes its sample.
        for (int c = 0; c < channels; ++c)
            InitializeState(*states[c]);
        // A run of length 1 starting at sample i, so the next sample can have a new frequency.
        for (int c = 0; c < channels; ++c)
            ProcessClippedRun(*states[c], in[c] + i, out[c] + i, 1);
    }
}

// ---- State ----

void GF::State::ReserveDelay(double sampleRate)
{
    // The longest comb (8 units); changing the ring length first rotates it, which needs
    // room for twice the old length.
    const int32_t length = NGeneralizedFilterDetail::CombRingLength(8 * NGeneralizedFilterDetail::CombSlotUnit(sampleRate));
    delay.buffer.AllocateUp(2 * length);
}

// Clears the contents only; the ring keeps its size, so no reservation has to be repeated.
void GF::State::Reset() noexcept
{
    for (NFilterState& s : stages)
        s = NFilterState();
    for (int i = 0; i < delay.buffer.count; ++i)
        delay.buffer.data[i] = 0.0f;
}

// Decaying feedback can leave values so small that many processors handle them slowly. Only the
// section histories are flushed here, not the comb ring.
void GF::State::FlushDenormals() noexcept
{
    auto flush = [](double& v) {
        // Both bounds are strict: 5e-31 becomes 0, while 1e-30 stays. A NaN fails both tests and
        // also stays.
        if (v < 1e-30 && v > -1e-30)
            v = 0.0;
    };
    for (NFilterState& s : stages)
    {
        flush(s.y1);
        flush(s.x1);
        flush(s.y2);
        flush(s.x2);
    }
}

// ---- catalogue ----

namespace
{

// One comb recipe: entry i of ratios belongs with entry i of multipliers. Entries a row does not
// list are zero.
struct CombRow
{
    double ratios[12];
    double multipliers[12];
};

// Rows Comb 1..8 (shared by BComb 1..8), then Diffuser 1..8.
const CombRow kCombRows[16] = {
    {{1}, {1}},
    {{1}, {-1}},
    {{2.0 / 3, 3.0 / 2}, {-1, 0.9}},
    {{2.0 / 3, 3.0 / 2}, {1, -0.9}},
    {{1, 4.0 / 3}, {-1, 0.9}},
    {{1, 5.0 / 3}, {1, -0.9}},
    {{1, 4.0 / 3, 4.0 / 5}, {-1, 0.9, -0.8}},
    {{1, 4.0 / 3, 7.0 / 5, 11.0 / 7, 13.0 / 11, 17.0 / 13}, {-1, 1, -1, 1, -1, 1}},
    {{1, 7.0 / 5, 19.0 / 7, 37.0 / 13, 59.0 / 17, 89.0 / 19}, {1, 0.9, -1, -0.9, -0.8, 0.8}},
    {{1, 7.0 / 3, 17.0 / 7, 31.0 / 11, 61.0 / 17, 83.0 / 19}, {1, -0.9, -1, 0.9, -0.8, 0.8}},
    {{1, 11.0 / 5, 19.0 / 5, 37.0 / 11, 59.0 / 19, 97.0 / 19, 101.0 / 23}, {1, 0.9, 1, -1, -0.9, -1, 0.8}},
    {{1, 11.0 / 7, 23.0 / 11, 41.0 / 13, 61.0 / 17, 83.0 / 19, 97.0 / 23, 113.0 / 19},
     {1, 0.9, 1, -1, -0.9, -0.8, 0.8, -1}},
    {{1, 13.0 / 7, 29.0 / 11, 43.0 / 13, 59.0 / 17, 89.0 / 19, 101.0 / 23, 109.0 / 19},
     {-1, 1, 1, 1, -1, -0.9, 0.9, -1}},
    {{1, 11.0 / 5, 23.0 / 11, 31.0 / 13, 67.0 / 17, 79.0 / 19, 107.0 / 23, 127.0 / 29},
     {1, 0.9, 1, -1, -0.9, 0.8, -0.8, -1}},
    {{1, 11.0 / 5, 29.0 / 11, 41.0 / 11, 59.0 / 17, 97.0 / 19, 109.0 / 27, 127.0 / 23, 137.0 / 29, 149.0 / 31},
     {1, -0.9, 1, 1, -0.9, -0.8, -0.8, 1, -0.9, 0.9}},
    {{1, 13.0 / 5, 31.0 / 13, 47.0 / 11, 61.0 / 17, 79.0 / 19, 97.0 / 27, 113.0 / 23, 127.0 / 29, 149.0 / 31,
      199.0 / 37, 211.0 / 31},
     {-1, -0.9, -1, 1, 0.9, -0.8, 0.8, 1, -0.9, 0.9, 1, -1}},
};

// Constructs the filter in the owner's bytes without touching the heap. The result must be ended
// by an explicit destructor call, never by delete.
template <class T>
T* Place(void* storage) noexcept
{
    // A filter class that outgrows the storage stops the build here instead of overwriting memory;
    // kObjectBytes then has to grow.
    static_assert(sizeof(T) <= GF::kObjectBytes, "filter object larger than the owner's storage");
    static_assert(alignof(T) <= 64, "filter object alignment");
    return new (storage) T();
}

// The object keeps pointers into the constant table rather than copies, so the rows must stay in
// static storage. In each call from Build the first template argument equals the number of ratios
// listed in the chosen row.
template <class T>
GF::FilterBase* PlaceComb(void* storage, int row) noexcept
{
    T* f = Place<T>(storage);
    f->ratios = kCombRows[row].ratios;
    f->multipliers = kCombRows[row].multipliers;
    return f;
}

template <class T>
GF::FilterBase* PlaceMulti(void* storage, NFilterType::Enum kind, int order, int variant = 0) noexcept
{
    T* f = Place<T>(storage);
    f->kind = kind;
    f->order = order;
    f->variant = variant;
    return f;
}

// Expects t in 0..118 and storage with no live object in it. The tests run in ascending order and
// each relies on the earlier ones having returned, so t <= 10 really means 2..10. Moving a branch
// would change which types it catches.
GF::FilterBase* Build(int t, void* storage) noexcept
{
    using K = NFilterType;
    auto biquad = [storage](K::Enum kind) {
        GF::Filter_BiQuad* f = Place<GF::Filter_BiQuad>(storage);
        f->kind = kind;
        return static_cast<GF::FilterBase*>(f);
    };
    if (t == 0)
        return biquad(K::LowPass6);
    if (t == 1)
        return biquad(K::LowPass);
    // Order equals the type number here: type 2 (LP 24) gets order 2 and type 10 (LP 120) gets
    // order 10.
    if (t <= 10)
        return PlaceMulti<GF::Filter_Multi>(storage, K::LowPass, t);
    if (t == 11)
        return biquad(K::HighPass6);
    if (t == 12)
        return biquad(K::HighPass);
    if (t <= 21)
        return PlaceMulti<GF::Filter_Multi>(storage, K::HighPass, t - 11);
    // The first band-pass, type 22 (BP 12), gets order 1, as there is no separate 6 dB form to
    // skip.
    if (t <= 31)
        return PlaceMulti<GF::Filter_Multi>(storage, K::BandPass, t - 21);
    if (t <= 41)
        return PlaceMulti<GF::Filter_Multi>(storage, K::Notch, t - 31);
    if (t == 42)
        return biquad(K::Peak);
    if (t == 43)
        return biquad(K::LowShelf);
    if (t == 44)
        return biquad(K::HighShelf);
    // Subtracting 44 gives orders 1..4 for types 45..48. Each order is used for both cascades, so
    // the object holds two sets of sections.
    if (t <= 48)
    {
        GF::Filter_MultiDouble* f = Place<GF::Filter_MultiDouble>(storage);
        f->kind = K::LowPass;
        f->kindB = K::HighPass;
        f->order = t - 44;
        return f;
    }
    // Three cascades of the same order share the section array, so the order stays within 1..4
    // here too.
    if (t <= 52)
    {
        GF::Filter_MultiTriple* f = Place<GF::Filter_MultiTriple>(storage);
        f->kind = K::LowPass;
        f->kindB = K::BandPass;
        f->kindC = K::HighPass;
        f->order = t - 48;
        return f;
    }
    if (t <= 56)
    {
        GF::Filter_MultiDouble* f = Place<GF::Filter_MultiDouble>(storage);
        f->kind = K::BandPass;
        f->kindB = K::Notch;
        f->order = t - 52;
        return f;
    }
    // The type number itself travels as the variant, so one class can tell 57 from 58; the linear
    // class does the same with 59 and 60.
    if (t <= 58)
        return PlaceMulti<GF::Filter_Harmonics>(storage, K::Peak, 1, t);
    if (t <= 60)
        return PlaceMulti<GF::Filter_HarmonicsLinear>(storage, K::Peak, 1, t);
    if (t <= 64)
        return PlaceMulti<GF::Filter_Scream>(storage, K::LowPass, t - 60);
    if (t <= 68)
        return PlaceMulti<GF::Filter_ScreamLinear>(storage, K::LowPass, t - 64);
    // The linear Over-X and Band-X types build the same objects as their plain forms.
    if (t <= 72)
        return PlaceMulti<GF::Filter_Scream>(storage, K::HighPass, t - 68);
    if (t <= 76)
        return PlaceMulti<GF::Filter_Scream>(storage, K::HighPass, t - 72);
    if (t <= 80)
        return PlaceMulti<GF::Filter_BandScream>(storage, K::LowPass, t - 76);
    if (t <= 84)
        return PlaceMulti<GF::Filter_BandScream>(storage, K::LowPass, t - 80);
    // Types 85..89 pick rows 0..4, in the order A, E, I, O, U of the names.
    if (t <= 89)
    {
        static const double kVowels[5][3] = {
            {220.0, 0.3180808364797749, 2.5757575757575757},
            {176.66666666666666, 0.3180808364797751, 3.490566037735849},
            {133.33333333333334, 0.3180808364797751, 5.0},
            {100.0, 0.3180808364797749, 2.9},
            {160.0, 0.33333333333333337, 1.875},
        };
        GF::Filter_Formant* f = Place<GF::Filter_Formant>(storage);
        f->baseFrequency = kVowels[t - 85][0];
        f->exponent = kVowels[t - 85][1];
        f->ratio = kVowels[t - 85][2];
        return f;
    }
    if (t == 90)
        return Place<GF::Filter_FormantAEIOU>(storage);
    // Types 91..98 use rows 0..7 and types 99..106 use the same rows again, so Comb 3 (type 93)
    // and BComb 3 (type 101) both read row 2. Diffusers continue at row 8: type 107 minus 99.
    switch (t)
    {
    case 91:
    case 92:
        return PlaceComb<GF::Filter_Comb<1, 2>>(storage, t - 91);
    case 93:
    case 94:
    case 95:
    case 96:
        return PlaceComb<GF::Filter_Comb<2, 2>>(storage, t - 91);
    case 97:
        return PlaceComb<GF::Filter_Comb<3, 2>>(storage, 6);
    case 98:
        return PlaceComb<GF::Filter_Comb<6, 2>>(storage, 7);
    case 99:
    case 100:
        return PlaceComb<GF::Filter_BComb<1, 2>>(storage, t - 99);
    case 101:
    case 102:
    case 103:
    case 104:
        return PlaceComb<GF::Filter_BComb<2, 2>>(storage, t - 99);
    case 105:
        return PlaceComb<GF::Filter_BComb<3, 2>>(storage, 6);
    case 106:
        return PlaceComb<GF::Filter_BComb<6, 2>>(storage, 7);
    case 107:
    case 108:
        return PlaceComb<GF::Filter_Comb<6, 5>>(storage, t - 99);
    case 109:
        return PlaceComb<GF::Filter_Comb<7, 6>>(storage, 10);
    case 110:
    case 111:
        return PlaceComb<GF::Filter_Comb<8, 6>>(storage, t - 99);
    case 112:
        return PlaceComb<GF::Filter_Comb<8, 5>>(storage, 13);
    case 113:
        return PlaceComb<GF::Filter_Comb<10, 6>>(storage, 14);
    case 114:
        return PlaceComb<GF::Filter_Comb<12, 8>>(storage, 15);
    case 115:
        return Place<GF::Filter_Polymorph>(storage);
    case 116:
        return Place<GF::Filter_PolymorphComb<1>>(storage);
    case 117:
        return Place<GF::Filter_PolymorphComb<2>>(storage);
    // Reached only by type 118 when the number comes through SetFilterType, which rejects larger
    // ones.
    default:
        return Place<GF::Filter_PolymorphComb<4>>(storage);
    }
}

} // namespace

// ---- owner ----

GF::~NGeneralizedFilter()
{
    DestroyObject();
}

// The storage is part of the owner, so only the destructor is run and no memory is freed. It is
// virtual, so the actual filter class is torn down. Clearing the pointer makes a second call do
// nothing.
void GF::DestroyObject() noexcept
{
    if (object != nullptr)
    {
        object->~FilterBase();
        object = nullptr;
    }
}

int GF::SetFilterType(NGeneralizedFilterType::Enum newType) noexcept
{
    // Asking for the current type keeps the object together with its coefficients, so repeating
    // the request is cheap and does not force a new Initialize.
    if (newType == type)
        return 0;
    // Not a type: nothing is recorded and the current object (or none) stays.
    if (int(newType) < 0 || int(newType) > NGeneralizedFilterType::Last)
        return 0;
    // The old object must end first because the new one is built in the same bytes. Pointers taken
    // from object before a change must not be used afterwards.
    DestroyObject();
    object = Build(int(newType), storage);
    type = newType;
    return 1;
}
