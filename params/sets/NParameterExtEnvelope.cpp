/*
 * Presents an envelope's points as a flat row of parameters, four to a point, and converts between
 * 0..1 ratios and the point's own units. SetParameter does the conversion for both kinds of write:
 * to the edited points, and to the snapshot that processing reads. CopyToProcessing carries the
 * edited points over to that snapshot. Changes made in the envelope come back through
 * OnEnvelopeChange, which notifies the parameters and refreshes the snapshot. version and flag
 * have to be set before UpdateParameterSet creates the parameters.
 */
#include "params/sets/NParameterExtEnvelope.h"

#include <cmath>
#include <utility>

#include "base/core/NLockerT.h"
#include "base/core/NSynchronizer.h"
#include "base/events/NEventProcessor.h"
#include "base/strings/NLocale.h"
#include "base/strings/NStringFormatter.h"

namespace {

char const* const kFieldNames[4] = {"Point {0} X", "Point {0} Y", "Point {0} curvature", "Point {0} smoothness"};

// A fraction limited to 0..1, a NaN counting as 1.
double Limit01(double f)
{
    // std::fmin returns its other argument for a NaN, where std::min(f, 1.0) would pass the NaN
    // on. A range of zero width can give 0 / 0 in GetField, which so ends as 1.
    f = std::fmin(f, 1.0);
    return f < 0.0 ? 0.0 : f;
}

} // namespace

bool NParameterExtEnvelope::UpdateParameterSet()
{
    bool const wanted = (envelope != nullptr && envelope->Assignable != 0) || NParameterAccessAutomationCompatibilityMode;
    if (wanted)
    {
        // Processing reads and writes every slot without growing it.
        if (envelope != nullptr)
            envelope->snapshot.Reserve(NEnvelope::kSnapshotSize);
        // Existing parameters are kept as they are, so a later change of maximumPoints, version or
        // flag shows only after the list has been cleared and built again.
        if (parameters.GetCount() > 0)
            return true;
        int const n = maximumPoints * 4;
        parameters.AllocateUp(n);
        for (int i = 0; i < n; ++i)
        {
            NParameterMulti* p = new NParameterMulti(this, i);
            parameters.Add(p);
            p->version = version;
            p->SetFlag(NParameterFlags::HostVisible, i < flaggedPoints * 4 && flag);
        }
        return true;
    }
    if (parameters.GetCount() == 0)
        return false;
    parameters.Clear();
    return true;
}

// Limits and neighbours are taken from the edited envelope, even when point is a snapshot slot. A
// locked point ignores all four fields, a fixed axis only its own.
void NParameterExtEnvelope::SetParameter(NEnvelopeItem& point, int pointNumber, int index, double r)
{
    NEnvelope const& e = *envelope;
    switch (index % 4)
    {
    case 0:
    {
        if ((point.flags & (NEnvelopeItem::kFixedX | NEnvelopeItem::kLocked)) != 0)
            return;
        double x = e.MinX + (e.MaxX - e.MinX) * r;
        // Holds x a small step away from its neighbours so that the points keep their order: with
        // the previous point at 0.5, an r that maps to 0.3 ends at 0.5 + 1e-10.
        if (pointNumber > 0 && pointNumber - 1 < e.GetCount())
            x = std::fmax(x, e.Point(pointNumber - 1).x + 1e-10);
        if (pointNumber + 1 < e.GetCount())
            x = std::fmin(x, e.Point(pointNumber + 1).x - 1e-10);
        point.x = x;
        break;
    }
    case 1:
        if ((point.flags & (NEnvelopeItem::kFixedY | NEnvelopeItem::kLocked)) != 0)
            return;
        point.y = e.MinY + (e.MaxY - e.MinY) * r;
        break;
    case 2:
        if ((point.flags & NEnvelopeItem::kLocked) != 0)
            return;
        point.c = 2.0 * r - 1.0;
        break;
    default:
        if ((point.flags & NEnvelopeItem::kLocked) != 0)
            return;
        point.SmoothX1 = r;
        point.SmoothX2 = r;
        break;
    }
}

// Inverse of SetParameter for one field: r = 0.75 is stored as a curvature of 0.5 and read back as
// 0.5 * 0.5 + 0.5 = 0.75. Smoothness reads SmoothX1 alone, since SetParameter writes the same
// number to SmoothX2.
double NParameterExtEnvelope::GetField(NEnvelopeItem const& point, int index) const
{
    NEnvelope const& e = *envelope;
    switch (index % 4)
    {
    case 0: return Limit01((point.x - e.MinX) / (e.MaxX - e.MinX));
    case 1: return Limit01((point.y - e.MinY) / (e.MaxY - e.MinY));
    case 2: return point.c * 0.5 + 0.5;
    default: return point.SmoothX1;
    }
}

void NParameterExtEnvelope::CopyToProcessing()
{
    envelope->CopyToSnapshot();
    envelope->BumpChangeStamp();
}

