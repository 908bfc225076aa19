#pragma once

#include <cstdint>
#include <memory>

#include "base/core/NListT.h"
#include "base/strings/NString.h"

class NXmlItem;

// The feedback channels a feedback module sends into and a modulator reads:
// per channel the samples written in this block, the channel count and one
// buffer per audio channel. Audio thread once created; created on the main
// thread by InitFeedback.
struct NPluginFeedbackState
{
    static constexpr int kChannels = 16;

    struct Channel
    {
        int32_t sendLength = 0;
        int32_t sendChannels = 0;
        // Borrowed: the sending module owns its buffers.
        NListT<float, NItemType::Borrowed, 0, 8> sendBuffers;
    };

    Channel channels[kChannels];
};

// Settings one plug-in tree shares: the root owns them and every nested
// plug-in points to the root's. Main thread unless a member says otherwise.
struct NPluginShared
{
    // Switches and counts the product definition hands to every module.
    struct ModuleFeatures
    {
        // Reads the definition root's attributes; absent ones take their
        // defaults. Allocates nothing.
        void Load(NXmlItem& root);

        bool oscAutomateStepSequencer = false;
        bool oscAutomateCustomShape = false;
        bool oscAutomateTransform = false;
        bool oscAutomateShapeHarmonics = false;
        bool oscAutomateHarmonics = false;
        bool modulatorAutomateShape = false;
        int32_t modularExMods = 1;
        int32_t modularExMPs = 0;
    };

    // The modulator block-size limit: offline the smaller of the two.
    int GetMaxLFOBlockSize(bool offline) const noexcept
    {
        return offline && maxLFOBlockSizeOffline < maxLFOBlockSize ? maxLFOBlockSizeOffline : maxLFOBlockSize;
    }

    // Advanced setting "Sinc": windowed-sinc instead of cubic reads of
    // modulated delay lines. Read on the audio thread.
    uint8_t sinc = 0;
    // Copied by the rotary module into its equaliser.
    uint8_t rotaryEqualiserOption = 0;
    // Option bytes of oscillator parameter sets (bit 0 of the first enables
    // the shape-editing sub-sets).
    uint8_t oscillatorOptions[5] = {0, 0, 0, 0, 0};
    // "MaxLFOBlockSize" and "MaxLFOBlockSizeOffline".
    int32_t maxLFOBlockSize = 32;
    int32_t maxLFOBlockSizeOffline = 32;
    ModuleFeatures moduleFeatures;
    // Emptied when a load of the top-level plug-in begins.
    NStringT<60> loadErrorText;
    NStringT<60> loadErrorCaption;
    // What identifier lookups had to replace since the parameter list was
    // initialised; shown to the user after a target list is loaded.
    NStringT<60> parameterReplacementLog;
    // Created once by InitFeedback.
    std::unique_ptr<NPluginFeedbackState> feedback;
};
