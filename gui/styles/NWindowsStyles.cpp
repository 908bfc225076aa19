// The window manager's style registry: styles shared by modules with equal settings,
// copied on write, and the windows brought up to date after a change.
#include <algorithm>

#include "base/core/NException.h"
#include "base/core/NLockerT.h"
#include "base/strings/NStringFormatter.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NStyle.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "system/module/NGlobals.h"

namespace
{
// Keeps a reference-counted list of styles behind one global lock, so modules whose settings match
// share a style. GetStyleBySettings finds or builds a style and gives the caller a reference,
// PrepareChangeStyle swaps that reference for a private copy when others hold the style too, and
// ReleaseStyle gives it back. UpdateStyle then reinitialises the windows. Several methods call
// RegisterStyle or ReleaseStyle with the lock already held, so the lock must allow re-entry by the
// same thread.
NLock& RegistryLock()
{
    return NGetGlobals().windowSystemLock;
}
} // namespace

void NWindows::RegisterStyle(NStyle& style)
{
    NLockerT<1> lock(RegistryLock(), true, 0);
    styles.push_back(&style);
    style.referenceCount.fetch_add(1, std::memory_order_acq_rel);
}

void NWindows::Unlist(NStyle& style)
{
    // Every entry: a style registered twice must not stay listed once deleted.
    styles.erase(std::remove(styles.begin(), styles.end(), &style), styles.end());
}

void NWindows::ReleaseStyle(NStyle& style)
{
    NLockerT<1> lock(RegistryLock(), true, 0);
    // A style that is not listed is not the registry's to count or delete (a module's own
    // member style, one already deleted).
    if (std::find(styles.begin(), styles.end(), &style) == styles.end())
        return;
    // fetch_sub returns the count before the decrement, so 1 here means the last reference has
    // just gone.
    if (style.referenceCount.fetch_sub(1, std::memory_order_acq_rel) > 1)
        return;
    Unlist(style);
    delete &style;
}

NStyle* NWindows::GetStyleBySettings(NWindowsModule& module, NXmlItem& settings)
{
    NLockerT<1> lock(RegistryLock(), true, 0);
    for (NStyle* s : styles)
        if (s->IsSameConfiguration(settings))
        {
            // The reference is taken under the same lock as the search, so no ReleaseStyle can
            // delete the match in between.
            s->referenceCount.fetch_add(1, std::memory_order_acq_rel);
            return s;
        }
    NStyle* const made = new NTexturedStyle();
    RegisterStyle(*made);
    try
    {
        made->windowsModule = &module;
        made->LoadConfiguration(settings);
        made->Initialize(module);
    }
    catch (...)
    {
        ReleaseStyle(*made);
        throw;
    }
    return made;
}

// The caller must go on with the returned pointer, as its reference may have moved: a style
// counted 3 drops to 2 and the copy starts its own count. A sole holder gets the same style back.
NStyle* NWindows::PrepareChangeStyle(NStyle& style)
{
    for (int i = 0; i < windows.GetCount(); ++i)
        if (windows[i]->GetMainStyle() == &style)
            windows[i]->PrepareChangeStyle();
    NLockerT<1> lock(RegistryLock(), true, 0);
    if (style.referenceCount.load(std::memory_order_acquire) <= 1)
        return &style;
    NStyle* const copy = style.Duplicate();
    RegisterStyle(*copy);
    style.referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    try
    {
        NXmlItem configuration;
        style.SaveConfiguration(configuration);
        copy->windowsModule = style.windowsModule;
        copy->LoadConfiguration(configuration);
        if (style.windowsModule != nullptr)
            copy->Initialize(*style.windowsModule);
    }
    catch (...)
    {
        // The caller keeps holding the shared style: its count comes back, the copy goes.
        style.referenceCount.fetch_add(1, std::memory_order_acq_rel);
        ReleaseStyle(*copy);
        throw;
    }
    return copy;
}

void NWindows::UpdateStyle(NStyle& style)
{
    // Lowered for the whole pass and raised again at the end; both handlers swallow their
    // exceptions so that the raise is reached.
    --FlushMessagesEnabled;
    try
    {
        for (int i = 0; i < windows.GetCount(); ++i)
        {
            NControl& window = *windows[i];
            if (window.GetMainStyle() == &style)
                window.ReInitialize();
            else
                window.Initialize();
        }
    }
    catch (NException const&)
    {
    }
    catch (...)
    {
        try
        {
            ReportFailure(
                NStringT<60>(NStringT<60>::Format("SYSTEM EXCEPTION! {0}").arg(NStringT<60>("NWindows::UpdateStyle"))));
        }
        catch (...)
        {
        }
    }
    ++FlushMessagesEnabled;
}

int NWindows::GetStyleCount()
{
    NLockerT<1> lock(RegistryLock(), true, 0);
    return int(styles.size());
}

bool NWindows::IsRegisteredStyle(NStyle const& style)
{
    // Compares addresses and does not read the style, so asking about one already deleted does no
    // harm.
    NLockerT<1> lock(RegistryLock(), true, 0);
    return std::find(styles.begin(), styles.end(), &style) != styles.end();
}

NColor NWindows::GetColorList(int n, unsigned char saturation, unsigned char value) noexcept
{
    NColor c;
    // Steps the hue by 47 modulo 256: n = 0 gives 255, 1 gives 208, 6 gives 229. As 47 is odd, 256
    // entries pass before a hue repeats; a negative n counts as 0.
    c.SetHSV(uint8_t(255u - ((unsigned(std::max(n, 0)) * 47u) & 255u)), saturation, value);
    c.a = 255;
    return c;
}
