#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dsp/generators/NOscillator.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NPluginModulators.h"
#include "plugin/modular/NAudioPluginWithFX.h"
#include "plugin/modulators/NLFO.h"
#include "plugin/product/NCustomPlugin.h"

namespace
{
struct PluginDeleter
{
    void operator()(NCustomPlugin* p) const
    {
        p->DestroyPlugin();
        delete p;
    }
};
using ProductPtr = std::unique_ptr<NCustomPlugin, PluginDeleter>;

ProductPtr MakeDefaultProduct()
{
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
    p->InitializePlugin();
    p->Setup();
    return p;
}

// The tables of every modulator's wave and envelope tremolo in the graph, in graph order.
void CollectTables(NAudioPlugin& plugin, std::vector<float const*>& tables)
{
    if (NPluginModulators* modulators = plugin.GetModulators())
    {
        auto& list = modulators->GetList();
        for (int i = 0; i < list.GetCount(); ++i)
        {
            tables.push_back(list[i]->Signal.table);
            if (NOscillator const* tremolo = list[i]->EnvelopeSettings.ADSR.TremoloShape.get())
                tables.push_back(tremolo->table);
        }
    }
    if (auto* grid = dynamic_cast<NAudioPluginWithFX*>(&plugin))
        for (auto* sub : grid->SubPlugins)
            if (sub->Plugin != nullptr)
                CollectTables(*sub->Plugin, tables);
}

std::vector<float const*> Tables(NCustomPlugin& p)
{
    std::vector<float const*> tables;
    CollectTables(p, tables);
    return tables;
}
} // namespace

// Idle modulators hold the one render of the fresh wave the process shares: a second product
// renders none, and one destroyed and made again while another lives renders none either.
TEST(NCustomPluginSharedTables, ProductsInOneProcessShareTheModulatorTables)
{
    NRegisterModules();
    ProductPtr a = MakeDefaultProduct();
    size_t const builds = NOscillator::SharedTableBuilds();
    std::vector<float const*> const first = Tables(*a);
    ASSERT_GE(first.size(), 48u) << "the default graph's modulators";
    for (float const* t : first)
        EXPECT_EQ(t, first[0]) << "every idle modulator reads the shared render";

    ProductPtr b = MakeDefaultProduct();
    EXPECT_EQ(NOscillator::SharedTableBuilds(), builds) << "the second product builds no table";
    EXPECT_EQ(Tables(*b), first);

    b.reset();
    b = MakeDefaultProduct();
    EXPECT_EQ(NOscillator::SharedTableBuilds(), builds) << "made again while the first lives";
    EXPECT_EQ(Tables(*b), first);
}
