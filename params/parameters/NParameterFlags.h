#pragma once

#include <cstdint>

// The one table of parameter flag bits. Bit positions are part of the stored
// and host-facing behaviour of owners that test them: never renumber.
struct NParameterFlags
{
    enum : uint32_t
    {
        // Scheduled host automation cuts processing into sub-blocks at its
        // points, so each applies at its own sample.
        SubBlockAutomation = 1u << 0,
        // Stepped: host automation and editor changes act at once.
        Discrete = 1u << 1,
        // Set by the one-flag group set-up.
        GroupWithoutState = 1u << 2,
        // An automation entry of the owner is attached to the events.
        Automated = 1u << 3,
        // Offered to the host; the owner counts and orders these first.
        HostVisible = 1u << 4,
        // The editor control is enabled.
        Enabled = 1u << 5,
        // Processing changes set the owner's parameters-changed flag.
        NotifyOwner = 1u << 6,
        // A registered editor's touch event is forwarded to OnTouch.
        ForwardTouch = 1u << 7,
        // A registered editor's change event is forwarded as a change.
        ForwardChange = 1u << 8,
        // Included when the owner sends all values to the host.
        SendWithAll = 1u << 9,
        // GetParameterName may return the alternative name.
        UseAlternativeName = 1u << 10,
        // Inside a group the storage key loses its digits.
        GroupRelativeKey = 1u << 11,
        // Saved and loaded at all; cleared for the ID "~".
        Stored = 1u << 15,
        // Saved and loaded in preset documents too.
        InPresets = 1u << 16,
        // A modulation processor is attached.
        Modulated = 1u << 20,
        // Key trimming puts the key's last character back.
        KeepLastCharacter = 1u << 23,
        // Key trimming puts the key's second-last character back.
        KeepSecondLastCharacter = 1u << 24,

        Defaults = HostVisible | Enabled | NotifyOwner | ForwardTouch | ForwardChange | SendWithAll | GroupRelativeKey |
                   Stored | InPresets,
    };
};

// Presentation flags of the GUI parameter (16 bits).
struct NParameterGUIFlags
{
    enum : uint16_t
    {
        // The editor control is shown.
        Visible = 1u << 1,
        // Kept on by construction; read by the editor code.
        Presentation2 = 1u << 2,
        // A following group or tab ends the run a group stores together.
        EndsGroup = 1u << 3,
        // Permits the digit trimming of the storage key.
        StripIndexInKey = 1u << 4,
        // Kept on by construction; read by the editor code.
        Presentation6 = 1u << 6,
        // The editor prepares this parameter's view ahead of showing it.
        PrepareGUI = 1u << 8,

        // What construction sets; bits 11 to 15 are kept.
        Defaults = Visible | Presentation2 | EndsGroup | StripIndexInKey | Presentation6, // 94
        KeptByConstruction = 0xF800u,
    };
};

// Option word of the group parameter (16 bits).
struct NParameterGroupFlags
{
    enum : uint16_t
    {
        // Set by the group set-up together with bit 6.
        SetupBit4 = 1u << 4,
        SetupBit6 = 1u << 6,
        // The container's second option; the group store reads it.
        ContainerOption = 1u << 10,
        // The group acts as a container.
        Container = 1u << 11,
        // The group stores its own state.
        StateStored = 1u << 12,
        // The first flag given to the group set-up.
        SetupFlag = 1u << 13,
        // Kept by the group set-up.
        KeptBySetup = 0xC000u,
    };
};
