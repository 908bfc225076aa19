// The editor's command buttons: a control item whose target is a word instead of a macro
// control number, and the handlers its click or change runs.

#include <algorithm>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmapRepository.h"
#include "gui/custom/NCustomEditor.h"
#include "gui/custom/NCustomEditorControls.h"
#include "gui/custom/NCustomPresetName.h"
#include "gui/custom/NCustomSwitch.h"
#include "gui/menus/NMessageWindows.h"
#include "params/values/NValueNumber.h"
#include "plugin/core/NCustomPluginData.h"
#include "plugin/core/NEditorChange.h"
#include "plugin/product/NCustomPlugin.h"

namespace
{
// The command key at a click.
constexpr int kCommandButton = 16;

// Command words compare ignoring the case of A to Z and diacritics.
bool IsWord(NStringT<60> const& text, char const* word)
{
    // The comparison covers just the length of word, so the lengths must match first; without that
    // test "undoall" would pass for "undo".
    NStringT<60> const w(word);
    return text.GetLength() == w.GetLength() && NStringT<60>::CompareStrings(text, 0, w, 0, w.GetLength()) == 0;
}

// What a button does, kept apart from its spelling in the definition. A new command needs an entry
// here, a row in CommandOf, a text in CommandHelp and a case in MakeCommandControl; a word without
// a row ends as None and gives a switch that draws but has no action.
enum class Command
{
    A,
    B,
    CopyAB,
    Undo,
    Redo,
    WWW,
    Help,
    Email,
    Random,
    Presets,
    PresetPrev,
    PresetNext,
    Panic,
    Menu,
    Bypass,
    Oversampling,
    Gui,
    None
};

Command CommandOf(NStringT<60> const& target)
{
    static constexpr struct
    {
        char const* word;
        Command command;
    } kWords[] = {{"a", Command::A},
                  {"b", Command::B},
                  {"copyab", Command::CopyAB},
                  {"undo", Command::Undo},
                  {"redo", Command::Redo},
                  {"www", Command::WWW},
                  {"help", Command::Help},
                  {"email", Command::Email},
                  {"random", Command::Random},
                  {"presets", Command::Presets},
                  {"presetprev", Command::PresetPrev},
                  {"presetnext", Command::PresetNext},
                  {"panic", Command::Panic},
                  {"menu", Command::Menu},
                  {"bypass", Command::Bypass},
                  {"oversampling", Command::Oversampling},
                  {"gui", Command::Gui}};
    for (auto const& w : kWords)
        if (IsWord(target, w.word))
            return w.command;
    return Command::None;
}

// What each command button says when help is asked for over it (F1, Ctrl+H or its right-click
// "Help"), and what the manual writes for it; the name tag is its title there. A word
// outside the vocabulary does nothing, so it says nothing.
char const* CommandHelp(Command command)
{
    // The switch has no default label, which lets a compiler warn when a new command has no text.
    // Null means no help, and MakeCommandControl then sets no message. The texts describe the
    // handlers wired there, so a change of behaviour has to be repeated here.
    switch (command)
    {
    // A and B share their wording because both buttons run the same handler, which switches to the
    // other set whichever of them was clicked.
    case Command::A:
        return "<name>A</name> switches to the other set of settings. The editor keeps two sets, A and B, so that you "
               "can compare two sounds; the lit button shows the set you hear, and the changes made in each are kept.";
    case Command::B:
        return "<name>B</name> switches to the other set of settings. The editor keeps two sets, A and B, so that you "
               "can compare two sounds; the lit button shows the set you hear, and the changes made in each are kept.";
    case Command::CopyAB:
        return "<name>Copy</name> copies the set of settings you hear over the other one, so that A and B start out "
               "alike. Hold Ctrl while clicking to save the settings to a file, or Alt to load them from one.";
    case Command::Undo: return "<name>Undo</name> takes back the last change of the settings.";
    case Command::Redo: return "<name>Redo</name> brings back a change that Undo took back.";
    case Command::WWW: return "<name>Web site</name> opens the product's web page in your browser.";
    case Command::Help: return "<name>Documentation</name> opens the product's manual in your browser.";
    case Command::Email: return "<name>Contact support</name> starts a new e-mail to the product's support.";
    case Command::Random:
        return "<name>Random</name> gives the controls new random settings. Hold Ctrl while clicking to move the "
               "current settings only a little. Undo takes it back.";
    case Command::Presets:
        return "<name>Preset</name> shows the name of the current preset. Click it to open the preset window, where "
               "you load, save, replace and delete your presets and keep them in folders; click it again to close "
               "the window.";
    case Command::PresetPrev:
        return "<name>Previous preset</name> loads the preset before the current one; from the first it goes on "
               "with the last.";
    case Command::PresetNext:
        return "<name>Next preset</name> loads the preset after the current one; from the last it goes on with the "
               "first.";
    case Command::Panic:
        return "<name>Reset</name> silences the effect at once: the echoes, the feedback and everything else the "
               "effect still holds of the sound so far are cleared, while the settings stay as they are. Use it when "
               "a feedback loop runs away.";
    case Command::Menu:
        return "<name>Menu</name> opens the editor's menu: oversampling, the size of the editor, copying and pasting "
               "settings, a screenshot, links and display settings. A right click on the editor opens it too.";
    case Command::Bypass:
        return "<name>Bypass</name> switches the effect off and on. While it is bypassed, the sound passes through "
               "unchanged.";
    case Command::Oversampling:
        return "<name>Oversampling</name> runs the effect at a multiple of the host's sample rate, for a cleaner sound "
               "at the cost of more processing and a little latency. The editor's menu offers every factor.";
    case Command::Gui: return "<name>Layout</name> switches the editor to its next layout.";
    case Command::None: break;
    }
    return nullptr;
}

// The plug-in's bypass flag as a 0/1 value; the flag is a bool, read and written as its byte.
class NBypassFlagValue : public NValueNumber<char, char, 1, 0>
{
public:
    // Lets a switch edit the flag through the value interface. The range 0 to 1 keeps the byte a
    // valid bool. With a null flag the value works on its own byte instead; otherwise the flag has
    // to outlive this object, which writes through the pointer.
    explicit NBypassFlagValue(bool* flag)
        : NValueNumber(NTypeStorage<char, char>(flag != nullptr ? reinterpret_cast<char*>(flag) : &ownFlag), 0, 1)
    {
        name = NStringT<60>("value");
        OnRangeChanged();
    }

private:
    char ownFlag = 0;
};

// Without a preset ID on the item: the main ID's.
NStringAndHashT<24> const& PresetIDKey()
{
    static NStringAndHashT<24> const key{NStringT<60>("presetid")};
    return key;
}
} // namespace

