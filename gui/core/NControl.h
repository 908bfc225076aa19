#pragma once

// The base of every element of the GUI: windows, panels, buttons, lists and editors.
// Controls form one tree per window; a window is a control that is its own top-level
// control, and every window hangs below one hidden desktop control. Everything here runs
// on the GUI main thread; other threads reach a control only through thread-safe
// invalidation.

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NListT.h"
#include "base/core/NRectT.h"
#include "base/core/NSet.h"
#include "base/core/NTypeStorage.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/locks/NLock.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "graphics/NControlState.h"
#include "gui/core/NKeyboardShortcut.h"
#include "gui/core/NSystemEventParams.h"
#include "params/parameters/NParameterControl.h"
#include "system/presets/NPresetBase.h"

class NButton;
class NCaptionButton;
class NContent;
class NControl;
class NCursor;
class NDocumentationContext;
class NBitmap;
class NDrawer;
class NFont;
class NKnob;
class NLayout;
class NOpenGLWindowDrawer;
class NRenderer_ToWindow;
class NStringList;
class NStyle;
class NValue;
class NWindowsModuleCore;
class NXmlItem;

// A click: the control and the mouse position in it.
struct NOnClickParams : NEventParams
{
    NOnClickParams() noexcept = default;
    NOnClickParams(NControl* control_, NVector2DT<int> position_) noexcept : control(control_), position(position_) {}

    NControl* control = nullptr;
    intptr_t detail = 0;
    NVector2DT<int> position;
};

using NControlPointerList = NListT<NControl, NItemType::Borrowed, 0, 0>;

class NControl : public NPresetBase, public NParameterControl
{
public:
    // Bits of flag word A.
    enum FlagA : int
    {
        kDesktop = 0,
        kEnabled = 1,
        kMayBeShown = 2,
        kVisible = 3,
        kInitialized = 4,
        kFirstInitialized = 5,
        kFirstInitializing = 6,
        kHasSystemWindow = 7,
        kKnownToWindowManager = 8,
        kTabStop = 9,
        kModal = 10,
        kActive = 11,
        kCloseOnEscape = 12,
        kCollapsable = 13,
        kMinimalSizeAfterCollapse = 14,
        kGrewHorizontally = 15,
        kGrewVertically = 16,
        kClientLayoutChild = 17,
        kLayoutSaveRatioX = 18,
        kLayoutSaveRatioY = 19,
        kKeptByDestroyControls = 20,
        kStyleInitialized = 21,
        kAutoDetectMinimalSizeX = 22,
        kAutoDetectMinimalSizeY = 23,
        // The style frames the control with its window border metrics.
        kWindowBorder = 24,
        kConstantSize = 25,
        kMinimalSizeDetected = 26,
        kSizeFollowsDetected = 30,
        // The style's text-shadow alpha applies to the control's drawer.
        kTextShadow = 31,
        kClientLayoutWithoutOffset = 33,
        kOverlayControl = 34,
        kPlastic = 36,
        kPlasticAdaptSize = 37,
        kFrameControl = 38,
        // Documented with a full section like a container (controls shown as windows of
        // their own).
        kDocumentAsSection = 39,
        // Copied into kUpperCaseText while the style draws or measures the caption.
        kUpperCaseCaption = 41,
        kPartOfParent = 42,
        kIgnoredByHitTest = 43,
        kShowsHover = 44,
        kShowsPressed = 45,
        kColorInversion = 46,
        kSavedColorInversion = 47,
        // The style's upper-case setting may apply to the control's fonts.
        kUpperCaseText = 48,
        // Content controls paint their content (cleared by static controls and the like).
        kContentPaint = 49,
        kFullRepaint = 50,
        kHelpKeys = 51,
        kUseParentHelp = 52,
        // The documentation walk describes the control itself, and goes on to its caption
        // buttons and sub-controls.
        kDocumented = 53,
        kDocumentSubControls = 54,
        kHelpRoot = 55,
        kSubControlHelp = 56,
        // Set by a control while it paints a selected or pressed part; inverts its colours
        // unless kColorInversion is set as well.
        kPaintColorInversion = 57,
        kLeftPressed = 58,
        kMiddlePressed = 59,
        kRightPressed = 60,
        kLeftPressEvent = 61,
        // The style leaves the inverted flag alone before painting (caption panels).
        kNoInversionSetup = 62,
        kAskBeforeClose = 63,
    };
    // Bits of flag word B.
    enum FlagB : int
    {
        kAcceptsInput = 0,
        kSubControlsEnabled = 1,
        kStaysEnabled = 2,
        kMouseInside = 3,
        kResizeOrMoveRunning = 4,
        kLeftPressTakesNoCapture = 5,
        // Given at creation: the system window is a view without a top-level window of its own
        // (an embedded editor).
        kWindowOption = 6,
        kShownModally = 7,
        kHostedInSystemParent = 8,
        kMoveRunning = 9,
        kToBeShown = 10,
        kResizableX = 11,
        kResizableY = 12,
        // Windows made by MakeWindow take their resizability from it.
        kDetectResizability = 13,
        kMovableByDragging = 14,
        kMoveInCaptionOnly = 15,
        kMoveToScreenCenter = 16,
        // The documentation walk skips the control and its sub-tree (caption panels).
        kExcludedFromDocumentation = 17,
        // A plug-in's editor window: its documentation title is the owning module's ID.
        kPluginWindow = 18,
        kCloseModalOnDeactivation = 19,
        kAcceptsFiles = 21,
        kAutoSaveState = 22,
        // A resizable window shows the style's grip in its lower right corner.
        kResizeGrip = 23,
        kSaveWindowPos = 24,
        kSaveWindowSize = 25,
        kEnableSaveState = 26,
        kSaveSubControlState = 27,
        kFirstInitializedOnce = 28,
        kStateLoaded = 29,
    };
    static constexpr uint64_t kDefaultFlagsA = 0x016A2301C0C0120EULL;
    static constexpr uint32_t kDefaultFlagsB = 0x0F51F803U;
    // The tag under which the window system keeps a window's descriptor.
    static constexpr int32_t kWindowDescriptorTag = 0x44573357;
    static constexpr int kNoLimit = 0x7FFFFFFF;

