// The context window's operations on the listed points: distributing, randomizing,
// mirroring, and the curvature and smoothing settings. Each changes the points under the
// envelope's exclusive lock and announces the change after releasing it.

#include <cmath>
#include <exception>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/core/NRandT.h"
#include "gui/core/NCaptionButton.h"
#include "gui/graphs/envelopes/NEnvelopeGraph.h"
#include "gui/graphs/envelopes/NEnvelopeGraphMenu.h"
#include "gui/widgets/NSelector.h"

namespace
{
// Locked points cannot be moved or changed by the operations that move points.
bool IsLocked(NEnvelopeItem const& item)
{
    return (item.flags & NEnvelopeItem::kLocked) != 0;
}

// The frame every operation shares: the change under the lock, the announcement after it;
// an NException ends the operation silently, anything else is reported under its name.
template <class Change>
void Operate(NEnvelopeGraphMenu& menu, char const* name, Change&& change)
{
    try
    {
        {
            // Some callers, such as OnClearCurvature, do not test the envelope themselves, so it
            // is tested here before its synchronizer is read.
            NLockerT<1> const hold(menu.envelope != nullptr ? menu.envelope->synchronizer : nullptr, true, 1);
            change();
        }
        // Reached only after the inner block has released the lock, as AnnounceChange requires. A
        // return inside the change leaves just the lambda, so the announcement still goes out; an
        // exception skips it, and points already changed stay changed.
        menu.AnnounceChange();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NStringT<60> message("SYSTEM EXCEPTION! ");
        message << NStringT<60>(name);
        NFATALEXCEPTION(message);
    }
}

// Runs the setter on each listed point in one hold, with one announcement for the whole set. It
// does not look at the lock flag: a setter that must spare locked points tests that itself, as
// OnInvertY does, while the curvature and smoothing setters change locked points too.
template <class Set>
void SetEachListed(NEnvelopeGraphMenu& menu, char const* name, Set&& set)
{
    Operate(menu, name, [&] {
        for (int i = 0; i < menu.items.GetCount(); ++i)
            set(*menu.items[i]);
    });
}

// Touches the given bit only: flags 5 with flag 4 switched off gives 1. The cast is needed because
// the bit operators yield an int.
uint8_t WithFlag(uint8_t flags, uint8_t flag, bool on)
{
    return uint8_t(on ? flags | flag : flags & ~flag);
}

// A missing button counts as off, so a handler without its button clears the setting on the listed
// points.
bool IsOn(NCaptionButton const* button)
{
    return button != nullptr && button->GetState() != 0;
}
} // namespace

// Spaces the inner listed points evenly between the first and the last, which keep their place.
// Four points at 0, 0.1, 0.2 and 1 end up at 0, 0.333, 0.667 and 1.
void NEnvelopeGraphMenu::OnDistribute(NOnNotifyParams&)
{
    if (envelope == nullptr)
        return;
    Operate(*this, "NEnvelopeGraphMenu::OnDistribute", [&] {
        int const n = items.GetCount();
        // Without an inner point there is nothing to place; the test also keeps the divisor n - 1
        // at 2 or more.
        if (n < 3)
            return;
        double const x0 = items[0]->x;
        double const span = items[n - 1]->x - x0;
        double const inv = 1.0 / double(n - 1);
        for (int k = 1; k <= n - 2; ++k)
        {
            NEnvelopeItem& item = *items[k];
            // X-fixed and locked points keep their place; the others take theirs around them.
            if ((item.flags & NEnvelopeItem::kFixedX) != 0 || IsLocked(item))
                continue;
            item.x = std::fma(span * double(k), inv, x0);
        }
        // A moved point can pass one that kept its place: with 0, 0.05, 0.1 (X-fixed) and 1 the
        // second goes to 0.333, beyond the third. The order by x must be restored before the lock
        // is released.
        envelope->Sort();
    });
}

// Shifts each point by a random amount of up to a tenth of the value range, up or down. It walks
// the envelope's own points rather than the listed ones, and skips those that are Y-fixed or
// locked.
void NEnvelopeGraphMenu::OnRandomize(NOnNotifyParams&)
{
    if (envelope == nullptr)
        return;
    Operate(*this, "NEnvelopeGraphMenu::OnRandomize", [&] {
        double const a = (envelope->MaxY - envelope->MinY) * 0.1;
        double const k = -2.0 / 4294967295.0;
        for (int i = 0; i < envelope->GetCount(); ++i)
        {
            NEnvelopeItem& item = envelope->Point(i);
            if ((item.flags & NEnvelopeItem::kFixedY) != 0 || IsLocked(item))
                continue;
            double const r = double(NRandT<NRandBase, unsigned int>::Global.Get());
            // The random number r spans 0..4294967295, so a + a * r * k runs from a down to -a. In
            // a range of 0..1 a point at 0.5 lands between 0.4 and 0.6. The result is not clamped
            // here; RepairFull runs afterwards in the same hold.
            item.y = item.y - (a + a * r * k);
        }
        envelope->Sort();
        envelope->RepairFull();
    });
}

