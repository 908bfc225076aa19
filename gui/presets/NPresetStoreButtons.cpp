// The caption buttons a manager adds to its owner's window, and the presets button's caption.
// The buttons run the manager's own operations; here they are only built and wired.

#include "base/core/NException.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetManagerCaptionButton.h"
#include "gui/presets/NPresetStore.h"
#include "gui/basics/NButton.h"
#include "graphics/NRenderingDrawer.h"

namespace
{
using Handler = void (NPresetManager::*)(NOnNotifyParams&);

// The Command modifier in NControl::GetButtons.
constexpr int kCommandModifier = 16;

// The presets button's order key; the others follow it in the caption bar.
constexpr int8_t kPresetsOrder = -100;

// One row describes a plain button; Make turns it into a caption button and Place wires it. The
// name, icon and help are fixed text, so the buttons differ only in this data.
struct ButtonPlan
{
    char const* name;
    NStdIcon::Enum icon;
    // Position key: the rows used by CreateCaptionButton run from -99 to -95, directly after
    // kPresetsOrder at -100, so a new button there needs a key that keeps this sequence.
    int8_t order;
    Handler click;
    char const* help; // null: none
};

ButtonPlan const kPrevious = {"Previous", NStdIcon::kLefttriangle, -99, &NPresetManager::OnLoadPreviousPreset,
                              "<name><img icon=lefttriangle> Left arrow</name> button loads the previous preset."};
ButtonPlan const kNext = {"Next", NStdIcon::kRighttriangle, -98, &NPresetManager::OnLoadNextPreset,
                          "<name><img icon=righttriangle> Right arrow</name> button loads the next preset."};
ButtonPlan const kRandomPreset = {"Random", NStdIcon::kRandomize, -97, &NPresetManager::OnSelectRandomPreset,
                                  "<name><img icon=randomize> Randomize</name> button loads a random preset."};
ButtonPlan const kSave = {"Save", NStdIcon::kSave, -96, &NPresetManager::OnReplaceCurrentPreset,
                          "<name><img icon=save> Save</name> button replaces the current preset."};
// With null help, Place leaves the button's own help as it is.
ButtonPlan const kCreate = {"Create", NStdIcon::kAdd, -95, &NPresetManager::OnCreatePreset, nullptr};
ButtonPlan const kCopy = {
    "Copy", NStdIcon::kClipboardcopy, -91, &NPresetManager::OnClipboardCopy,
    "<name><img icon=clipboardcopy> Copy</name> button copies the settings onto the system clipboard."};
ButtonPlan const kPaste = {
    "Paste", NStdIcon::kClipboardpaste, -91, &NPresetManager::OnClipboardPaste,
    "<name><img icon=clipboardpaste> Paste</name> button loads the settings from the system clipboard."};

char const* const kPresetsHelp =
    "<name><img icon=presets /> Presets</name> button displays a window where you can load and manage available "
    "presets. Hold <control>Ctrl</control> when clicking to load a random preset instead.";
char const* const kRandomSettingsHelp =
    "<name><img icon=randomize> Random</name> button generates random settings using the existing presets.";

NContent IconContent(NStdIcon::Enum icon)
{
    return NContent(icon, NSet<unsigned char>());
}

// Appended to the manager's list, wired and put on the owner's caption bar, which owns it.
void Place(NPresetManager& manager, NControl& owner, NCaptionButton& button, int8_t order, Handler click,
           char const* help)
{
    // The list keeps a plain pointer and never frees the button, so every entry has to leave
    // through ForgetCaptionButtons before its caption bar is gone.
    manager.CaptionButtons.Add(&button);
    button.order = order;
    // A null click leaves the button without a handler here, as CreateCaptionButtonRandom does
    // when attach is 0.
    if (click != nullptr)
        button.OnClick.Add(&manager, click);
    owner.AddUserCaptionButton(&button);
    // The caption bar owns the button: when it goes, so does the manager's pointer.
    owner.OnDestroy.AddAvoidDuplicates(&manager, &NPresetManager::OnCaptionOwnerDestroy);
    if (help != nullptr)
        button.help = NStringT<60>(help);
}

NCaptionButton* Make(NPresetManager& manager, NControl& owner, ButtonPlan const& plan)
{
    auto* const button =
        new NCaptionButton(NStringT<60>(plan.name), IconContent(plan.icon), 0, NTypeStorage<char, char>());
    Place(manager, owner, *button, plan.order, plan.click, plan.help);
    return button;
}

// The name beside the presets icon: the current preset's on one line, else the default caption.
NContent NameContent(NPresetManager& manager)
{
    NStringT<60> const current = manager.CurrentState->CurrentPresetName;
    if (current.IsEmpty())
        return NContent(manager.DefaultCaption, NStdIcon::kPresets, NSide::kRight);
    NContent content(current, NStdIcon::kPresets, NSide::kRight);
    NContentData& data = content.Modify();
    // The single-line flag is added to whatever flags the content already has, so a long or
    // multi-line preset name cannot make the caption taller.
    data.textFlags = NSet<char>(char(data.textFlags.GetValue() | NTextFlags::SingleLine));
    return content;
}

void SetFlag(NCaptionButton& button, uint32_t flag, bool on)
{
    button.flags = on ? button.flags | flag : button.flags & ~flag;
}

// Click handlers run from the caption bar: a failure is shown on the clicked window.
template <class Action>
void Guarded(NControl* sender, Action const& action)
{
    // Only NException is turned into a message; any other exception passes through to the caller.
    try
    {
        action();
    }
    catch (NException const& e)
    {
        // Without a window to show the message on, the same exception goes on to the caller
        // instead of being lost.
        if (sender == nullptr)
            throw;
        NShowError(*sender, NContent(e.message, NSet<char>()), NStringT<60>());
    }
}
} // namespace

