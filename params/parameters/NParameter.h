#pragma once

#include "params/parameters/NParameterOwner.h"
#include <atomic>
#include <cstdint>
#include <cstring>

#include "base/core/NTagSet.h"
#include "base/events/NEvent.h"
#include "base/events/NEventOnDemand.h"
#include "base/events/NEventParams.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NString.h"
#include "params/parameters/NParameterAutomationLink.h"
#include "params/parameters/NParameterFlags.h"
#include "params/parameters/NSystemEventParams.h"

class NAudioPluginBase;
class NControl;
class NParameterControl;
class NModulationProcessor;
class NMultiParameter;
class NValue;
class NXmlStore;
template <class T, bool B>
class NPtr;

// How an editor presents a parameter; codes other than these are the editor code's.
struct NParameterControlType
{
    enum Enum : int32_t
    {
        Default = 0,
        Group = 2,
    };
};

// Button look of an on/off parameter; 0 is the plain button.
struct NParameterButtonType
{
    enum Enum : int32_t
    {
        Plain = 0,
    };
};

// Parameter kind codes returned by GetParameterType.
struct NParameterKind
{
    enum : int
    {
        Continuous = 1,
        Integer = 2,
        List = 3,
        OnOff = 4,
        Group = 7,
        Tab = 8,
    };
};

using NParameterEvent = NEvent<NOnNotifyParams, NHandlerNoAdditionals>;
using NParameterTouchEvent = NEvent<NOnSystemEventParams, NHandlerNoAdditionals>;

// The automation announcements' events for handlers other than the registry's
// (which follows its link): made by the first such handler, as few are.
struct NParameterAutomationEvents
{
    NParameterEvent changeEdited;
    NParameterEvent startAutomation;
    NParameterEvent sendAutomation;
    NParameterTouchEvent touch;
};

// The abstract root of every parameter: identity, option flags, the six change
// announcements and the operations all kinds answer. Values cross this interface as
// ratios 0..1. Never constructed alone; see NParameterWithGUI.
//
// Threads: SetParameterProcessing runs on the setting thread (the audio thread
// for modulators and automation) and never allocates or locks in the base part;
// SetParameterEdited may run on the audio or main thread and queues OnChange
// under the event lock; everything else runs on the main thread.
class NParameter : public NEventTarget
{
public:
    NParameter(NParameter const&) = delete;
    NParameter& operator=(NParameter const&) = delete;
    ~NParameter() override;

    // Kind code (NParameterKind); the base says continuous.
    virtual int GetParameterType() { return NParameterKind::Continuous; }
    // The value object, or null.
    virtual NValue* GetValue() { return nullptr; }
    virtual NStringT<60> GetHelpMessage() { return helpText; }
    // Audio-thread safe: marks the owner and runs OnChangeProcessing at once.
    virtual void SetParameterProcessing(double ratio);
    // Any thread, never the audio thread with an editor attached mid-change:
    // queues OnChange (takes the event lock; may allocate). Returns true.
    virtual bool SetParameterEdited(double ratio);
    virtual double GetParameterProcessing() { return GetParameterEdited(); }
    virtual double GetParameterEdited() { return 0.0; }
    virtual void InitializeByEdited() {}
    virtual void CopyValueToPrevious() {}
    virtual double GetParameterDefaultValue() { return 0.5; }
    // 0: no fixed count (continuous).
    virtual int GetParameterValueCount() { return 0; }
    virtual void EnsureRange() {}
    // Random settings drawn from what the parameter knows (a group: its stored presets); the
    // number of presets they came from, 0 when nothing was made.
    virtual int GenerateRandomSettingsSmart() { return 0; }
    virtual void GenerateRandomSettings() {}
    // False: not a gain parameter.
    virtual bool SetGain(double) { return false; }
    virtual NModulationProcessor* GetModulationProcessor() { return nullptr; }
    virtual NMultiParameter* GetMultiParameter() const { return nullptr; }
    virtual NStringT<60> GetParameterName(char) { return NStringT<60>(); }
    virtual bool HasParameterIDForHost() { return false; }
    virtual NStringT<60> GetParameterIDForHost(char) { return NStringT<60>(); }
    // The text of GetParameterValueTextFrom01 at the edited ratio. May allocate.
    virtual NStringT<60> GetParameterValueText() { return GetParameterValueTextFrom01(GetParameterEdited()); }
    virtual NStringT<60> GetParameterValueTextFrom01(double) { return NStringT<60>(); }
    // The text read as a number. May allocate.
    virtual double ParseParameterValueText(NStringT<60> const& text);
    virtual NStringT<60> GetParameterUnitsName() { return NStringT<60>(); }
    // Main thread, under the owner's exclusive lock. groupRelative: stored as
    // part of a group. Allocates strings and items.
    virtual void Store(NXmlStore&, char) {}

