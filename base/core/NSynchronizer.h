#pragma once

// Interface of every lock. Owners destroy synchronisers by their concrete
// type, so the destructor is protected and not virtual.
class NSynchronizer
{
public:
    // Any thread. wait false: try once. mode 0 shared, otherwise exclusive.
    // noYield true replaces yielding between polls by further spinning.
    // Returns true when entered.
    virtual bool Enter(bool wait, int mode, bool noYield) = 0;
    // The thread that entered, with the mode it entered with.
    virtual void Exit(int mode) = 0;

protected:
    NSynchronizer() = default;
    NSynchronizer(NSynchronizer const&) = default;
    NSynchronizer& operator=(NSynchronizer const&) = default;
    ~NSynchronizer() = default;
};
