#pragma once

// The evaluator of a point envelope: the points become a list of segments, one evaluable shape
// per stretch of x, rebuilt only when the envelope's change stamp moves. Building runs on the
// main thread (it allocates and takes the envelope's synchronizer); evaluating a built computer
// allocates nothing and takes no lock, so owners rebuild before a block and evaluate during it.
// One thread uses a computer at a time (lookups move its current segment).

#include <cstdint>

#include "base/core/NListT.h"
#include "dsp/generators/NEnvelope.h"
#include "dsp/kernels/NEnvelopeKernels.h"
#include "dsp/kernels/NInterpolationCurves.h"

class NEnvelopeComputer
{
public:
    static constexpr double kEndless = 1.7e308;

    // Shape of a segment. Placeholder marks a smooth segment whose neighbours are not built yet.
    enum ItemKind : int32_t
    {
        kConstant,
        kLinear,
        kQuadratic,
        kCubic,
        kFourthOrder,
        kDoubleFourthOrder,
        kExponencial,
        kDoubleExponential,
        kBezier,
        kStairs,
        kPulses,
        kSaw,
        kTriangles,
        kSines,
        kPlaceholder,
    };

    template <class R>
    struct WithEnd
    {
        double end;
        R record;
    };

    // One segment: serves positions from the previous segment's end up to (not including) its
    // own end. A plain value of one fixed size whatever its shape, so segments of all shapes
    // share one list held by value and copy bitwise. Every operation: any thread, no
    // allocation, no lock.
    class Item
    {
    public:
        Item() noexcept : kind(kConstant), payload() {}

        double GetEnd() const noexcept { return payload.data.end; }
        void SetEnd(double end) noexcept;
        ItemKind GetKind() const noexcept { return kind; }

        double Get(double x) const noexcept;
        // For float and double (instantiated beside the shapes).
        template <class T>
        void GetIncreasing(T* out, double x0, double dx, int n) const noexcept;
        void GetByIndices(double* out, double const* x, int n) const noexcept;
        void GetByIndices(float* out, float const* x, int n) const noexcept;
        // Exact for the polynomial, straight and flat shapes; one-sided differences of 1e-10
        // for the others.
        double GetDerivativeLeft(double x) const noexcept;
        double GetDerivativeRight(double x) const noexcept;

        NEnvelopeComputerItemData const& GetData() const noexcept { return payload.data; }

    protected:
        union Payload
        {
            Payload() noexcept : data() {}
            NEnvelopeComputerItemData data;
            WithEnd<NInterpolation::Quadratic> quadratic;
            WithEnd<NInterpolation::Cubic> cubic;
            WithEnd<NInterpolation::FourthOrder> fourthOrder;
            WithEnd<NInterpolation::DoubleFourthOrder> doubleFourthOrder;
            WithEnd<NInterpolation::Exponential> exponential;
            WithEnd<NInterpolation::DoubleExponential> doubleExponential;
            WithEnd<NInterpolation::BezierQuadratic> bezier;
        };

        ItemKind kind;
        Payload payload;
    };

    // The shapes. Each only fills the common record; p and q are the segment's end points.
    struct ItemConstant : Item
    {
        ItemConstant(double end, double value) noexcept;
    };
    struct ItemLinear : Item
    {
        ItemLinear(NVector2DT<double> const& p, NVector2DT<double> const& q) noexcept;
    };
    struct ItemQuadratic : Item
    {
        ItemQuadratic(NVector2DT<double> const& p, NVector2DT<double> const& q, double c) noexcept;
    };
    struct ItemCubic : Item
    {
        // Hermite from (p, s0) to (q, s1), ending at end.
        ItemCubic(NVector2DT<double> const& p, double s0, NVector2DT<double> const& q, double s1, double end) noexcept;
    };
    struct ItemFourthOrder : Item
    {
        ItemFourthOrder(NVector2DT<double> const& p, NVector2DT<double> const& q, double c) noexcept;
        static NInterpolation::FourthOrder Make(NVector2DT<double> const& p, NVector2DT<double> const& q, double c,
                                                bool secondHalf) noexcept;
    };
    struct ItemDoubleFourthOrder : Item
    {
        ItemDoubleFourthOrder(NVector2DT<double> const& p, NVector2DT<double> const& q, double c) noexcept;
    };
    struct ItemExponencial : Item
    {
        ItemExponencial(NVector2DT<double> const& p, NVector2DT<double> const& q, double c) noexcept;
    };
    struct ItemDoubleExponential : Item
    {
        ItemDoubleExponential(NVector2DT<double> const& p, NVector2DT<double> const& q, double c) noexcept;
    };
    struct ItemBezier : Item
    {
        // Point type "Free 1": the control point from the two curvatures.
        ItemBezier(NVector2DT<double> const& p, NVector2DT<double> const& q, double cx, double c) noexcept;
        // Through an explicit control point, ending at p2.x.
        ItemBezier(NVector2DT<double> const& p0, NVector2DT<double> const& control, NVector2DT<double> const& p2,
                   int /*explicitControl*/) noexcept;
    };
    // The repeating shapes take the repeat count N and the point's curvature (its sign picks
    // the direction).
    struct ItemStairs : Item
    {
        ItemStairs(NVector2DT<double> const& p, NVector2DT<double> const& q, double N) noexcept;
    };
    struct ItemPulses : Item
    {
        ItemPulses(NVector2DT<double> const& p, NVector2DT<double> const& q, double N, double c) noexcept;
    };
    struct ItemSaw : Item
    {
        ItemSaw(NVector2DT<double> const& p, NVector2DT<double> const& q, double N, double c) noexcept;
    };
    struct ItemTriangles : Item
    {
        ItemTriangles(NVector2DT<double> const& p, NVector2DT<double> const& q, double N, double c) noexcept;
    };
    struct ItemSines : Item
    {
        ItemSines(NVector2DT<double> const& p, NVector2DT<double> const& q, double N, double c) noexcept;
    };
    struct ItemPlaceholder : Item
    {
        ItemPlaceholder() noexcept;
    };

