/*
 * Gives a plug-in's controller the state it shows to a VST3 host. Parameter descriptions and
 * values live in a container that the controller owns, and the host addresses them by index when
 * listing and by id afterwards. ComponentBase supplies the reference count, host context and peer;
 * EditController adds parameters and the handler through which edits go back to the host;
 * EditControllerEx1 adds units and program lists. Many virtual methods have neutral defaults, so a
 * plug-in overrides just what it supports. Use runs from initialize, through setComponentHandler
 * and edits, to terminate, which drops what was held.
 */
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/layers/sdk/vst3/ZnVst3Objects.h"

// Implementation bases of components and edit controllers: host context,
// the parameter container, units and program lists.
namespace Steinberg::Vst
{

// One host parameter: its description and its normalised value.
class Parameter
{
public:
    // The value starts at the description's default, so getNormalized reports
    // defaultNormalizedValue until something sets another value.
    explicit Parameter(ParameterInfo const& parameterInfo)
        : info(parameterInfo), valueNormalized(parameterInfo.defaultNormalizedValue)
    {
    }
    // Virtual because the container keeps Parameter pointers, and a derived parameter must be
    // destroyed correctly through them.
    virtual ~Parameter() = default;

    ParameterInfo const& getInfo() const noexcept { return info; }
    // Changes made through this reference bypass the container. Its id map holds its own copy of
    // the key, so the id must stay as it was when the parameter was added.
    ParameterInfo& getInfo() noexcept { return info; }
    virtual bool setNormalized(ParamValue v);
    virtual ParamValue getNormalized() const { return valueNormalized; }
    // The value as text: the step index for stepped parameters, else the
    // normalised value with `precision` decimals.
    virtual void toString(ParamValue valueNormalized, String128 string) const;
    // The result goes to the reference argument, which hides the member of the same name; being
    // const, the call leaves the parameter's own value alone.
    virtual bool fromString(TChar const* string, ParamValue& valueNormalized) const;
    virtual ParamValue toPlain(ParamValue v) const;
    virtual ParamValue toNormalized(ParamValue plain) const;
    void setPrecision(int32 p) noexcept { precision = p; }

protected:
    ParameterInfo info;
    ParamValue valueNormalized;
    int32 precision = 4;
};

// The controller's parameters in announcement order, found by id or index.
class ParameterContainer
{
public:
    ParameterContainer() = default;
    ~ParameterContainer() { removeAll(); }
    // Copying is off because the container owns raw pointers: two copies would both release the
    // same parameters in their destructors.
    ParameterContainer(ParameterContainer const&) = delete;
    ParameterContainer& operator=(ParameterContainer const&) = delete;

    // Reserves capacity only, so the count stays 0. The size must not be negative: the cast would
    // make it huge and reserve would throw.
    void init(int32 initialSize) { params.reserve(static_cast<size_t>(initialSize)); }
    // Takes ownership; null for a null parameter.
    Parameter* addParameter(Parameter* p);
    Parameter* addParameter(ParameterInfo const& info);
    Parameter* getParameter(ParamID id) const;
    Parameter* getParameterByIndex(int32 index) const
    {
        // Both bounds are tested before the cast to an unsigned type. With 3 parameters, 0 to 2
        // give a parameter, while -1 and 3 give null.
        return index >= 0 && index < getParameterCount() ? params[static_cast<size_t>(index)] : nullptr;
    }
    int32 getParameterCount() const noexcept { return static_cast<int32>(params.size()); }
    void removeAll();

private:
    // A parameter's position here is the index the host uses, so reordering the vector would
    // change what an index means.
    std::vector<Parameter*> params;
    // Holds positions in params rather than pointers, so the two members must change together;
    // moving an element would leave its entry pointing at another parameter.
    std::unordered_map<ParamID, size_t> byId;
};

class Unit
{
public:
    explicit Unit(UnitInfo const& unitInfo) : info(unitInfo) {}
    UnitInfo const& getInfo() const noexcept { return info; }
    UnitID getID() const noexcept { return info.id; }

private:
    UnitInfo info;
};

class ProgramList
{
public:
    ProgramList(TChar const* name, ProgramListID id, UnitID unitId);
    ProgramListID getID() const noexcept { return id; }
    UnitID getUnitID() const noexcept { return unitId; }
    // Derived from the names, so the number of programs cannot drift from the stored list.
    int32 getCount() const noexcept { return static_cast<int32>(names.size()); }
    int32 addProgram(TChar const* name);
    bool getInfo(ProgramListInfo& info) const;
    tresult getProgramName(int32 index, String128 name) const;

private:
    std::u16string name;
    ProgramListID id;
    UnitID unitId;
    std::vector<std::u16string> names;
};

// Host context and connection point of a component or controller.
class ComponentBase : public FObject, public IPluginBase, public IConnectionPoint
{
public:
    ComponentBase() = default;
    ~ComponentBase() override;

    tresult queryInterface(TUID const _iid, void** obj) override;
    // The interface bases declare their own counting methods, which FObject's do not override by
    // themselves. These forwarders make a reference taken through any base count on the one
    // counter in FObject.
    uint32 addRef() override { return FObject::addRef(); }
    uint32 release() override { return FObject::release(); }
    FClassID isA() const override { return "ComponentBase"; }
    bool isTypeOf(FClassID s, bool askBaseClass = true) const override;

