#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "dsp/generators/NOscillator.h"
#include "modules/registry/NModules.h"
#include "plugin/core/NPluginModulators.h"
#include "plugin/modular/NAudioPluginWithFX.h"
#include "plugin/modulators/NLFO.h"
#include "plugin/product/NCustomPlugin.h"
#include "tests/plugin/product/NProductInstance.h"

namespace
{
using producttest::MakeDefaultProduct;
using producttest::ProductPtr;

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

// The texts every product names its parameters with are made once: a second
// product's names, identifiers and help texts held in blocks are the first
// one's blocks, and a name edited in one product stays as it was in the other.
TEST(NCustomPluginSharedTables, ProductsInOneProcessShareTheirParameterTexts)
{
    NRegisterModules();
    ProductPtr a = MakeDefaultProduct();
    ProductPtr b = MakeDefaultProduct();
    int const n = a->GetRegisteredCount();
    ASSERT_EQ(b->GetRegisteredCount(), n);
    int blocks = 0;
    int shared = 0;
    NParameterWithGUI* edited = nullptr;
    NParameterWithGUI* other = nullptr;
    for (int i = 0; i < n; ++i)
    {
        NParameter* const qa = a->GetParameter(i);
        NParameter* const qb = b->GetParameter(i);
        std::vector<std::pair<NStringT<4>*, NStringT<4>*>> texts = {{&qa->id, &qb->id}, {&qa->helpText, &qb->helpText}};
        auto* pa = dynamic_cast<NParameterWithGUI*>(qa);
        auto* pb = dynamic_cast<NParameterWithGUI*>(qb);
        ASSERT_EQ(pa == nullptr, pb == nullptr) << i;
        if (pa != nullptr)
            texts.emplace_back(&pa->name, &pb->name);
        for (auto [x, y] : texts)
        {
            if (x->GetStorageKind() != NStringT<4>::kBlock)
                continue;
            ++blocks;
            if (x->GetUnits() == y->GetUnits())
            {
                ++shared;
                EXPECT_GE(x->GetReferenceCount(), 3) << "both products and the pool";
            }
        }
        if (pa != nullptr && edited == nullptr && pa->name.GetStorageKind() == NStringT<4>::kBlock && pa->name.GetUnits() == pb->name.GetUnits())
        {
            edited = pa;
            other = pb;
        }
    }
    std::printf("parameter texts in blocks %d, shared by both products %d\n", blocks, shared);
    ASSERT_GT(blocks, 1000);
    EXPECT_EQ(shared, blocks);

    ASSERT_NE(edited, nullptr);
    NStringT<60> const before(other->name);
    edited->name << NStringT<60>(" (edited)");
    EXPECT_NE(edited->name.GetUnits(), other->name.GetUnits());
    EXPECT_EQ(NStringT<60>::CompareStringsCS(NStringT<60>(other->name), 0, before, 0, before.GetLength() + 1), 0);
    EXPECT_EQ(other->name.GetLength(), before.GetLength());
}
