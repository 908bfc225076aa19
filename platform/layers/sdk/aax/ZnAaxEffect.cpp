/*
 * Base behaviour of an AAX effect instance and its editor: it stores parameters, sends their
 * values to the processing side as packets, and saves and restores them as one chunk. A value from
 * the host is stored and marks its packets dirty, and GenerateCoefficients later posts those to
 * the controller. A value set by the effect is stored and sent to the host as a request, and its
 * packet waits for the host's update. The editor base ties a view container to the effect and
 * refreshes every parameter once the container's view is made.
 */
#include "platform/layers/sdk/aax/ZnAaxEffect.h"

#include <algorithm>

// ---- parameter manager and packets ----

AAX_Result AAX_CParameterManager::AddParameter(AAX_IParameter* parameter)
{
    // Ownership passes here at once, so a parameter refused as a duplicate is deleted and the
    // caller must not use the pointer after an error.
    std::unique_ptr<AAX_IParameter> owned(parameter);
    if (!owned)
        return AAX_ERROR_NULL_OBJECT;
    std::string const id = owned->Identifier();
    if (byID.count(id) != 0)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    // The size before the push is the new parameter's index: with two parameters held, the third
    // is filed under 2.
    byID.emplace(id, parameters.size());
    parameters.push_back(std::move(owned));
    return AAX_SUCCESS;
}

AAX_IParameter* AAX_CParameterManager::GetParameterByID(AAX_CParamID id) const
{
    if (id == nullptr)
        return nullptr;
    auto const it = byID.find(std::string_view(id));
    return it == byID.end() ? nullptr : parameters[it->second].get();
}

AAX_IParameter* AAX_CParameterManager::GetParameter(int32_t index) const
{
    return index >= 0 && size_t(index) < parameters.size() ? parameters[size_t(index)].get() : nullptr;
}

void AAX_CParameterManager::RemoveAll()
{
    // Both go together, since byID holds indices into parameters.
    byID.clear();
    parameters.clear();
}

