#pragma once

// The context window of an envelope graph: the properties of a set of points (the selected
// ones, else all) and every operation that is no mouse gesture. Most buttons act on the
// envelope at once while the window stays open; "Insert points" and "Clear points" close
// it with a result the graph carries out. Built on the caller's stack, run modally.
// GUI thread.

#include <cstdint>

#include "base/core/NArrayBase.h"
#include "base/core/NListT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEventParams.h"
#include "graphics/NAlphaMask.h"
#include "gui/core/NWindowMenu.h"
#include "gui/graphs/envelopes/NEnvelopePresetBase.h"

class NCaptionButton;
class NCheckBoxWithInfo;
class NEnvelope;
class NStream;
class NEnvelopeGraph;
class NEnvelopeItem;
class NGraphEditor;
class NSelector;

class NEnvelopeGraphMenu : public NWindowMenu
{
public:
    // Result codes of the modal run.
    static constexpr int kInsertPoints = 10;
    static constexpr int kClearPoints = 12;

    class NExpressionEvaluator;
    class NSampleLevelAnalyzer;

    NEnvelopeGraphMenu(NGraphEditor& graphEditor, NEnvelopeGraph& envelopeGraph, NVector2DT<int> const& position,
                       NPointerList<NEnvelopeItem, 0>& listed, char insert);
    ~NEnvelopeGraphMenu() override;

    // Runs the window modally and carries out its result on the graph.
    void ExecuteMenu();

    void OnGlobalChange(NOnNotifyParams& p);
    void OnLockChange(NOnNotifyParams& p);
    void OnUnitsOverride(NOnNotifyParams& p);
    // The step-sequencer fill: a staircase from the steps drawn in the step sequencer window.
    void OnStepSequencer(NOnNotifyParams& p);
    void OnDistribute(NOnNotifyParams& p);
    void OnRandomize(NOnNotifyParams& p);
    void OnInvertX(NOnNotifyParams& p);
    void OnInvertY(NOnNotifyParams& p);
    void OnExportCSV(NOnNotifyParams& p);
    void OnImportCSV(NOnNotifyParams& p);
    void OnExpression(NOnNotifyParams& p);
    void OnAnalyseAudio(NOnNotifyParams& p);
    void OnCurvatureChange(NOnNotifyParams& p);
    void OnClearCurvature(NOnNotifyParams& p);
    void OnIntegralCurvature(NOnNotifyParams& p);
    void OnLockSidesChange(NOnNotifyParams& p);
    void OnProportionalChange(NOnNotifyParams& p);
    void OnSmoothnessCheckChange(NOnNotifyParams& p);
    void OnClearSmoothing(NOnNotifyParams& p);

    // The change counter advanced and the change event raised at once (graph as sender,
    // item -1), then the editor repainted. Called with the envelope's lock released.
    void AnnounceChange();
    // Result 12: deletes the listed points that are neither fixed nor locked, never below
    // the graph's minPoints, under the envelope's lock; then announces.
    void ClearListedPoints();

    NGraphEditor& graphEditor;
    NEnvelope* envelope = nullptr;
    NEnvelopeGraph* graph = nullptr;
    NPointerList<NEnvelopeItem, 0>& items;
    NVector2DT<int> position;
    int32_t lockedCount = 0;
    NCheckBoxWithInfo* drawingModeBox = nullptr;
    NCheckBoxWithInfo* snapXBox = nullptr;
    NCheckBoxWithInfo* snapYBox = nullptr;
    NCheckBoxWithInfo* lockedBox = nullptr;
    NSelector* curvatureSelector = nullptr;
    NCaptionButton* integralCurvatureButton = nullptr;
    NCaptionButton* proportionalButton = nullptr;
    NCaptionButton* lockSidesButton = nullptr;
    NCaptionButton* fasterSmoothingButton = nullptr;
    NArray<NAlphaMask, 13, 0> icons;
    NEnvelopeGraphPresetManager presetManager;
};

// CSV exchange of envelope points: one "x;y" line per point, six decimals, CR LF.
// Main thread; allocates. Writes every point of the envelope, holding its lock shared.
void NEnvelopeCsvWrite(NEnvelope& envelope, NStream& stream);
// Reads the whole stream into a list of points clamped into the envelope's range, at
// most limit of them: a leading UTF-8 byte-order mark is skipped, the separator of a line
// is its first ';', else ',', else tab, and a line whose two fields are not complete
// finite numbers is skipped. Leaves the envelope alone; raises what the stream raises.
int NEnvelopeCsvParse(NEnvelope const& range, NStream& stream, int limit, NList<NEnvelopeItem, 8>& parsed);
// Parses the stream, then swaps the points in (replace) or adds them under one short
// exclusive hold of the envelope's lock and repairs once. Nothing changes on an error or
// when no line holds a point. The number of points taken; raises no change event.
int NEnvelopeCsvImport(NEnvelope& envelope, NStream& stream, char replace, int maxPoints);

// The 13 curvature-type icons (48 x 48 coverage masks), one per segment type.
void NDrawCurvatureIcons(NArray<NAlphaMask, 13, 0>& icons);
