#pragma once

// The image-based skin read from an XML style definition.

#include "gui/styles/NBaseStyle.h"

// Main thread.
class NTexturedStyle : public NBaseStyle
{
public:
    static constexpr char const* ID = "NTexturedStyle";

    NTexturedStyle() = default;
    ~NTexturedStyle() override;

    NStyleInfo GetInfo() const override;
    // A new style from the default constructor; the settings are not copied.
    // Allocates; owned by the caller.
    NStyle* Duplicate() override;
};