namespace
{
// Editor actions show what fails instead of letting it reach the window system.
template <class F>
void Guarded(NAudioPlugin::NCustomEditor& editor, F&& action)
{
    // Runs the action before returning, so callers may capture locals by reference. Just
    // NException is turned into a message window; another exception type passes through. The
    // editor has to survive the action, because it is handed to the message afterwards.
    try
    {
        action();
    }
    catch (NException const& e)
    {
        NShowError(editor, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}

// Steps the presets of the sender's preset ID (its tag 0).
void StepPreset(NAudioPlugin::NCustomEditor& editor, NOnNotifyParams& params, int step)
{
    // The two preset buttons share this code and differ in step: -1 for the previous preset, 1 for
    // the next. A plug-in of another class or a notification without a control is ignored.
    NCustomPlugin* const product = editor.CustomProduct();
    NControl* const sender = params.GetControl();
    if (product == nullptr || sender == nullptr)
        return;
    NAudioPlugin::NCustomPluginData& data = product->GetData();
    // MakeCommandControl put the index there when the button was made. It is checked as a 64-bit
    // number before the cast to int, so a large tag cannot wrap into the valid range; one outside
    // the list is ignored.
    int64_t const index = sender->tags.GetValue(0, 0);
    if (index < 0 || index >= data.presetIDs.GetCount())
        return;
    NStringT<60> const id = data.presetIDs[int(index)];
    Guarded(editor, [product, step, &id] { product->CustomLoadPresetPrevNext(step, id); });
}

} // namespace

NCustomPlugin* NAudioPlugin::NCustomEditor::CustomProduct()
{
    // Null tells the handlers that A/B, random and preset stepping do not apply to this plug-in;
    // they return without a message.
    return dynamic_cast<NCustomPlugin*>(&customPlugin);
}

void NAudioPlugin::NCustomEditor::MakeCommandControl(NXmlItem& item, NStringT<60> const& target, NControl*& control,
                                                     NVector2DT<double>*& scale, NVector2DT<int>& madeSize)
{
    // knob and button name the same object for a switch. For the preset-name control button stays
    // null, which ends the function before the wiring.
    Command const command = CommandOf(target);
    NCustomKnob* knob = nullptr;
    NCustomSwitch* button = nullptr;
    if (command == Command::Presets)
        knob = new NCustomPresetName(*this, target, customPlugin);
    else
        knob = button = new NCustomSwitch(*this, target, nullptr, 0);
    // Set before anything may fail, so the list forgets a half-made control.
    control = knob;
    knob->LoadCustomDefinition(item, &NGetBitmapRepository());
    madeSize = knob->size;
    // The address of a member of the control: InitializeControl writes the layout scale through
    // it, so the placement holding it must be dropped before the control is deleted.
    scale = &knob->zoom;
    // The manual lists the command buttons apart from the macro controls' controls.
    knob->tags.SetValue(kCustomCommandTag, 1);
    if (char const* const help = CommandHelp(command))
        knob->SetHelpMessage(NStringT<60>(help));
    if (button == nullptr)
        return;

    NCustomPluginData* const data = customPlugin.customData;
    switch (command)
    {
    case Command::A:
    case Command::B:
        // Indicator 0 belongs to A and 1 to B. OnAB later recognises these buttons by the address
        // of their value, so a button bound to a different value would not be repainted after a
        // switch of sets.
        button->OnLeftClick.Add(this, &NCustomEditor::OnAB);
        if (data != nullptr)
            button->SetValue(&data->indicators[command == Command::A ? 0 : 1], 0);
        break;
    case Command::CopyAB: button->OnLeftClick.Add(this, &NCustomEditor::OnCopyAB); break;
    case Command::Undo: button->OnLeftClick.Add(this, &NCustomEditor::OnUndo); break;
    case Command::Redo: button->OnLeftClick.Add(this, &NCustomEditor::OnRedo); break;
    case Command::WWW: button->OnLeftClick.Add(this, &NCustomEditor::OnWWW); break;
    case Command::Help: button->OnLeftClick.Add(this, &NCustomEditor::OnWWWHelp); break;
    case Command::Email: button->OnLeftClick.Add(this, &NCustomEditor::OnEmail); break;
    case Command::Random: button->OnLeftClick.Add(this, &NCustomEditor::OnRandom); break;
    case Command::PresetPrev:
    case Command::PresetNext:
    {
        // The ID is resolved to an index once, here; the click handler reads just the tag.
        // StepPreset checks the range, so an index outside the list makes the button do nothing.
        NStringT<60> const presetID = item.GetAttribute(PresetIDKey(), NStringT<60>());
        // Without custom data only the main ID exists.
        int const index = data != nullptr ? data->GetPresetIDIndex(presetID) : 0;
        button->tags.SetValue(0, index);
        button->OnLeftClick.Add(this, command == Command::PresetPrev ? &NCustomEditor::OnPresetPrev
                                                                     : &NCustomEditor::OnPresetNext);
        break;
    }
    case Command::Panic: button->OnLeftClick.Add(this, &NCustomEditor::OnPanic); break;
    case Command::Menu: button->OnLeftClick.Add(this, &NCustomEditor::OnRightClick); break;
    case Command::Bypass:
        button->SetValue(new NBypassFlagValue(customPlugin.bypass.state), 1);
        // The bypass parameter hears its editor's change and tells the host through its own
        // change (the plug-in's OnBypassChange): attached here too, every click would reach
        // the host twice.
        customPlugin.bypass.RegisterEditor(*button);
        break;
    case Command::Oversampling:
        // Hooked to the change and not to the click, because the handler works from the exponent
        // in the custom data and needs the new one.
        button->OnChange.Add(this, &NCustomEditor::OnOversamplingChange);
        if (data != nullptr)
            button->SetValue(&data->oversampling, 0);
        break;
    // Goes through the queueing handler, since OnSwitchGUIPerform destroys this very button.
    case Command::Gui: button->OnLeftClick.Add(this, &NCustomEditor::OnSwitchGUIHandler); break;
    case Command::Presets:
    case Command::None: break;
    }
}

void NAudioPlugin::NCustomEditor::OnAB(NOnNotifyParams&)
{
    NCustomPlugin* const product = CustomProduct();
    if (product == nullptr)
        return;
    Guarded(*this, [product] { product->CustomPerformAB(); });
    // The slot indicators changed under the "a" and "b" buttons.
    NCustomPluginData& data = product->GetData();
    // Buttons are found by the value they show, not by name, so several copies of A or B are all
    // refreshed. A placement without a control, or with another kind, gives a null cast and is
    // passed over. This also runs after a switch that failed with an NException, since Guarded has
    // handled it.
    for (NControlPlacement const& placement : placements)
        if (auto* shown = dynamic_cast<NCustomSwitch*>(placement.control))
            if (shown->GetValue() == &data.indicators[0] || shown->GetValue() == &data.indicators[1])
                shown->Invalidate();
}

void NAudioPlugin::NCustomEditor::OnCopyAB(NOnNotifyParams&)
{
    Guarded(*this, [this] { CopyAB(); });
}

void NAudioPlugin::NCustomEditor::OnUndo(NOnNotifyParams&)
{
    Guarded(*this, [this] { customPlugin.Undo(); });
}

void NAudioPlugin::NCustomEditor::OnRedo(NOnNotifyParams&)
{
    Guarded(*this, [this] { customPlugin.Redo(); });
}

void NAudioPlugin::NCustomEditor::OnWWW(NOnNotifyParams&)
{
    Guarded(*this, [this] { WWW(); });
}

void NAudioPlugin::NCustomEditor::OnWWWHelp(NOnNotifyParams&)
{
    Guarded(*this, [this] { WWWHelp(); });
}

void NAudioPlugin::NCustomEditor::OnEmail(NOnNotifyParams&)
{
    Guarded(*this, [this] { Email(); });
}

void NAudioPlugin::NCustomEditor::OnRandom(NOnNotifyParams&)
{
    NCustomPlugin* const product = CustomProduct();
    if (product == nullptr)
        return;
    NControl* const top = GetTopLevel();
    // The held keys are asked of the top-level control, or of the editor when there is none. They
    // form a bit mask: 17 has bit 16 set and counts as slight, 1 does not.
    bool const slight = ((top != nullptr ? top->GetButtons() : GetButtons()) & kCommandButton) != 0;
    Guarded(*this, [product, slight] { product->CustomPerformRandom(NStringT<60>(), slight ? 1 : 0); });
}

void NAudioPlugin::NCustomEditor::OnPresetPrev(NOnNotifyParams& params)
{
    StepPreset(*this, params, -1);
}

void NAudioPlugin::NCustomEditor::OnPresetNext(NOnNotifyParams& params)
{
    StepPreset(*this, params, 1);
}

void NAudioPlugin::NCustomEditor::OnPanic(NOnNotifyParams&)
{
    Guarded(*this, [this] { customPlugin.Panic(); });
}

void NAudioPlugin::NCustomEditor::OnOversamplingChange(NOnNotifyParams&)
{
    NCustomPluginData* const data = customPlugin.customData;
    if (data == nullptr)
        return;
    // The mask keeps the exponent in 0 to 31 and the limit of 30 below keeps the shift inside int:
    // 3 gives a factor of 8, 33 is masked to 1 and gives 2, 31 is cut to 30 and gives 1073741824.
    int const e = data->oversamplingExponent & 31;
    // A named object, so it lives until the function returns and spans the factor, the latency and
    // the undo step.
    NEditorChange const change(customPlugin);
    // A shift by 31 would leave the int's range; the core rounds down to its maximum anyway.
    customPlugin.SetOversamplingFactor(1 << std::min(e, 30));
    // Called after the factor is set, so that the latency belongs to the new factor; the undo step
    // is stored last, when both are in place.
    customPlugin.SetupAndUpdateLatency();
    customPlugin.UndoStoreSettings(0);
}
