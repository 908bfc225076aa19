// libFuzzer target: arbitrary bytes as a window state document, in any of the forms the
// document reader takes, loaded into a window with a few sub-controls (values, one that
// stores nothing, a nested panel, a collapsable one) and caption buttons that keep their
// state; the first byte sets the resize factor, the switches and whether the window is
// collapsed. The state is then saved again and loaded once more.
#include <cstddef>
#include <cstdint>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NFont.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/core/NWindowSystem.h"

namespace
{
// Every lookup hands back the same default-made member whatever is asked for, so the references
// stay good only while the style lives. Only the resize factor differs between inputs.
class FuzzStyle : public NStyle
{
public:
    NStyleInfo GetInfo() const override { return NStyleInfo(); }
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return mask; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { return font; }
    NCursor& GetCursor(NStdCursor::Enum, NControl*, NControlState::Set) override { return cursor; }
    double GetResizeFactor() override { return factor; }
    NVector2DT<int> GetCollapsedControlSize(NControl&) override { return NVector2DT<int>(80, 16); }

    double factor = 1.0;
    NAlphaMask mask;
    NBitmap bitmap;
    NFont font;
    NCursor cursor;
};

class FuzzSystem : public NWindowSystem
{
public:
    // Corners are inclusive: 0 to 1919 by 0 to 1079 is a screen of 1920 x 1080, the limits the
    // check at the end of the target uses.
    NRectT<int> GetScreenRect(NVector2DT<int> const*) override { return NRectT<int>(0, 0, 1919, 1079); }
    bool IsMaximized(NControl&) override { return maximized; }
    // Once set, the flag stays set for the rest of the input, so the second load can meet a window
    // that the first one maximized.
    void Maximize(NControl&) override { maximized = true; }
    bool maximized = false;
};

class FuzzManager : public NWindowManager
{
public:
    NWindowSystem* GetWindowSystem() override { return &system; }
    FuzzSystem system;
};

// A value kept under "Value"; a negative one stores nothing.
class Valued : public NControl
{
public:
    Valued(NControl& parent_, char const* name, int value_) : NControl(parent_, NStringT<60>(name)), value(value_) {}
    bool SaveState(NXmlItem& item) override
    {
        // Returning false leaves the item without an attribute; the control "none", made with -1,
        // takes this way.
        if (value < 0)
            return false;
        item.SetAttribute(NStringAndHashT<24>("Value"), NVariant(int32_t(value)));
        return true;
    }
    void LoadState(NXmlItem& item) override
    {
        // GetAttribute takes no name: it reads the attribute that HasAttribute has just found, so
        // the two calls must stay together in this order.
        if (item.HasAttribute(NStringAndHashT<24>("Value")))
            value = item.GetAttribute().GetInt32();
    }
    void SetDefaultState() override { value = 0; }
    int value;
};

void Load(NControl& window, NXmlItem& item)
{
    // A refused document is a normal outcome, so NException ends the load and the window goes on
    // with whatever was set before the throw. Anything else still reaches the fuzzer.
    try
    {
        window.LoadState(item);
    }
    catch (NException&)
    {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // The control byte must exist before it is read; without this, size - 1 below would also wrap
    // round for an empty input.
    if (size < 1)
        return 0;
    uint8_t const control = data[0];
    NXmlItem item;
    try
    {
        NMemoryStream stream;
        stream.Write(data + 1, (long long)(size - 1));
        // Writing leaves the position at the end, so the stream is rewound before the reader
        // starts.
        stream.Seek(0, NStream::FromBeginning);
        item.Load(stream);
    }
    catch (NException&)
    {
        // Nothing has been registered yet, so leaving here needs no restoring.
        return 0;
    }

    FuzzManager manager;
    // The manager registered next is a local object; the previous one is kept so that no pointer
    // to a dead manager remains after the return.
    NWindowManager* const previous = NWindowManager::Get();
    NWindowManager::Register(&manager);
    FuzzStyle style;
    static double const kFactors[4] = {1.0, 1.5, 0.5, 3.0};
    // The two lowest bits choose the factor: a control byte of 6 gives kFactors[2], 0.5, and its
    // bit 4 makes the window collapsable.
    style.factor = kFactors[control & 3];
    {
        NControl desktop;
        desktop.SetA(NControl::kDesktop, true);
        auto* const window = new NControl(desktop, NStringT<60>("Mixer"));
        window->SetStyle(&style);
        window->SetA(NControl::kHasSystemWindow, true);
        window->SetA(NControl::kCollapsable, (control & 4) != 0);
        window->SetB(NControl::kResizableY, (control & 8) != 0);
        window->position = NVector2DT<int>(30, 40);
        window->size = NVector2DT<int>(300, 200);
        window->minimalSize = NVector2DT<int>(40, 30);
        window->SetA(NControl::kMinimalSizeDetected, true);
        // Independent of the collapsable bit, so a byte of 16 collapses a window that is not
        // marked collapsable.
        if ((control & 16) != 0)
            window->SetCollapsed(NTypeStorage<char, char>(char(1)));
        // "Value" is also the attribute name Valued stores under, which puts equal names side by
        // side in one saved state.
        for (char const* name : {"pin", "Value", ""})
        {
            auto* const button = new NCaptionButton;
            button->name = NStringT<60>(name);
            button->flags = NCaptionButton::kKeepsState;
            window->captionButtons.Add(button);
        }
        // The name "a" occurs in the window and again in the panel with another value, so the two
        // levels must be kept apart.
        new Valued(*window, "a", 1);
        new Valued(*window, "none", -1);
        auto* const panel = new NControl(*window, NStringT<60>("panel"));
        panel->SetA(NControl::kCollapsable, true);
        new Valued(*panel, "a", 2);
        new Valued(*panel, "collapsed", 3);

        Load(*window, item);
        NXmlItem saved;
        try
        {
            saved.name = NStringT<60>("ControlState");
            window->SaveState(saved);
        }
        catch (NException&)
        {
        }
        // Runs even if saving threw, with the part of the state that was written by then.
        Load(*window, saved);
        // The window must stay on the screen whatever the document said.
        NVector2DT<int> const shown = window->GetEffectiveSize();
        if (window->position.x < 0 || window->position.y < 0 || shown.x > 1920 || shown.y > 1080)
            __builtin_trap();
        // The flag was set by hand and no native window was made, so it is taken back before the
        // destructor runs.
        window->SetA(NControl::kHasSystemWindow, false);
        delete window;
    }
    NWindowManager::Register(previous);
    return 0;
}
