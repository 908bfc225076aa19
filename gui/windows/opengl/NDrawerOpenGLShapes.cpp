// Lines, polylines, rectangles, round shapes, triangles, polygons and graphs.

#include "base/core/NPolygonT.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"

void NDrawerOpenGL::LineTo(NVector2DT<int> const&, NLineParams const&)
{
}
void NDrawerOpenGL::Line(NVector2DT<int> const&, NVector2DT<int> const&, NLineParams const&)
{
}
void NDrawerOpenGL::LineToF(NVector2DT<double> const&, NLineParams const&)
{
}
void NDrawerOpenGL::LineF(NVector2DT<double> const&, NVector2DT<double> const&, NLineParams const&)
{
}
void NDrawerOpenGL::LineFinish()
{
}
void NDrawerOpenGL::Rectangle(NRectT<int>, NColor, NColorOp::Enum)
{
}
void NDrawerOpenGL::FillRectangle(NRectT<int>, NColor, NColorOp::Enum)
{
}
void NDrawerOpenGL::FillRectangleGradient(NRectT<int>, NColor, NColor, NOrientation::Enum, NColorOp::Enum)
{
}
void NDrawerOpenGL::RoundRectangle(NRectT<int>, int, NColor, NColorOp::Enum)
{
}
void NDrawerOpenGL::FillRoundRectangle(NRectT<int>, int, NColor, NColorOp::Enum)
{
}
void NDrawerOpenGL::Circle(NVector2DT<int>, int, NColor, NColorOp::Enum)
{
}
void NDrawerOpenGL::FillCircle(NVector2DT<int>, int, NColor, NColorOp::Enum)
{
}
void NDrawerOpenGL::FillTriangle(NVector2DT<int>, NVector2DT<int>, NVector2DT<int>, NColor, NColorOp::Enum)
{
}
void NDrawerOpenGL::PolyLine(NPolygonT<NVector2DT<int>>&, NLineParams const&, NVector2DT<int> const&)
{
}
void NDrawerOpenGL::PolyLineF(NPolygonT<NVector2DT<double>>&, NLineParams const&, NVector2DT<int> const&)
{
}
void NDrawerOpenGL::FillPolygon(NPolygonT<NVector2DT<int>>&, NColor, NColorOp::Enum, NVector2DT<int> const&)
{
}
void NDrawerOpenGL::FillPolygonF(NPolygonT<NVector2DT<double>>&, NColor, NColorOp::Enum, NVector2DT<int> const&)
{
}
void NDrawerOpenGL::PaintHorizontalPolyLine(NPolygonT<NVector2DT<double>>&, NLineParams const&, NVector2DT<int> const&)
{
}
void NDrawerOpenGL::PaintHorizontalGraph(NPolygonT<NVector2DT<double>>&, int, NGraphColors&, NColorOp::Enum,
                                         NVector2DT<int> const&)
{
}
void NDrawerOpenGL::PaintHorizontalIntervalGraph(NPolygonT<NVector2DT<double>>&, NPolygonT<NVector2DT<double>>&, NColor,
                                                 NColorOp::Enum, NVector2DT<int> const&)
{
}

void NDrawerOpenGL::ComputeTempSinCos(double, int, char)
{
}
