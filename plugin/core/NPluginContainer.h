#pragma once

// What a module may ask of the plug-in that holds it. A container that offers
// these services implements the interface; a module reaches it through
// NAudioPlugin::GetContainer, null when its parent offers none or at the top
// level. Main thread.
class NPluginContainer
{
public:
    // The data lines of the container (a grid's columns).
    virtual int GetLineCount() const noexcept = 0;

protected:
    ~NPluginContainer() = default;
};
