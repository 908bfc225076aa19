// The root menu's entries from a store of 10 000 packed top-level presets: the lister stops at
// the menu's 100, and unpacks them only for an owner whose entries need the preset data.
#include <benchmark/benchmark.h>

#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/presets/NPresetStore.h"
#include "params/values/NContent.h"
#include "system/presets/NPresetManager.h"

namespace
{
constexpr int kPresets = 10000;

class BenchOwner : public NPresetBase
{
public:
    // Read through the base class, so the benchmark can switch the answer between runs without
    // rebuilding the store.
    bool IsPresetContentNeedData() override { return needsData; }
    bool needsData = false;
};

struct Store
{
    Store()
    {
        NPresetStore::Register();
        for (int i = 0; i < kPresets; ++i)
        {
            auto* const preset = new NXmlItem;
            preset->name = NStringT<60>("preset");
            preset->SetAttribute("name", NVariant(NStringT<60>::Format("Preset {0}").arg((long long)i)));
            // Gives each preset a payload to unpack: P0 to P23 hold p / 24, so P6 is 0.25.
            for (int p = 0; p < 24; ++p)
                preset->SetAttribute(NStringAndHashT<24>(NStringT<60>::Format("P{0}").arg((long long)p)),
                                     NVariant(double(p) / 24.0));
            preset->parent = &manager.Root;
            manager.Root.children.Append(preset);
        }
        // Packs the finished tree, so this has to follow the loop that fills it.
        NPresetStore::Instance().Compress(manager.Root);
        manager.Owner = &owner;
    }
    // Declared before the manager, which keeps a pointer to it, and therefore destroyed after it.
    BenchOwner owner;
    NPresetManager manager;
    NControl control;
};

void BM_RootMenuEntries(benchmark::State& state)
{
    // Built on the first call only and shared by both arguments, so filling and packing stay
    // outside the timed loop and needsData must be set again on every call.
    static Store store;
    store.owner.needsData = state.range(0) != 0;
    NPresetManager::Lister lister(store.manager);
    for (auto _ : state)
    {
        // A new list per pass keeps entries from piling up; its construction and destruction are
        // timed too.
        NStaticListC<NContent, 0> contents;
        lister.GetContents(store.control, contents, 100);
        benchmark::DoNotOptimize(contents.GetCount());
    }
}
BENCHMARK(BM_RootMenuEntries)->Arg(0)->Arg(1)->ArgName("needsData")->Unit(benchmark::kMicrosecond);
} // namespace
