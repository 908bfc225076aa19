#pragma once

// The whole product for the benchmarks: made with its embedded definition and default graph,
// set up at 48 kHz with 128-sample blocks, over data folders of its own (never the user's).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

#include "modules/registry/NModules.h"
#include "plugin/product/NCustomPlugin.h"

namespace benchproduct
{
// Home, configuration and data folders in a fresh temporary folder while it lives.
struct Sandbox
{
    explicit Sandbox(char const* name)
    {
        std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
        root = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
        ::setenv("HOME", (root + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        ::setenv("TESSARYN_USER_DATA", (root + "/user").c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", (root + "/shared").c_str(), 1);
    }
    ~Sandbox()
    {
        std::error_code ignored;
        if (root != "/tmp")
            std::filesystem::remove_all(root, ignored);
    }
    Sandbox(Sandbox const&) = delete;
    Sandbox& operator=(Sandbox const&) = delete;
    std::string root;
};

struct Deleter
{
    void operator()(NCustomPlugin* p) const
    {
        p->DestroyPlugin();
        delete p;
    }
};
using Product = std::unique_ptr<NCustomPlugin, Deleter>;

inline Product Make()
{
    NRegisterModules();
    NPluginCreateParams params("Zentrave", NStringT<60>());
    Product p(static_cast<NCustomPlugin*>(&NAudioPlugin::CreatePlugin(params)));
    p->InitializePlugin();
    p->sampleRate = 48000.0;
    p->hostMaxBlockSize = 128;
    p->UpdateMaxBlockSize();
    p->Setup();
    return p;
}
} // namespace benchproduct
