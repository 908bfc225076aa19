#pragma once

// The point envelope: a breakpoint curve whose points also carry the shape of the segment that
// starts at them. Turning points into evaluable segments is NEnvelopeComputer's job
// (dsp/generators/NEnvelopeComputer.h).

#include <cstdint>
#include <memory>

#include "base/core/NListT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/keywords/NModuleKeywords.h"
#include "base/strings/NString.h"

class NSynchronizer;
class NXmlStore;

// Per point type: capability bits (0: the segment uses cx, 1: it uses c, 2: informational)
// and the description editors show. Indexed by NEnvelopeItemType.
struct NEnvelopeItemTypeInfo
{
    uint8_t capabilities;
    char const* description;

    static constexpr uint8_t kUsesCx = 0x01;
    static constexpr uint8_t kUsesC = 0x02;
    static NEnvelopeItemTypeInfo const Infos[NEnvelopeItemType::KeywordCount];
};

// One point. Plain value: copied bitwise by the lists that hold points by value.
class NEnvelopeItem
{
public:
    // Point flags. Stored as a byte in documents: never renumber.
    static constexpr uint8_t kFixedX = 0x01;       // never deleted or pushed; neighbours keep 1e-10 away
    static constexpr uint8_t kFixedY = 0x02;       // never deleted
    static constexpr uint8_t kLockSides = 0x04;    // SmoothX2 follows SmoothX1
    static constexpr uint8_t kProportional = 0x08; // smoothing measured from the smaller half-gap
    static constexpr uint8_t kSelected = 0x10;
    static constexpr uint8_t kLocked = 0x40;       // acts like fixed X when repairing
    static constexpr uint8_t kIntegral = 0x80;     // whole repeat counts
    static constexpr uint8_t kDefaultFlags = kLockSides | kProportional | kIntegral;

    NEnvelopeItem() noexcept = default;
    // A point at (x, y) with curvature c and default shape settings.
    NEnvelopeItem(double x_, double y_, double c_) noexcept : x(x_), y(y_), c(c_) {}

    // Shape settings back to their defaults; x, y and flags 0, 1, 4, 5 stay, locked clears.
    void InitDefaults() noexcept;
    // Whether the shape settings are the defaults (the other flag bits are not looked at).
    bool IsDefault() const noexcept;
    // Copies type, smoothing type and the flags lock sides, proportional and integral.
    void CopySettings(NEnvelopeItem const& other) noexcept;
    // The repeat count of the repeating types: 64·c², whole (at least 1) with integral
    // curvature set, else at least 0.5.
    double GetRepeatCount() const noexcept;
    // Main thread; allocates. The curvature as editors show it ("30%", "6 stairs", ...).
    NStringT<60> GetCurvatureString() const;
    // Main thread; symmetric save/load of the point's attributes.
    void Store(NXmlStore& store);

    double x = 0.0;
    double y = 0.0;
    uint8_t flags = kDefaultFlags;
    double cx = 0.0;
    double c = 0.0;
    double SmoothX1 = 0.0;
    double SmoothX2 = 0.0;
    int32_t type = NEnvelopeItemType::kMode2;
    int32_t smoothingType = NEnvelopeSmoothingType::kMode1;
};

// Point order of every sort: by x, points within 1e-10 are equal unless only the later one has
// both fixed bits, which then goes first. Stable.
int NEnvelopeComparePoints(NEnvelopeItem const& a, NEnvelopeItem const& b) noexcept;

// The point list and what can be computed from it alone. L is NList (points owned on the heap)
// or NStaticList (points held by value).
template <class L>
class NEnvelopeT
{
public:
    NEnvelopeItem& Point(int i) noexcept
    {
        if constexpr (L::kHoldsPointers)
            return *points[i];
        else
            return points[i];
    }
    NEnvelopeItem const& Point(int i) const noexcept
    {
        if constexpr (L::kHoldsPointers)
            return *points[i];
        else
            return points[i];
    }
    int GetCount() const noexcept { return points.GetCount(); }

    // Any thread; no allocation. The ends of the smoothing region around point index (needs at
    // least two points).
    void GetSmoothWidthPosition(int index, double& left, double& right) const noexcept;
    // The extents of that smoothing area before the point's widths apply (needs the point).
    void GetSmoothWidthExtremes(int index, double& leftExtent, double& rightExtent) const noexcept;

    L points;
};

// The processing copy of an envelope's first points. Its slots grow on the
// main thread to the most points ever copied (at most Size), so an envelope
// of two points holds two; a slot never copied reads as a zero point. A set
// of point parameters reserves every slot first, so the audio thread's writes
// and reads never meet a growing copy.
class NEnvelopeSnapshot
{
public:
    static constexpr int Size = 32;