// Writes the normalised value as a four-byte float, so the packet buffer must have room for at
// least that.
bool AAX_CPacketDispatcher::GenerateSingleValuePacket(AAX_IParameter const& parameter, uint8_t* packet, uint32_t& size)
{
    float const v = float(parameter.GetNormalizedValue());
    std::memcpy(packet, &v, sizeof v);
    size = sizeof v;
    return true;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID id, AAX_CFieldIndex port, Generator generator)
{
    if (id == nullptr || generator == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Starts dirty, so the first GenerateCoefficients sends the initial value without waiting for
    // a change.
    packets.push_back(Packet{id, port, generator, true});
    return AAX_SUCCESS;
}

void AAX_CPacketDispatcher::SetDirty(AAX_CParamID id)
{
    // Goes on after a match because one parameter may feed several ports. The null test stands
    // before the comparison, as a std::string must not be compared with a null pointer.
    for (Packet& p : packets)
        if (id != nullptr && p.id == id)
            p.dirty = true;
}

// ---- effect parameters ----

AAX_Result AAX_CEffectParameters::Initialize(AAX_IController* controller_, AAX_IAutomationDelegate* automation_,
                                             AAX_ITransport* transport_)
{
    // The host's objects are in place before EffectInit, so an override can already use them; its
    // result becomes the result of Initialize.
    controller = controller_;
    automation = automation_;
    mTransport.Attach(transport_);
    return EffectInit();
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // The pointers are dropped, not deleted, because the host owns the objects. The parameters and
    // their values stay.
    controller = nullptr;
    automation = nullptr;
    mTransport.Attach(nullptr);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::NotificationReceived(AAX_CTypeID, void const*, uint32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters(int32_t* count)
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* id)
{
    AAX_IParameter const* p = mParameterManager.GetParameter(index);
    // A null output string gives the same error as an unknown index.
    if (p == nullptr || id == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    id->Set(p->Identifier());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterName(AAX_CParamID id, AAX_IString* name)
{
    AAX_IParameter const* p = mParameterManager.GetParameterByID(id);
    if (p == nullptr || name == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    name->Set(p->Name().c_str());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t maxChars)
{
    AAX_IParameter const* p = mParameterManager.GetParameterByID(id);
    if (p == nullptr || name == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    // A negative length counts as 0 and gives an empty name; cast directly it would become huge
    // and let the whole name through. With maxChars 4, "Gain Reduction" becomes "Gain".
    name->Set(p->Name().substr(0, size_t(std::max(0, maxChars))).c_str());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value)
{
    AAX_IParameter const* p = mParameterManager.GetParameterByID(id);
    if (p == nullptr || value == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    *value = p->GetNormalizedDefaultValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text,
                                                              int32_t maxChars)
{
    AAX_IParameter const* p = mParameterManager.GetParameterByID(id);
    if (p == nullptr || text == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    // Formats the value passed in, not the current one, so the host can ask for the text of a
    // value that is not set.
    text->Set(p->GetValueString(value, maxChars).c_str());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamID id, double* value)
{
    AAX_IParameter const* p = mParameterManager.GetParameterByID(id);
    if (p == nullptr || value == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    *value = p->GetNormalizedValue();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamID id, double value)
{
    AAX_IParameter* p = mParameterManager.GetParameterByID(id);
    if (p == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    // Stored before the host is asked, so a read made during the request already sees the new
    // value. The packet is not marked here; UpdateParameterNormalizedValue does that.
    p->SetNormalizedValue(value);
    if (automation != nullptr)
        return automation->PostSetValueRequest(p->Identifier(), value);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamID id, double change)
{
    AAX_IParameter* p = mParameterManager.GetParameterByID(id);
    if (p == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    // The sum is kept in range: 0.9 changed by 0.25 gives 1.0, and 0.1 changed by -0.25 gives 0.0.
    // The result then takes the same route as an absolute value, overrides included.
    double const v = std::clamp(p->GetNormalizedValue() + change, 0.0, 1.0);
    return SetParameterNormalizedValue(id, v);
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t)
{
    AAX_IParameter* p = mParameterManager.GetParameterByID(id);
    if (p == nullptr)
        return AAX_ERROR_UNKNOWN_PARAMETER;
    // No request goes back to the host from here: it answers requests with this call, so the two
    // would keep calling each other.
    p->SetNormalizedValue(value);
    mPacketDispatcher.SetDirty(id);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData(AAX_CFieldIndex, void*, uint32_t)
{
    return AAX_SUCCESS;
}

// An effect that adds chunks of its own has to override this together with the index, size, get
// and set calls, since the base versions know one identifier only.
AAX_Result AAX_CEffectParameters::GetNumberOfChunks(int32_t* count)
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id)
{
    if (id == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (index != 0)
        return AAX_ERROR_UNKNOWN_CHUNK_INDEX;
    *id = kParameterChunkID;
    return AAX_SUCCESS;
}

// A single parameter named "gain" takes 4 bytes of count, 1 of length, 4 of identifier and 8 of
// value, 17 in all. Storing identifiers lets SetChunk match values whatever order the parameters
// were added in.
std::vector<uint8_t> AAX_CEffectParameters::ParameterChunk()
{
    std::vector<uint8_t> bytes;
    auto put = [&bytes](void const* p, size_t n) {
        auto const* b = static_cast<uint8_t const*>(p);
        bytes.insert(bytes.end(), b, b + n);
    };
    uint32_t const count = uint32_t(mParameterManager.NumParameters());
    put(&count, sizeof count);
    for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
    {
        AAX_IParameter const* p = mParameterManager.GetParameter(i);
        std::string const id = p->Identifier();
        uint8_t const n = uint8_t(std::min<size_t>(id.size(), 255));
        put(&n, 1);
        put(id.data(), n);
        double const v = p->GetNormalizedValue();
        put(&v, sizeof v);
    }
    return bytes;
}

// Builds the whole chunk just to measure it, so the size follows the same layout as GetChunk.
// Values have a fixed width, so changing one between the two calls does not alter the size.
AAX_Result AAX_CEffectParameters::GetChunkSize(AAX_CTypeID id, uint32_t* size)
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (id != kParameterChunkID)
        return AAX_ERROR_UNKNOWN_CHUNK;
    *size = uint32_t(ParameterChunk().size());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* record)
{
    if (record == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (id != kParameterChunkID)
        return AAX_ERROR_UNKNOWN_CHUNK;
    std::vector<uint8_t> const bytes = ParameterChunk();
    // The sign is tested first, because a negative size cast to size_t would look like ample room.
    if (record->fSize < 0 || size_t(record->fSize) < bytes.size())
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    std::memcpy(record->fData, bytes.data(), bytes.size());
    record->fChunkID = id;
    // Replaces the room offered with the bytes used: 64 on entry becomes 17 for a 17-byte chunk.
    record->fSize = int32_t(bytes.size());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk(AAX_CTypeID id, AAX_SPlugInChunk const* record)
{
    if (record == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    if (id != kParameterChunkID)
        return AAX_ERROR_UNKNOWN_CHUNK;
    if (record->fSize < 0)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    auto const* b = reinterpret_cast<uint8_t const*>(record->fData);
    size_t const n = size_t(record->fSize);
    size_t at = 0;
    auto take = [&](void* out, size_t count) {
        // Compares with what is left; at never passes n, so the subtraction cannot wrap.
        if (count > n - at)
            return false;
        std::memcpy(out, b + at, count);
        at += count;
        return true;
    };
    // Read whole before anything is applied: a short record changes nothing.
    uint32_t count = 0;
    // An entry takes at least 9 bytes (length and value), so a count above the byte total cannot
    // be genuine and is turned down before the loop.
    if (!take(&count, sizeof count) || count > n)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    std::vector<std::pair<std::string, double>> values;
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t length = 0;
        // A one-byte length is at most 255, so any identifier fits.
        char text[256];
        double v = 0.0;
        // The order matters: length must be read before it says how much text to take.
        if (!take(&length, 1) || !take(text, length) || !take(&v, sizeof v))
            return AAX_ERROR_INCORRECT_CHUNK_SIZE;
        values.emplace_back(std::string(text, length), v);
    }
    // Left-over bytes are refused as well, so the size has to match the entries exactly.
    if (at != n)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    // Entries with an unknown identifier are skipped, and parameters the chunk does not name keep
    // their value. The isfinite test is needed besides the clamp, which would let a NaN through.
    for (auto const& [key, v] : values)
        if (AAX_IParameter* p = mParameterManager.GetParameterByID(key.c_str()); p != nullptr && std::isfinite(v))
            p->SetNormalizedValue(std::clamp(v, 0.0, 1.0));
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    for (AAX_CPacketDispatcher::Packet& packet : mPacketDispatcher.Packets())
    {
        if (!packet.dirty)
            continue;
        AAX_IParameter const* p = mParameterManager.GetParameterByID(packet.id.c_str());
        // This is all the room a generator has; it must not write more than 16 bytes.
        uint8_t data[16];
        uint32_t size = 0;
        if (p != nullptr && controller != nullptr && packet.generator(*p, data, size))
            controller->PostPacket(packet.port, data, size);
        // Cleared even when nothing was posted, so a generator that returns false is not asked
        // again until the next SetDirty.
        packet.dirty = false;
    }
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::TouchParameter(AAX_CParamID id)
{
    // Fails without a delegate, unlike SetParameterNormalizedValue, which then just stores the
    // value.
    return automation != nullptr ? automation->TouchParameter(id) : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter(AAX_CParamID id)
{
    return automation != nullptr ? automation->ReleaseParameter(id) : AAX_ERROR_NULL_OBJECT;
}

// ---- effect GUI ----

AAX_Result AAX_CEffectGUI::Initialize(AAX_CEffectParameters* effect)
{
    if (effect == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    // Set first so that CreateViewContents can reach the parameters; normally no container is
    // attached yet at that point.
    effectParameters = effect;
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // Skipped when the host has already taken the container away, so DeleteViewContainer does not
    // run a second time.
    if (viewContainer.Get() != nullptr)
        SetViewContainer(nullptr);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer(AAX_IViewContainer* container)
{
    if (container == nullptr)
    {
        // Runs while the old container is still attached, so the override can use it to take its
        // view down.
        DeleteViewContainer();
        viewContainer.Attach(nullptr);
        return AAX_SUCCESS;
    }
    // Attached before CreateViewContainer, which needs it to build the view. The parameter refresh
    // comes last, when there are controls to show the values.
    viewContainer.Attach(container);
    CreateViewContainer();
    return UpdateAllParameters();
}

// The base has no view to measure and answers a default AAX_Point; an editor overrides this with
// its own size.
AAX_Result AAX_CEffectGUI::GetViewSize(AAX_Point* size)
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    *size = AAX_Point{};
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::UpdateAllParameters()
{
    if (effectParameters == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    AAX_CParameterManager& manager = effectParameters->ParameterManager();
    // Each result of ParameterUpdated is ignored, so one failure does not keep the remaining
    // parameters from being refreshed.
    for (int32_t i = 0; i < manager.NumParameters(); ++i)
        ParameterUpdated(manager.GetParameter(i)->Identifier());
    return AAX_SUCCESS;
}
