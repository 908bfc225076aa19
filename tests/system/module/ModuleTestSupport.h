#pragma once

#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "system/module/NGlobals.h"
#include "system/module/NModule.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "base/streams/NMemoryStream.h"
#include "tests/support/NToolTestSupport.h"

namespace zn_test {

using tooltest::Utf8;

// A resource library blob holding one uncompressed resource, as Save writes it.
inline std::vector<unsigned char> MakeLibraryBlob(char const* id, std::string const& bytes)
{
    NResourceLibrary library;
    NXmlItem* const root = library.GetSubItem(NResourceLibrary::RootName);
    auto* item = new NXmlItem;
    item->name = "resource";
    item->parent = root;
    root->children.Append(item);
    item->SetAttribute(NStringAndHashT<24>("id"), NVariant(NStringT<60>(id)));
    item->SetAttribute(NStringAndHashT<24>("offset"), NVariant(int32_t(0)));
    item->SetAttribute(NStringAndHashT<24>("size"), NVariant(int32_t(bytes.size())));
    library.SetData(bytes.data(), (long long)bytes.size());
    NMemoryStream saved;
    library.Save(saved);
    return std::vector<unsigned char>(saved.GetData(), saved.GetData() + saved.GetSize());
}

// Every module test starts and ends with no module and empty globals, as a
// freshly loaded library would.
inline bool GlobalsAreAtRest()
{
    return ModuleInstances().GetCount() == 0 && NGlobalsInitialized.load() == 0 &&
           NGetGlobals().resourceLibrary.GetItemCount() == 0 && NGetGlobals().documentation.GetCount() == 0;
}

} // namespace zn_test