    // Main thread (or the thread that changed the value). Announces a change
    // made outside the host: starts automation or copies edited to processing,
    // then runs OnChangeEdited and queues OnChange as asked.
    void NotifyChanged(char edited, char withoutAutomation, char toGUI);
    // Main thread; allocates. Subscribes the control to OnChange and forwards
    // its change and touch events by ForwardChange and ForwardTouch.
    void RegisterEditor(NParameterControl& control);
    // Handlers attached to an editor control's events.
    void OnParameterChangeHandler(NOnNotifyParams& params);
    void OnParameterTouchHandler(NOnSystemEventParams& params);
    // Any thread. Queues OnChange on the global processor unless a delivery
    // of it is still pending, so a burst before the heartbeat yields one.
    void QueueChange();

    // "section - name"-style joining of a section and a name; empty parts drop out.
    static NStringT<60> AppendSectionName(NStringT<60> const& section, NStringT<60> const& name);
    // The parameter a control shows: kept in the control's tag set under
    // kControlTag; null when the control has none.
    static constexpr int32_t kControlTag = 1095909712;
    static NParameter* GetParameterByControl(NParameterControl const* control) noexcept;

    bool HasFlag(uint32_t flag) const noexcept { return (flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) noexcept { flags = on ? (flags | flag) : (flags & ~flag); }
    NStringT<4> const& GetID() const noexcept { return id; }
    // Whether the parameter has an ID of its own: set-up with "~" leaves none
    // (nothing stored; lookups take its name, after every real ID).
    bool HasID() const noexcept { return !id.IsEmpty() && !(id.GetLength() == 1 && id[0] == NChar('~')); }
    NParameterOwner* GetOwner() const noexcept { return owner; }

    uint32_t flags = NParameterFlags::Defaults;
    // A number owners use to sort parameters into groups (a version group, a
    // band group); the model itself gives it no meaning.
    int32_t groupNumber = 0;
    // Made by its first handler: most parameters show in no editor and feed no
    // other object's change.
    NEventOnDemand<NOnNotifyParams, NHandlerNoAdditionals> OnChange;
    // Main thread (any but the audio thread), set-up time; the first call
    // makes the event. The audio path's handlers: about two parameters in
    // five have one, so the rest never hold the event.
    NParameterEvent& OnChangeProcessing();
    // Any thread; no allocation. A shared event without handlers until made.
    NParameterEvent const& OnChangeProcessing() const noexcept;
    // The four automation announcements: each reaches the registry's entries
    // through the link first, then the handlers of its event if that was
    // made. Raising never allocates or waits (the audio thread may start
    // automation); the events are made on the main thread by the first call
    // of the non-const accessor, the const one reads a shared empty event.
    void RaiseChangeEdited();
    void RaiseStartAutomation();
    void RaiseSendAutomation();
    void RaiseTouch(NSystemEvent* event);
    NParameterEvent& OnChangeEdited() { return AutomationEvents().changeEdited; }
    NParameterEvent& OnStartAutomation() { return AutomationEvents().startAutomation; }
    NParameterEvent& OnSendAutomation() { return AutomationEvents().sendAutomation; }
    NParameterTouchEvent& OnTouch() { return AutomationEvents().touch; }
    NParameterEvent const& OnChangeEdited() const noexcept { return FoundAutomationEvents().changeEdited; }
    NParameterEvent const& OnStartAutomation() const noexcept { return FoundAutomationEvents().startAutomation; }
    NParameterEvent const& OnSendAutomation() const noexcept { return FoundAutomationEvents().sendAutomation; }
    NParameterTouchEvent const& OnTouch() const noexcept { return FoundAutomationEvents().touch; }
    // The registry's link, null while no registry has attached. Any thread.
    NParameterAutomationLink* GetAutomationLink() const noexcept { return automationLink.load(std::memory_order_acquire); }
    // Under the event lock, by the registry only.
    void SetAutomationLink(NParameterAutomationLink* link) noexcept { automationLink.store(link, std::memory_order_release); }

    NParameterOwner* owner = nullptr;
    int32_t automationSlot = -1;
    // Plug-in version from which the parameter exists.
    int32_t version = 0;
    // Set by parameter extensions for the parameters they create; the plug-in
    // core reads it when it gives the parameter its host-facing index.
    int32_t requestedHostIndex = 0;
    NStringT<4> id;
    NStringT<4> helpText;

protected:
    NParameter() = default;
    // Called by SetParameterProcessing before the event's handlers, on the
    // same thread: an object that always reacts to its own member parameter
    // overrides this instead of holding an event block per parameter. Never
    // allocates or waits when the raise may come from the audio thread.
    virtual void OnOwnProcessingChange() {}

private:
    NParameterAutomationEvents& AutomationEvents();
    NParameterAutomationEvents const& FoundAutomationEvents() const noexcept;

    // Made by the first OnChangeProcessing(); read (acquire) by the raise.
    NEventOnDemand<NOnNotifyParams, NHandlerNoAdditionals> changeProcessing;
    // One word instead of four events: a registry's entries relay through it.
    std::atomic<NParameterAutomationLink*> automationLink{nullptr};
    // Made by the first outside handler of an automation announcement.
    std::atomic<NParameterAutomationEvents*> automationEvents{nullptr};
};

// Every concrete parameter derives from this: display names, editor link and
// the storage key. Main thread unless a member says otherwise.
class NParameterWithGUI : public NParameter
{
public:
    NParameterWithGUI() = default;
    ~NParameterWithGUI() override = default;

