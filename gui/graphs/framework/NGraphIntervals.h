#pragma once

// A graph that divides the editor's X axis into consecutive intervals separated by movable
// limits: limits are dragged sideways, an interval's value (a bar from the centre row) up
// and down, its X value along a strip at the bottom, the centre handle of an inner interval
// moves it or changes its width; any value can be typed as text, the wheel steps an
// interval's value, and a click selects an interval or presses one of its buttons. The
// values are the owner's value objects: the graph works on their ratios and shows their
// texts. Both ranges stay 0..1. An owner either fills the lists itself or hands in an
// interval source, whose lists the graph takes over whenever they change. GUI thread.

#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NColor.h"
#include "base/core/NRectT.h"
#include "base/core/NVector2DT.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "gui/graphs/framework/NGraphWithRanges.h"
#include "gui/widgets/NEditTextDialog.h"
#include "params/values/NContent.h"
#include "plugin/core/NIntervalSource.h"

class NValue;

class NGraphIntervals : public NGraphWithRanges<NGraphWithRangesBase>, public NIntervalDisplay
{
public:
    struct Limit
    {
        Limit() = default;
        Limit(NValue* limitValue, bool ownsLimitValue) : value(limitValue), owned(ownsLimitValue) {}
        Limit(Limit const&) = delete;
        Limit& operator=(Limit const&) = delete;
        ~Limit();

        // Its ratio is the limit's X position.
        NValue* value = nullptr;
        bool owned = false;
    };

    struct Button
    {
        // Owned by the caller: false shows content, true contentActive.
        bool* state = nullptr;
        NContent content;
        NContent contentActive;
        // Bit 0 the free area's left edge, bit 1 the side stack, bit 2 the stack's top,
        // bit 3 its bottom.
        uint8_t placement = 0;
        // Where it was last painted.
        NRectT<int> rect{0, 0, -1, -1};
    };

    struct Interval
    {
        Interval() = default;
        Interval(Interval const&) = delete;
        Interval& operator=(Interval const&) = delete;
        ~Interval();

        // Null or the interval's height as a ratio.
        NValue* value = nullptr;
        bool ownsValue = false;
        // Null or a position inside the interval, 0 at its left limit, 1 at its right one.
        NValue* valueX = nullptr;
        bool ownsValueX = false;
        // Alpha 0: the graph's colour.
        NColor color{0, 0, 0, 0};
        std::vector<std::unique_ptr<Button>> buttons;
    };

    // Bits of intervalFlags.
    enum IntervalFlag : uint8_t
    {
        kSelectable = 1,
        kClickDeselects = 2,
    };

    NGraphIntervals();
    NGraphIntervals(NGraphIntervals const&) = delete;
    NGraphIntervals& operator=(NGraphIntervals const&) = delete;
    // Leaves the source; the lists with their owned values and the open dialog go.
    ~NGraphIntervals() override;

    // Shows the source's lists (null: the graph's own lists, emptied); the limit and value
    // changes and the interval menu (a right click) go to it as well as to the events.
    // Allocates.
    void SetSource(NIntervalSource* newSource);
    NIntervalSource* GetSource() const { return source; }
    // Takes the source's lists over when they changed since the last time. Called by Paint,
    // Event and GetCursor. Allocates then.
    void Synchronise();

