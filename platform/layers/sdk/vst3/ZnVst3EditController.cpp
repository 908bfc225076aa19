/*
 * Implements the controller side of a plug-in: parameters with their text conversion, program
 * lists, units and the counted links to the host. Host calls name a parameter by ID, which
 * ParameterContainer resolves before the Parameter does the work; user edits go the other way,
 * straight to the component handler. ComponentBase holds the host context and the peer,
 * EditController adds parameters and handlers, and EditControllerEx1 adds units and program lists.
 * Interface and type queries are tried at the most derived level first and then passed down to the
 * base.
 */
#include "platform/layers/sdk/vst3/ZnVst3EditController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Steinberg::Vst
{

// ---- parameters ----

bool Parameter::setNormalized(ParamValue v)
{
    // The negated test also catches NaN, which fails every comparison; v < 0.0 would let it
    // through to be stored.
    if (!(v >= 0.0))
        v = 0.0;
    if (v > 1.0)
        v = 1.0;
    // Compared after clamping, so setting 1.5 on a parameter already at 1.0 reports no change.
    if (v == valueNormalized)
        return false;
    valueNormalized = v;
    return true;
}

void Parameter::toString(ParamValue v, String128 string) const
{
    char text[64];
    // Stepped parameters show the plain step number: with stepCount 3, a value of 0.5 prints as
    // "2". Continuous ones print the normalized value itself with precision decimals, such as
    // "0.50" for 2.
    if (info.stepCount > 0)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(toPlain(v))));
    else
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(precision), v);
    ZnCopyAscii(string, 128, text);
}

bool Parameter::fromString(TChar const* string, ParamValue& v) const
{
    if (!string)
        return false;
    char text[128];
    int32 i = 0;
    // Stops at 127 characters to leave room for the terminator. Characters outside ASCII become
    // '?', which ends the number for strtod, so a trailing degree sign does no harm.
    for (; string[i] && i < 127; ++i)
        text[i] = string[i] < 128 ? static_cast<char>(string[i]) : '?';
    text[i] = 0;
    char* end = nullptr;
    double const parsed = std::strtod(text, &end);
    // An end pointer that has not moved means no number was found. The finite check turns away
    // "inf", "nan" and overflowing input such as "1e999"; v keeps its old value in these cases.
    if (end == text || !std::isfinite(parsed))
        return false;
    // Mirrors toString: a stepped parameter reads a step number, a continuous one a normalized
    // value. Nothing is clamped here; setNormalized does that when the value is stored.
    v = info.stepCount > 0 ? toNormalized(parsed) : parsed;
    return true;
}

ParamValue Parameter::toPlain(ParamValue v) const
{
    // Multiplying by stepCount + 1 gives every step an equal share of the range. With stepCount 3,
    // 0.5 becomes 2.0 and yields 2; 1.0 becomes 4.0, which the minimum holds at 3.
    if (info.stepCount > 0)
        return std::floor(std::min(static_cast<double>(info.stepCount), v * (info.stepCount + 1)));
    return v;
}

ParamValue Parameter::toNormalized(ParamValue plain) const
{
    // The test also keeps a continuous parameter from dividing by zero. Steps survive the round
    // trip through toPlain: with stepCount 3, plain 2 becomes 0.667, then 2.67, and floors back to
    // 2.
    if (info.stepCount > 0)
        return plain / info.stepCount;
    return plain;
}

// Takes ownership of p, which removeAll later deletes, so it must come from new and be added once.
Parameter* ParameterContainer::addParameter(Parameter* p)
{
    if (!p)
        return nullptr;
    // Recorded before the push, when size() is still the index the new element will get. If the ID
    // was already present, lookups by ID now find the newer parameter, while both stay reachable
    // by index.
    byId[p->getInfo().id] = params.size();
    params.push_back(p);
    return p;
}

Parameter* ParameterContainer::addParameter(ParameterInfo const& info) { return addParameter(new Parameter(info)); }

Parameter* ParameterContainer::getParameter(ParamID id) const
{
    auto const found = byId.find(id);
    return found == byId.end() ? nullptr : params[found->second];
}

// Pointers obtained from getParameter dangle after this. The map must be emptied along with the
// vector, because its entries are positions in that vector.
void ParameterContainer::removeAll()
{
    for (Parameter* p : params)
        delete p;
    params.clear();
    byId.clear();
}

// ---- program lists ----

ProgramList::ProgramList(TChar const* n, ProgramListID listId, UnitID unit) : name(n ? n : u""), id(listId), unitId(unit)
{
}

// Returns the index of the new program, 0 for the first. A null name is stored as an empty string
// and still takes an index.
int32 ProgramList::addProgram(TChar const* programName)
{
    names.emplace_back(programName ? programName : u"");
    return getCount() - 1;
}

bool ProgramList::getInfo(ProgramListInfo& info) const
{
    info.id = id;
    ZnCopyUtf16(info.name, 128, name.c_str());
    info.programCount = getCount();
    return true;
}

