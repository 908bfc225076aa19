// The textured style's per-kind table and what it serves: borders, client areas, sizes,
// collapsed sizes, inversion, and the background of each control type with the window's
// resize grip.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/basics/NControlContent.h"
#include "gui/core/NControl.h"
#include "gui/styles/NTexturedStyle.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"

namespace stylecontrolstest
{
using Style = NTexturedStyle;
using Painter = NTexturedStyle::ControlPainter;

// An initialised style over a package with fonts and check marks, at the size factor.
struct Loaded
{
    explicit Loaded(char const* resize = nullptr) : screen(1.0)
    {
        styletest::AddFonts(package.Root(), "Roboto");
        NXmlItem& checks = *package.Root().GetSubItem(NStringT<60>("controlcheckbox"));
        checks.SetAttribute(NStringT<60>("iconon"), NVariant("on"));
        checks.SetAttribute(NStringT<60>("iconoff"), NVariant("off"));
        checks.SetAttribute(NStringT<60>("icongrayed"), NVariant("grayed"));
        if (resize != nullptr)
            package.Root().SetAttribute(NStringT<60>("Resize"), NVariant(resize));
    }
    NXmlItem& Element(char const* name) { return *package.Root().GetSubItem(NStringT<60>(name)); }
    // Handed in as it stands: the test says which check marks the document has.
    void Run()
    {
        style.SetResourceLibrary(*package.Finish());
        style.Initialize(module);
    }
    styletest::MainDpi screen;
    styletest::Package package;
    styletest::Style style;
    NWindowsModule module;
};

void SetBorders(Painter& p, int bx, int by, int ox = 0, int oy = 0)
{
    p.borderX = bx;
    p.borderY = by;
    p.contentOffsetX = ox;
    p.contentOffsetY = oy;
}

// One image in the painter's normal state, with the oversampling given.
void AddImage(Painter& p, int oversampling)
{
    auto* image = new NTexturedStyle::Painter::Image();
    image->oversampling = oversampling;
    p.painters[Painter::kNormal].images.Add(image);
}

NColor const Paper(10, 20, 30, 255);
} // namespace stylecontrolstest

using stylecontrolstest::Loaded;
using stylecontrolstest::Painter;
using stylecontrolstest::SetBorders;
using stylecontrolstest::Style;

// Frames painted from one-to-one images grow by what an 8-pixel border grows at the size
// factor; oversampled frames and other kinds keep theirs. At 1.5, 8 becomes 12.
TEST(NTexturedStyleKinds, OneToOneFramesGrowWithTheStyle)
{
    struct Case
    {
        char const* resize;
        int oversampling; // 0: no image
        int expected;
    };
    Case const cases[] = {
        {"1.5", 1, 6}, {"1.5", 0, 6}, {"1.5", 2, 2}, {"1", 1, 2}, {"2", 1, 10}, {"0.5", 1, 2},
    };
    for (Case const& c : cases)
    {
        Loaded s(c.resize);
        s.Run();
        Style& st = s.style;
        Painter* const framed[] = {&st.windowPainter.body,     &st.panelPainter.body,     &st.controlPainter.body,
                                   &st.displayReference->body, &st.editorReference->body, &st.menuPainter.body};
        for (Painter* p : framed)
        {
            *p = Painter();
            SetBorders(*p, 2, 2);
            if (c.oversampling > 0)
                stylecontrolstest::AddImage(*p, c.oversampling);
        }
        SetBorders(st.buttonDescriptor.image, 2, 2);
        st.FillControlKinds();
        std::string const label = std::string(c.resize) + " x" + std::to_string(c.oversampling);
        for (NControlType::Enum type : {NControlType::kWindow, NControlType::kPanel, NControlType::kControl,
                                        NControlType::kDisplay, NControlType::kEditor, NControlType::kMenu})
            EXPECT_EQ(st.GetBorderSize(type, 0), NVector2DT<int>(c.expected, c.expected)) << label << " " << type;
        EXPECT_EQ(st.GetBorderSize(NControlType::kButton, 1), NVector2DT<int>(2, 2)) << label;
    }
}