    // Global setting of word B bit 19 for new controls.
    static inline bool CloseModalWindowsOnDeactivation = true;

    // The desktop control only; the window module marks it.
    NControl();
    NControl(NControl& parent, NStringT<60> const& id);
    // A copy starts outside any tree: no renderer, children, owned windows or modal
    // buttons, and only the tags that hold plain values.
    NControl(NControl const& other);
    NControl& operator=(NControl const&) = delete;
    ~NControl() override;

    // ---- presets ----
    bool SavePreset(NXmlItem& preset, int mode, NControl& control, char ask, NStringT<60> const& name) override;
    bool LoadPreset(NXmlItem& preset, NControl* control) override;

    // ---- virtual operations ----
    // Main thread; allocates. Reads the common attributes of a definition element, then
    // builds its child elements through the layout loader. An override calls it first.
    virtual void LoadDefinition(NXmlItem& item);
    virtual void BeforeDestruction() {}
    virtual void DeInitializeStyle();
    virtual void InitializeState();
    // The detected minimal size may be adjusted here; unchanged by default.
    virtual void PostProcessMinimalSize(NVector2DT<int>& /*minimal*/) {}
    // What the control's own content needs inside its client area, in and out; both 0 here.
    virtual void GetMinimalClientAreaSize(int& width, int& height);
    // Bits 1 horizontally, 2 vertically resizable, from the layouts and the client child.
    virtual int DetectResizability();
    // For content whose height follows its width: the client height for a client width
    // (vertical 0) or the width for a height (vertical 1). Raises here: a plastic
    // control must answer it.
    virtual int GetPlasticClientSize(char vertical, int size);
    // Lays the control out: its layouts, then its hit rectangle.
    virtual void InitializeControl();
    virtual void AfterChangeSize(NVector2DT<int> /*oldSize*/, NVector2DT<int> /*newSize*/) {}
    virtual NControlState::Set GetControlState();
    virtual char PaintBackground(NDrawer& drawer);
    virtual void Paint(NDrawer& drawer);
    virtual void Invalidate(NRectT<int> const& r);
    virtual void Actualise();
    // Expands and enables the control and its sub-tree for documentation.
    virtual void PrepareGenerateDoc();
    // After the control has been documented: a control that opens further windows
    // documents them here with the same run. Nothing here.
    virtual void ForwardGenerateDoc(NDocumentationContext& /*context*/) {}
    virtual int PreEvent(NControl* target, NSystemEventParams const& event);
    virtual int PostEvent(NSystemEventParams const& event);
    virtual int Event(NSystemEventParams const& event);
    virtual char CanClose();
    virtual void OnCollapsedChanged() {}
    virtual int CanDrop(NControl& source, NStringT<60> const& text, NVector2DT<int> position);
    virtual int ProcessDrop(NControl& source, NStringT<60> const& text, NVector2DT<int> position);
    virtual void AfterDragDrop(NControl& /*target*/, NStringT<60> const& /*text*/, NVector2DT<int> /*position*/,
                               char /*dropped*/)
    {
    }
    virtual void Hide();
    virtual void ExecuteOnClose();
    // Help: the help message as the item's "info" when there is one.
    virtual void GetHelpInfo(NXmlItem& item);
    virtual bool HasHelpInfo() { return false; }
    // Runs the window modally and returns its result; "cancel" without a system window.
    virtual NModalValue::Enum DoModal();
    // Shows the window modally without a loop of its own; EndModal closes it.
    virtual void ShowModal();
    // Window state: the collapse, the window's place and size, the caption buttons and
    // the sub-controls that take part; true when something was stored.
    virtual bool SaveState(NXmlItem& item);
    virtual void LoadState(NXmlItem& item);
    // Resets every sub-control that takes part in the saved state.
    virtual void SetDefaultState();
    virtual int GetCurrentResizingBorderSize() { return resizingBorder; }
    virtual int AcceptFiles(NStringList& files);
    // A cursor identifier, -1 when not decided here (the control beneath is asked); a
    // control with a cursor object of its own writes it to cursor.
    virtual int GetCursor(NVector2DT<int> position, NCursor** cursor);
    // Starts a border drag of the window at the local point on the sides (1 left, 2
    // right, 4 top, 8 bottom); a maximised window does not start. 1 when it started.
    virtual int StartResize(NVector2DT<int> position, NSet<char> sides);
    // The size a resize may take: unchanged here.
    virtual NVector2DT<int> ModifyResize(NVector2DT<int> newSize) { return newSize; }