NPresetManager::NPresetManagerCaptionButton::NPresetManagerCaptionButton(NPresetManager& manager_,
                                                                         NStringT<60> buttonName,
                                                                         NContent const& buttonContent)
    : NCaptionButton(buttonName, buttonContent, 0, NTypeStorage<char, char>()), Manager(manager_)
{
}

NPresetManager::NPresetManagerCaptionButton::~NPresetManagerCaptionButton()
{
    // Raised in the destructor's body, while this object's members and base are still alive, so a
    // handler may still use the sender. A queued notification would reach handlers with a dead
    // button.
    OnDestroy.ExecuteImmediately(NOnNotifyParams(this, 0));
}

// Builds the presets button and, by the switches, its companions. With navigation, random and
// showName 1, and the secret features on, the keys run -100, -99, -98, -97, -96, -95 and Create
// ends the group; with all of them 0 the presets button is alone and ends the group itself. The
// result is the presets button in either case, not the last one made.
NCaptionButton* NPresetStore::CreateCaptionButton(NPresetManager& manager, NControl& owner, int showName, char simple,
                                                  char random, char navigation)
{
    // UpdatePresetName reads this flag later, so the choice made here also decides whether the
    // caption follows the current preset.
    manager.ShowNameOnButton = showName >= 1;
    NContent const name = showName != 0 ? NameContent(manager) : NContent();

    auto* const presets = new NPresetManager::NPresetManagerCaptionButton(manager, NStringT<60>("Presets"),
                                                                          IconContent(NStdIcon::kPresets));
    // The manager has one such pointer: a later call moves it to the newer button, and
    // UpdatePresetName then refreshes that caption.
    manager.PresetsButton = presets;
    presets->OnDestroy.Add(&manager, &NPresetManager::OnPresetButtonDestroy);
    if (showName >= 1)
    {
        presets->adaptiveContent = name;
        presets->flags |= NCaptionButton::kShowAdaptiveContent;
        presets->layoutRatio = 100;
        presets->maximumWidth = 320;
    }
    Place(manager, owner, *presets, kPresetsOrder,
          simple ? &NPresetManager::OnSelectPresetSimple : &NPresetManager::OnSelectPreset, kPresetsHelp);

    // Tracks the most recently made button, because which one comes last depends on the switches.
    NCaptionButton* last = presets;
    if (navigation)
    {
        Make(manager, owner, kPrevious);
        last = Make(manager, owner, kNext);
    }
    if (random)
        last = Make(manager, owner, kRandomPreset);
    // Save and Create need three things at once: navigation, a visible name and the feature
    // switch.
    if (navigation && showName >= 1 && NWindowSwitches::EnableSecretFeatures)
    {
        Make(manager, owner, kSave);
        last = Make(manager, owner, kCreate);
    }
    last->flags |= NCaptionButton::kNewGroup;
    return presets;
}

