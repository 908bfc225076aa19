#pragma once

// The graph that shows and edits one envelope inside a graph editor: the mapping between
// envelope and pixel coordinates, the hit tests, painting, the editing gestures of up to
// 16 input contacts and the context window. The envelope carries its own lock: readers
// here hold it shared, every change holds it exclusive, and changes are announced after
// it is released. GUI thread.

#include <cstdint>

#include "base/core/NPolygonT.h"
#include "base/core/NVector2DT.h"
#include "base/locks/NLock.h"
#include "base/strings/NString.h"
#include "dsp/generators/NEnvelope.h"
#include "gui/graphs/envelopes/NEnvelopePresetBase.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NGraphWithRanges.h"

class NCursor;
class NDocumentationContext;
class NDrawer;
class NGraphEditor;
class NXmlItem;
struct NSystemEventParams;
template <class T, int N>
class NPointerList;

class NEnvelopeGraph : public NEnvelopePresetBaseT<NGraphWithRanges<NEnvelopeGraphBase>>
{
public:
    enum ContactKind : int32_t
    {
        Selecting = 0,
        MovePoint = 1,
        MoveSelection = 2,
        Curvature = 3,
        Line = 4,
        WidthLeft = 5,
        WidthRight = 6,
    };

    // One input contact: 0 is the mouse, the others touch contacts.
    struct Contact
    {
        int32_t index = -1;
        int32_t kind = MovePoint;
        uint8_t changed = 0;
        NVector2DT<int> lastPos;
        uint8_t cursorHidden = 0;
    };
    static constexpr int kContacts = 16;

    // Graph flags (graphFlags).
    static constexpr uint8_t kOwnsEnvelope = 0x01;
    static constexpr uint8_t kChangeWhileDragging = 0x04;
    static constexpr uint8_t kDrawFill = 0x10;

    using PointTextCallback = NStringT<60> (*)(NEnvelopeGraph&, NEnvelopeItem const&);

    NEnvelopeGraph();
    ~NEnvelopeGraph() override;
    NEnvelopeGraph(NEnvelopeGraph const&) = delete;
    NEnvelopeGraph& operator=(NEnvelopeGraph const&) = delete;

    // Ownership.
    void CreateEnvelope();
    void SetEnvelope(NEnvelope& edited, char owned);

    // NGraph.
    void GetRange(double& minX, double& maxX, double& minY, double& maxY) override;
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    int Event(NGraphEditor& graphEditor, NSystemEventParams const& event) override;
    int GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor** cursor) override;
    void GetHelpInfo(NXmlItem& item) override;
    void ForwardGenerateDoc(NGraphEditor& graphEditor, NDocumentationContext& context) override;
    void Zoomed(NGraphEditor& graphEditor) override;
    char SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // Preset holder.
    NEnvelope* GetPresetEnvelope() override;
    NSynchronizer* GetPresetEnvelopeLock() override;
    void PresetEnvelopeLoaded() override;

    // Coordinates (pixel column or row to envelope value, optionally snapped to the grid).
    double PosToX(NGraphEditor& graphEditor, double px, char snap) const;
    double PosToY(NGraphEditor& graphEditor, double py, char snap) const;
    // The visible part of the range: minX, minY, maxX, maxY.
    NRectT<double> GetZoomRect(NGraphEditor& graphEditor) const;
    void UpdateUnits(NGraphEditor& graphEditor);

    void GetSelectedItems(NPointerList<NEnvelopeItem, 0>& items);
    void ExecuteMenu(NGraphEditor& graphEditor, NVector2DT<int> const& position, NPointerList<NEnvelopeItem, 0>& items,
                     char insert);

    // Change notification.
    void ExecuteOnChangeEvents();
    void ExecuteOnChangeEvents(int index);
    void SetChanged(Contact& contact, char unused);

    // Hit tests: an index or -1; coarse doubles the tolerances (touch contacts).
    int PointAtPos(NGraphEditor& graphEditor, char coarse, int x, int y);
    int PointCurvatureAtPos(NGraphEditor& graphEditor, char coarse, int x, int y);
    int PointWidthAtPos(NGraphEditor& graphEditor, char coarse, int x, int y, char& leftSide);
    int LineAtPos(NGraphEditor& graphEditor, char coarse, int x, int y);

    // Handle positions in envelope coordinates.
    void GetCurvaturePos(int segment, double& x, double& y);
    static void GetCurvaturePos(NEnvelope& source, NEnvelopeComputer& evaluator, int segment, double& x, double& y);
    static void CurvaturePosition(NEnvelopeItem const& p0, NEnvelopeItem const& p1, NEnvelopeComputer& evaluator,
                                  double& x, double& y);
    // The handle flags of the point's segment type (1 cx, 2 c, 4 on the curve).
    static uint8_t TypeFlags(NEnvelopeItem const& p);

    // Style sizes of the editor's window; truncated pixel positions of envelope values.
    static int StandardX(NGraphEditor& graphEditor, int standard);
    static int StandardY(NGraphEditor& graphEditor, int standard);
    int ColumnOf(double x) const;
    // The fill of curvature handles made from the dot colour.
    static NColor HandleColor(NColor c78);
    // The callback's text of a point, else the editor's position text.
    NStringT<60> PointText(NGraphEditor& graphEditor, NEnvelopeItem const& p);
    // Every contact back to idle; a pending change is announced (item -1).
    void EndAllContacts(NGraphEditor& graphEditor);
    // The change event alone (the counter was advanced with the change).
    void RaiseChange(int index);
    // One move of a drag of kinds MovePoint to WidthRight, under the envelope's lock.
    void Drag(NGraphEditor& graphEditor, Contact& k, NVector2DT<int> at, bool ctrl, bool alt, bool shift);
    int RowOf(double y) const;

    // Editing.
    void PutPoint(NGraphEditor& graphEditor, int contact, int x, int y, int direction, char onCurve);
    int DeletePoint(NGraphEditor& graphEditor, int contact, int x, int y);
    void DeletePoints(NGraphEditor& graphEditor, int contact, int x, int y, int lastX);
    void ReplacePoints(NGraphEditor& graphEditor, int contact, int x, int y, int lastX);

    Contact contacts[kContacts];
    // Selection rectangle corners in envelope coordinates.
    NVector2DT<double> selectionStart, selectionEnd;
    int32_t minPoints = 0;
    int32_t maxPoints = 2147483647;
    PointTextCallback pointTextCallback = nullptr;
    NEnvelopeComputer computer;
    NLock unitsLock;
    NAxisRendererIntegers xUnits, yUnits;
    NPolygonT<NVector2DT<double>> polygon;
    uint8_t graphFlags = 0x3E;
    // Paint's copy of the points, reused between paints.
    NEnvelopeT<NStaticList<NEnvelopeItem, 8>> paintCopy;
    // The context window's step pattern, kept between its openings: -1 steps until the
    // first use sets it up; values in the envelope's y units.
    int32_t stepCount = -1;
    NArray<double, 32, 0> stepValues{};
};