    // What parameters call.
    void SetEnabled(char enabled) override;
    bool SetVisible(char visible) override;
    void OnPerformActualise(NOnNotifyParams&) override;
    // A handler that repaints the control.
    void OnPerformInvalidate(NOnNotifyParams&) { Invalidate(); }

    // ---- tree ----
    void SetParent(NControl* newParent);
    bool IsTopLevel() const noexcept { return topLevel == this; }
    bool IsDesktop() const noexcept { return HasA(kDesktop); }
    NControl* GetParent() const noexcept { return parent; }
    NControl* GetTopLevel() const noexcept { return topLevel; }
    int GetSubControlCount() const noexcept { return subControls.GetCount(); }
    NControl* GetSubControl(int i) const noexcept { return subControls[i]; }
    void ActualiseControlChain();
    void PropagateWindowToSubControls();
    int GetSubControlTotalCount() const;
    void SortBySortIndex();
    NStringT<60> GetCompoundID(int partLength) const;
    // Deletes the sub-controls from the index on; true when the window's focused control
    // was among them.
    bool DestroyControls(int start);
    void ReInitialize();
    bool DetectAcceptFiles();

    // ---- visibility, collapsing, enabling ----
    void Show();
    bool IsVisible() const;
    bool IsVisibleButMayBeEmpty() const;
    void NotifyHide();
    void SetCollapsed(NTypeStorage<char, char> storage);
    bool IsCollapsed() const { return collapsed.Get() != 0; }
    // The size shown: while collapsed, max(width, collapsed width) by the collapsed height.
    NVector2DT<int> GetEffectiveSize() const;
    bool IsEnabled() const;

    // ---- style ----
    void SetStyle(NStyle* newStyle);
    void SetStyle(NControl* source);
    NStyle* GetMainStyle() const;
    // The main style's style for this control's window.
    NStyle* GetWindowStyle() const;
    void PrepareChangeStyle();
    void PrepareStructuralChange();
    void DPIChanged(double oldFactor, double newFactor);
    // The window style's font and standard colour in the control's state; an empty font
    // and colour 0 without a style.
    NFont& GetFontObject();
    NColor GetColor(NStdColor::Enum color);
    NColor GetColorizeValue() const;
    NControlType::Enum GetContainerType() const;
    NStringT<60> GetCaptionText() const { return captionText; }

    // ---- windows ----
    // Makes the control a top-level window with a system window: the owner's window (when
    // it has one) owns it and lends its style; control type "window" unless empty,
    // nobackground or menu; caption type "none" becomes "large". A position with no
    // coordinate above 0 keeps the control's position and size; otherwise the position
    // is taken and a width above 1 gives the size in standard units. Raises what the
    // window system raises.
    void MakeWindow(NControl* owner, NStringT<60> const& caption, char hint, NVector2DT<int> const& position,
                    NVector2DT<int> const& size, char viewOnly);
    // Creates the system window hidden, at least 16 x 16 and rounded up to the window
    // manager's size step, with a renderer (whole repaints when it is new), and lists
    // the control among the manager's windows.
    void CreateSystemWindow(NStringT<60> const& caption, char hint, NVector2DT<int> position, NVector2DT<int> size,
                            NControl* owner, char viewOnly);
    // The window that owns this one (the owner's window is taken); null for none.
    void SetParentWindow(NControl* owner);
    // The size a new system window gets for a wanted size.
    static NVector2DT<int> WindowSizeFor(NVector2DT<int> wanted);
    void Close();
    void CloseWindow();
    // Hands the window's position and shown size to the window system.
    void UpdateSystemWindowPositionAndSize();
    void DestroySystemWindow();
    bool IsWindowVisible() const;

    // ---- event dispatch ----
    // The entry for every event of the window system; non-zero when handled.
    int EventDispatcher(NSystemEventParams const& event);
    int SendEvent(NSystemEventParams const& event) { return EventDispatcher(event); }
    // Mouse events are moved from this control's window to the target's.
    int ResendEvent(NControl& target, NSystemEventParams event);
    // The control's own processing; unhandled events go to the window when toTopLevel.
    int PerformEvent(NSystemEventParams const& event, char toTopLevel);
    void BasicEventProcessing(NSystemEventParams const& event);
    void BasicEventPostProcessing(NSystemEventParams const& event, int handled);

