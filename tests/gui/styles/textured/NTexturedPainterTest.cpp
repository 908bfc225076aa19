#include <gtest/gtest.h>

#include <cstring>

#include "base/streams/NMemoryStream.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NControl.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"

namespace painter_test
{
NXmlItem Xml(char const* text)
{
    NMemoryStream memory;
    memory.Write(text, (long long)std::strlen(text));
    memory.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    item.LoadXML(memory);
    return item;
}
} // namespace painter_test

TEST(NTexturedPainterSmoke, ImageThenRectangle)
{
    styletest::Package package;
    package.Add("img", styletest::Tga(4, 4, NColor(10, 20, 30, 255)));
    styletest::Style style;
    style.Take(package);
    NXmlItem item = painter_test::Xml("<button color=\"FF0000FF\" rectangleborderx=\"1\" rectanglebordery=\"1\" "
                                      "gradient=\"0\" cornertype=\"Normal\"><normal><image id=\"img\"/></normal></button>");
    EXPECT_TRUE(item.HasSubItem(NStringT<60>("normal")));
    NTexturedControlPainter painter;
    painter.Load(item, style, 0);
    EXPECT_EQ(painter.painters[0].images.GetCount(), 1);
    EXPECT_EQ(painter.painters[0].width, 4);
    NBitmap target;
    target.Create(NVector2DT<int>(8, 8));
    NDrawerToNBitmap drawer(&target);
    NControl control;
    painter.Paint(control, drawer, NRectT<int>(0, 0, 7, 7), NControlState::Enabled, 1);
    NColor c = target.Pixel(0, 0);
    EXPECT_EQ(c, NColor(10, 20, 30, 255));
    c = target.Pixel(3, 3);
    EXPECT_EQ(c, NColor(255, 0, 0, 255));
}
