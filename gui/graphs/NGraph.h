#pragma once

// Least form of the base of every graph an editor shows, until the graphs code defines it:
// the colour and option fields the equaliser's graphs set, and the slots they override.
// The default slots draw nothing and handle nothing. GUI thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"

class NCursor;
class NDrawer;
class NGraphEditor;
class NXmlItem;
struct NSystemEventParams;

class NGraph
{
public:
    NGraph() = default;
    NGraph(NGraph const&) = delete;
    NGraph& operator=(NGraph const&) = delete;
    // Unlinks the graph from its editor.
    virtual ~NGraph();

    // The graph's X and Y ranges in its own units.
    virtual void GetRange(double& rangeMinX, double& rangeMaxX, double& rangeMinY, double& rangeMaxY);
    virtual void Paint(NGraphEditor& graphEditor, NDrawer& drawer);
    // 1 when the graph consumed the event, 0 when the editor may offer it on.
    virtual int Event(NGraphEditor& graphEditor, NSystemEventParams const& event);
    // The standard cursor wanted at a position, or -1 for the editor's own.
    virtual int GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor** cursor);
    virtual void GetHelpInfo(NXmlItem& item);
    // After the editor's zoom changed.
    virtual void Zoomed(NGraphEditor& graphEditor);
    virtual bool SaveState(NXmlItem& item);
    virtual bool LoadState(NXmlItem& item);

    // Set by NGraphEditor::AddGraph; null while the graph is in no editor.
    NGraphEditor* linkedEditor = nullptr;
    // Graph colour: a standard colour index (1 = shape), an explicit colour used when its
    // alpha is not 0, and an alpha factor.
    int32_t colorIndex = 1;
    NColor color{255, 255, 255, 0};
    float alphaFactor = 1.0f;
    // Bits 0 and 1: receives events; bit 5 follows the editor's X zoom, bit 6 its Y zoom.
    uint32_t options = 0x73;
};