    // ---- hit testing; positions in window coordinates ----
    NControl* ControlAtPos(NVector2DT<int> const& position, char enabledOnly);
    NControl* ControlDirectlyAtPos(NVector2DT<int> const& position, char enabledOnly);
    NControl* NextControlAtPos(NVector2DT<int> const& position, char enabledOnly);

    // ---- focus, the mouse path and activation ----
    void SetCapture();
    void ActualiseCapture(NVector2DT<int> const& position, NControl* hit);
    void LetMouseEnter();
    bool IsFocusable() const;
    void SetFocus();
    void FocusNextControl();
    void FocusLastControl();
    void LetMouseLeave();
    void Activate();
    NControl* GetModalChild() const;
    void EndModal(NModalValue::Enum result);

    // ---- cursors and the pointer ----
    void UpdateCursor();
    // The position is local to the control.
    void UpdateCursor(NVector2DT<int> const& position);
    NVector2DT<int> GetGlobalCursorPos() const;
    NVector2DT<int> GetLocalCursorPos() const;
    // The new local position when the pointer moved, else current.
    NVector2DT<int> SetCursorPos(NVector2DT<int> position, NVector2DT<int> const& current, char keep);

    // ---- windows moved and resized by the mouse ----
    bool IsResizable(char both);
    // The sides whose resize zone holds the local point; 0 for none.
    int IsResizePoint(NVector2DT<int> const& position);
    void StartMove(NVector2DT<int> position);
    // A new size from outside: a component below 1 means the minimal size; otherwise at
    // least the minimal size unless collapsed; an initialised window is laid out again.
    void AcceptResize(NVector2DT<int> newSize);
    int ProcessMouseMoveForResizeMove(NVector2DT<int> position);
    int FinishResizeMove(NVector2DT<int> position);

    // ---- drag and drop ----
    void StartDragDrop(NStringT<60> const& text);
    void FinishDragDrop(NSystemEventParams const& event);
    // Files dropped on the window by the system.
    int PerformAcceptFiles(NStringList& files);

    // ---- re-initialisation ----
    // Re-lays out after a change: nothing before the window's first initialisation; then
    // the window itself initialises again, and any other control only while visible.
    void Initialize();
    // On a window: measures once, places the window and lays out every control.
    void FirstInitialize();
    // Lays out the control and its visible sub-tree; nothing before the window's first
    // initialisation.
    void InitializeAllControls();
    // Measures the sub-tree bottom-up into minimal sizes; may end in SetSize.
    void DetectMinimalSize();
    // The size of this control alone goes back to 0 x 0 when it follows its detected size.
    void SetDefaultSize();

    // ---- definitions ----
    // The sub-control that fills the client area, marked layout-managed; the previous one
    // loses the mark. Null only clears.
    void SetClientLayout(NControl* control);
    // Stores the standard font; repaints nothing and does not re-lay out.
    void SetFont(NStdFont::Enum newFont);

    // ---- repaint requests and the paint pass ----
    // The process-wide lock of every repaint rectangle and flag; recursive, waited for.
    struct NPaintingInfo
    {
        static inline NLock Lock;
    };
    // Invalidate with the hit rectangle.
    void Invalidate();
    // Adds to the pending repaint rectangle through the window's renderer, without
    // telling the window system.
    void InvalidateControl(NRectT<int> const& r);
    void InvalidateControl();
    // Any thread; never waits. The next heartbeat repaints the control.
    void InvalidateThreadSafe();
    // On a window: hands the collected region to the window system.
    void PerformInvalidate();
    // Paints now what is pending.
    void Update();
    // On a window: one paint pass; never raises.
    void PerformPaintDispatch();
    // On a window, before its first OpenGL frame: a fresh renderer, the drawer bound to
    // the window with its texture limits read, and whole repaints from then on.
    void InitializeOpenGL(NOpenGLWindowDrawer& drawer);
    // Turns pending into current rectangles over the sub-tree, with r added when given.
    void AcquireRepaintRectangle(NRectT<int> const* r);
    void PaintDispatch();
    // In the parent's coordinates, by the corner rule of layouts.
    NRectT<int> GetRect() const;
    NVector2DT<int> GetCorner() const;

