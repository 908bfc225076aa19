// libFuzzer target: arbitrary bytes as a control definition document, in any of the forms
// the document reader takes, loaded into a window by the common definition reader with
// the test vocabulary (controls, layouts and values) in the globals' loader.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControlBuilder.h"
#include "tests/gui/loader/NLoaderTestSupport.h"

namespace
{
// Values of every "value" element, as a value control asks for them.
void CreateValues(NXmlItem& item)
{
    NControlBuilder* const builder = NGetControlBuilder();
    if (builder == nullptr)
        __builtin_trap(); // without the loader the target would fuzz nothing of the reader
    for (NXmlItem* child = item.children.first; child != nullptr; child = child->next)
        if (NXmlItem::NamesMatch(child->name, NStringT<60>("value")))
        {
            try
            {
                std::unique_ptr<NValue> const value(builder->CreateValue(*child));
            }
            catch (NException&)
            {
            }
        }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static bool const installed = [] {
        NGetGlobals().controlXmlLoaderFactory = &loadertest::MakeTestLoader;
        return true;
    }();
    (void)installed;
    NMemoryStream in;
    in.Write(data, (long long)size);
    in.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    try
    {
        item.Load(in);
    }
    catch (NException&)
    {
        return 0;
    }
    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    loadertest::TestPanel window(desktop, NStringT<60>("window"));
    try
    {
        window.LoadDefinition(item);
    }
    catch (NException&)
    {
    }
    CreateValues(item);
    return 0;
}
