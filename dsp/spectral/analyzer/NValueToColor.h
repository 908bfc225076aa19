#pragma once

// A colour map of K stops over display values 0..1: stop k stands for k / K and values in
// between blend the two stops around them; from (K - 1) / K upwards the last stop.

#include <cstdint>

#include "base/core/NColor.h"

class NXmlStore;

template <int K>
class NValueToColor;

template <>
class NValueToColor<5>
{
public:
    static constexpr int kStops = 5;

    // The analyser's default map.
    NValueToColor() noexcept;

    // Any thread, allocates nothing.
    NColor GetColor(double value) const noexcept;
    // Every stop compared as a 32-bit value.
    bool operator==(NValueToColor const& other) const noexcept;
    // The analyser's default map: transparent, deep blue, brown, amber, white.
    static NValueToColor Default() noexcept;

    // Main thread. "Color0" to "Color4" as colour texts; saving writes every key, loading
    // parses a present key and leaves the stop of a missing one.
    void Store(NXmlStore& store);

    NColor stops[kStops];
};