// Each kind's record comes from its painter; what the record paints with follows the
// descriptor's value button and the tab sets' selected item.
TEST(NTexturedStyleKinds, RecordsComeFromEachKindsPainter)
{
    Loaded s;
    s.Run();
    Style& st = s.style;
    SetBorders(st.editPainter.body, 3, 4, 5, 6);
    st.editPainter.body.invertClicked = 1;
    st.editPainter.body.defaultLayoutBorderX = 7;
    st.editPainter.body.defaultLayoutBorderY = 8;
    st.trackerDescriptor.enableValueButton = 1;
    st.knobDescriptor.enableValueButton = 0;
    // A check mark 13 wide with 2 of space moves the client right by (13 + 2 + 1) / 2 = 8.
    SetBorders(st.checkBoxDescriptor.image, 1, 1, 2, 0);
    st.checkBoxDescriptor.on.painters[Painter::kNormal].width = 13;
    st.checkBoxDescriptor.contentSpace = 2;
    st.windowPainter.body.defaultLayoutBorderX = 9;
    st.defaultLayoutBorders[NControlType::kWindow] = NVector2DT<int>(1, 1);
    st.FillControlKinds();

    Style::ControlKindInfo const& edit = st.kinds[NControlType::kEdit];
    EXPECT_EQ(edit.borderX, 3);
    EXPECT_EQ(edit.borderY, 4);
    EXPECT_EQ(edit.contentOffsetX, 5);
    EXPECT_EQ(edit.contentOffsetY, 6);
    EXPECT_EQ(edit.invertClicked, 1);
    EXPECT_EQ(edit.painter, &st.editPainter.body);
    EXPECT_EQ(st.defaultLayoutBorders[NControlType::kEdit], NVector2DT<int>(7, 8));
    EXPECT_EQ(st.defaultLayoutBorders[NControlType::kWindow], NVector2DT<int>(1, 1)) << "not the window's";
    // Without "value" and "selector" elements they use the edit painter.
    EXPECT_EQ(st.kinds[NControlType::kValue].painter, &st.editPainter.body);
    EXPECT_EQ(st.kinds[NControlType::kSwitcher].borderX, 3);
    EXPECT_EQ(st.kinds[NControlType::kSelector].painter, &st.editPainter.body);
    EXPECT_EQ(st.kinds[NControlType::kTracker].painter, &st.trackerDescriptor.valueButton);
    EXPECT_EQ(st.kinds[NControlType::kVtracker].painter, &st.vtrackerDescriptor.image);
    EXPECT_EQ(st.kinds[NControlType::kKnob].painter, &st.knobDescriptor.image);
    EXPECT_EQ(st.kinds[NControlType::kTabset].painter, &st.tabSetDescriptor.selectedItem);
    EXPECT_EQ(st.kinds[NControlType::kMenubar].painter, &st.menuBarDescriptor.selectedItem);
    for (NControlType::Enum type : {NControlType::kEmpty, NControlType::kNobackground, NControlType::kStatic})
    {
        EXPECT_EQ(st.kinds[type].painter, nullptr) << type;
        EXPECT_EQ(st.GetBorderSize(type, 0), NVector2DT<int>(0, 0)) << type;
    }
    EXPECT_EQ(st.kinds[NControlType::kCheckbox].borderX, 1 + 8);
    EXPECT_EQ(st.kinds[NControlType::kCheckbox].contentOffsetX, 2 + 8);
    EXPECT_EQ(st.kinds[NControlType::kCheckbox].borderY, 1);
    EXPECT_EQ(st.GetBorderSize(NControlType::Enum(25), 0), NVector2DT<int>(0, 0)) << "a type past the table";
    EXPECT_EQ(st.GetBorderSize(NControlType::Enum(-1), 0), NVector2DT<int>(0, 0));
}

TEST(NTexturedStyleGeometry, SizesFromClientSizes)
{
    Loaded s;
    s.Run();
    Style& st = s.style;
    SetBorders(st.panelPainter.body, 3, 5);
    SetBorders(st.hscrollBarDescriptor.image, 0, 0);
    st.hscrollBarDescriptor.image.painters[Painter::kNormal].width = 30;
    st.hscrollBarDescriptor.image.painters[Painter::kNormal].height = 9;
    st.hscrollBarDescriptor.scrollBarSize = 12;
    SetBorders(st.progressBarDescriptor.image, 1, 1);
    st.progressBarDescriptor.image.painters[Painter::kNormal].width = 40;
    st.progressBarDescriptor.image.painters[Painter::kNormal].height = 15;
    st.FillControlKinds();
    NControl control;
    struct Case
    {
        NControlType::Enum type;
        NVector2DT<int> client;
        NVector2DT<int> size;
    };
    Case const cases[] = {
        {NControlType::kPanel, {10, 20}, {10 + 6, 20 + 10}}, {NControlType::kPanel, {0, 0}, {6, 10}},
        {NControlType::kHscrollbar, {5, 5}, {30, 12}},   // max(5, 12, 30), max(5, 9, 12)
        {NControlType::kHscrollbar, {50, 20}, {50, 20}}, // the client wins
        {NControlType::kProgressbar, {10, 3}, {40, 15}}, // raised to the track
        {NControlType::kProgressbar, {60, 30}, {62, 32}},
    };
    for (Case const& c : cases)
    {
        control.controlType = c.type;
        control.captionType = NCaptionType::kNone;
        EXPECT_EQ(st.ClientAreaSizeToSize(control, c.client, 0), c.size) << c.type << " " << c.client.x;
    }
}

