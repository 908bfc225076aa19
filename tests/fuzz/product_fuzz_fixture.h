#pragma once

// The product with its 135 public macro controls over a small graph, made once per fuzz
// process in private folders: home, configuration and data folders all point into a fresh
// temporary folder, so nothing a fuzz input does reaches the real ones.
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "modules/registry/NModules.h"
#include "params/access/NMultiParameter.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/product/NCustomPlugin.h"

namespace fuzzproduct
{
constexpr int kPublic = 135;

inline void Check(bool holds)
{
    if (!holds)
        std::abort();
}

struct Product
{
    // name: the temporary folder's stem.
    explicit Product(char const* name)
    {
        std::string pattern =
            std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/" + name + "_XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        folder = pattern;
        // The documents folder follows home.
        ::setenv("HOME", pattern.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (pattern + "/user").c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", (pattern + "/shared").c_str(), 1);
        NRegisterModules();
        static char const kSmallGraph[] = R"(<Zentravesettings><Plugins>
<Plugin X="0" Y="0" Name="Delay" FullName="Delay 1"/>
<Plugin X="0" Y="1" Name="Limiter" FullName="Limiter 1"/>
</Plugins></Zentravesettings>)";
        NMemoryStream in;
        in.Attach(const_cast<char*>(kSmallGraph), (long long)sizeof kSmallGraph - 1);
        graph.Load(in);
        NCustomPlugin::Documents documents;
        documents.graph = &graph;
        NPluginCreateParams params("Zentrave", NStringT<60>());
        product = new NCustomPlugin(params, &documents);
        product->InitializePlugin();
        Check(product->multiParameters.GetCount() >= kPublic);
        Check(product->GetData().GetPublicMulti() == kPublic);
    }

    // Freed at exit as a host frees it, so the leak check sees only real leaks.
    ~Product()
    {
        product->DestroyPlugin();
        delete product;
    }
    Product(Product const&) = delete;
    Product& operator=(Product const&) = delete;

    std::string folder;
    NXmlItem graph;
    NCustomPlugin* product = nullptr;
};
} // namespace fuzzproduct
