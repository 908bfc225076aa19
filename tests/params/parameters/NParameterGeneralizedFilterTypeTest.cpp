/*
 * Walks through the 119 filter type names of an enum parameter bound to a plain int, and takes
 * each index through ratio, text and stored document and back.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "params/parameters/NParameterGeneralizedFilterType.h"
#include "tests/params/parameters/NParameterTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace
{

} // namespace

// Every type name survives ratio, text and document round trips, and the bound variable
// follows the selection.
TEST(NParameterGeneralizedFilterType, EveryNameRoundTrips)
{
    // The parameter reads and writes this variable through a pointer, so it is declared first and
    // outlives p.
    int type = 1;
    NParameterEnumT<NGeneralizedFilterType> p{NTypeStorage<int, int>(&type)};
    p.SetE(nullptr, "Type", "F_FilterType", "", 1);
    ASSERT_EQ(p.GetParameterValueCount(), 119);
    for (int i = 0; i < 119; ++i)
    {
        SCOPED_TRACE(NGeneralizedFilterType::Names[i]);
        // The 119 types are spread evenly from 0 to 1, so index 59 sits at 0.5.
        const double ratio = double(i) / 118.0;
        p.SetParameterEdited(ratio);
        EXPECT_EQ(type, i);
        EXPECT_EQ(Narrow(p.GetParameterValueText()), NGeneralizedFilterType::Names[i]);
        EXPECT_DOUBLE_EQ(p.ParseParameterValueText(NStringT<60>(NGeneralizedFilterType::Names[i])), ratio);
        EXPECT_EQ(p.ParseEName(NStringT<60>(NGeneralizedFilterType::Names[i])), i);

        NXmlItem doc;
        NXmlStore save(&doc, NXmlStore::kStoring | NXmlStore::kNewParameterIDs);
        p.Store(save, 0);
        // The variable gets a different index before loading, otherwise a load that did nothing
        // would pass.
        type = i == 0 ? 5 : 0;
        NXmlStore load(&doc, NXmlStore::kNewParameterIDs);
        p.Store(load, 0);
        EXPECT_EQ(type, i);
    }
    EXPECT_EQ(p.ParseEName(NStringT<60>("fade lp/bp/hp 24")), 50) << "case ignored";
    EXPECT_EQ(p.ParseEName(NStringT<60>("LP 240")), -1);
}