    NEnvelopeSnapshot() noexcept = default;
    NEnvelopeSnapshot(NEnvelopeSnapshot const&) = delete;
    NEnvelopeSnapshot& operator=(NEnvelopeSnapshot const&) = delete;

    NEnvelopeItem const& operator[](int i) const noexcept { return i >= 0 && i < slots ? items[i] : Zero(); }
    // Main thread; allocates: a slot beyond the made ones (below Size) is made first.
    NEnvelopeItem& operator[](int i);
    // A slot to write, null beyond the slots made. Any thread.
    NEnvelopeItem* Slot(int i) noexcept { return i >= 0 && i < slots ? &items[i] : nullptr; }
    int GetSlotCount() const noexcept { return slots; }
    // Main thread; allocates. At least n slots (at most Size), the new ones
    // zero points; false when the memory was refused (the slots stay).
    bool Reserve(int n) noexcept;
    // Main thread; allocates. The other's slots; the rest of ours zero points.
    void CopyFrom(NEnvelopeSnapshot const& other) noexcept;

private:
    static NEnvelopeItem const& Zero() noexcept;
    std::unique_ptr<NEnvelopeItem[]> items;
    int32_t slots = 0;
};

// The envelope. Operations run on the caller's thread and take no lock unless they say so;
// editors and owners hold the synchronizer exclusively around their changes.
class NEnvelope : public NEnvelopeT<NList<NEnvelopeItem, 8>>
{
public:
    static constexpr int kSnapshotSize = NEnvelopeSnapshot::Size;
    // Envelope flags.
    static constexpr uint8_t kSnapshotInUse = 0x01; // the computer reads the snapshot's values
    static constexpr uint8_t kRangeStored = 0x04;   // Store writes and reads the range
    static constexpr uint8_t kKeepSnapshotOnParameterChange = 0x08;
    static constexpr uint8_t kDefaultEnvelopeFlags = 0x0A;

    // Main thread; a random change stamp drawn from the global generator.
    NEnvelope();
    NEnvelope(NEnvelope const& other);
    // Main thread; copies points, range and editor settings, new stamp; synchronizer and
    // events stay the target's.
    NEnvelope& operator=(NEnvelope const& other);
    ~NEnvelope();

    // Main thread. All points replaced by (MinX, startLevel) and (MaxX, endLevel), fixed in x.
    void AddEnvelopePoints(double startLevel, double endLevel);
    void Sort();
    // Clamps into the range, orders the points and keeps them apart from fixed ones.
    void Repair();
    // Repair, snapshot copy and a stamp bump.
    void RepairFull();
    void NormalizeY(char keepFirst);
    void DeleteDuplicities();
    // Main thread; allocates (builds a temporary computer on every call).
    double Get(double x);
    int GetSegmentIndex(double x) const noexcept;
    void MultiplyX(double factor, char alsoRange);
    void MultiplyY(double factor, char alsoRange);
    void Move(NVector2DT<double> const& offset, char alsoRange);
    int GetSelectedCount() const noexcept;
    void SelectAll() noexcept;
    void ClearSelection() noexcept;
    void DeleteSelection();
    bool IsUndefined(double level) const noexcept;
    // Main thread; may allocate. Copies the first 32 points into the snapshot.
    void CopyToSnapshot() noexcept;
    // Marks a change every computer must see: below -1 restarts at 0, else +1 wrapping.
    void BumpChangeStamp() noexcept;
    // Deletes every point and frees the list storage.
    void DeleteAllPoints();

    // Main thread. Saves or loads as the store says; repair matters only when loading.
    // Takes the synchronizer (shared to save, exclusive to load), waiting.
    void Store(NXmlStore& store, char repair);

    int32_t changeStamp = 0;
    NSynchronizer* synchronizer = nullptr;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnItem;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnNotify;
    NEnvelopeSnapshot snapshot;
    double MinX = 0.0, MaxX = 1.0, MinY = 0.0, MaxY = 1.0;
    double stepDefault = 0.0;
    int32_t OverrideUnitsX = 0, OverrideUnitsY = 0;
    uint8_t SnapToGridX = 0, SnapToGridY = 0;
    uint8_t DrawingMode = 0;
    uint8_t Assignable = 1;
    // Set when a parameter set registered the envelope's points with a plug-in.
    uint8_t HasParameters = 0;
    uint8_t envelopeFlags = kDefaultEnvelopeFlags;

private:
    void CopyPointsFrom(NEnvelope const& other);
    void StoreSave(NXmlStore& store);
    void StoreLoad(NXmlStore& store, char repair);
    bool SaveCompact(NXmlStore& store);
    void MapPresetRange(NXmlStore& store);
    void MergeCoincidentPoints();
};

// Bottom of the header so that both classes are known to every user of either.
#include "dsp/generators/NEnvelopeT.inl"
// Users of the envelope get its evaluator too.
#include "dsp/generators/NEnvelopeComputer.h"
