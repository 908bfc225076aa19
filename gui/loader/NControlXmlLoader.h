#pragma once

// Least stand-in until the control layout loader is written: the globals
// create and delete it.
class NControlXmlLoader
{
public:
    NControlXmlLoader() = default;
    NControlXmlLoader(NControlXmlLoader const&) = delete;
    NControlXmlLoader& operator=(NControlXmlLoader const&) = delete;
    virtual ~NControlXmlLoader() = default;
};