    // The alternative name when asked and UseAlternativeName is on.
    NStringT<60> GetParameterName(char alternative) override;

    // No editor of its own; kinds with their own editor override it.
    virtual NControl* CreateParameterEditorNoLabel(NControl& parent, NPtr<NControl, false>& created,
                                                   NParameterControlType::Enum* controlType);
    virtual void RemoveEditorReferences() { editor = nullptr; }
    // Enables and shows the editor by Enabled and Visible; nothing without one.
    virtual void UpdateEditorState();
    virtual void SetupGUI() { UpdateEditorState(); }
    virtual NControl* CreateModulationButton(NControl&) { return nullptr; }
    // 1.7e308: no visualised value.
    virtual double GetValueVisualised() { return kNoVisualisedValue; }

    // Binds to the owner (appended to its list when not null), sets name, ID
    // and help text. The ID "~" means none and clears Stored. Allocates.
    void Initialize(NParameterOwner* plugin, NStringT<60> const& name, NStringT<60> const& identifier,
                    NStringT<60> const& help);
    // The XML attribute key: "#" or "parameter" + ID, trimmed of digits and
    // whitespace when asked and permitted. May allocate.
    NStringT<60> GetStorageIdentifier(char shortForm, char trim) const;
    // Keeps the name as short name (when none yet), then prefixes the section.
    void InsertSectionName(NStringT<60> const& section);
    // Whether Store must skip this parameter for the store's document.
    bool IsStoreSkipped(NXmlStore const& store) const;

    static constexpr double kNoVisualisedValue = 1.7e308;

    NStringT<4> name;
    NStringT<4> shortName;
    // The parameter's colour as 0xAARRGGBB; 0 keeps the framework's default colour.
    uint32_t color = 0;
    NStringT<4> alternativeName;
    // Made by the first editor that tags the parameter; most never have one.
    NTagSetOnDemandT<8> editorTags;
    uint16_t editorControlType = NParameterControlType::Default;
    uint16_t guiFlags = NParameterGUIFlags::Defaults;
    // Marks the parameter for preparation of its editor view.
    void EnablePrepareGUI() noexcept { guiFlags = uint16_t(guiFlags | NParameterGUIFlags::PrepareGUI); }
    // Editor defaults; their meaning lies with the editor code.
    uint16_t presentation16 = 1;
    int32_t presentation32 = 100;
    int8_t presentationBytes[3] = {-128, -128, -128};
    NParameterControl* editor = nullptr;
};

// Base of parameter bundles, so that handlers a bundle attaches die with it.
class NParameterExt : public NEventTarget
{
public:
    ~NParameterExt() override = default;
    // Registers the bundle's parameters with a plug-in; nothing by default.
    virtual void AddParametersToPlugin(NAudioPluginBase&) {}
};

// Equality of two texts unit by unit (case-sensitive).
template <int A, int B>
inline bool NParameterTextEquals(NStringT<A> const& a, NStringT<B> const& b)
{
    int const n = a.GetLength();
    if (n != b.GetLength())
        return false;
    // Registration compares every parameter's section with the last one:
    // stored units compare as a block.
    if (a.GetStorageKind() != NStringT<A>::kLiteral && b.GetStorageKind() != NStringT<B>::kLiteral)
    {
        NChar const* x = a.GetUnits();
        NChar const* y = b.GetUnits();
        return x == y || std::memcmp(x, y, sizeof(NChar) * size_t(n)) == 0;
    }
    for (int i = 0; i < n; ++i)
    {
        if (a[i] != b[i])
            return false;
    }
    return true;
}
