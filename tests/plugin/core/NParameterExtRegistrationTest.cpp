/*
 * Checks that an envelope's parameter bundle, once added to a plug-in's extension list, ends up
 * among the registered parameters, modulation parameters included, after InitializePlugin has run.
 */
#include <gtest/gtest.h>

#include "params/sets/NParameterExtADSR.h"
#include "plugin/core/NAudioPlugin.h"
#include "tests/plugin/core/NPluginTestSupport.h"

namespace
{

// A plug-in holding an envelope whose parameter set registers through the
// plug-in's list of parameter bundles, modulation included.
class NEnvelopePlugin : public NAudioPlugin
{
public:
    NEnvelopePlugin()
    {
        // The bundle is tied to the envelope and the modulation manager before it joins the list,
        // and both steps precede the test's InitializePlugin call.
        ext.Create(adsr, NStringT<60>("Envelope"), &modulation);
        parameterExtensions.Add(&ext);
    }
    // Clear runs here because ext, adsr and modulation are destroyed before the base class
    // destructor starts.
    ~NEnvelopePlugin() override { Clear(); }
    NModulationManager modulation;
    NADSR adsr;
    NParameterExtADSR ext;
};

TEST(NParameterExtRegistration, EnvelopeParametersReachThePlugin)
{
    NEnvelopePlugin p;
    p.InitializePlugin();
    EXPECT_EQ(p.GetRegisteredCount(), 14 * 19 + 2 + p.multiParameters.GetCount() * 6)
        << "each with its 18 modulation parameters, the bypass and the oversampling choice, and each macro "
           "control's value, switches, times and step count";
    int const attack = p.GetParameterIndex(p.ext.Attack);
    ASSERT_GE(attack, 0);
    EXPECT_EQ(p.GetParameter(attack), &p.ext.Attack);
    EXPECT_GE(p.GetParameterIndex(p.ext.Attack.modulationProcessor->data->Depth), 0);
    EXPECT_EQ(p.GetParameterByID(NStringT<60>("Envelope - Attack"), nullptr), attack);
}

} // namespace