    // ---- help, window state files and the structure dump ----
    // Keys of a help-information item: the help message, the title, the description, and
    // the child items that hold one usage line each.
    static NStringAndHashT<24> const HelpInfoInstanceAttribute;
    static NStringAndHashT<24> const HelpInfoControlName;
    static NStringAndHashT<24> const HelpInfoControlAttribute;
    static NStringT<60> const HelpInfoControlItemElement;
    // Appends one usage line (a literal, kept by pointer) to a help-information item.
    static void AddHelpInfoLine(NXmlItem& item, char const* text);
    // The tag sets that open every help document.
    static NStringT<60> const HelpInfoTemplate;
    // A non-empty text clears "useparenthelp" and adds the help caption button.
    void SetHelpMessage(NStringT<60> const& text);
    // Asks the outermost window's window module for help on the control.
    void DoHelp(int reason, NControl* control);
    // "Window_" + the ID + ".winstate" in the window module's per-user data folder.
    NStringT<60> GetStateFileName() const;
    // Main thread; allocates and touches the file system. Failures are swallowed: the
    // window keeps what it has.
    void SaveState();
    void LoadState();
    // An ID as the name part of a file: the characters a data folder refuses in a name
    // ("/", "\\", NUL, and both dots of "..") become "_".
    static NStringT<60> FileNamePart(NStringT<60> const& text);
    // "ControlStructure_" + the ID + ".xml" in the log folder, under a wait cursor; a
    // failure is shown to the user.
    void GenerateControlStructure();
    void GenerateControlStructure_(NXmlItem& item);

    // ---- documentation and screenshots ----
    // Main thread; allocates, paints and writes files. Shows the window, documents it and
    // closes it; an error leaves it open and goes to the caller.
    void GenerateDocWindow(NDocumentationContext& context, NStringT<60> const& windowID, int mode);
    // Documents the control's tree once per window ID ("#" is never registered; empty:
    // the control's ID). Mode 0 inline, positive as a sub-window, negative inline unless
    // a walk is running. withHead asks for a section head for a control without help.
    void GenerateDoc(NDocumentationContext& context, NStringT<60> windowID, int mode, char withHead);
    // The recursive walk over one control.
    void GenerateDoc_(NDocumentationContext& context, NStringT<60> const& windowID, char withHead);
    // True when a sub-control at any depth has a help message; the control's own does
    // not count.
    bool IsSubControlHelpMessage() const;
    // The picture of the control's window, under the busy cursor.
    void GenerateScreenshot(NBitmap& bitmap);
    // The window's picture as the next numbered PNG under the per-user "SCREENSHOTS"
    // folder; a failure is shown in an error window.
    void GenerateScreenshot();
    // The control's rectangle cut out of the run's window picture and saved into its
    // images folder: the image element's attributes, empty without a picture.
    NStringT<60> GenerateDocScreenshot(NDocumentationContext& context, NStringT<60> const& prefix);
    // The same for a button of the control's caption bar.
    NStringT<60> GenerateDocScreenshot(NCaptionButton& button, NDocumentationContext& context,
                                       NStringT<60> const& prefix);
    // The ID of the window module's plug-in module; empty without one.
    NStringT<60> GetOwningModuleID() const;

    // ---- flags ----
    bool HasA(int bit) const noexcept { return (flagsA >> bit & 1u) != 0; }
    bool HasB(int bit) const noexcept { return (flagsB >> bit & 1u) != 0; }
    void SetA(int bit, bool on) noexcept { flagsA = on ? flagsA | uint64_t(1) << bit : flagsA & ~(uint64_t(1) << bit); }
    void SetB(int bit, bool on) noexcept { flagsB = on ? flagsB | uint32_t(1) << bit : flagsB & ~(uint32_t(1) << bit); }

    // ---- fields ----
    uint64_t flagsA = kDefaultFlagsA;
    uint32_t flagsB = kDefaultFlagsB;
    int8_t sortIndex = 0;
    NStringT<60> id;
    NWindowsModuleCore* windowsModule = nullptr;
    NStyle* style = nullptr;
    NRenderer_ToWindow* renderer = nullptr;
    NControlPointerList subControls;
    NControl* topLevel = nullptr;
    NControlPointerList modalButtons;
    NControl* parent = nullptr;
    NControl* chainNext = nullptr;
    NControl* chainPrevious = nullptr;
    NVector2DT<int> position;
    NVector2DT<int> size;
    NVector2DT<int> minimalSize;
    NVector2DT<int> maximalSize{kNoLimit, kNoLimit};
    NVector2DT<int> minimalClientSize;
    NVector2DT<int> collapsedSize;
    NVector2DT<int> offset;
    NVector2DT<int> originInWindow;
    NRectT<int> clickRect{0, 0, -1, -1};
    NRectT<int> clientRect{0, 0, -1, -1};
    NRectT<int> clientRectBeforeLayouts{0, 0, -1, -1};
    NRectT<int> hitRect{0, 0, -1, -1};
    float plasticFactor = 1.0f;
    NTypeStorage<char, char> collapsed{char(0)};
    std::atomic<int32_t> counter{0};
    NControl* collapseGroup = nullptr;
    int32_t layoutItemData = 0;
    NVector2DT<int> layoutRatio{100, 100};
    NVector2DT<int> layoutBorder;
    NVector2DT<int> effectiveLayoutBorder;
    NControl* clientLayoutChild = nullptr;
    NList<NLayout, 0> layouts;
    NLayout* placingLayout = nullptr;
    uint8_t layoutPlacement = 1;
    NRectT<int> pendingRepaint{0, 0, -1, -1};
    NRectT<int> currentRepaint{0, 0, -1, -1};
    uint8_t pendingRepaintSet = 0;
    uint8_t currentRepaintSet = 0;
    // Exclusive right and bottom.
    NRectT<int> systemInvalid{0, 0, -1, -1};
    uint8_t systemInvalidSet = 0;
    NStringT<60> captionText;
    NContent* captionContent = nullptr;
    NCaptionType::Enum captionType = NCaptionType::Enum(0);
    NControlType::Enum controlType = NControlType::kControl;
    NStdFont::Enum font = NStdFont::kNormal;
    uint8_t standardCaptionButtons = 0x1F;
    NColor colorize{0x80, 0x80, 0x80, 0};
    NList<NCaptionButton, 0> captionButtons;
    NStringT<60> helpMessage;

