/*
 * Checks how a set of parameter accesses creates, offers and drops range proxies, and how its
 * target list survives a preset. ParameterRangesEnabled only asks for proxies: UpdateParameterSet
 * brings the set in line with it and returns true when something changed, after which
 * GetRangeProxy(row, field) finds a proxy or null. A proxy in row r works on items[r] at the time
 * of the call, so its result depends on which targets are in the list. The compatibility mode is a
 * process-wide global, so a test that turns it on must set it again before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/xml/NXmlItem.h"
#include "tests/params/access/NAccessTestSupport.h"

namespace
{

using Set = NParameterAccessSetT<NParameterAccess>;

// The set holds a pointer to the host of the base fixture. Base members are built before and
// destroyed after the members here, so the host outlives the set.
struct SetFixture : NAccessFixture
{
    Set set{&host};
    // Ownership leaves the smart pointer through release() and passes to the list. The list stores
    // pointers, so the returned reference names the access itself and not a slot of the list.
    NParameterAccess& Add(char const* target)
    {
        set.items.Add(Access(target).release());
        return *set.items[set.items.GetCount() - 1];
    }
};

TEST(NParameterAccessSet, FreshSetOffersNoRangeProxies)
{
    SetFixture f;
    EXPECT_FALSE(f.set.ParameterRangesEnabled);
    EXPECT_FALSE(f.set.UpdateParameterSet()) << "nothing to create or remove";
    EXPECT_EQ(f.set.GetRangeProxy(0, 0), nullptr);
}

TEST(NParameterAccessSet, CompatibilityModeOffersProxiesFromTheStart)
{
    bool const saved = NParameterAccessAutomationCompatibilityMode;
    NParameterAccessAutomationCompatibilityMode = true;
    {
        // The fixture is built after the flag is raised and destroyed before it is put back, so
        // construction and teardown both see compatibility mode.
        SetFixture f;
        EXPECT_FALSE(f.set.ParameterRangesEnabled);
        EXPECT_NE(f.set.GetRangeProxy(0, 0), nullptr);
        EXPECT_FALSE(f.set.UpdateParameterSet()) << "they stand as they are";
    }
    NParameterAccessAutomationCompatibilityMode = saved;
}

TEST(NParameterAccessSet, ProxiesAreNamedAndOfferedForTheFirstFourTargets)
{
    SetFixture f;
    f.set.ParameterRangesEnabled = true;
    EXPECT_TRUE(f.set.UpdateParameterSet());
    EXPECT_FALSE(f.set.UpdateParameterSet()) << "they stand as they are";
    char const* fields[] = {"Value", "MaxValue", "Range"};
    // Eight rows of three fields make 24 proxies. Row 3 is "Parameter 4", the last one visible to
    // the host with version 0; row 4, "Parameter 5", exists too but is hidden and carries version
    // 120000.
    for (int row = 0; row < 8; ++row)
        for (int field = 0; field < 3; ++field)
        {
            NParameterProxy* p = f.set.GetRangeProxy(row, field);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(Utf8(p->GetParameterName(0)), "Parameter " + std::to_string(row + 1) + " " + fields[field]);
            EXPECT_EQ(p->HasFlag(NParameterFlags::HostVisible), row < 4);
            EXPECT_EQ(p->version, row < 4 ? 0 : 120000);
        }
}

TEST(NParameterAccessSet, ProxiesForwardOrGiveNeutralResults)
{
    SetFixture f;
    f.set.ParameterRangesEnabled = true;
    // The order of these calls fixes the rows: Mix is items[0], Cutoff items[1], Time items[2].
    f.Add("Mix");
    f.Add("Cutoff");
    f.Add("Time");
    f.set.UpdateParameterSet();
    // Row 1, field 0 is "Parameter 2 Value", so a write must land in the Value of items[1] and the
    // text must be the one Cutoff gives for 0.4.
    NParameterProxy* value2 = f.set.GetRangeProxy(1, 0);
    EXPECT_TRUE(value2->SetParameterEdited(0.4));
    EXPECT_DOUBLE_EQ(f.set.items[1]->Value.GetEdited(), 0.4);
    EXPECT_DOUBLE_EQ(value2->GetParameterEdited(), 0.4);
    EXPECT_EQ(Utf8(value2->GetParameterValueText()), Utf8(f.cutoff.GetParameterValueTextFrom01(0.4)));
    // Field 2 is Range. Its default 1.0 comes from the target and differs from the 0.5 a proxy
    // reports when it has none.
    EXPECT_DOUBLE_EQ(f.set.GetRangeProxy(2, 2)->GetParameterDefaultValue(), 1.0);

    // Parameter 5 exists but has no target: neutral results.
    NParameterProxy* value5 = f.set.GetRangeProxy(4, 0);
    EXPECT_EQ(value5->GetParameterEdited(), 0.0);
    EXPECT_TRUE(value5->GetParameterValueText().IsEmpty());
    EXPECT_FALSE(value5->SetParameterEdited(0.9));
    EXPECT_EQ(value5->GetParameterDefaultValue(), 0.5) << "no target: 0.5, not 0";
    f.host.lock.refuse = true;
    // Permits a failed lock and does have a target, so the neutral results below can come only
    // from the refused lock.
    class Refusing : public NParameterProxy
    {
    public:
        bool AllowLockFail() override { return true; }
        NParameter* GetProxy() override { return target; }
        NParameter* target = nullptr;
    } refusing;
    NTestSynchronizer busy;
    busy.refuse = true;
    refusing.proxyLock = &busy;
    refusing.target = &f.mix;
    EXPECT_EQ(refusing.GetParameterDefaultValue(), 0.5) << "a lock that cannot be entered";
    EXPECT_EQ(refusing.GetParameterEdited(), 0.0);
}

TEST(NParameterAccessSet, ProxyLoopsReturnAtOnce)
{
    // A proxy is itself a parameter, so GetProxy may return another proxy or the same one. Without
    // a guard, forwarding would recurse until the stack ran out.
    class Loop : public NParameterProxy
    {
    public:
        NParameter* GetProxy() override { return next; }
        NParameter* next = nullptr;
    };
    Loop a, b;
    a.next = &a;
    EXPECT_EQ(a.GetParameterEdited(), 0.0);
    // The outer call forwards to the same object, whose inner call finds the guard taken and
    // returns 0. A proxy without a target would have given 0.5, so the two cases stay distinct.
    EXPECT_EQ(a.GetParameterDefaultValue(), 0.0) << "the guard is taken: 0";
    EXPECT_TRUE(a.GetParameterValueText().IsEmpty());
    // A loop over two objects: a forwards to b, b back to a, and the guard of a ends it there.
    a.next = &b;
    b.next = &a;
    EXPECT_FALSE(a.SetParameterEdited(0.3));
    EXPECT_EQ(a.ParseParameterValueText(NStringT<60>("1")), 0.0);
}

TEST(NParameterAccessSet, UnusedProxiesGoUnlessCompatibilityKeepsThem)
{
    for (bool compatibility : {false, true})
    {
        SetFixture f;
        NParameterAccessAutomationCompatibilityMode = compatibility;
        f.set.ParameterRangesEnabled = true;
        f.set.UpdateParameterSet();
        // With no proxy attached, detection clears the flag but leaves the proxies standing. The
        // UpdateParameterSet call that follows removes them, or keeps them and returns false in
        // compatibility mode.
        f.set.DetectAssignable();
        EXPECT_FALSE(f.set.ParameterRangesEnabled);
        EXPECT_EQ(f.set.UpdateParameterSet(), !compatibility);
        EXPECT_EQ(f.set.GetRangeProxy(0, 0) == nullptr, !compatibility);
        NParameterAccessAutomationCompatibilityMode = false;
    }
    SetFixture f;
    f.set.ParameterRangesEnabled = true;
    f.set.UpdateParameterSet();
    // One attached proxy out of 24, "Parameter 7 MaxValue", which lies in a row without a target.
    f.host.attached = f.set.GetRangeProxy(6, 1);
    f.set.DetectAssignable();
    EXPECT_TRUE(f.set.ParameterRangesEnabled) << "one attached proxy keeps them all";
    EXPECT_FALSE(f.set.UpdateParameterSet());
}

TEST(NParameterAccessSet, TargetListRoundTripsThroughPresets)
{
    SetFixture f;
    // Time is added before Mix, so list position and parameter index differ: items[0] must come
    // back with index 2.
    f.Add("Time").rangeMode = 2;
    f.Add("Mix").Invert = true;
    NXmlItem preset;
    NXmlStore save(&preset, NXmlStore::kStoring);
    f.set.StoreParameterList(save);
    SetFixture g;
    // One entry is already there, so a count of 2 after loading shows that the list is replaced
    // and not appended to.
    g.Add("Cutoff");
    g.set.LoadPreset(preset, nullptr);
    ASSERT_EQ(g.set.items.GetCount(), 2);
    EXPECT_EQ(g.set.items[0]->parameterIndex, 2) << NTestXml(preset);
    EXPECT_EQ(g.set.items[0]->rangeMode, 2);
    EXPECT_TRUE(g.set.items[1]->Invert);
    EXPECT_EQ(g.host.displays, 1) << "the mapping changes are shown";
}

// Regression: a failed preset load was reported as a success. It now says
// so and keeps the previous list.
TEST(NParameterAccessSet, FailedPresetLoadIsReported)
{
    SetFixture f;
    f.Add("Time");
    NXmlItem preset;
    NXmlStore save(&preset, NXmlStore::kStoring);
    f.set.StoreParameterList(save);
    SetFixture g;
    // Cutoff has index 1 and the preset holds Time with index 2, so the index checked at the end
    // tells which list survived.
    g.Add("Cutoff");
    g.host.lock.refuse = true;
    // The checked call turns the failure into a return value and a text, while LoadPreset throws
    // for the same cause. Each of the two attempts refreshes the display once, hence the count of
    // 2.
    EXPECT_FALSE(g.set.LoadPresetChecked(preset));
    EXPECT_EQ(Utf8(g.set.failureReport), "Could not acquire lock.");
    EXPECT_THROW(g.set.LoadPreset(preset, nullptr), NException);
    ASSERT_EQ(g.set.items.GetCount(), 1);
    EXPECT_EQ(g.set.items[0]->parameterIndex, 1);
    EXPECT_EQ(g.host.displays, 2) << "the mapping display is refreshed anyway";
}

} // namespace
