#pragma once

// The check box: a content control whose content is its label and whose state is off,
// on or grayed, inline or bound to an outside char. A left press or Enter toggles it,
// a right click resets it to its default state or opens the default menu, and the
// window state keeps it as "check". Check boxes tied into an NCheckBoxGroup act as
// radio buttons: any change to a member leaves exactly that member checked. Main
// thread only.

#include <cstdint>

#include "base/core/NListT.h"
#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NControl.h"
#include "params/values/NContent.h"

class NCheckBoxGroup;

class NCheckBox : public NControlContent
{
public:
    // Bits of behaviourFlags.
    enum : int
    {
        kRadioButton = 0,
        kThreeState = 1,
    };
    // Menu item identifiers of the default menu.
    static constexpr int kMenuDefault = 1;
    static constexpr int kMenuHelp = 2;

    // Takes the storage over (bound when it points outside) and clamps its value: below
    // 0 becomes on, above 2 grayed; the clamped value is written back and becomes the
    // default state. Allocates.
    NCheckBox(NControl& parent, NStringT<60> const& id, NContent label, NTypeStorage<char, char> state);
    // Leaves its group, so the group never holds a freed box.
    ~NCheckBox() override;

    void LoadDefinition(NXmlItem& item) override;
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> position, NCursor** cursor) override;
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;
    void SetDefaultState() override;

    // An outside storage re-binds the box, a set inline one writes its value, an empty
    // inline one returns the box to its own state. A change repaints the box and, in a
    // group, makes it the checked member. Runs no OnChange.
    void SetCheck(NTypeStorage<char, char> storage);
    NCheckBoxState::Enum GetCheck() const { return NCheckBoxState::Enum(state.Get()); }
    // The image content for a state when its image is used, else an empty content.
    // Raises NException for a state outside 0 to 2.
    NContent GetImage(int forState) const;
    // Toggles (cycles with three-state), repaints, applies the group and runs the
    // OnChange handlers at once.
    void Click(NVector2DT<int> const& at);
    // With an event: a reset or the default menu, as the modifiers and the global
    // right-click setting choose; without one: the reset. True when the state changed
    // or the menu had a choice. Allocates when the menu opens.
    bool Default(NSystemEventParams const* event);
    // "Default value" and, with a help message, "Help", run modally; true when an item
    // was chosen. Allocates.
    bool DefaultMenu();

    bool HasBehaviour(int bit) const noexcept { return (behaviourFlags >> bit & 1u) != 0; }
    void SetBehaviour(int bit, bool on) noexcept
    {
        behaviourFlags = uint8_t(on ? behaviourFlags | 1u << bit : behaviourFlags & ~(1u << bit));
    }

    NTypeStorage<char, char> state;
    NCheckBoxGroup* group = nullptr;
    NContent onImage;
    NContent offImage;
    NContent grayedImage;
    bool onImageSet = false;
    bool offImageSet = false;
    bool grayedImageSet = false;
    uint8_t behaviourFlags = 0;
    int32_t defaultState = 0;

private:
    // The reset: false when already in the default state.
    bool ResetToDefault();
    // In a group: this box on, the others off, those that changed repainted.
    void ApplyGroup();
};

// Ties check boxes into a radio group. Owned by whoever builds the boxes; it does not
// own them. A box leaves the group when it is destroyed, and a group destroyed first
// detaches its members. Main thread only.
class NCheckBoxGroup
{
public:
    NCheckBoxGroup() = default;
    NCheckBoxGroup(NCheckBoxGroup const&) = delete;
    NCheckBoxGroup& operator=(NCheckBoxGroup const&) = delete;
    ~NCheckBoxGroup();

    // Appends the box. With a current box the new one is set off silently; otherwise a
    // new box that is not off becomes the current one. Allocates.
    void Add(NCheckBox& box);
    // Takes the box out (its group pointer cleared); nothing when it is no member.
    void Remove(NCheckBox& box);

    NListT<NCheckBox, NItemType::Borrowed, 0, 0> members;
    NCheckBox* current = nullptr;
};
