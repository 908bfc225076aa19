// libFuzzer target: arbitrary bytes as "GPU.xml", in any document form, read into the window
// manager's switches. Whatever loads must leave a heartbeat period of at least 1 ms and a
// sample folder, and the settings written back must read back to the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/styles/NWindows.h"

namespace
{
std::string Text(NXmlItem const& item)
{
    NMemoryStream out;
    item.SaveXML(out, 0, 0);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

std::string Saved()
{
    NXmlItem item;
    item.name = NStringT<60>("GPU");
    NXmlStore store(&item, NXmlStore::kStoring);
    NWindows::StoreGPUSettings(store);
    return Text(item);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    NMemoryStream in;
    if (size > 0)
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
    NXmlStore load(&item, 0);
    NWindows::StoreGPUSettings(load);
    if (NWindows::FPS < 1 || NWindows::GetHeartbeatPeriod() < 1 || NWindows::SampleRoot.IsEmpty())
        std::abort();

    // Written, read into fresh switches and written again: the same keys and values.
    std::string const first = Saved();
    NXmlItem again;
    NMemoryStream text;
    text.Write(first.data(), (long long)first.size());
    text.Seek(0, NStream::FromBeginning);
    again.Load(text);
    NXmlStore reload(&again, 0);
    NWindows::StoreGPUSettings(reload);
    if (Saved() != first)
        std::abort();
    return 0;
}
