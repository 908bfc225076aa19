#pragma once

// How a skin image is recoloured towards a chosen colour and adjusted. The settings are
// attributes of a control's definition and part of the name a colourised copy is cached
// under.

#include "base/core/NColor.h"
#include "base/keywords/NStyleKeywords.h"
#include "base/strings/NString.h"

class NXmlStore;

class NColorizationSettings
{
public:
    // Saving writes only the values that differ from the defaults; loading sets every
    // field, a missing attribute to its default.
    void Store(NXmlStore& store);
    // The colour's text, then (when enabled) the adjustments, the flags and the algorithm,
    // each only when one of them differs from its default.
    NStringT<60> GetID() const;
    // True when the colour has strength or an adjustment moves something.
    bool HasEffect() const noexcept;

    bool enable = false;
    // Alpha is the strength of the recolouring.
    NColor colour = NColor(128, 0, 0, 255);
    double brightness = 0.0;
    double contrast = 1.0;
    double saturation = 0.0;
    double hue = 0.0;
    bool colorizeSaturation = false;
    bool colorizeBrightness = false;
    NColorizationBrightnessAlgorithm::Enum algorithm = NColorizationBrightnessAlgorithm::kFullBrightness;
};
