#pragma once

// What a crossover's band-limit graph shows as its bar: two values the editor reads, bound
// by the module when its parameters are created (a constant 0 and the level value's
// processing value). The graph lives in the user interface and reaches the values only
// through this, so the module builds and runs without it.

// The two ends of the bar; not owned. Null until the module binds them.
struct NBandLimitGraphBinding
{
    double const* low = nullptr;
    double const* high = nullptr;
};

// What a module with a band-limit graph implements. Main thread.
class NBandLimitGraphSource
{
public:
    virtual NBandLimitGraphBinding const& GetBandLimitGraphBinding() const = 0;

protected:
    virtual ~NBandLimitGraphSource() = default;
};
