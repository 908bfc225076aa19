#pragma once

// The documents folder is fixed once per process: home and the desktop's folder list point
// into one temporary folder before anything asks for it, so the custom preset tests never
// touch the real home.

#include <cstdlib>
#include <memory>
#include <string>

#include "base/xml/NXmlItem.h"
#include "plugin/product/NCustomPlugin.h"
#include "system/files/NFile.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace custompresettest
{
inline std::string const kHome = [] {
    std::string const home = tooltest::MakeTempFolder("zn_custom_preset_home");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    return home;
}();

struct PluginDeleter
{
    void operator()(NCustomPlugin* p) const
    {
        p->DestroyPlugin();
        delete p;
    }
};
using ProductPtr = std::unique_ptr<NCustomPlugin, PluginDeleter>;

// The product over the small graph, set up (the modules must be registered).
inline ProductPtr MakeProduct()
{
    static NXmlItem graph = customfixture::ItemFromText(customfixture::kSmallGraph);
    NCustomPlugin::Documents documents;
    documents.graph = &graph;
    NPluginCreateParams params("Zentrave", NStringT<60>());
    ProductPtr p(new NCustomPlugin(params, &documents));
    p->InitializePlugin();
    return p;
}

// The main preset ID's user folder.
inline std::string Folder()
{
    return Utf8(NFile::SystemPath::Peek(NFile::SystemPath::Documents)) + "/Tessaryn/Zentrave";
}
} // namespace custompresettest
