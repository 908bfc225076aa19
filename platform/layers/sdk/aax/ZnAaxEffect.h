#pragma once

#include "platform/layers/sdk/aax/ZnAaxHost.h"
#include "platform/layers/sdk/aax/ZnAaxParameters.h"

// The effect-parameters base of one instance: parameter manager, packet
// dispatcher, the host's controller, automation delegate and transport,
// and one chunk of its own holding the parameters' normalised values.
// The host calls the public virtuals; an effect overrides what it needs.
class AAX_CEffectParameters
{
public:
    // Identifier of the base's own chunk.
    static constexpr AAX_CTypeID kParameterChunkID = ZnAaxFourCC('p', 'r', 'm', 's');

    AAX_CEffectParameters() = default;
    AAX_CEffectParameters(AAX_CEffectParameters const&) = delete;
    AAX_CEffectParameters& operator=(AAX_CEffectParameters const&) = delete;
    virtual ~AAX_CEffectParameters() = default;

    // The host attaches its objects (any may be null), then EffectInit runs.
    AAX_Result Initialize(AAX_IController* controller, AAX_IAutomationDelegate* automation, AAX_ITransport* transport);
    virtual AAX_Result Uninitialize();

    virtual AAX_Result NotificationReceived(AAX_CTypeID type, void const* data, uint32_t size);
    virtual AAX_Result GetNumberOfParameters(int32_t* count);
    virtual AAX_Result GetParameterIDFromIndex(int32_t index, AAX_IString* id);
    virtual AAX_Result GetParameterName(AAX_CParamID id, AAX_IString* name);
    virtual AAX_Result GetParameterNameOfLength(AAX_CParamID id, AAX_IString* name, int32_t maxChars);
    virtual AAX_Result GetParameterDefaultNormalizedValue(AAX_CParamID id, double* value);
    virtual AAX_Result GetParameterStringFromValue(AAX_CParamID id, double value, AAX_IString* text, int32_t maxChars);
    virtual AAX_Result GetParameterNormalizedValue(AAX_CParamID id, double* value);
    // The base stores the value and asks the host to set it (the host answers
    // with UpdateParameterNormalizedValue).
    virtual AAX_Result SetParameterNormalizedValue(AAX_CParamID id, double value);
    virtual AAX_Result SetParameterNormalizedRelative(AAX_CParamID id, double change);
    // The host's value now in force: stored, and its packet marked due.
    virtual AAX_Result UpdateParameterNormalizedValue(AAX_CParamID id, double value, int32_t source);
    // Fills a private-data field of the instance's context; the base leaves it.
    virtual AAX_Result ResetFieldData(AAX_CFieldIndex index, void* data, uint32_t size);
    virtual AAX_Result GetNumberOfChunks(int32_t* count);
    virtual AAX_Result GetChunkIDFromIndex(int32_t index, AAX_CTypeID* id);
    virtual AAX_Result GetChunkSize(AAX_CTypeID id, uint32_t* size);
    // record->fSize is the room the host gave; the base writes only when it suffices.
    virtual AAX_Result GetChunk(AAX_CTypeID id, AAX_SPlugInChunk* record);
    virtual AAX_Result SetChunk(AAX_CTypeID id, AAX_SPlugInChunk const* record);
    // Posts every due packet to the controller.
    virtual AAX_Result GenerateCoefficients();

    AAX_IController* Controller() const noexcept { return controller; }
    AAX_IAutomationDelegate* AutomationDelegate() const noexcept { return automation; }
    AAX_VTransport* Transport() noexcept { return &mTransport; }
    AAX_CParameterManager& ParameterManager() noexcept { return mParameterManager; }

protected:
    virtual AAX_Result EffectInit() { return AAX_SUCCESS; }
    AAX_Result TouchParameter(AAX_CParamID id);
    AAX_Result ReleaseParameter(AAX_CParamID id);

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;

private:
    // The base chunk's bytes: count, then per parameter identifier length,
    // identifier and value (little-endian).
    std::vector<uint8_t> ParameterChunk();

    AAX_IController* controller = nullptr;
    AAX_IAutomationDelegate* automation = nullptr;
    AAX_VTransport mTransport;
};

// The effect-GUI base of one instance: the host binds it to its effect,
// gives it a view container and asks its size.
class AAX_CEffectGUI
{
public:
    AAX_CEffectGUI() = default;
    AAX_CEffectGUI(AAX_CEffectGUI const&) = delete;
    AAX_CEffectGUI& operator=(AAX_CEffectGUI const&) = delete;
    virtual ~AAX_CEffectGUI() = default;

    // Binds the effect, then CreateViewContents.
    AAX_Result Initialize(AAX_CEffectParameters* effect);
    virtual AAX_Result Uninitialize();
    virtual AAX_Result NotificationReceived(AAX_CTypeID, void const*, uint32_t) { return AAX_SUCCESS; }
    // A container: CreateViewContainer, then UpdateAllParameters; null: DeleteViewContainer.
    AAX_Result SetViewContainer(AAX_IViewContainer* container);
    virtual AAX_Result GetViewSize(AAX_Point* size);
    virtual AAX_Result Draw() { return AAX_SUCCESS; }
    virtual AAX_Result TimerWakeup() { return AAX_SUCCESS; }
    virtual AAX_Result ParameterUpdated(AAX_CParamID) { return AAX_SUCCESS; }
    virtual AAX_Result GetCustomLabel(AAX_CTypeID, AAX_IString*) { return AAX_ERROR_NULL_OBJECT; }
    virtual AAX_Result SetControlHighlightInfo(AAX_CParamID, bool, int32_t) { return AAX_SUCCESS; }

    AAX_CEffectParameters* GetEffectParameters() const noexcept { return effectParameters; }
    AAX_VViewContainer* GetViewContainer() noexcept { return &viewContainer; }

protected:
    virtual void CreateViewContents() = 0;
    virtual void CreateViewContainer() = 0;
    virtual void DeleteViewContainer() = 0;
    virtual AAX_Result UpdateAllParameters();

private:
    AAX_CEffectParameters* effectParameters = nullptr;
    AAX_VViewContainer viewContainer;
};