void NPresetStore::CreateCaptionButtonsCopyPaste(NPresetManager& manager, NControl& owner)
{
    Make(manager, owner, kCopy);
    Make(manager, owner, kPaste)->flags |= NCaptionButton::kNewGroup;
}

NCaptionButton* NPresetStore::CreateCaptionButtonRandom(NPresetManager& manager, NControl& owner, char asText,
                                                        char attach)
{
    // Make is not used here because the content and the click handler both vary by argument, while
    // a ButtonPlan row is fixed.
    NContent const content =
        asText ? NContent(NStringT<60>("Random"), NSet<char>(char(NTextFlags::Middle | NTextFlags::SingleLine)))
               : IconContent(NStdIcon::kRandomize);
    auto* const button = new NCaptionButton(NStringT<60>("Random"), content, 0, NTypeStorage<char, char>());
    Place(manager, owner, *button, -90, attach ? &NPresetManager::OnRandomizeHandler : nullptr, kRandomSettingsHelp);
    button->flags |= NCaptionButton::kNewGroup;
    return button;
}

void NPresetStore::UpdatePresetName(NPresetManager& manager)
{
    NPresetManager::NPresetManagerCaptionButton* const presets = manager.PresetsButton;
    // A manager whose button shows no name stops here, so the enabled flags below are left alone
    // as well.
    if (presets == nullptr || !manager.ShowNameOnButton)
        return;
    NContent const name = NameContent(manager);
    // Stored on the record first, so the new name is kept even when no on-screen button exists
    // yet.
    presets->adaptiveContent = name;
    bool const bound = manager.IsBound();
    SetFlag(*presets, NCaptionButton::kEnabled, bound);
    // Every button of the manager follows the binding: all are enabled while it is bound and
    // disabled otherwise.
    for (NCaptionButton* button : manager.CaptionButtons)
        SetFlag(*button, NCaptionButton::kEnabled, bound);
    if (NButton* const shown = presets->onScreenButton)
    {
        // The caption is laid out anew for the new name.
        shown->SetAdaptiveContent(name);
        shown->Initialize();
    }
}

void NPresetStore::ForgetCaptionButtons(NPresetManager& manager, NControl& owner)
{
    // Runs from the end because Delete moves later entries down. With two matches at 0 and 1, a
    // forward loop would delete 0, find the second now at 0 and step past it. Each button's owner
    // is read, so the buttons must still exist when this is called.
    for (int i = manager.CaptionButtons.GetCount() - 1; i >= 0; --i)
        if (manager.CaptionButtons[i]->owner == &owner)
            manager.CaptionButtons.Delete(i, 1);
    // Cleared only when the button belongs to this owner; a presets button on another window stays
    // known to the manager.
    if (manager.PresetsButton != nullptr && manager.PresetsButton->owner == &owner)
        manager.PresetsButton = nullptr;
}

void NPresetStore::OnSelectPreset(NPresetManager& manager, NOnNotifyParams& params)
{
    if (!manager.IsBound())
        return;
    NControl* const sender = params.GetControl();
    if (sender == nullptr)
        return;
    Guarded(sender, [&] {
        // Tests the one modifier bit, so other buttons or modifiers held at the same time do not
        // change the choice.
        if ((sender->GetButtons() & kCommandModifier) != 0)
            manager.SelectRandomPreset(sender);
        else
            manager.ShowPresetWindow(*sender, 0);
    });
}

void NPresetStore::OnSelectPresetSimple(NPresetManager& manager, NOnNotifyParams& params)
{
    NControl* const sender = params.GetControl();
    if (sender == nullptr)
        return;
    Guarded(sender, [&] {
        // The menu is shown without its edit entries; a result of 1 goes on to the preset window,
        // and any other result ends the click here.
        if (manager.ShowRootMenu(*sender, 0) == 1)
            manager.ShowPresetWindow(*sender, 0);
    });
}