    NEvent<NOnClickParams, NHandlerNoAdditionals> OnLeftClick;
    NEvent<NOnClickParams, NHandlerNoAdditionals> OnRightClick;
    NEvent<NOnClickParams, NHandlerNoAdditionals> OnMiddleClick;
    NEvent<NOnClickParams, NHandlerNoAdditionals> OnLeftPress;
    NEvent<NOnClickParams, NHandlerNoAdditionals> OnLeftDoubleClick;
    NEvent<NOnClickParams, NHandlerNoAdditionals> OnRightDoubleClick;
    NEvent<NOnClickParams, NHandlerNoAdditionals> OnMiddleDoubleClick;
    // OnChange is the parameter side's.
    // Main thread. Runs OnChange's handlers now with this control as sender; no handler's
    // failure leaves it (an NException is dropped, anything else reported).
    void ExecuteOnChangeImmediately();
    // Main thread. A handler for another object's event: queues this control's OnChange on
    // the global event processor with this control as sender.
    void OnChangeForward(NOnNotifyParams& params);
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnStateRestored;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnClose;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnDestroy;
    // Every event dispatched into the control's window, a copy each time: the parameter
    // side's touch event, so a parameter that edits the control hears its touches.
    NEvent<NOnSystemEventParams, NHandlerNoAdditionals>& OnSystemEvent = OnTouch;
    NOnKeyboardShortcut OnKeyboardShortcut;

    NControl* focusedControl = nullptr;
    NControl* focusPath = nullptr;
    NControl* label = nullptr;
    NControl* mouseOverChild = nullptr;
    NControl* captureChild = nullptr;
    NModalValue::Enum modalResult = NModalValue::Enum(0);
    NControl* ownerWindow = nullptr;
    NControlPointerList ownedWindows;
    int8_t resizingBorder = 24;
    uint8_t resizingSides = 0;
    // During a resize the window's new position and size (x, y, width, height); during a
    // move x and y hold the pointer's place in the window at the start.
    int32_t resizeRect[4] = {};
    // Written by any thread: bit 0 known to the window manager, bit 1 queued for the
    // heartbeat's repaint. Word A bit 8 mirrors bit 0 on the main thread.
    std::atomic<uint8_t> threadSafeMarks{0};
    static constexpr uint8_t kMarkKnown = 1;
    static constexpr uint8_t kMarkQueued = 2;

