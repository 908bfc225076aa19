#pragma once

class NParameter;

// What a parameter needs of the object that owns it. The plug-in core
// implements it, so parameters never include the plug-in headers.
class NParameterOwner
{
public:
    // Main thread; may allocate.
    virtual void AppendParameter(NParameter& parameter) = 0;
    // Any thread, the audio thread included: no allocation, no lock.
    virtual void SetParametersChanged() noexcept = 0;

protected:
    ~NParameterOwner() = default;
};