void NParameterExtEnvelope::SetParameterProcessing(int index, double ratio)
{
    if (parameters.GetCount() == 0 || envelope == nullptr)
        return;
    // The audio thread never waits: a write that meets an editor is dropped
    // (the next block writes again).
    NSynchronizer* lock = envelope->synchronizer;
    if (lock != nullptr && !lock->Enter(false, 1, false))
        return;
    int const point = index / 4;
    // A point past the edited count has no slot to write, yet the code runs on to the end because
    // the lock taken above must still be released.
    NEnvelopeItem* slot = point < envelope->GetCount() ? envelope->snapshot.Slot(point) : nullptr;
    if (slot != nullptr)
    {
        SetParameter(*slot, point, index, ratio);
        envelope->BumpChangeStamp();
    }
    if (lock != nullptr)
        lock->Exit(1);
}

bool NParameterExtEnvelope::SetParameterEdited(int index, double ratio)
{
    if (parameters.GetCount() == 0 || envelope == nullptr)
        return false;
    {
        NLockerT<0> locked(envelope->synchronizer, true, 1);
        int const point = index / 4;
        if (point >= envelope->GetCount())
            return false;
        SetParameter(envelope->Point(point), point, index, ratio);
        if ((envelope->envelopeFlags & NEnvelope::kKeepSnapshotOnParameterChange) == 0)
            CopyToProcessing();
    }
    // The locker's scope has ended, so handlers run without the lock taken here.
    if (envelope->OnNotify.GetHandlerCount() > 0)
        envelope->OnNotify.Execute(NEventProcessor::Global, NOnNotifyParams(envelope, 0));
    return true;
}

double NParameterExtEnvelope::GetParameterProcessing(int index)
{
    if (parameters.GetCount() == 0 || envelope == nullptr || index / 4 >= NEnvelope::kSnapshotSize)
        return 0.0;
    return GetField(std::as_const(envelope->snapshot)[index / 4], index);
}

double NParameterExtEnvelope::GetParameterEdited(int index)
{
    if (parameters.GetCount() == 0 || envelope == nullptr)
        return 0.0;
    NLockerT<0> locked(envelope->synchronizer, true, 0);
    int const point = index / 4;
    if (point >= envelope->GetCount())
        return 0.0;
    return GetField(envelope->Point(point), index);
}

void NParameterExtEnvelope::InitializeByEdited(int)
{
    if (envelope != nullptr)
        envelope->CopyToSnapshot();
}

NStringT<60> NParameterExtEnvelope::GetParameterName(int index)
{
    if (parameters.GetCount() == 0 || index < 0)
        return NStringT<60>();
    // Index 6 gives 6 % 4 = 2 and 6 / 4 + 1 = 2, hence "Point 2 curvature"; names count points
    // from 1.
    NStringFormatter f{NStringT<60>(kFieldNames[index % 4])};
    f.arg((long long)(index / 4 + 1));
    return f.GetString();
}

NStringT<60> NParameterExtEnvelope::GetParameterValueText(int index)
{
    if (parameters.GetCount() == 0 || envelope == nullptr)
        return NStringT<60>();
    NLockerT<0> locked(envelope->synchronizer, true, 0);
    int const point = index / 4;
    if (point >= envelope->GetCount())
        return NStringT<60>();
    NEnvelopeItem const& p = envelope->Point(point);
    switch (index % 4)
    {
    case 2: return Locale.PercentsToString(p.c);
    case 3: return Locale.PercentsToString(p.SmoothX1);
    default: return Locale.PercentsToString(GetField(p, index));
    }
}

NStringT<60> NParameterExtEnvelope::GetParameterValueTextFrom01(int index, double ratio)
{
    return Locale.PercentsToString(index % 4 == 2 ? 2.0 * ratio - 1.0 : ratio);
}

double NParameterExtEnvelope::ParseParameterValueText(int index, NStringT<60> const& text)
{
    if (parameters.GetCount() == 0)
        return 0.0;
    double const number = text.GetDouble();
    // Undoes GetParameterValueTextFrom01: a typed 50 becomes 0.75 for curvature, shown as 2 * 0.75
    // - 1 = 0.5, and 0.5 for the other fields.
    return index % 4 == 2 ? number * 0.005 + 0.5 : number * 0.01;
}

void NParameterExtEnvelope::OnEnvelopeChange(NOnItemParams<int>& params)
{
    if (envelope == nullptr)
        return;
    // Without parameters there is nothing to notify, and the copy is made whatever
    // kKeepSnapshotOnParameterChange says.
    if (parameters.GetCount() == 0)
    {
        NLockerT<0> locked(envelope->synchronizer, true, 1);
        CopyToProcessing();
        return;
    }
    int const item = params.item;
    // A negative item stands for the whole envelope: 10 points under a maximum of 32 notify
    // parameters 0 to 39. Item 3 alone notifies 12 to 15, and a point past the last parameter
    // notifies none but still goes on to the copy step below.
    if (item < 0)
    {
        int const points = std::min(maximumPoints, envelope->GetCount());
        for (int i = 0; i < points * 4 && i < parameters.GetCount(); ++i)
            parameters[i]->NotifyChanged(1, 0, 1);
    }
    else if (4 * item < parameters.GetCount())
    {
        for (int k = 0; k < 4; ++k)
            parameters[4 * item + k]->NotifyChanged(1, 0, 1);
    }
    if ((envelope->envelopeFlags & NEnvelope::kKeepSnapshotOnParameterChange) == 0)
    {
        NLockerT<0> locked(envelope->synchronizer, true, 1);
        CopyToProcessing();
    }
}