    // ---- sizing and layout execution ----
    // Flag bits of the sizing work.
    enum SizingFlagA : int
    {
        kShrinkWidth = 27,
        kShrinkHeight = 28,
        kKeepResizability = 29,
        kLayoutsDefineMinimalSize = 32,
        kLayoutRatioFromMinimalSize = 35,
        kPositionedWiden = 40,
    };
    // Client-layout controls of the sub-tree that follow their detected size go back to
    // 0 x 0, so that detection gives them exactly their minimal size.
    void SetupDefaultSize();
    void RedetectMinimalSizeAndSetSizeToMinimum(char setSize);
    // Searches a good shape for plastic content; width and height are in and out.
    void PlasticAdaptSize(int& width, int& height);
    // The window's screen (or the main screen) in DPI-independent pixels.
    NVector2DT<int> GetScreenSizeDPI();
    void ExecuteLayout();
    // Places the client-layout control in what its parent's layouts left.
    void LayoutItself(NRectT<int> const& rect);
    void ClearLayouts();
    void SetSize(NVector2DT<int> newSize);
    // A fixed size: no detection, no resizing.
    void SetConstantSize(NVector2DT<int> newSize);
    // The resize rectangle follows the local point of a border drag.
    void ActualiseResizingPos(NVector2DT<int> point);
    // The window system moved or resized the window: take its rectangle.
    void UpdateWindowPositionAndSize(char resize);
    void SetWindowPosition(NVector2DT<int> const& point);
    void SetWindowPositionAndSize(NRectT<int> const& rect);
    // From the pointer to the bottom-right corner when a border drag started.
    NVector2DT<int> resizeDistance;
    // Where the pointer pressed on a dragged left or top edge: that edge keeps its offset
    // to the pointer instead of jumping onto it.
    NVector2DT<int> resizeAnchor;
    std::atomic<bool> updatingSystemWindow{false};
    // ---- windows, captions and their tools ----
    // Word B: hiding saves the window state only when the modal result is none or ok.
    static constexpr int kSaveStateOnlyWhenAccepted = 31;
    // Word B: the window state loaded at the first initialisation placed the window, so it
    // is not centred.
    static constexpr int kStatePlacedWindow = 30;
    // Makes a system window again for a control whose window was destroyed, with its
    // caption, position and size; false when it has one.
    bool RestoreSystemWindow(char hint, char viewOnly);
    // Puts the window's view into a host's view (null takes it out).
    void SetSystemParent(void* parentHandle, void* viewHandle);
    // The current popup, else the deepest modal child of the owner chain; null for none.
    NControl* GetTopLevelModalChild();
    // Places the window centred over the target (below it when below is set), on the
    // target's screen.
    void PlaceWindowOverControl(NControl& target, char below);
    // Places the window at the screen point, moved onto the screen that holds it.
    void SetMenuPosition(NVector2DT<int> const& point);
    void Maximize();
    void UnMaximize();
    bool IsMaximized();
    // False when the window or a modal owner up the chain is embedded in a host's view.
    bool IsMinimizable();
    // The system's mouse buttons and modifiers; 0 without a system window.
    int GetButtons();
    void SetCaption(NStringT<60> const& text, NCaptionType::Enum type);
    void SetCaptionType(NCaptionType::Enum type);
    // The caption content when set, else a new single-line text content of the caption.
    NContent GetCaptionContent();
    // The control owns the button's record from now on.
    void AddUserCaptionButton(NCaptionButton* button);
    bool IsShowCollapseButton() const;
    void OnMaximizeHandler(NOnNotifyParams&);
    void OnMinimizeHandler(NOnNotifyParams&);
    void OnCloseHandler(NOnNotifyParams&);
    void OnCollapseHandler(NOnNotifyParams&);
    // Command+Shift right click: a screenshot; with Option the structure dump.
    void OnControlCaptionRHandler(NOnNotifyParams&);
    // The notifying control shows a caption button (its record under
    // NCaptionButton::kControlTag): the record takes the control's switched state and
    // raises its click event at once. Defined with the widgets, which know the button.
    void OnCaptionButtonClickHandler(NOnNotifyParams& params);

    // ---- standard buttons and knobs ----
    // Defined with the widgets they create; the control owns each new child. A control
    // without a layout gets a one-column grid for them.
    // A button with an empty ID, 24 standard units high at least, ending the window with
    // modalValue; in the last layout.
    NButton* CreateModalButton(NContent const& content, int modalValue, char isDefault);
    // "Ok" and "Cancel" in a new bottom layout that runs before the other layouts; a given
    // content that shows anything replaces the text. The Cancel button; okOut (when not
    // null) receives the Ok button.
    NButton* CreateOkCancelButtons(int defaultIndex, NButton** okOut, NContent const& okContent,
                                   NContent const& cancelContent);
    // One default "Close" button ending with "ok", laid out as the Ok/Cancel pair.
    NButton* CreateCloseButton(NContent const& content);
    NKnob* CreateKnob(NStringT<60> const& id, NStringT<60> const& label, NValue* value, char ownValue);
    // As CreateKnob, in the last layout.
    NKnob* CreateKnobAdd(NStringT<60> const& id, NStringT<60> const& label, NValue* value, char ownValue);
    // In the last layout (a new two-column grid when there is none), spanning 2 columns.
    NKnob* CreateLabelKnob(NContent const& label, NStringT<60> const& id, NValue* value, char ownValue);
    // The label of a child control: ID + "Label", ratios 0, then the control (ratio x 100,
    // its label pointer set) after it in the last layout (a new two-column grid when there
    // is none). Specialised with the widgets for the label class.
    template <class Label>
    Label& CreateLabelForControl(NContent const& content, NControl& control);

private:
    void SetupStateDefaults();
    // Out of its parent, not a tab stop or modal, resizable as detection says, a window's type.
    void BecomeWindow();
    // The re-initialisation after a size change of an initialised window.
    void ReInitializeAfterResize();
    // The window's transient links: focus, chain, offset, hover, capture, modal buttons.
    void ClearTransientState();
    // Clears the old parent's and window's links into this sub-tree.
    // Default buttons inside the sub-tree leave the old window's list for moved, when given.
    void ForgetLinksInto(NControl& oldParent, NControl& oldTop, NControlPointerList* moved = nullptr);
    // Clears what controls outside this sub-tree, the window module and the collapse
    // ring still point at in it; once per destroyed sub-tree.
    void ForgetOutsideLinks();
    void ReInitializeAfterChange();
    // Leaves the placing layout, or the parent's client-layout link.
    void LeavePlacingLayout();
    void MoveFocusOutOf();
    NControl* FindFocusableAlongChain(bool forward) const;
    void ClearCapturePath();
    // Links each ancestor's capture child up to this control and takes the system capture.
    void SetCapturePath();
    // Runs OnSystemEvent with a copy; true when a handler consumed the event.
    bool ConsumedBySystemEventHandlers(NSystemEventParams const& event);
    // Applies the resize rectangle: position and size, through ModifyResize.
    void ApplyResizeRect();
    // The window's modal chain: the deepest modal child, null when none.
    NControl* GetDeepestModalChildOfChain() const;
};

