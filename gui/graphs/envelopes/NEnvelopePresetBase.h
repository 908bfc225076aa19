#pragma once

// What envelope graphs share below the graph itself: the graph base that points at its
// envelope, the preset operations of every envelope preset holder (the list-box preview,
// save and load of the envelope's own store plus its range) and the template that turns
// them into the preset base's operations. GUI thread.

#include "base/strings/NString.h"
#include "graphics/NColorOp.h"
#include "gui/graphs/framework/NGraph.h"
#include "system/presets/NPresetBase.h"
#include "system/presets/NPresetManager.h"

class NContent;
class NControl;
class NDrawer;
class NEnvelope;
class NEnvelopeGraph;
class NSynchronizer;
class NXmlItem;

// The graph layer of an envelope: the envelope edited and its range as the graph's range.
class NEnvelopeGraphBase : public NGraph
{
public:
    // MinX, MaxX, MinY, MaxY of the envelope; 0, 1, 0, 1 without one.
    void GetRanges(double& minX, double& maxX, double& minY, double& maxY) const;

    NEnvelope* envelope = nullptr;
};

class NEnvelopePresetBase_Imp
{
public:
    virtual ~NEnvelopePresetBase_Imp() = default;

    virtual NEnvelope* GetPresetEnvelope() = 0;
    // May be null: no locking.
    virtual NSynchronizer* GetPresetEnvelopeLock() = 0;
    virtual void PresetEnvelopeLoaded() = 0;

    // The 48 x 48 (style units) list-box picture of the preset item.
    bool Envelope_GetPresetContent(NXmlItem& item, NContent& content, NControl& control);
    bool Envelope_SavePreset(NXmlItem& item, int index, NControl& control, char noDialog, NStringT<60> const& name);
    bool Envelope_LoadPreset(NXmlItem& item, NControl* control);
    // The curve over the drawer's whole area in its "shape" colour.
    static void GetGraphImage(NEnvelope& envelope, NDrawer& drawer, NColorOp::Enum op);
};

template <class T>
class NEnvelopePresetBaseT : public T, public NEnvelopePresetBase_Imp
{
public:
    using T::T;

    bool IsPresetContentNeedData() override { return true; }
    bool GetPresetContent(NXmlItem& item, NContent& content, NControl& control) override
    {
        Envelope_GetPresetContent(item, content, control);
        return true;
    }
    // Envelope presets are pictures in the list: they are never named through the dialog.
    bool SavePreset(NXmlItem& item, int index, NControl& control, char, NStringT<60> const& name) override
    {
        Envelope_SavePreset(item, index, control, 0, name);
        return true;
    }
    bool LoadPreset(NXmlItem& item, NControl* control) override
    {
        Envelope_LoadPreset(item, control);
        return true;
    }
};

// Envelope-shape presets: the store "nenvelope", shared by every envelope graph.
class NEnvelopeGraphPresetManager : public NPresetManager
{
public:
    ~NEnvelopeGraphPresetManager() override;
    void Initialize(NEnvelopeGraph& graph, NControl* control);
};
