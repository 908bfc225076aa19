#pragma once

// The tab set: a row of tabs, each showing one page control while selected. The tabs
// either share the width or scroll between two arrow buttons; a menu lists them all; a
// tab with a client's on/off byte gets an "Enable" switch in a small container at its right
// end; a tab's page may be shown in a window of its own and put back. The style paints the
// tab backgrounds, the tab set their contents. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NTagSet.h"
#include "base/core/NTypeStorage.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "gui/core/NControl.h"
#include "gui/core/NShowControlAsWindow.h"
#include "params/values/NContent.h"

class NButton;
class NLayoutHorizontal;
class NRepeaterButton;
class NMenu;

class NTabSet : public NControl
{
public:
    // One tab. The page belongs to the client.
    struct Button
    {
        Button() = default;
        Button(Button const&) = delete;
        Button& operator=(Button const&) = delete;
        virtual ~Button();

        NControl* page = nullptr;
        NContent content;
        // A private copy at text and image opacity 80, shown while the enable byte is 0.
        NContent fadedContent;
        // The measured width (height for vertical sets).
        int32_t extent = 0;
        // The client's on/off byte, not owned; null gives no switch.
        char* enableFlag = nullptr;
        // Holds the window the page shows in while popped out, and where it came from.
        NShowControlAsWindow popup;
        NTagSet<4> tags;
        // A child of the tab set holding the tab's extra buttons in a row; made on demand.
        NControl* container = nullptr;
        NLayoutHorizontal* containerLayout = nullptr;
        std::vector<NButton*> extraButtons;
        // Queued when the tab's switch is used; the sender is the tab set.
        NEvent<NOnNotifyParams, NHandlerNoAdditionals> enableEvent;
        // Lives in the container, made when first needed.
        NButton* enableButton = nullptr;

        bool IsPoppedOut() const noexcept { return page != nullptr && popup.control == page; }
    };

    enum : int
    {
        kFitAllButtons = 0,
        kEqualWidths = 1,
        kAllowPopups = 2,
        kVertical = 3,
        kResizeWindow = 4,
        kEnableSwitches = 5,
    };
    static constexpr uint8_t kFadedOpacity = 80;
    static constexpr uint8_t kSwitchOffOpacity = 60;
    // Gap before a tab's extra controls, in standard units.
    static constexpr int kContainerGap = 8;

    // FitAllButtons from bit 0 of fitAll; makes the "Left" and "Right" arrows.
    NTabSet(NControl& owner, NStringT<60> const& name, int fitAll);
    ~NTabSet() override;

    // Appends a tab; the first page given is shown, later ones hidden. Allocates.
    void AddButton(NContent const& content, NControl* page, int unused = 0);
    int GetCount() const { return int(buttons.size()); }
    // The tab at a display position; null outside.
    Button* GetButton(int at);
    // Selects a position (clamped) or binds the selection to an outside integer; notify
    // queues OnChange.
    void SetSelected(NTypeStorage<int, int> storage, char notify);
    int GetSelected();
    void EnsureVisible(int at);
    NRectT<int> GetButtonRect(int at);
    // Shows the tab's page in a window of its own owned by the tab set's window, or brings
    // that window to the front; false without AllowPopups or a page. Allocates.
    bool ShowTabPopup(int at);
    // Puts a popped-out page back into its place; nothing for a tab in place.
    void CloseTabPopup(int at);
    // The tab's container ("TabContainer", a horizontal row); made once. Allocates.
    NControl& CreateTabContainer(Button& tab);
    // Moves the button into the tab's container, after a 6 x 6 spacer when spaced and the
    // container already holds a button. Allocates.
    void AddTabContainerButton(Button& tab, NButton& button, char spaced);
    // Opens the menu of all tabs under the pointer without a loop. Allocates.
    void ContextMenu();
    void ActualiseSubControls();
    void ProcessEnableButtonClick(int at);

    void OnLeftButtonClick(NOnClickParams& params);
    void OnRightButtonClick(NOnClickParams& params);
    void OnEnableButton(NOnClickParams& params);
    void OnContextMenuHandler(NOnNotifyParams& params);
    // The user closed a page's pop-up window: the page goes back.
    void OnPopupCloseHandler(NOnNotifyParams& params);

    bool HasFlag(int bit) const noexcept { return (tabFlags >> bit & 1u) != 0; }
    void SetFlag(int bit, bool on) noexcept { tabFlags = uint8_t(on ? tabFlags | 1u << bit : tabFlags & ~(1u << bit)); }

    // ---- virtual operations ----
    void LoadDefinition(NXmlItem& item) override;
    // Every popped-out page goes back before the tree is torn down.
    void BeforeDestruction() override;
    // Settles the arrows' visibility before the layouts measure them.
    void InitializeState() override;
    void GetMinimalClientAreaSize(int& width, int& height) override;
    int DetectResizability() override { return HasFlag(kFitAllButtons) ? 0 : 3; }
    void InitializeControl() override;
    void Paint(NDrawer& drawer) override;
    void Actualise() override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    // Key presses go to the selected page's shortcuts first (either phase); a key release
    // is consumed when the page has a shortcut for it.
    int PreEvent(NControl* target, NSystemEventParams const& event) override;
    int Event(NSystemEventParams const& event) override;
    int GetCursor(NVector2DT<int> point, NCursor** cursor) override;
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;
    virtual void PaintItemContent(NDrawer& drawer, int at, NRectT<int> rect, NControlState::Set state);

    // ---- fields ----
    std::vector<std::unique_ptr<Button>> buttons;
    // Display position p shows buttons[order[p]]; null: insertion order. Not owned.
    std::vector<int32_t>* displayOrder = nullptr;
    NTypeStorage<int, int> selected{0};
    int32_t hot = -1;
    int32_t scrollOffset = 0;
    int32_t actualiseDepth = 0;
    int32_t dragIndex = -1;
    NRepeaterButton* leftButton = nullptr;
    NRepeaterButton* rightButton = nullptr;
    std::unique_ptr<NMenu> contextMenu;
    // Queued with the display position when a tab's switch is used.
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnEnableClick;
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnMove;
    uint8_t tabFlags = 0;

private:
    int Clamp(int at) const;
    // The gap before a container: 8 standard units in pixels.
    int ContainerGap();
    // The minimal width of the tab's container, 0 without one.
    static int ContainerWidth(Button const& tab) noexcept
    {
        return tab.container != nullptr && tab.container->minimalSize.x > 0 ? tab.container->minimalSize.x : 0;
    }
    // Places every container at its tab's right end and lays it out.
    void PlaceContainers();
    // The tab containing the point (relative to the control), -1 for none.
    int TabAt(NVector2DT<int> point);
};