// Every flag of each word, subclasses' included: a new flag joins its word's list, and a
// bit given to two flags, or outside its word, fails the build.
inline constexpr int NControlFlagBitsA[] = {
    NControl::kDesktop, NControl::kEnabled, NControl::kMayBeShown, NControl::kVisible, NControl::kInitialized,
    NControl::kFirstInitialized, NControl::kFirstInitializing, NControl::kHasSystemWindow,
    NControl::kKnownToWindowManager, NControl::kTabStop, NControl::kModal, NControl::kActive,
    NControl::kCloseOnEscape, NControl::kCollapsable, NControl::kMinimalSizeAfterCollapse,
    NControl::kGrewHorizontally, NControl::kGrewVertically, NControl::kClientLayoutChild,
    NControl::kLayoutSaveRatioX, NControl::kLayoutSaveRatioY, NControl::kKeptByDestroyControls,
    NControl::kStyleInitialized, NControl::kAutoDetectMinimalSizeX, NControl::kAutoDetectMinimalSizeY,
    NControl::kWindowBorder, NControl::kConstantSize, NControl::kMinimalSizeDetected, NControl::kShrinkWidth,
    NControl::kShrinkHeight, NControl::kKeepResizability, NControl::kSizeFollowsDetected, NControl::kTextShadow,
    NControl::kLayoutsDefineMinimalSize, NControl::kClientLayoutWithoutOffset, NControl::kOverlayControl,
    NControl::kLayoutRatioFromMinimalSize, NControl::kPlastic, NControl::kPlasticAdaptSize,
    NControl::kFrameControl, NControl::kDocumentAsSection, NControl::kPositionedWiden,
    NControl::kUpperCaseCaption, NControl::kPartOfParent, NControl::kIgnoredByHitTest, NControl::kShowsHover,
    NControl::kShowsPressed, NControl::kColorInversion, NControl::kSavedColorInversion, NControl::kUpperCaseText,
    NControl::kContentPaint, NControl::kFullRepaint, NControl::kHelpKeys, NControl::kUseParentHelp,
    NControl::kDocumented, NControl::kDocumentSubControls, NControl::kHelpRoot, NControl::kSubControlHelp,
    NControl::kPaintColorInversion, NControl::kLeftPressed, NControl::kMiddlePressed, NControl::kRightPressed,
    NControl::kLeftPressEvent, NControl::kNoInversionSetup, NControl::kAskBeforeClose,
};
inline constexpr int NControlFlagBitsB[] = {
    NControl::kAcceptsInput, NControl::kSubControlsEnabled, NControl::kStaysEnabled, NControl::kMouseInside,
    NControl::kResizeOrMoveRunning, NControl::kLeftPressTakesNoCapture, NControl::kWindowOption,
    NControl::kShownModally, NControl::kHostedInSystemParent, NControl::kMoveRunning, NControl::kToBeShown,
    NControl::kResizableX, NControl::kResizableY, NControl::kDetectResizability, NControl::kMovableByDragging,
    NControl::kMoveInCaptionOnly, NControl::kMoveToScreenCenter, NControl::kExcludedFromDocumentation,
    NControl::kPluginWindow, NControl::kCloseModalOnDeactivation, NControl::kAcceptsFiles,
    NControl::kAutoSaveState, NControl::kResizeGrip, NControl::kSaveWindowPos, NControl::kSaveWindowSize,
    NControl::kEnableSaveState, NControl::kSaveSubControlState, NControl::kFirstInitializedOnce,
    NControl::kStateLoaded, NControl::kStatePlacedWindow, NControl::kSaveStateOnlyWhenAccepted,
};

// True when every bit lies in 0 .. width - 1 and no two are the same.
template <std::size_t N>
constexpr bool NFlagBitsDistinct(int const (&bits)[N], int width) noexcept
{
    for (std::size_t i = 0; i < N; ++i)
    {
        if (bits[i] < 0 || bits[i] >= width)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (bits[i] == bits[j])
                return false;
    }
    return true;
}
static_assert(NFlagBitsDistinct(NControlFlagBitsA, 64), "two flags of word A share a bit");
static_assert(NFlagBitsDistinct(NControlFlagBitsB, 32), "two flags of word B share a bit");

// A plain list of controls (not owned) with one group operation.
class NControlList : public NControlPointerList
{
public:
    void SetEnabled(char enabled);
};
