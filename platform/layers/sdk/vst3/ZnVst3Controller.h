/*
 * Declares the contract between a VST3 host and the editing half of a plug-in, including its
 * editor window, context menus and units. User edits travel to the host through IComponentHandler,
 * while values set by the host arrive through IEditController. The view from createView is
 * attached to a native parent window and asks for a new size through its IPlugFrame. Parameter
 * values cross these interfaces normalized to the range 0 to 1, except where a method converts to
 * or from plain values.
 */
#pragma once

#include "platform/layers/sdk/vst3/ZnVst3Component.h"

// Edit controller, host handler, units, context menu and editor view interfaces.
namespace Steinberg
{

// The right and bottom edges lie just outside the area: left 10 and right 110 make a width of 100,
// with no 1 to add.
struct ViewRect
{
    int32 left = 0;
    int32 top = 0;
    int32 right = 0;
    int32 bottom = 0;
    int32 getWidth() const noexcept { return right - left; }
    int32 getHeight() const noexcept { return bottom - top; }
};

// Declared ahead because the view and the frame name each other in their methods.
class IPlugFrame;

class IPlugView : public FUnknown
{
public:
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // The type string decides how to read parent: with "HWND" it is a window handle, with
    // "X11EmbedWindowID" the pointer value itself carries the X11 window ID. The host should first
    // have the type confirmed by isPlatformTypeSupported.
    virtual tresult attached(void* parent, FIDString type) = 0;
    // Counterpart of attached; the view must let go of the parent window here, because the host
    // may destroy it afterwards.
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    // On Linux the run loop is reached through this frame, so a view that needs timers or
    // descriptor events when attached must have been given it earlier.
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    // The rectangle is both input and output: the view changes it in place to the nearest size it
    // can accept.
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;
    ZN_VST3_IID(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

protected:
    ~IPlugView() = default;
};

class IPlugFrame : public FUnknown
{
public:
    // Only a request from the view. A host that agrees resizes its window and calls onSize of the
    // view with the new rectangle.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;
    ZN_VST3_IID(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

protected:
    ~IPlugFrame() = default;
};

class IPlugViewContentScaleSupport : public FUnknown
{
public:
    using ScaleFactor = float;
    // A factor of 1.0 means unscaled; with 1.5 a view designed 400 wide takes 600.
    virtual tresult setContentScaleFactor(ScaleFactor factor) = 0;
    ZN_VST3_IID(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

protected:
    ~IPlugViewContentScaleSupport() = default;
};

namespace Linux
{

using TimerInterval = uint64;
using FileDescriptor = int;

// Called by the host's run loop when a registered descriptor is ready.
class IEventHandler : public FUnknown
{
public:
    // The descriptor is passed along so that one handler registered for several of them can tell
    // which is ready.
    virtual void onFDIsSet(FileDescriptor fd) = 0;
    ZN_VST3_IID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);

protected:
    ~IEventHandler() = default;
};

// Called by the host's run loop, on its main thread, at a registered interval.
class ITimerHandler : public FUnknown
{
public:
    virtual void onTimer() = 0;
    ZN_VST3_IID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);

protected:
    ~ITimerHandler() = default;
};

// The host's main loop on Linux, offered through the view's frame.
class IRunLoop : public FUnknown
{
public:
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    // Names only the handler and no descriptor, so it cannot single out one of several
    // registrations of the same handler.
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    // The interval is in milliseconds: 20 asks for about 50 calls a second.
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;
    ZN_VST3_IID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);

protected:
    ~IRunLoop() = default;
};

} // namespace Linux

// The platform types a view may be attached to; Linux embeds into X11.
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
constexpr FIDString kPlatformTypeHWND = "HWND";
constexpr FIDString kPlatformTypeNSView = "NSView";
constexpr FIDString kPlatformTypeHIView = "HIView";

} // namespace Steinberg

