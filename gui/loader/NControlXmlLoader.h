#pragma once

#include "system/module/NGlobals.h"

// Least stand-in until the control layout loader is written: the globals
// create it through the registered factory and delete it.
class NControlXmlLoader : public NGlobalsOwned
{
public:
    NControlXmlLoader() = default;
};

// Main thread, before the first editor: lets NGlobals::CreateControlXmlLoader make loaders.
inline void NRegisterControlXmlLoader(NGlobals& globals)
{
    globals.controlXmlLoaderFactory = []() -> NGlobalsOwned* { return new NControlXmlLoader(); };
}
