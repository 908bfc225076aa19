#pragma once

// The zoom bar of zoomable views: which part (the view) of a continuous range is
// visible, moved with a child scroll bar and resized with up to four buttons at its end
// (zoom in, zoom out, zoom to default, lock). View start, view size and lock may be
// bound to the owner's variables. An owner that zooms itself sets zoomDelegated and
// hears the two request events instead. GUI thread only.

#include <cstdint>

#include "base/core/NSet.h"
#include "base/core/NTypeStorage.h"
#include "base/events/NEvent.h"
#include "base/events/NEventParams.h"
#include "base/keywords/NControlKeywords.h"
#include "base/strings/NString.h"
#include "graphics/NDrawer.h"
#include "gui/core/NControl.h"

class NButton;
class NScrollBar;
class NXmlItem;

class NZoomer : public NControl
{
public:
    // Bits of the constructor's button set.
    enum : int
    {
        kZoomInButton = 0,
        kZoomOutButton = 1,
        kZoomDefaultButton = 2,
        kLockButton = 3,
    };
    // The scroll bar's units: the range maps onto 0..kBarUnits.
    static constexpr int32_t kBarUnits = 1073741823;
    using ClickHandler = NHandler<NOnClickParams, NEventTarget, NHandlerNoAdditionals>;

    // Allocates. The loader's form: range 0..1, full view, minimal page 0.1, no children
    // until LoadDefinition.
    NZoomer(NControl& parent, NStringT<60> const& id);
    // Allocates. The scroll bar and the buttons of the set, then brought up to date.
    NZoomer(NControl& parent, NStringT<60> const& id, NOrientation::Enum orientation, double minimum, double maximum,
            NSet<char> buttons, double minimalPageSize);
    NZoomer(NZoomer const&) = delete;
    NZoomer& operator=(NZoomer const&) = delete;
    ~NZoomer() override;

    // Allocates. "vertical", "mmin", "mmax", "minpagesize", "pagesize", "position";
    // then the scroll bar and all four buttons.
    void LoadDefinition(NXmlItem& item) override;
    void GetHelpInfo(NXmlItem& item) override;
    bool HasHelpInfo() override { return true; }
    // Allocates. "mmin", "mmax", "pos", "pagesize".
    bool SaveState(NXmlItem& item) override;
    void LoadState(NXmlItem& item) override;

    // Allocates. A side-laid-out icon button of parent; toggle (when given) makes it a
    // switch bound to that char.
    static NButton* CreateButton(NControl& parent, char horizontal, NStringT<60> const& id, NStdIcon::Enum icon,
                                 ClickHandler handler, char* toggle);

    using NControl::Actualise;
    // View, scroll bar and buttons brought up to date; notify runs OnChange. No
    // allocation.
    void Actualise(char notify);
    void SetAll(double minimum, double maximum, double viewStart, double viewWidth, char notify);
    // Bind (an outside char), write (a value) or return to the own storage (empty).
    void SetLocked(NTypeStorage<char, char> lock, char notify);
    void SetPosition(NTypeStorage<double, double> start, char notify);
    void SetPageSize(NTypeStorage<double, double> width, char notify);
    // Refused while locked unless forced.
    void ZoomIn(char notify, char force);
    void ZoomOut(char notify, char force);
    // The range value at keeps its place in the view.
    void ZoomInAtPos(double at, char notify, char force);
    void ZoomOutAtPos(double at, char notify, char force);
    // |steps| scroll-bar steps, towards the start for positive steps. Without notify only
    // the bar moves.
    void Scroll(int steps, char notify);

    bool IsLocked() const noexcept { return lock.Get() != 0; }
    double GetViewStart() const noexcept { return viewStart.Get(); }
    double GetViewSize() const noexcept { return viewSize.Get(); }

    // Handlers of the children.
    void OnScroll(NOnNotifyParams& params);
    void OnZoomDefaultHandler(NOnClickParams& params);
    void OnZoomInHandler(NOnClickParams& params);
    void OnZoomOutHandler(NOnClickParams& params);
    void OnZoomLockHandler(NOnClickParams& params);

    NScrollBar* scrollBar = nullptr;
    NButton* zoomInButton = nullptr;
    NButton* zoomOutButton = nullptr;
    NButton* zoomDefaultButton = nullptr;
    NButton* zoomLockButton = nullptr;
    double rangeMinimum = 0.0;
    double rangeMaximum = 1.0;
    double minimalPageSize = 0.1;
    NTypeStorage<double, double> viewStart{0.0};
    NTypeStorage<double, double> viewSize{1.0};
    NTypeStorage<char, char> lock{char(0)};
    double zoomFactor = 0.8;
    // Set by an owner that zooms itself.
    bool zoomDelegated = false;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnZoomInRequest;
    NEvent<NOnNotifyParams, NHandlerNoAdditionals> OnZoomOutRequest;

private:
    // The owner zooms: its request runs, and the view keeps the centre it had.
    void RequestCentred(NEvent<NOnNotifyParams, NHandlerNoAdditionals>& request);
    void Init(double minimum, double maximum, double minimalPage);
    void CreateChildren(NOrientation::Enum orientation, NSet<char> buttons);
    void NotifyChange();
};
