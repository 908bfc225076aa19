// libFuzzer target: arbitrary text on the clipboard pasted into a preset owner. The bytes are
// the text's UTF-8; "$" lines, compressed and plain documents all arrive this way. A paste that
// loads must have reached the owner, and what it loaded must survive the owner's own copy and a
// second paste unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NClipboard.h"
#include "gui/core/NControl.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "system/presets/NPresetManager.h"

namespace
{
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

// Settings "v" (text) and "n" (integer), as a small owner keeps them.
class FuzzOwner : public NPresetBase
{
public:
    bool SavePreset(NXmlItem& preset, int index, NControl& parent, char noDialog, NStringT<60> const& name) override
    {
        if (!NPresetBase::SavePreset(preset, index, parent, noDialog, name))
            return false;
        preset.SetAttribute("v", NVariant(value));
        preset.SetAttribute("n", NVariant(int32_t(number)));
        return true;
    }
    bool LoadPreset(NXmlItem& preset, NControl*) override
    {
        ++loads;
        if (!preset.HasAttribute("v"))
            return false;
        value = preset.GetAttribute("v", NStringT<60>());
        number = preset.HasAttribute("n") ? preset.GetAttribute().GetInt32() : 0;
        return true;
    }

    NStringT<60> value;
    int number = 0;
    int loads = 0;
};

void Setup()
{
    static bool const done = [] {
        std::string pattern =
            std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zn_fuzz_paste_XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        ::setenv("TESSARYN_USER_DATA", pattern.c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", pattern.c_str(), 1);
        NPresetStore::Register();
        return true;
    }();
    (void)done;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    Setup();
    NStringT<60> text;
    if (size > 0)
    {
        NBuffer bytes;
        bytes.Attach(const_cast<uint8_t*>(data), (long long)size);
        text.SetUTF8(bytes);
    }
    NClipboard::Set(text);

    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    // The desktop does not own its windows: this one goes after the manager that points at it.
    std::unique_ptr<NControl> const window(new NControl(desktop, NStringT<60>("w")));
    FuzzOwner owner;
    NPresetManager manager;
    manager.Initialize(owner, NStringT<60>("Paste"), window.get(), NStringT<60>());

    if (!manager.ClipboardPaste(*window))
        return 0;
    Check(owner.loads == 1);
    NStringT<60> const value = owner.value;
    int const number = owner.number;

    // What was pasted goes out through the owner's copy and comes back the same.
    Check(manager.ClipboardCopy(*window));
    owner.value = NStringT<60>();
    owner.number = 0;
    Check(manager.ClipboardPaste(*window));
    Check(NPresetSameText(owner.value, value) && owner.number == number);
    return 0;
}