    // ---- hit tests; positions relative to the editor control ----
    int GetLimitAtPos(NGraphEditor& graphEditor, NVector2DT<int> const& at);
    int GetIntervalAtPos(NGraphEditor& graphEditor, NVector2DT<int> const& at);
    bool IsIntervalValueAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at);
    bool IsIntervalValueXAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at);
    bool IsIntervalCenterPointAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at);
    int GetButtonAtPos(NGraphEditor& graphEditor, int index, NVector2DT<int> const& at);

    // Restores the order of the limits around limit index, which moved: the neighbours it
    // passed are pushed 1e-5 away from it, those on the left lined up from 0 when there is
    // no room for them, those on the right stopped at 1. The pushed limits are remembered
    // for their change events.
    void FixIntervalLimit(int index);

    // Paints one interval between two columns.
    virtual void PaintInterval(NGraphEditor& graphEditor, NDrawer& drawer, NColor color, int index, double left,
                               double right, char selected);
    // The text dialog's result.
    void OnEditText(NOnStringParams& params);

    // ---- NGraph ----
    void Paint(NGraphEditor& graphEditor, NDrawer& drawer) override;
    int Event(NGraphEditor& graphEditor, NSystemEventParams const& event) override;
    int GetCursor(NGraphEditor& graphEditor, NVector2DT<int> position, NCursor** cursor) override;
    void GetHelpInfo(NXmlItem& item) override;

    // ---- NIntervalDisplay ----
    void Repaint() override;
    void DetachSource(NIntervalSource& goingSource) override;

    int32_t ownSelection = -1;
    // The selected interval (-1 none); an owner may point it at its own variable.
    int32_t* selected = &ownSelection;
    bool selectionChanged = true;
    // The ratio at whose height the centre handles lie and the bars start.
    double centreValue = 0.0;
    int32_t draggedLimit = -1;
    int32_t draggedValue = -1;
    int32_t draggedValueX = -1;
    // The left limit of the interval whose centre is dragged.
    int32_t draggedCentre = -1;
    // Pixel distances from the mouse to the two limits of a centre drag.
    double centreLeft = 0.0;
    double centreRight = 0.0;
    NVector2DT<int> lastMouse;
    // The pointer of the last event (0 the mouse): touch contacts get twice the hit
    // tolerance and are never moved.
    int32_t contact = 0;
    // Owned; the window system may destroy it with its window, which clears this.
    NEditTextDialog* textDialog = nullptr;
    NValue* editTarget = nullptr;
    // 0 a limit, 1 an interval's value, 2 an interval's X value.
    int32_t editKind = 0;
    int32_t editIndex = 0;
    // Ascending by position.
    std::vector<std::unique_ptr<Limit>> limits;
    // Left to right.
    std::vector<std::unique_ptr<Interval>> intervals;

    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnLimitChanged;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnValueChanged;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnValueXChanged;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnValueDoubleClick;
    NEvent<NOnItemParams<int>, NHandlerNoAdditionals> OnValueXDoubleClick;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnSelectionChanged;
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnRightClick;
    // Item: interval index, button index.
    NEvent<NOnItemParams<NVector2DT<int>>, NHandlerNoAdditionals> OnButton;
    uint8_t intervalFlags = kSelectable;

private:
    struct Geometry;
    Geometry Measure(NGraphEditor& graphEditor);
    double LimitColumn(int index) const;
    // The columns an interval's X value moves between.
    void ValueXSpan(NGraphEditor& graphEditor, int index, double& left, double& right) const;
    // At once: the change events of limit index (and second, when not -1), then of the
    // other limits FixIntervalLimit pushed since the last call.
    void RaiseLimitChanged(int index, int second = -1);
    void RaiseImmediately(NEvent<NOnItemParams<int>, NHandlerNoAdditionals>& event, int index);
    void EndDrags();
    // Ends a drag whose limit or interval is no longer in the lists.
    void EndVanishedDrags();
    void OpenTextDialog(NGraphEditor& graphEditor);
    void OnTextDialogDestroyed(NOnNotifyParams& params);
    // Forwarders to the source.
    void ForwardLimitChanged(NOnItemParams<int>& params);
    void ForwardValueChanged(NOnItemParams<int>& params);
    void ForwardRightClick(NOnItemParams<NVector2DT<int>>& params);

    NIntervalSource* source = nullptr;
    uint32_t sourceRevision = 0;
    // The range of limits the last FixIntervalLimit moved; first > last when none.
    int32_t pushedFirst = 0;
    int32_t pushedLast = -1;
};