tresult ProgramList::getProgramName(int32 index, String128 out) const
{
    // Checked before the cast to size_t, which would turn -1 into a huge index. On failure the
    // output buffer is left as it was.
    if (index < 0 || index >= getCount())
        return kResultFalse;
    ZnCopyUtf16(out, 128, names[static_cast<size_t>(index)].c_str());
    return kResultTrue;
}

// ---- component base ----

ComponentBase::~ComponentBase()
{
    // Covers an object destroyed without terminate, which sets both pointers to null after
    // releasing them, so nothing is released twice.
    if (hostContext)
        hostContext->release();
    if (peerConnection)
        peerConnection->release();
}

tresult ComponentBase::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (ZnQueryAs<IPluginBase>(this, _iid, obj) || ZnQueryAs<IConnectionPoint>(this, _iid, obj))
        return kResultOk;
    return FObject::queryInterface(_iid, obj);
}

// Class IDs are strings and are compared by content, since equal literals need not share an
// address. With askBaseClass false only this exact class matches.
bool ComponentBase::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (s && std::strcmp(s, "ComponentBase") == 0)
        return true;
    return askBaseClass && FObject::isTypeOf(s, true);
}

tresult ComponentBase::initialize(FUnknown* context)
{
    // A second initialize is refused while a context is held, which keeps the first reference from
    // being overwritten and leaked. A null context is accepted.
    if (hostContext)
        return kResultFalse;
    hostContext = context;
    if (hostContext)
        hostContext->addRef();
    return kResultOk;
}

tresult ComponentBase::terminate()
{
    if (hostContext)
    {
        hostContext->release();
        hostContext = nullptr;
    }
    if (peerConnection)
    {
        // Tells the peer to drop its link to this object while our reference still keeps the peer
        // alive, hence before the release. ComponentBase::disconnect does not call back, so two
        // such objects do not recurse.
        peerConnection->disconnect(this);
        peerConnection->release();
        peerConnection = nullptr;
    }
    return kResultOk;
}

tresult ComponentBase::connect(IConnectionPoint* other)
{
    if (!other)
        return kInvalidArgument;
    // One peer at a time: a further connect fails, even with the same object, until disconnect or
    // terminate. The link is one-way, so the other side needs its own connect call.
    if (peerConnection)
        return kResultFalse;
    peerConnection = other;
    peerConnection->addRef();
    return kResultOk;
}

tresult ComponentBase::disconnect(IConnectionPoint* other)
{
    // Only the current peer can be disconnected; null or a different object changes nothing.
    if (!peerConnection || peerConnection != other)
        return kResultFalse;
    peerConnection->release();
    peerConnection = nullptr;
    return kResultOk;
}

// ---- edit controller ----

EditController::~EditController()
{
    if (componentHandler)
        componentHandler->release();
    if (componentHandler2)
        componentHandler2->release();
}

tresult EditController::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (ZnQueryAs<IEditController>(this, _iid, obj) || ZnQueryAs<IEditController2>(this, _iid, obj))
        return kResultOk;
    return ComponentBase::queryInterface(_iid, obj);
}

bool EditController::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (s && std::strcmp(s, "EditController") == 0)
        return true;
    return askBaseClass && ComponentBase::isTypeOf(s, true);
}

tresult EditController::initialize(FUnknown* context) { return ComponentBase::initialize(context); }

tresult EditController::terminate()
{
    // From here on lookups by ID find nothing, so late host calls get kResultFalse or a fallback
    // value.
    parameters.removeAll();
    if (componentHandler)
    {
        componentHandler->release();
        componentHandler = nullptr;
    }
    if (componentHandler2)
    {
        componentHandler2->release();
        componentHandler2 = nullptr;
    }
    return ComponentBase::terminate();
}

// Takes a position in the container, not a parameter ID; the ID is part of the info copied out.
tresult EditController::getParameterInfo(int32 paramIndex, ParameterInfo& info)
{
    Parameter* p = parameters.getParameterByIndex(paramIndex);
    if (!p)
        return kResultFalse;
    info = p->getInfo();
    return kResultTrue;
}

tresult EditController::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string)
{
    Parameter* p = parameters.getParameter(id);
    if (!p)
        return kResultFalse;
    p->toString(valueNormalized, string);
    return kResultTrue;
}

tresult EditController::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized)
{
    Parameter* p = parameters.getParameter(id);
    if (!p)
        return kResultFalse;
    return p->fromString(string, valueNormalized) ? kResultTrue : kResultFalse;
}

// An unknown ID returns the input unchanged, as plainParamToNormalized does.
ParamValue EditController::normalizedParamToPlain(ParamID id, ParamValue valueNormalized)
{
    Parameter* p = parameters.getParameter(id);
    return p ? p->toPlain(valueNormalized) : valueNormalized;
}

ParamValue EditController::plainParamToNormalized(ParamID id, ParamValue plainValue)
{
    Parameter* p = parameters.getParameter(id);
    return p ? p->toNormalized(plainValue) : plainValue;
}

