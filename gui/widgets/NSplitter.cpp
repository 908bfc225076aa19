#include "gui/widgets/NSplitter.h"

NSplitter::NSplitter(NControl& parent_, NStringT<60> const& id_, char background) : NPanel(parent_, id_, background)
{
}

NSplitter::~NSplitter() = default;

void NSplitter::SetCount(NVector2DT<int> const& newCount)
{
    count = newCount;
}

void NSplitter::SetCell(NVector2DT<int> const&, NControl*)
{
}

void NSplitter::LoadDefinition(NXmlItem& item)
{
    NControl::LoadDefinition(item);
}

void NSplitter::GetMinimalClientAreaSize(int&, int&)
{
}

int NSplitter::DetectResizability()
{
    return 0;
}

void NSplitter::InitializeControl()
{
    NControl::InitializeControl();
}

void NSplitter::Paint(NDrawer& drawer)
{
    NControl::Paint(drawer);
}

void NSplitter::GetHelpInfo(NXmlItem& item)
{
    NControl::GetHelpInfo(item);
}

int NSplitter::Event(NSystemEventParams const& event)
{
    return NControl::Event(event);
}

int NSplitter::GetCursor(NVector2DT<int> point, NCursor** cursor)
{
    return NControl::GetCursor(point, cursor);
}

bool NSplitter::SaveState(NXmlItem& item)
{
    return NControl::SaveState(item);
}

void NSplitter::LoadState(NXmlItem& item)
{
    NControl::LoadState(item);
}

void NSplitter::GetSplitterIndices(int, int, int& column, int& row, char)
{
    column = -1;
    row = -1;
}

void NSplitter::ComputeMinimalSizes()
{
}

void NSplitter::DistributeSpace(int, RowColList&)
{
}

int NSplitter::GetVerticalBarThickness() const
{
    return 6 + 2 * barMargin;
}

int NSplitter::GetHorizontalBarThickness() const
{
    return 6 + 2 * barMargin;
}

int NSplitter::GetSplitterSize(bool) const
{
    return 6;
}

void NSplitter::Relayout()
{
}

void NSplitter::DragBar(RowColList&, int, int, int)
{
}
