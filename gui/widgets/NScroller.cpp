#include "gui/widgets/NScroller.h"

#include "gui/widgets/NScrollBar.h"

NScroller::NScroller(NControl& parent_, NStringT<60> const& id_, NOrientation::Set orientations_,
                     NControlType::Enum type)
    : NControl(parent_, id_), orientations(orientations_)
{
    controlType = type;
}

NScroller::~NScroller() = default;

void NScroller::OnScrollBarMove(NOnNotifyParams&)
{
}

void NScroller::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
}

void NScroller::GetMinimalClientAreaSize(int&, int&)
{
}

int NScroller::DetectResizability()
{
    return 3;
}

void NScroller::InitializeControl()
{
    NControl::InitializeControl();
}

void NScroller::Actualise()
{
    NControl::Actualise();
}

int NScroller::Event(NSystemEventParams const& event)
{
    return NControl::Event(event);
}

NStaticMultiLine::NStaticMultiLine(NControl& parent_, NStringT<60> const& id_, NContent const& content_)
    : NStatic(parent_, id_, content_, 0)
{
    layoutRatio = NVector2DT<int>(100, 100);
}

NViewer::NViewer(NControl& parent_, NStringT<60> const& id_, NContent content_, char)
    : NScroller(parent_, id_, NOrientation::Set(NOrientation::Vertical), NControlType::kPanel)
{
    (void)content_;
}

NViewerWindow::NViewerWindow(NControl& parent_, NStringT<60> const& id_, NContent const&, NStringT<60> const&, char,
                             NContent const&, NContent const&)
    : NWindow(parent_, id_)
{
}