ParamValue EditController::getParamNormalized(ParamID id)
{
    Parameter* p = parameters.getParameter(id);
    // The 0.0 for an unknown ID looks the same as a parameter standing at zero.
    return p ? p->getNormalized() : 0.0;
}

tresult EditController::setParamNormalized(ParamID id, ParamValue value)
{
    Parameter* p = parameters.getParameter(id);
    if (!p)
        return kResultFalse;
    // The result is ignored on purpose of the return value: setting the same value again still
    // counts as success. The component handler is not told, so a change made by the host does not
    // come back to it as an edit.
    p->setNormalized(value);
    return kResultTrue;
}

tresult EditController::setComponentHandler(IComponentHandler* handler)
{
    // Without this early return, passing the current handler again would release it first and
    // could destroy it before addRef.
    if (handler == componentHandler)
        return kResultTrue;
    if (componentHandler)
        componentHandler->release();
    if (componentHandler2)
        componentHandler2->release();
    componentHandler = handler;
    // Reset here because the query below runs only for a non-null handler; otherwise a released
    // pointer would remain.
    componentHandler2 = nullptr;
    if (componentHandler)
    {
        componentHandler->addRef();
        // The query yields a counted reference, which is why it is released separately. Null means
        // that the host has no group edits.
        componentHandler2 = ZnQuery<IComponentHandler2>(componentHandler);
    }
    return kResultTrue;
}

tresult EditController::setKnobMode(KnobMode mode)
{
    if (mode < kCircularMode || mode > kLinearMode)
        return kResultFalse;
    hostKnobMode = mode;
    return kResultTrue;
}

tresult EditController::beginEdit(ParamID id) { return componentHandler ? componentHandler->beginEdit(id) : kResultFalse; }

// Only forwards to the host and leaves the local Parameter alone; a caller that wants both must
// also call setParamNormalized.
tresult EditController::performEdit(ParamID id, ParamValue valueNormalized)
{
    return componentHandler ? componentHandler->performEdit(id, valueNormalized) : kResultFalse;
}

tresult EditController::endEdit(ParamID id) { return componentHandler ? componentHandler->endEdit(id) : kResultFalse; }

// Without the optional second handler this answers kNotImplemented, whereas the single edit calls
// answer kResultFalse when no handler is set.
tresult EditController::startGroupEdit() { return componentHandler2 ? componentHandler2->startGroupEdit() : kNotImplemented; }

tresult EditController::finishGroupEdit()
{
    return componentHandler2 ? componentHandler2->finishGroupEdit() : kNotImplemented;
}

// ---- units ----

EditControllerEx1::EditControllerEx1()
{
    // The root unit is added before any other, so it is always at index 0 of getUnitInfo.
    UnitInfo root{};
    root.id = kRootUnitId;
    root.parentUnitId = kNoParentUnitId;
    ZnCopyAscii(root.name, 128, "Root");
    root.programListId = kNoProgramListId;
    addUnit(new Unit(root));
}

EditControllerEx1::~EditControllerEx1()
{
    for (Unit* u : units)
        delete u;
    for (ProgramList* l : programLists)
        delete l;
}

tresult EditControllerEx1::queryInterface(TUID const _iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (ZnQueryAs<IUnitInfo>(this, _iid, obj))
        return kResultOk;
    return EditController::queryInterface(_iid, obj);
}

bool EditControllerEx1::isTypeOf(FClassID s, bool askBaseClass) const
{
    if (s && std::strcmp(s, "EditControllerEx1") == 0)
        return true;
    return askBaseClass && EditController::isTypeOf(s, true);
}

// Takes ownership unless the pointer is null: the destructor deletes each unit, so the same one
// must not be added twice. addProgramList follows the same rule.
bool EditControllerEx1::addUnit(Unit* unit)
{
    if (!unit)
        return false;
    units.push_back(unit);
    return true;
}

bool EditControllerEx1::addProgramList(ProgramList* list)
{
    if (!list)
        return false;
    programLists.push_back(list);
    return true;
}

ProgramList* EditControllerEx1::getProgramList(ProgramListID id) const
{
    // Searches in the order of adding and returns the first match, so if two lists share an ID,
    // the later one is reachable only by index.
    for (ProgramList* l : programLists)
        if (l->getID() == id)
            return l;
    return nullptr;
}

tresult EditControllerEx1::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    if (unitIndex < 0 || unitIndex >= getUnitCount())
        return kResultFalse;
    info = units[static_cast<size_t>(unitIndex)]->getInfo();
    return kResultTrue;
}

tresult EditControllerEx1::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    if (listIndex < 0 || listIndex >= getProgramListCount())
        return kResultFalse;
    return programLists[static_cast<size_t>(listIndex)]->getInfo(info) ? kResultTrue : kResultFalse;
}

tresult EditControllerEx1::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    ProgramList* list = getProgramList(listId);
    // An unknown list and a program index out of range both end in kResultFalse, so the caller
    // cannot tell them apart.
    return list ? list->getProgramName(programIndex, name) : kResultFalse;
}

} // namespace Steinberg::Vst