namespace Steinberg::Vst
{

struct ParameterInfo
{
    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // Number of steps between values, not the number of values: 0 is continuous, 1 is an on/off
    // switch, and 3 gives the four plain values 0 to 3.
    int32 stepCount;
    // Normalized for stepped parameters too: with a stepCount of 3, a default of plain value 2 is
    // stored as 2/3.
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
    // Single bits that are combined: an automatable list parameter has kCanAutomate | kIsList,
    // which is 9.
    enum ParameterFlags : int32
    {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };
};

// Bits that can be joined in one restartComponent call, so several kinds of change reach the host
// together.
enum RestartFlags : int32
{
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
};

// EditController::setKnobMode accepts the range from the first to the last entry, so the values
// must stay contiguous and kLinearMode must remain the highest.
enum KnobModes : int32
{
    kCircularMode = 0,
    kRelativCircularMode = 1,
    kLinearMode = 2,
};

class IComponentHandler : public FUnknown
{
public:
    // Opens one user gesture: beginEdit, then any number of performEdit calls, then endEdit with
    // the same ID. The host uses the bracket to record automation as a single move.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;
    ZN_VST3_IID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

protected:
    ~IComponentHandler() = default;
};

// An optional extension that a host may lack. EditController queries it from the IComponentHandler
// and has to cope with null.
class IComponentHandler2 : public FUnknown
{
public:
    virtual tresult setDirty(TBool state) = 0;
    virtual tresult requestOpenEditor(FIDString name = "editor") = 0;
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;
    ZN_VST3_IID(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);

protected:
    ~IComponentHandler2() = default;
};

class IContextMenuTarget : public FUnknown
{
public:
    // Receives the tag of the chosen item, so one target can serve many items if their tags
    // differ.
    virtual tresult executeMenuItem(int32 tag) = 0;
    ZN_VST3_IID(0x3CDF2E75, 0x85D34144, 0xBF86D36B, 0xD7C4894D);

protected:
    ~IContextMenuTarget() = default;
};

struct IContextMenuItem
{
    String128 name;
    int32 tag;
    int32 flags;
    enum Flags : int32
    {
        kIsSeparator = 1 << 0,
        kIsDisabled = 1 << 1,
        kIsChecked = 1 << 2,
        // Group flags contain a second flag: the start is 8 | 2 = 10 and the end 16 | 1 = 17. Test
        // them with (flags & kIsGroupStart) == kIsGroupStart, because a merely disabled item (2)
        // also gives a nonzero result from the mask alone.
        kIsGroupStart = 1 << 3 | kIsDisabled,
        kIsGroupEnd = 1 << 4 | kIsSeparator,
    };
};

class IContextMenu : public FUnknown
{
public:
    using Item = IContextMenuItem;
    virtual int32 getItemCount() = 0;
    virtual tresult getItem(int32 index, Item& item, IContextMenuTarget** target) = 0;
    virtual tresult addItem(Item const& item, IContextMenuTarget* target) = 0;
    virtual tresult removeItem(Item const& item, IContextMenuTarget* target) = 0;
    virtual tresult popup(UCoord x, UCoord y) = 0;
    ZN_VST3_IID(0x2E93C863, 0x0C9C4588, 0x97DBECF5, 0xAD17817D);

protected:
    ~IContextMenu() = default;
};

class IComponentHandler3 : public FUnknown
{
public:
    // paramID is a pointer so that it can be null when the menu does not concern a parameter. The
    // caller owns the returned menu and has to release it.
    virtual IContextMenu* createContextMenu(IPlugView* plugView, ParamID const* paramID) = 0;
    ZN_VST3_IID(0x69F11617, 0xD26B400D, 0xA4B5B755, 0x3B7E2CC5);

protected:
    ~IComponentHandler3() = default;
};

class IEditController : public IPluginBase
{
public:
    // Delivers the state of the processing component so that the controller can match its
    // parameters to it; setState and getState handle the controller's own data.
    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    // Comes from the host, so an implementation updates its display but must not report the value
    // back through performEdit.
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // The caller receives a reference to the new view and has to release it.
    virtual IPlugView* createView(FIDString name) = 0;
    ZN_VST3_IID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

protected:
    ~IEditController() = default;
};

// Lets the host find the parameter under the mouse in a view.
class IParameterFinder : public FUnknown
{
public:
    virtual tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) = 0;
    ZN_VST3_IID(0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383);

protected:
    ~IParameterFinder() = default;
};

class IEditController2 : public FUnknown
{
public:
    virtual tresult setKnobMode(KnobMode mode) = 0;
    // With onlyCheck nonzero the call merely asks whether help exists and must open nothing.
    virtual tresult openHelp(TBool onlyCheck) = 0;
    virtual tresult openAboutBox(TBool onlyCheck) = 0;
    ZN_VST3_IID(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);

protected:
    ~IEditController2() = default;
};

constexpr UnitID kRootUnitId = 0;
// Negative because 0 is already the ID of the root unit.
constexpr UnitID kNoParentUnitId = -1;
constexpr ProgramListID kNoProgramListId = -1;

// Units are listed flat and form a tree through parentUnitId, which ends at kNoParentUnitId.
struct UnitInfo
{
    UnitID id;
    UnitID parentUnitId;
    String128 name;
    ProgramListID programListId;
};

struct ProgramListInfo
{
    ProgramListID id;
    String128 name;
    int32 programCount;
};

class IUnitInfo : public FUnknown
{
public:
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    // Takes a position from 0 to getProgramListCount() - 1, whereas the program methods below take
    // the list's ID, which is found in info.id. The two numbers need not agree.
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                   String128 attributeValue) = 0;
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                        String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0;
    // The first argument has two readings: a program list ID when programIndex is 0 or more, a
    // unit ID when it is negative.
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;
    ZN_VST3_IID(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);

protected:
    ~IUnitInfo() = default;
};

} // namespace Steinberg::Vst