// Mirrors the listed points about the middle of the x range. It has its own frame instead of
// Operate because OnGlobalChange must run between releasing the lock and the announcement.
void NEnvelopeGraphMenu::OnInvertX(NOnNotifyParams& p)
{
    if (envelope == nullptr)
        return;
    try
    {
        {
            NLockerT<1> const hold(envelope->synchronizer, true, 1);
            int const n = items.GetCount();
            for (int i = 0; i < n; ++i)
            {
                NEnvelopeItem& item = *items[i];
                // In a range of 2..10 a point at 3 goes to 10 - 3 + 2 = 9.
                if ((item.flags & NEnvelopeItem::kFixedX) == 0 && !IsLocked(item))
                    item.x = envelope->MaxX - item.x + envelope->MinX;
            }
            // X-fixed ends cannot trade places, so their values are swapped instead: y 0.2 and 0.8
            // become 0.8 and 0.2. This needs both ends X-fixed and neither locked.
            if (n >= 2)
            {
                NEnvelopeItem& first = *items[0];
                NEnvelopeItem& last = *items[n - 1];
                if ((first.flags & last.flags & NEnvelopeItem::kFixedX) != 0 && !IsLocked(first) && !IsLocked(last))
                    std::swap(first.y, last.y);
            }
            // Mirroring reverses the order of the moved points, so they are sorted before the
            // repair.
            envelope->Sort();
            envelope->RepairFull();
        }
        OnGlobalChange(p);
        AnnounceChange();
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        NFATALEXCEPTION(NStringT<60>("SYSTEM EXCEPTION! NEnvelopeGraphMenu::OnInvertX"));
    }
}

// Mirrors about the middle of the value range: in 0..1 a value of 0.2 becomes 0.8. No x changes,
// so the order holds and no sort is needed.
void NEnvelopeGraphMenu::OnInvertY(NOnNotifyParams&)
{
    if (envelope == nullptr)
        return;
    SetEachListed(*this, "NEnvelopeGraphMenu::OnInvertY", [&](NEnvelopeItem& item) {
        if ((item.flags & NEnvelopeItem::kFixedY) == 0 && !IsLocked(item))
            item.y = envelope->MaxY - item.y + envelope->MinY;
    });
}

void NEnvelopeGraphMenu::OnCurvatureChange(NOnNotifyParams&)
{
    if (curvatureSelector == nullptr)
        return;
    int const type = curvatureSelector->GetSelected();
    // The selector's index is used directly as the segment type. One outside the known types,
    // negative ones included, changes nothing and raises no event.
    if (type < 0 || type >= NEnvelopeItemType::KeywordCount)
        return;
    SetEachListed(*this, "NEnvelopeGraphMenu::OnCurvatureChange", [&](NEnvelopeItem& item) { item.type = type; });
}

// Resets the two curvature values but keeps each segment's type.
void NEnvelopeGraphMenu::OnClearCurvature(NOnNotifyParams&)
{
    SetEachListed(*this, "NEnvelopeGraphMenu::OnClearCurvature", [](NEnvelopeItem& item) {
        item.cx = 0.0;
        item.c = 0.0;
    });
}

void NEnvelopeGraphMenu::OnIntegralCurvature(NOnNotifyParams&)
{
    // The button is read once, before the lock, so a mixed set of points comes out uniform.
    bool const on = IsOn(integralCurvatureButton);
    SetEachListed(*this, "NEnvelopeGraphMenu::OnIntegralCurvature",
                  [&](NEnvelopeItem& item) { item.flags = WithFlag(item.flags, NEnvelopeItem::kIntegral, on); });
}

void NEnvelopeGraphMenu::OnLockSidesChange(NOnNotifyParams&)
{
    bool const on = IsOn(lockSidesButton);
    SetEachListed(*this, "NEnvelopeGraphMenu::OnLockSidesChange",
                  [&](NEnvelopeItem& item) { item.flags = WithFlag(item.flags, NEnvelopeItem::kLockSides, on); });
}

void NEnvelopeGraphMenu::OnProportionalChange(NOnNotifyParams&)
{
    bool const on = IsOn(proportionalButton);
    SetEachListed(*this, "NEnvelopeGraphMenu::OnProportionalChange",
                  [&](NEnvelopeItem& item) { item.flags = WithFlag(item.flags, NEnvelopeItem::kProportional, on); });
}

void NEnvelopeGraphMenu::OnSmoothnessCheckChange(NOnNotifyParams&)
{
    // Unlike the settings above, this one is a number in its own field, not a bit in flags.
    int32_t const type = IsOn(fasterSmoothingButton) ? 1 : 0;
    SetEachListed(*this, "NEnvelopeGraphMenu::OnSmoothnessCheckChange",
                  [&](NEnvelopeItem& item) { item.smoothingType = type; });
}

// Clears the widths on both sides and leaves the smoothing type as it was.
void NEnvelopeGraphMenu::OnClearSmoothing(NOnNotifyParams&)
{
    SetEachListed(*this, "NEnvelopeGraphMenu::OnClearSmoothing", [](NEnvelopeItem& item) {
        item.SmoothX1 = 0.0;
        item.SmoothX2 = 0.0;
    });
}