    // kResultFalse when a context is already held.
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    // Messages from the peer are declined by default; a class that wants them overrides this.
    tresult notify(IMessage*) override { return kResultFalse; }

    // Returns the held pointer without adding a reference. A caller that keeps it longer than this
    // object holds it must call addRef itself.
    FUnknown* getHostContext() const noexcept { return hostContext; }
    IConnectionPoint* getPeer() const noexcept { return peerConnection; }

protected:
    FUnknown* hostContext = nullptr;
    IConnectionPoint* peerConnection = nullptr;
};

// Several bases lead to FUnknown separately, so a direct conversion to it is ambiguous;
// unknownCast picks one fixed path. The parameter methods taking an id serve the host, while
// beginEdit, performEdit and endEdit carry changes the other way.
class EditController : public ComponentBase, public IEditController, public IEditController2
{
public:
    EditController() = default;
    ~EditController() override;

    tresult queryInterface(TUID const _iid, void** obj) override;
    uint32 addRef() override { return FObject::addRef(); }
    uint32 release() override { return FObject::release(); }
    FClassID isA() const override { return "EditController"; }
    bool isTypeOf(FClassID s, bool askBaseClass = true) const override;

    tresult initialize(FUnknown* context) override;
    // Drops the parameters, the host handlers and the context.
    tresult terminate() override;

    // The three state methods report kNotImplemented, so a controller with state to save or to
    // mirror from its component must override them.
    tresult setComponentState(IBStream*) override { return kNotImplemented; }
    tresult setState(IBStream*) override { return kNotImplemented; }
    tresult getState(IBStream*) override { return kNotImplemented; }
    // Read from the container on each call, so parameters added later are counted at once.
    int32 getParameterCount() override { return parameters.getParameterCount(); }
    tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) override;
    tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) override;
    tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) override;
    ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) override;
    ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) override;
    ParamValue getParamNormalized(ParamID id) override;
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    tresult setComponentHandler(IComponentHandler* handler) override;
    // Null means there is no editor; a plug-in with its own view returns it from an override.
    IPlugView* createView(FIDString) override { return nullptr; }

    tresult setKnobMode(KnobMode mode) override;
    tresult openHelp(TBool) override { return kResultFalse; }
    tresult openAboutBox(TBool) override { return kResultFalse; }

    // Edits announced to the host; kResultFalse without a handler.
    tresult beginEdit(ParamID id);
    // VST3 expects this between beginEdit and endEdit for the same id, which lets the host treat
    // the changes as one gesture.
    tresult performEdit(ParamID id, ParamValue valueNormalized);
    tresult endEdit(ParamID id);
    // Needs a matching finishGroupEdit; the gestures between the two belong together for the host.
    tresult startGroupEdit();
    tresult finishGroupEdit();

    IComponentHandler* getComponentHandler() const noexcept { return componentHandler; }
    static KnobMode getHostKnobMode() noexcept { return hostKnobMode; }

protected:
    ParameterContainer parameters;
    IComponentHandler* componentHandler = nullptr;
    // A host need not offer this second interface, so it can be null while componentHandler is
    // set. Test it separately before use.
    IComponentHandler2* componentHandler2 = nullptr;
    // Static, so one knob mode is shared by all controllers in the module rather than kept per
    // instance; it is circular at the start.
    static inline KnobMode hostKnobMode = kCircularMode;
};

// An edit controller with units and program lists.
class EditControllerEx1 : public EditController, public IUnitInfo
{
public:
    EditControllerEx1();
    ~EditControllerEx1() override;

    tresult queryInterface(TUID const _iid, void** obj) override;
    uint32 addRef() override { return FObject::addRef(); }
    uint32 release() override { return FObject::release(); }
    FClassID isA() const override { return "EditControllerEx1"; }
    bool isTypeOf(FClassID s, bool askBaseClass = true) const override;

    // Takes ownership.
    bool addUnit(Unit* unit);
    bool addProgramList(ProgramList* list);
    ProgramList* getProgramList(ProgramListID id) const;

    int32 getUnitCount() override { return static_cast<int32>(units.size()); }
    tresult getUnitInfo(int32 unitIndex, UnitInfo& info) override;
    int32 getProgramListCount() override { return static_cast<int32>(programLists.size()); }
    tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) override;
    tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) override;
    tresult getProgramInfo(ProgramListID, int32, CString, String128) override { return kResultFalse; }
    tresult hasProgramPitchNames(ProgramListID, int32) override { return kResultFalse; }
    tresult getProgramPitchName(ProgramListID, int32, int16, String128) override { return kResultFalse; }
    UnitID getSelectedUnit() override { return selectedUnit; }
    // Stores the id without looking it up in units and reports success, so getSelectedUnit returns
    // whatever was passed last.
    tresult selectUnit(UnitID unitId) override
    {
        selectedUnit = unitId;
        return kResultTrue;
    }
    tresult getUnitByBus(MediaType, BusDirection, int32, int32, UnitID&) override { return kResultFalse; }
    tresult setUnitProgramData(int32, int32, IBStream*) override { return kResultFalse; }

protected:
    // The position is the unitIndex of getUnitInfo and is separate from the unit's own id.
    std::vector<Unit*> units;
    std::vector<ProgramList*> programLists;
    // The root unit counts as selected from the start, even while units is empty.
    UnitID selectedUnit = kRootUnitId;
};

} // namespace Steinberg::Vst
