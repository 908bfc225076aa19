#pragma once

// The base of every graph an editor shows. A graph paints itself in the editor's
// coordinates, may answer events and cursor queries, and adds its part to the editor's help,
// documentation and window state. Graphs belong to whoever made them; the editor only lists
// them, and a graph leaves its editor when it is destroyed. GUI thread.

#include <cstdint>

#include "base/core/NColor.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NString.h"
#include "gui/core/NControl.h"
#include "system/presets/NPresetBase.h"

class NCursor;
class NDocumentationContext;
class NDrawer;
class NGraphEditor;
class NXmlItem;
struct NSystemEventParams;

class NGraph : public NPresetBase, public NEventTarget
{
public:
    // Bits of the graph flags.
    enum Flag : uint32_t
    {
        kInteractive = 1,
        kVisible = 2,
        // Wants an overlay painter of its own when painting is not on the GPU.
        kOwnPainter = 4,
        kOnTop = 8,
        kShowName = 16,
        kFollowZoomX = 32,
        kFollowZoomY = 64,
    };
    // The flags are these bit values; 0x73 is interactive, visible, name shown and both zooms
    // followed.
    static constexpr uint32_t kDefaultFlags = 0x73;

    // A child control of the editor over its overlay rectangle that paints one graph alone,
    // so a graph that changes often repaints without the whole editor.
    class NOverlayPainter : public NControl
    {
    public:
        NOverlayPainter(NGraphEditor& graphEditor, NGraph& paintedGraph);
        ~NOverlayPainter() override;
        // Paints the graph through a drawer moved so the graph draws in editor coordinates.
        void Paint(NDrawer& drawer) override;

        NGraph& graph;
        NGraphEditor& editor;
    };

    NGraph();
    NGraph(NGraph const&) = delete;
    NGraph& operator=(NGraph const&) = delete;
    // Leaves the editor (its painter goes with it) and releases an owned attached object.
    ~NGraph() override;

    // The graph colour: the drawer's standard colour, or the own colour when its alpha is
    // not 0, with the alpha factor applied; never fully transparent.
    virtual NColor GetColorValue(NGraphEditor& graphEditor, NDrawer& drawer);
    // Minimum and maximum of X, then of Y, in the graph's units.
    virtual void GetRange(double& rangeMinX, double& rangeMaxX, double& rangeMinY, double& rangeMaxY);
    virtual void Paint(NGraphEditor& graphEditor, NDrawer& drawer);
    virtual NVector2DT<int> GetMinClientSize(NGraphEditor& graphEditor);
    // Non-zero when the graph consumed the event.
    virtual int Event(NGraphEditor& graphEditor, NSystemEventParams const& event);
    // A standard cursor, or -1 to leave the choice to the editor.
    virtual int GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor** cursor);
    virtual void GetHelpInfo(NXmlItem& item);
    virtual void PrepareGenerateDoc(NGraphEditor& graphEditor);
    virtual void ForwardGenerateDoc(NGraphEditor& graphEditor, NDocumentationContext& context);
    // After every change of the editor's view or field.
    virtual void Zoomed(NGraphEditor& graphEditor);
    // 1 when something was saved.
    virtual char SaveState(NXmlItem& item);
    virtual void LoadState(NXmlItem& item);

    bool HasFlag(uint32_t flag) const { return (flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { flags = on ? (flags | flag) : (flags & ~flag); }

    // Made by NGraphEditor::AddGraph when the graph wants one; a child of the editor.
    NOverlayPainter* Painter = nullptr;
    // Null while the graph is in no editor.
    NGraphEditor* Editor = nullptr;
    NStdColor::Enum StdColor = NStdColor::Enum(1);
    // Alpha 0: none, the standard colour is used.
    NColor OwnColor{255, 255, 255, 0};
    float AlphaFactor = 1.0f;
    NStringT<60> Name;
    // One extra object a subclass may attach; deleted with the graph when the mark is 2.
    int32_t attachedOwnership = 0;
    NPresetBase* attached = nullptr;
    uint32_t flags = kDefaultFlags;
};
