#pragma once

// A product instance owned by a test: destroyed as a host destroys it.

#include <memory>

#include "plugin/core/NAudioPlugin.h"
#include "plugin/product/NCustomPlugin.h"

namespace producttest
{
struct PluginDeleter
{
    void operator()(NCustomPlugin* p) const
    {
        p->DestroyPlugin();
        delete p;
    }
};
using ProductPtr = std::unique_ptr<NCustomPlugin, PluginDeleter>;

// The product over its embedded definition and default graph, initialised and set up.
inline ProductPtr MakeDefaultProduct()
{
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
    p->InitializePlugin();
    p->Setup();
    return p;
}
} // namespace producttest