TEST(NTexturedStyleGeometry, CollapsedPanelWithoutCaptionKeepsTwiceItsBorder)
{
    Loaded s;
    s.Run();
    SetBorders(s.style.panelPainter.body, 4, 7);
    s.style.FillControlKinds();
    NControl panel;
    panel.controlType = NControlType::kPanel;
    panel.captionType = NCaptionType::kNone;
    EXPECT_EQ(s.style.GetCollapsedControlSize(panel), NVector2DT<int>(0, 14));
}

// Client areas move by the kind's content offset; a pressed button's also by its content move.
TEST(NTexturedStyleGeometry, ClientAreasMoveByTheContentOffset)
{
    Loaded s;
    s.Run();
    Style& st = s.style;
    SetBorders(st.controlPainter.body, 2, 3, 4, 1);
    SetBorders(st.buttonDescriptor.image, 1, 1, 0, 0);
    st.buttonDescriptor.contentMoveX = 1;
    st.buttonDescriptor.contentMoveY = 2;
    st.FillControlKinds();
    NControl control;
    control.controlType = NControlType::kControl;
    control.captionType = NCaptionType::kNone;
    control.size = NVector2DT<int>(40, 30);
    NRectT<int> area;
    NRectT<int> client;
    st.SetupControlClientArea(control, area, client);
    // The base area inside the border (2, 3), then moved by (4, 1).
    EXPECT_EQ(area, NRectT<int>(2 + 4, 3 + 1, 39 - 2 + 4, 29 - 3 + 1));
    EXPECT_EQ(client, area);

    NControl button;
    button.controlType = NControlType::kButton;
    button.captionType = NCaptionType::kNone;
    button.size = NVector2DT<int>(20, 10);
    st.SetupControlClientArea(button, area, client);
    EXPECT_EQ(area, NRectT<int>(1, 1, 18, 8)) << "released";
    button.SetA(NControl::kShowsPressed, true);
    button.SetA(NControl::kLeftPressed, true);
    ASSERT_NE(button.GetControlState() & NControlState::Pressed, 0);
    st.SetupControlClientArea(button, area, client);
    EXPECT_EQ(area, NRectT<int>(2, 3, 19, 10)) << "pressed";
}

TEST(NTexturedStyleInversion, ClickedFlipsWithInvertClicked)
{
    Loaded s;
    s.Run();
    s.style.buttonDescriptor.image.invertClicked = 1;
    s.style.FillControlKinds();
    struct Case
    {
        NControlType::Enum type;
        bool inverted;
        bool paintToggle;
        NControlState::Set state;
        bool expected;
    };
    NControlState::Set const pressed = NControlState::Enabled | NControlState::Pressed;
    Case const cases[] = {
        {NControlType::kButton, false, false, NControlState::Enabled, false},
        {NControlType::kButton, false, false, pressed, true},
        {NControlType::kButton, true, false, pressed, false},
        {NControlType::kButton, true, true, pressed, true},
        {NControlType::kButton, true, false, NControlState::Enabled, true},
        {NControlType::kPanel, false, false, pressed, false}, // no invertclicked on panels
        {NControlType::kPanel, false, true, pressed, true},
    };
    for (Case const& c : cases)
    {
        NControl control;
        control.controlType = c.type;
        control.SetA(NControl::kColorInversion, c.inverted);
        control.SetA(NControl::kPaintColorInversion, c.paintToggle);
        EXPECT_EQ(s.style.IsInverted(control, c.state), c.expected)
            << c.type << " " << c.inverted << c.paintToggle << " " << int(c.state);
    }
}

// Kinds without a painter take the parent's inversion; the caption panel keeps its own.
TEST(NTexturedStyleInversion, KindsWithoutPainterFollowTheParent)
{
    Loaded s;
    s.Run();
    NControl parent;
    parent.SetA(NControl::kColorInversion, true);
    NControl* const child = new NControl(parent, NStringT<60>("child"));
    child->controlType = NControlType::kStatic;
    s.style.PreparePainting(*child);
    EXPECT_TRUE(child->HasA(NControl::kColorInversion));
    parent.SetA(NControl::kColorInversion, false);
    s.style.SetupControlInversion(*child);
    EXPECT_FALSE(child->HasA(NControl::kColorInversion));
    parent.SetA(NControl::kColorInversion, true);
    child->SetA(NControl::kNoInversionSetup, true);
    s.style.SetupControlInversion(*child);
    EXPECT_FALSE(child->HasA(NControl::kColorInversion)) << "left alone";
    NControl orphan;
    orphan.controlType = NControlType::kEmpty;
    orphan.SetA(NControl::kColorInversion, true);
    s.style.SetupControlInversion(orphan);
    EXPECT_FALSE(orphan.HasA(NControl::kColorInversion)) << "no parent clears it";
}

