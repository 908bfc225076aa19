#pragma once

#include <cstdint>
#include <memory>

#include "base/core/NListT.h"
#include "base/locks/NSpinLock.h"
#include "base/strings/NString.h"
#include "dsp/generators/NEnvelope.h"
#include "params/access/NParameterAccessHost.h"
#include "params/modulation/NExpression.h"
#include "params/parameters/NParameterDouble.h"
#include "params/values/NParameterTextProxy.h"
#include "params/values/NValuePercents.h"

class NXmlStore;

// A text proxy whose proxy is the plug-in's parameter at an index the owner
// keeps current (the Value and MaxValue bounds of an access read in the
// target's units).
class NParameterTextProxy_FromAudioPlugin : public NParameterTextProxy
{
public:
    NParameterTextProxy_FromAudioPlugin() = default;
    ~NParameterTextProxy_FromAudioPlugin() override = default;

    // Any thread. The plug-in's parameter at *index when both are set and
    // the index is inside the plug-in's list, else null.
    NParameter* GetProxy() const override;

    NParameterAccessHost* plugin = nullptr;
    int32_t const* index = nullptr;
};

// The link from a macro control, modulator or parameter lock to one target
// parameter, named by its identifier: a transfer curve, an expression in x,
// a range with five spreading modes and inversion, then a clamp to 0..1.
//
// Threads: Store, UpdateParameterAssociation, ParseParameterExpression and
// ManageDependency run on the main thread under the plug-in's exclusive lock
// and allocate. The transfer members run on the audio thread, never allocate
// and never wait: an expression being recompiled at that moment is skipped
// for the call (the value passes as with "x").
class NParameterAccess
{
public:
    // One reference to another target ("p2") or macro control ("mp1") found
    // in an expression's text.
    struct Reference
    {
        int32_t start = 0;
        int32_t length = 0;
        int32_t index = -1;
        int32_t isMultiParameter = 0;
        double value = 0.0;
    };

    // The compiled expression of an access and the variables it reads.
    class NParameterExpression
    {
    public:
        // Main thread; allocates. Parses the text (a faulty text behaves as "x").
        explicit NParameterExpression(NStringT<60> const& text);
        NParameterExpression(NParameterExpression const&) = delete;
        NParameterExpression& operator=(NParameterExpression const&) = delete;
        ~NParameterExpression();

        // Main thread; allocates. Prepares the text (trimmed, lower case),
        // declares "x" and one variable per distinct reference and compiles;
        // on a syntax error resets to the identity. Keeps the given text.
        void Parse(NStringT<60> const& text);
        void ResetToDefault();
        // Any thread; no allocation. The root evaluated at x (x itself for
        // the identity).
        double Evaluate(double input);

        NExpressionT<double>::Parameters parameters;
        NListT<Reference, NItemType::Value, 0, 0> references;
        double x = 0.0;
        NStringT<60> text;
        NExpressionT<double>::Item* root = nullptr;
        bool identity = true;
    };

    // Main thread; allocates the range parameters and the shape.
    explicit NParameterAccess(NParameterAccessHost* plugin_);
    NParameterAccess(NParameterAccess const&) = delete;
    NParameterAccess& operator=(NParameterAccess const&) = delete;
    virtual ~NParameterAccess();

    // Main thread. Resolves ParameterName to a target index (writing back the
    // identifier found while UpdateParameterAssociationUpdatesID is set);
    // false, disabled and index 0 for an empty name.
    bool UpdateParameterAssociation();
    // Main thread, under the plug-in's exclusive lock; allocates. Symmetric
    // save and load into the store's current item. owner is not used.
    void Store(NXmlStore& store, void* owner);
    // Main thread; allocates. Compiles ParameterExpression (text is not
    // read); takes the expression lock unless lockHeld.
    void ParseParameterExpression(NStringT<60> const& text, bool lockHeld);
    // Main thread. Adds (or removes) dependent to the macro controls the
    // expression and the target name refer to.
    void ManageDependency(int dependent, bool add);
    // Main thread; allocates the first time. The shape, made as the default
    // identity curve (two points, 0 to 1) with its evaluator when there is none.
    NEnvelope& MakeShape();

    // ---- transfer (audio thread; no allocation, no waiting) ----

    // The shape's value at v (v when the shape is off).
    double ApplyShape(double v);
    // The expression at v when enabled and not the identity, then the clamp
    // to 0..1 (a NaN gives 1). post selects the run after the range.
    double ApplyExpression(double v, bool post);
    // Range of this access with c bipolar; first is the set's first access
    // (its bounds, width and mode are used when UseFirstRange is on).
    double ApplyRange(double c, NParameterAccess const* first) const;
    // The macro-control chain: shape, expression, range (c = 2v - 1),
    // expression after the range.
    double TransferMacroControl(double v, NParameterAccess const* first);
    // The modulator chain for a bipolar control: shape over 0..1, range.
    double TransferModulator(double c, NParameterAccess const* first);
    // Fills the reference values: targets of the same set (by their edited
    // ratio) and macro controls. Any thread; tries the expression lock.
    void RefreshReferences(NParameterAccess* const* set, int count);
    // Whether the target index names a parameter of the plug-in.
    bool HasValidTarget() const;

    static bool UpdateParameterAssociationUpdatesID;

    NParameterAccessHost* plugin;
    int32_t parameterIndex = 0;
    NStringT<60> ParameterName;
    NStringT<60> Name;
    NParameterTextProxy_FromAudioPlugin Value;
    NParameterTextProxy_FromAudioPlugin MaxValue;
    NParameterDoubleT<NValuePercents, double> Range;
    int32_t rangeMode = 4;
    bool Invert = false;
    bool UseFirstRange = false;
    bool ParameterEnabled = true;
    bool ShapeEnabled = false;
    // The transfer curve and its evaluator, made by the first document that
    // enables a shape (or saves one): most accesses never have one.
    std::unique_ptr<NEnvelope> shape;
    NEnvelopeComputer* shapeEvaluator = nullptr;
    NParameterExpression* expression = nullptr;
    NStringT<60> ParameterExpression;
    NSpinLockWord expressionLock{0};
    bool ParameterExpressionEnabled = false;
    bool ParameterExpressionPostProcess = false;
};
