/*
 * Stands in for a plug-in in the access tests: parameters, macro values and a lock are plain
 * public members which a test fills and reads back. NAccessFixture registers three named
 * parameters with its host and hands out accesses already associated with one of them by
 * identifier. FindAccessTarget resolves such an identifier to an index into the host's list, and
 * GetAccessParameter turns the index into a pointer. The list holds bare pointers, so the
 * parameters must outlive their use through the host. NTestXml turns items into text so that
 * documents can be compared as strings.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/core/NSynchronizer.h"
#include "base/locks/NLock.h"
#include "base/streams/NMemoryStream.h"
#include "params/access/NParameterAccessSetT.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/params/values/NValueTestSupport.h"

// A synchroniser whose Enter can be made to fail.
class NTestSynchronizer final : public NSynchronizer
{
public:
    // The arguments are ignored and nothing is really held; refuse alone decides the result, so a
    // test can switch between failing and succeeding from one call to the next.
    bool Enter(bool, int, bool) override { return !refuse; }
    void Exit(int) override {}
    bool refuse = false;
};

// A plug-in reduced to what accesses read: a list of parameters found by
// their identifiers ("Old" + an identifier is an older spelling), macro
// controls with values, and attachments.
class NTestAccessHost final : public NParameterAccessHost
{
public:
    int GetAccessParameterCount() const noexcept override { return int(parameters.size()); }
    NParameter* GetAccessParameter(int i) const noexcept override
    {
        return i >= 0 && i < int(parameters.size()) ? parameters[size_t(i)] : nullptr;
    }
    int FindAccessTarget(NStringT<60> const& id, NStringT<60>* found) override
    {
        std::string wanted = Utf8(id);
        // The prefix is dropped once: "OldMix" is looked up as "Mix", while "OldOldMix" looks for
        // "OldMix".
        if (wanted.rfind("Old", 0) == 0)
            wanted = wanted.substr(3);
        for (size_t i = 0; i < parameters.size(); ++i)
            if (Utf8(NStringT<60>(parameters[i]->GetID())) == wanted)
            {
                // Reports the current spelling, so asking for "OldMix" hands back "Mix" together
                // with the index. A caller that needs just the index may pass null.
                if (found != nullptr)
                    *found = NStringT<60>(const_cast<char*>(wanted.c_str())); // copies the bytes
                return int(i);
            }
        return -1;
    }
    NSynchronizer* GetAccessSynchronizer() noexcept override { return &lock; }
    int GetMacroControlCount() const noexcept override { return int(macros.size()); }
    double GetMacroControlValue(int i) const noexcept override { return macros[size_t(i)]; }
    void ManageMacroControlDependent(int macro, int dependent, bool add) override
    {
        // A removal is logged as -1 - dependent, which stays negative for index 0 too: adding 3
        // logs 3, removing 3 logs -4, removing 0 logs -1.
        dependents.push_back({macro, add ? dependent : -1 - dependent});
    }
    void DisplayMappingChanges(bool, NStringT<60> const*) override { ++displays; }
    bool IsParameterAttached(NParameter& p) override { return &p == attached; }
    bool IsUndoInProgress() const noexcept override { return undo; }
    void UpdateAnyMultiParameterProcessing() noexcept override { ++processingUpdates; }

    std::vector<NParameter*> parameters;
    std::vector<double> macros;
    std::vector<std::pair<int, int>> dependents;
    NTestSynchronizer lock;
    NParameter* attached = nullptr;
    int displays = 0;
    bool undo = false;
    int processingUpdates = 0;
};

// A host with three targets: a 0..1 mix, a frequency shown in hertz and a time.
struct NAccessFixture
{
    NTestAccessHost host;
    NParameterDoubleT<NTestLinearValue> mix{0.0, 1.0, 0.25};
    NParameterDoubleT<NTestLogFrequencyValue> cutoff{20.0, 20000.0, 1000.0};
    NParameterDoubleT<NTestLinearValue> time{0.0, 10.0, 2.0};

    NAccessFixture()
    {
        mix.SetD(nullptr, "Mix", "Mix", "");
        cutoff.SetD(nullptr, "Cutoff", "Cutoff", "");
        time.SetD(nullptr, "Time", "Time", "");
        host.parameters = {&mix, &cutoff, &time};
    }
    std::unique_ptr<NParameterAccess> Access(char const* target)
    {
        // The name has to be set before the association is updated, as the target is found by it.
        // The access is built on this fixture's host, so it must not be used after the fixture is
        // gone.
        auto a = std::make_unique<NParameterAccess>(&host);
        a->ParameterName = NStringT<60>(target);
        a->UpdateParameterAssociation();
        return a;
    }
};

// The minimal text form of an item, for comparing documents.
inline std::string NTestXml(NXmlItem const& item)
{
    // Works on a copy, so a nameless item can be given a name for the output without changing the
    // caller's item.
    NXmlItem copy(item);
    if (copy.name.IsEmpty())
        copy.name = NStringT<60>("Item");
    NMemoryStream out;
    copy.SaveXML(out, 0, 1);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}