namespace stylecontrolstest
{
NBitmap Painted(Style& style, NControl& control, bool& result)
{
    NBitmap picture;
    picture.Create(control.size);
    picture.Fill(Paper);
    NDrawerToNBitmap drawer(&picture);
    drawer.SetClipRect(NRectT<int>(0, 0, control.size.x - 1, control.size.y - 1));
    result = style.PaintBackground(control, drawer);
    return picture;
}

bool Untouched(NBitmap& picture)
{
    NVector2DT<int> const s = picture.GetSize();
    for (int y = 0; y < s.y; ++y)
        for (int x = 0; x < s.x; ++x)
            if (!(picture.Pixel(x, y) == Paper))
                return false;
    return true;
}
} // namespace stylecontrolstest

TEST(NTexturedStylePainting, KindsWithoutBackgroundPaintNothing)
{
    Loaded s;
    s.Run();
    for (NControlType::Enum type :
         {NControlType::kStatic, NControlType::kEmpty, NControlType::kNobackground, NControlType::Enum(25)})
    {
        NControl control;
        control.controlType = type;
        control.size = NVector2DT<int>(12, 9);
        bool result = false;
        NBitmap picture = stylecontrolstest::Painted(s.style, control, result);
        EXPECT_TRUE(result) << type;
        EXPECT_TRUE(stylecontrolstest::Untouched(picture)) << type;
    }
}

// The grip of a resizable top-level window: a black triangle whose corners are
// (W-1-s, H-1-a), (W-1-a, H-1-a), (W-1-a, H-1-s) with a = m + 1, s = max(m + 5, 15 b / 10).
TEST(NTexturedStylePainting, ResizableWindowGetsItsGripTriangle)
{
    struct Case
    {
        int lineWidth;
        int border;
        int a;
        int s;
    };
    Case const cases[] = {
        {1, 4, 2, 6},   // s = max(6, 6)
        {1, 10, 2, 15}, // s = 15 * 10 / 10
        {3, 2, 4, 8},   // s = max(8, 3)
        {0, 7, 2, 10},  // line width below 1 counts as 1; 105 / 10 = 10
    };
    for (Case const& c : cases)
    {
        Loaded s;
        s.Run();
        s.style.windowPainter.body.painters[Painter::kNormal].lineWidth = c.lineWidth;
        SetBorders(s.style.windowPainter.body, c.border, c.border + 3);
        s.style.FillControlKinds();
        NControl window;
        window.controlType = NControlType::kWindow;
        window.size = NVector2DT<int>(40, 30);
        window.SetB(NControl::kResizableX, false);
        window.SetB(NControl::kResizableY, true);
        window.SetB(NControl::kResizeGrip, true);
        bool result = false;
        NBitmap picture = stylecontrolstest::Painted(s.style, window, result);
        EXPECT_TRUE(result);
        int const right = 39 - c.a;
        int const bottom = 29 - c.a;
        std::string const label = std::to_string(c.lineWidth) + "/" + std::to_string(c.border);
        NColor const black(0, 0, 0, 255);
        // The three corners and the right angle's two legs are painted.
        EXPECT_TRUE(picture.Pixel(39 - c.s, bottom) == black) << label;
        EXPECT_TRUE(picture.Pixel(right, bottom) == black) << label;
        EXPECT_TRUE(picture.Pixel(right, 29 - c.s) == black) << label;
        for (int k = 0; k <= c.s - c.a; ++k)
        {
            EXPECT_TRUE(picture.Pixel(right - k, bottom) == black) << label << " bottom leg " << k;
            EXPECT_TRUE(picture.Pixel(right, bottom - k) == black) << label << " right leg " << k;
        }
        // Nothing right of, below or beyond the hypotenuse, nor anywhere else.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
            {
                bool const outside = x > right || y > bottom || (right - x) + (bottom - y) > c.s - c.a;
                if (outside)
                {
                    EXPECT_TRUE(picture.Pixel(x, y) == stylecontrolstest::Paper) << label << " " << x << "," << y;
                }
            }
    }
}

