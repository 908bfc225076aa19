#pragma once

class NParameter;
class NParameterWithGUI;
class NXmlStore;

// What a parameter needs of the object that owns it. The plug-in core
// implements it, so parameters never include the plug-in headers.
class NParameterOwner
{
public:
    // Main thread; may allocate.
    virtual void AppendParameter(NParameter& parameter) = 0;
    // Any thread, the audio thread included: no allocation, no lock.
    virtual void SetParametersChanged() noexcept = 0;
    // Main thread, under the owner's exclusive lock. Saves or loads a group
    // together with the parameters it gathers; nothing by default.
    virtual void StoreGroupMembers(NParameterWithGUI&, NXmlStore&) {}

protected:
    ~NParameterOwner() = default;
};
