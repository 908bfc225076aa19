#include "plugin/core/NPluginWindowLayer.h"

#include <atomic>

#include "base/core/NException.h"
#include "base/strings/NStringFormatter.h"
#include "system/module/NModule.h"

namespace
{
std::atomic<NPluginWindowLayer*> registeredLayer{nullptr};
}

void NPluginWindowLayer::Register(NPluginWindowLayer* layer) noexcept
{
    registeredLayer.store(layer, std::memory_order_release);
}

NPluginWindowLayer* NPluginWindowLayer::Get() noexcept
{
    return registeredLayer.load(std::memory_order_acquire);
}

void NReportSystemException(char const* function) noexcept
{
    try
    {
        NStringT<60> const text(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>(function)));
        if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
            layer->ReportException(text);
        else
            NFATALEXCEPTION(text);
    }
    catch (...)
    {
    }
}

void NShowPluginError(NStringT<60> const& text) noexcept
{
    try
    {
        if (NPluginWindowLayer* layer = NPluginWindowLayer::Get())
            layer->ShowError(text);
        else
            NShowFatalError(text);
    }
    catch (...)
    {
    }
}