TEST(NTexturedStylePainting, NoGripWithoutItsConditions)
{
    Loaded s;
    s.Run();
    SetBorders(s.style.windowPainter.body, 4, 4);
    s.style.FillControlKinds();
    struct Case
    {
        char const* name;
        bool resizableX;
        bool resizableY;
        bool grip;
        bool child;
        bool collapsed;
    };
    Case const cases[] = {
        {"not resizable", false, false, true, false, false},
        {"no grip flag", true, true, false, false, false},
        {"not top level", true, true, true, true, false},
        {"collapsed", true, true, true, false, true},
    };
    for (Case const& c : cases)
    {
        NControl parent;
        NControl* window = c.child ? new NControl(parent, NStringT<60>("w")) : &parent;
        window->controlType = NControlType::kWindow;
        window->size = NVector2DT<int>(40, 30);
        window->collapsedSize = NVector2DT<int>(40, 30);
        window->SetB(NControl::kResizableX, c.resizableX);
        window->SetB(NControl::kResizableY, c.resizableY);
        window->SetB(NControl::kResizeGrip, c.grip);
        if (c.collapsed)
            window->SetCollapsed(NTypeStorage<char, char>(char(1)));
        bool result = false;
        NBitmap picture = stylecontrolstest::Painted(s.style, *window, result);
        EXPECT_TRUE(stylecontrolstest::Untouched(picture)) << c.name;
    }
}

// Saving the state only when accepted once shared the grip's bit, and a content's
// highlight the bit that skips the inversion set-up.
TEST(NTexturedStylePainting, OtherFlagsLeaveTheGripAndTheInversionSetupAlone)
{
    Loaded s;
    s.Run();
    SetBorders(s.style.windowPainter.body, 4, 4);
    s.style.FillControlKinds();
    NControl window;
    window.controlType = NControlType::kWindow;
    window.size = NVector2DT<int>(40, 30);
    window.SetB(NControl::kResizableX, true);
    window.SetB(NControl::kResizableY, true);
    window.SetB(NControl::kSaveStateOnlyWhenAccepted, true);
    bool result = false;
    NBitmap picture = stylecontrolstest::Painted(s.style, window, result);
    EXPECT_TRUE(stylecontrolstest::Untouched(picture)) << "no grip";

    NControl parent;
    parent.SetA(NControl::kColorInversion, true);
    auto* const content = new NControlContent(parent, NStringT<60>("content"));
    content->controlType = NControlType::kStatic;
    content->highlight = true;
    s.style.SetupControlInversion(*content);
    EXPECT_TRUE(content->HasA(NControl::kColorInversion)) << "takes the parent's inversion";
}

// Value controls and switchers paint the "value" painter over the whole control: an image of
// the control's size lands pixel for pixel. The selector has no element and no image.
TEST(NTexturedStylePainting, ValueKindsPaintTheValuePainter)
{
    Loaded s;
    s.package.Add("px", styletest::Tga(8, 6, NColor(200, 100, 50, 255)));
    NXmlItem& value = s.Element("value");
    value.GetSubItem(NStringT<60>("normal"))
        ->GetSubItem(NStringT<60>("image"))
        ->SetAttribute(NStringT<60>("id"), NVariant("px"));
    s.Run();
    ASSERT_EQ(s.style.valueReference, &s.style.valuePainter);
    ASSERT_EQ(s.style.valuePainter.painters[Painter::kNormal].images.GetCount(), 1);
    // The image as the style loaded it (tinted by the main colours).
    NBitmap& ink = s.style.valuePainter.painters[Painter::kNormal].images[0]->bitmap;
    ASSERT_EQ(ink.GetSize(), NVector2DT<int>(8, 6));
    ASSERT_FALSE(ink.Pixel(0, 0) == stylecontrolstest::Paper);
    for (NControlType::Enum type : {NControlType::kValue, NControlType::kSwitcher})
    {
        NControl control;
        control.controlType = type;
        control.size = NVector2DT<int>(8, 6);
        bool result = false;
        NBitmap picture = stylecontrolstest::Painted(s.style, control, result);
        EXPECT_TRUE(result);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_TRUE(picture.Pixel(x, y) == ink.Pixel(x, y)) << type << " " << x << "," << y;
    }
    NControl selector;
    selector.controlType = NControlType::kSelector;
    selector.size = NVector2DT<int>(8, 6);
    bool result = false;
    NBitmap picture = stylecontrolstest::Painted(s.style, selector, result);
    EXPECT_TRUE(picture.Pixel(3, 3) == stylecontrolstest::Paper) << "the selector has no image of its own";
}
