#pragma once

// Least stand-in of the painting interface until the graphics code defines it: graphs take
// one in their Paint and, headless, draw nothing through it.
class NDrawer
{
public:
    virtual ~NDrawer() = default;
};