    // A smooth segment waiting for its neighbours: its index, its point type and the points
    // before p, p, q and after q.
    struct NEnvelopeComputerItemToInitialize
    {
        int32_t index;
        int32_t type;
        NVector2DT<double> before, p, q, after;
    };

    // Main thread: builds at once (Initialize with neither option). Throws NException
    // "Invalid control point type." for a point type it does not know; nothing leaks.
    explicit NEnvelopeComputer(NEnvelope& envelope);
    NEnvelopeComputer(NEnvelopeComputer const& other);
    // Copies the segments and positions; the copy is unbound, so its next Initialize rebuilds.
    NEnvelopeComputer& operator=(NEnvelopeComputer const& other);
    ~NEnvelopeComputer() = default;

    // Main thread; allocates; takes the envelope's synchronizer shared, waiting. Rebuilds when
    // forced, when the envelope's stamp is 0, or when envelope or stamp differ from the last
    // build; returns whether it rebuilt. Always resets the current segment and last position.
    bool Initialize(NEnvelope& envelope, char ignoreSnapshot, char force);
    // Main thread: forgets the built envelope and frees the lists.
    void Clear();

    // Any thread, no allocation, no lock. The value at x, starting the search at the segment
    // of the last lookup and moving either way.
    double Get(double x) noexcept;
    // The value of the first segment whose end lies beyond x (no state used or changed).
    double GetFirstBeyond(double x) const noexcept;
    // Any thread, no allocation, no lock. n values at x0 + i·dx for positive dx; leaves the
    // last position after the run.
    template <class T>
    void GetIncreasing(T* out, double x0, double dx, int n) noexcept;
    // Any thread, no allocation, no lock. The value at every position (unsorted allowed; out
    // may be positions). Neither reads nor changes the current segment.
    template <class T>
    void GetByIndices(T* out, T const* positions, int n) const noexcept;

    int GetSegmentCount() const noexcept { return segments.GetCount(); }
    Item const& GetSegment(int i) const noexcept { return segments[i]; }

    NListT<Item, NItemType::Value, 1, 8> segments;
    int32_t builtStamp = -1;
    NEnvelope* builtEnvelope = nullptr;
    double lastPosition = 0.0;
    int32_t currentSegment = 0;
    double MinX = 0.0, MaxX = 1.0;
    double silenceStart = kEndless;

private:
    // The build's working lists live on the building thread's stack for one build only, so a
    // computer between builds holds its segments alone.
    using PointCopy = NEnvelopeT<NStaticList<NEnvelopeItem, 8>>;
    using PendingList = NListT<NEnvelopeComputerItemToInitialize, NItemType::Value, 1, 8>;

    void Build(NEnvelope& envelope, char ignoreSnapshot);
    void AppendPair(PointCopy const& points, PendingList& pending, int i, int n);
    void CompletePending(PendingList const& pending);
    void SmoothCorners(PointCopy const& points);
    int FindSegment(int start, double x) const noexcept;
};

static_assert(sizeof(NEnvelopeComputer::Item) == sizeof(NEnvelopeComputerItemData) + 8,
              "every segment shape fits the common record");
