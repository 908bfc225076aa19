// Check boxes, radio buttons and scroll bars of the textured style painted from a package
// made here, compared pixel by pixel with pictures worked out by hand; the scroll bar's
// sizes at a resize factor.

#include <cstdlib>
#include <list>
#include <string>

#include <gtest/gtest.h>

#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NControl.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/widgets/NCheckBox.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"

namespace controlstest
{
using Drawer = NDrawerUsingStyle<NDrawerToNBitmap>;

// Opaque, so that what is blended onto it shows as it is.
NColor const kPaper(255, 255, 255, 255);

// A style over a package of solid images, initialised as the base style does it.
struct Skin
{
    // With a null resize the package gets no Resize attribute at all, which the size tests expect
    // to behave as factor 1. Images and elements are added after construction, and Run is called
    // only once they are in place.
    explicit Skin(char const* resize = nullptr) : screen(1.0)
    {
        styletest::AddFonts(package.Root(), "Roboto");
        if (resize != nullptr)
            package.Root().SetAttribute(NStringT<60>("Resize"), NVariant(resize));
    }
    // Adds a solid image under the id that Put writes into an element. Call it before Run, which
    // hands the package to the style.
    void Image(char const* id, int width, int height, NColor c) { package.Add(id, styletest::Tga(width, height, c)); }
    void Run()
    {
        // The package must be taken before initialising, since the fonts and the resize factor are
        // in it. The qualified call bypasses any override further down, so each test loads the
        // textured descriptors it needs with their own Load.
        style.Take(package);
        style.NBaseStyle::Initialize(module);
    }
    // The element of a painter set, created in the document on first use.
    NXmlItem& Element(char const* name) { return *document.GetSubItem(NStringT<60>(name)); }

    // Declaration order matters: the screen is set up before the style exists and outlives it, and
    // the style is destroyed before the package.
    styletest::MainDpi screen;
    styletest::Package package;
    styletest::Style style;
    NWindowsModule module;
    // Owns the elements that Element hands out by reference. They stay in use across Run: a test
    // fills an element first and loads a descriptor from it afterwards.
    NXmlItem document;
};

// One image in a state element of a painter set.
void Put(NXmlItem& painter, char const* state, char const* id)
{
    // Builds the nesting a painter is loaded from. State "normal" with id "on" gives a "normal"
    // element holding an "image" element whose id is "on".
    painter.GetSubItem(NStringT<60>(state))
        ->GetSubItem(NStringT<60>("image"))
        ->SetAttribute(NStringT<60>("id"), NVariant(id));
}
// One level deeper, for elements with several painters: Put(bar, "locator", "normal", "hlocator")
// places the state element inside "locator" rather than directly in the bar.
void Put(NXmlItem& parent, char const* child, char const* state, char const* id)
{
    Put(*parent.GetSubItem(NStringT<60>(child)), state, id);
}

// The expected picture: a background and solid rectangles over it, later ones on top.
struct Picture
{
    Picture(int width, int height, NColor background) : bitmap(NVector2DT<int>(width, height))
    {
        bitmap.Fill(background);
    }
    // Both corners are inclusive, so Box(33, 0, 66, 11) fills 34 columns and 12 rows. Nothing here
    // clips, so the rectangle has to lie within the bitmap.
    Picture& Box(int left, int top, int right, int bottom, NColor c)
    {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                bitmap.Pixel(x, y) = c;
        // Returning the picture itself lets calls be chained on a temporary. The bitmap read from
        // such a chain must be copied or used within the same expression.
        return *this;
    }
    NBitmap bitmap;
};

::testing::AssertionResult Same(NBitmap const& got, NBitmap const& want)
{
    // Must come first, because the loops below index both bitmaps with the wanted picture's width
    // and height.
    if (got.GetSize() != want.GetSize())
        return ::testing::AssertionFailure() << "sizes differ";
    // The failure is prepared up front and collects its text during the scan; it is returned only
    // when at least one pixel was wrong.
    int wrong = 0;
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    for (int y = 0; y < want.GetHeight(); ++y)
        for (int x = 0; x < want.GetWidth(); ++x)
        {
            NColor const a = got.Pixel(x, y);
            NColor const b = want.Pixel(x, y);
            // One step of the blend's rounding is allowed.
            if (std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 &&
                std::abs(a.a - b.a) <= 1)
                continue;
            // The increment counts every wrong pixel while only the first one is described, so a
            // wholly wrong picture still gives a short message.
            if (wrong++ == 0)
                failure << "first at (" << x << ", " << y << "): got " << int(a.r) << "," << int(a.g) << "," << int(a.b)
                        << "," << int(a.a) << " want " << int(b.r) << "," << int(b.g) << "," << int(b.b) << ","
                        << int(b.a);
        }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return failure << "; " << wrong << " pixels differ";
}

// These four colours differ by far more than the one step Same tolerates, so a picture painted
// with the wrong track or locator cannot pass.
NColor const kTrack(10, 20, 30, 255);
NColor const kDarkTrack(40, 50, 60, 255);
NColor const kLocator(200, 0, 0, 255);
NColor const kDarkLocator(0, 200, 0, 255);

// A panel with one scroll bar 100 long and 12 across, range 0..99, page 50 at 25: with
// arrows of 16 the track between them is 100 - 32 - 1 = 67 pixels, so the thumb runs
// from round(0.25 x 67) + 16 = 33 to round(0.75 x 67) + 16 = 66.
struct Bars
{
    // The dark pictures are put into the package either way; withDark only decides whether the bar
    // elements refer to them. Without it the dark parts are missing from the document, which is
    // the fallback case.
    explicit Bars(bool withDark)
    {
        // Images of the painted sizes, so that nothing is resampled.
        for (bool horizontal : {true, false})
        {
            // The prefix keeps the two bars' images apart, as in "htrack" and "vtrack", since
            // their widths and heights are swapped.
            char const* const p = horizontal ? "h" : "v";
            NXmlItem& bar = skin.Element(horizontal ? "hscrollbar" : "vscrollbar");
            Put(bar, "image", "normal", Id(p, "track"));
            Put(bar, "locator", "normal", Id(p, "locator"));
            if (withDark)
            {
                Put(bar, "imagedark", "normal", Id(p, "darktrack"));
                Put(bar, "locatordark", "normal", Id(p, "darklocator"));
            }
            int const w = horizontal ? 100 : 12, h = horizontal ? 12 : 100;
            // The locator's length is the expected thumb, 66 - 33 + 1 = 34 pixels. If the thumb's
            // place changes, this has to change too, or the image is resampled.
            int const lw = horizontal ? 34 : 12, lh = horizontal ? 12 : 34;
            skin.Image(Id(p, "track"), w, h, kTrack);
            skin.Image(Id(p, "locator"), lw, lh, kLocator);
            skin.Image(Id(p, "darktrack"), w, h, kDarkTrack);
            skin.Image(Id(p, "darklocator"), lw, lh, kDarkLocator);
        }
        // Run has to follow the last Image call and precede both Loads, which are given the
        // initialised style.
        skin.Run();
        skin.style.hscrollBarDescriptor.Load(skin.Element("hscrollbar"), skin.style);
        skin.style.vscrollBarDescriptor.Load(skin.Element("vscrollbar"), skin.style);
        panel.style = &skin.style;
        panel.controlType = NControlType::kPanel;
    }
    // Identifiers live as long as the fixture; NStringT keeps the pointer.
    char const* Id(char const* prefix, char const* name)
    {
        // A list leaves its existing strings where they are when another is added. A vector could
        // move them on growth and invalidate pointers returned earlier.
        ids.push_back(std::string(prefix) + name);
        return ids.back().c_str();
    }
    void SetShape(NColor c)
    {
        // The colour goes into both slots the table has for it, KeywordCount apart, so the panel
        // sees the same shape whichever slot is read.
        skin.style.colorTable[NStdColor::kShape] = c;
        skin.style.colorTable[NStdColor::kShape + NStdColor::KeywordCount] = c;
    }
    NBitmap Paint(NOrientation::Enum orientation)
    {
        NScrollBar bar(panel, NStringT<60>("bar"), orientation, 0, 99, 25, 50);
        bool const horizontal = orientation == NOrientation::Horizontal;
        bar.size = horizontal ? NVector2DT<int>(100, 12) : NVector2DT<int>(12, 100);
        // Expected has the thumb's place fixed, which holds only for this position and page. A bar
        // that adjusted either value would otherwise show up as a puzzling pixel difference.
        EXPECT_EQ(bar.position, 25);
        EXPECT_EQ(bar.pageSize, 50);
        NBitmap target(bar.size);
        target.Fill(kPaper);
        Drawer drawer(&bar, &skin.style, &target);
        drawer.controlState = NControlState::Enabled;
        skin.style.PaintScrollBar(bar, drawer, NControlState::Enabled);
        return target;
    }
    // The thumb's ends are 0.25 x 67 = 16.75, rounded to 17, plus 16 = 33, and 0.75 x 67 = 50.25,
    // rounded to 50, plus 16 = 66. The arrows have no images here, so the track colour shows
    // through at both ends.
    static NBitmap Expected(NOrientation::Enum orientation, NColor track, NColor locator)
    {
        if (orientation == NOrientation::Horizontal)
            return Picture(100, 12, track).Box(33, 0, 66, 11, locator).bitmap;
        return Picture(12, 100, track).Box(0, 33, 11, 66, locator).bitmap;
    }

    // Declared before the skin so that the strings are destroyed after the document and style that
    // were given pointers to them. The panel comes last because it points at the skin's style.
    std::list<std::string> ids;
    Skin skin;
    NControl panel;
};
} // namespace controlstest

using namespace controlstest;

TEST(NTexturedScrollBar, DarkImagesOnAPanelWhoseShapeIsDark)
{
    struct Case
    {
        NColor shape;
        bool dark;
    } const cases[] = {
        // The brightest channel decides: 120 is below 128, 200 is not.
        {NColor(100, 120, 90, 255), true},
        {NColor(200, 40, 40, 255), false},
        {NColor(127, 127, 127, 255), true},
        {NColor(0, 128, 0, 255), false},
    };
    // One fixture serves all cases: the descriptors are loaded once and the shape is changed
    // between paintings, so the choice must be made while painting. The shape (0, 128, 0) rules
    // out an average, which would be about 42 and count as dark.
    Bars bars(true);
    for (Case const& c : cases)
    {
        bars.SetShape(c.shape);
        // Confirms that the panel really resolves to the colour just set, so that a later mismatch
        // points to the choice of images and not to the colour lookup.
        NColor const seen = bars.panel.GetColor(NStdColor::kShape);
        ASSERT_TRUE(seen.r == c.shape.r && seen.g == c.shape.g && seen.b == c.shape.b) << "the panel's shape";
        for (NOrientation::Enum o : {NOrientation::Horizontal, NOrientation::Vertical})
        {
            SCOPED_TRACE(testing::Message() << "shape " << int(c.shape.r) << "," << int(c.shape.g) << ","
                                            << int(c.shape.b) << " orientation " << int(o));
            EXPECT_TRUE(
                Same(bars.Paint(o), Bars::Expected(o, c.dark ? kDarkTrack : kTrack, c.dark ? kDarkLocator : kLocator)));
        }
    }
}

// Dark images are loaded and the style's shape is dark, so the normal track can only come from the
// control having no parent to take a shape from.
TEST(NTexturedScrollBar, WithoutAParentTheNormalTrack)
{
    Bars bars(true);
    bars.SetShape(NColor(20, 20, 20, 255));
    // A control of the scroll-bar type that is no scroll bar has no thumb to place.
    NControl orphan;
    // With no parent, the style and the type have to be set by hand. The expected picture is bare
    // track, without a locator box.
    orphan.style = &bars.skin.style;
    orphan.controlType = NControlType::kHscrollbar;
    orphan.size = NVector2DT<int>(100, 12);
    NBitmap target(orphan.size);
    target.Fill(kPaper);
    Drawer drawer(&orphan, &bars.skin.style, &target);
    drawer.controlState = NControlState::Enabled;
    bars.skin.style.PaintScrollBar(orphan, drawer, NControlState::Enabled);
    EXPECT_TRUE(Same(target, Picture(100, 12, kTrack).bitmap));
}

TEST(NTexturedScrollBar, WithoutDarkImagesADarkPanelShowsTheNormalOnes)
{
    Bars bars(false);
    for (NColor shape : {NColor(100, 120, 90, 255), NColor(200, 40, 40, 255)})
    {
        bars.SetShape(shape);
        for (NOrientation::Enum o : {NOrientation::Horizontal, NOrientation::Vertical})
            EXPECT_TRUE(Same(bars.Paint(o), Bars::Expected(o, kTrack, kLocator))) << int(shape.r) << " " << int(o);
    }
    // The copies are deep: the dark track owns its own image.
    NTexturedScrollBarDescriptor& d = bars.skin.style.hscrollBarDescriptor;
    // Guards the index in the next line. The element has no "imagedark", so this one image can
    // only have come from the normal track.
    ASSERT_EQ(d.imageDark.painters[0].images.GetCount(), 1);
    EXPECT_NE(&d.imageDark.painters[0].images[0]->bitmap, &d.image.painters[0].images[0]->bitmap);
}

TEST(NTexturedScrollBar, SizesFollowTheResizeFactor)
{
    struct Case
    {
        char const* resize;
        char const* arrow;
        NVector2DT<int> arrowSize;
        NVector2DT<int> locatorMinimum;
        int barSize;
    } const cases[] = {
        // 20 x 1.5 = 30; the locator minimum without images is 16 x 1.5 = 24; 12 x 1.5 = 18.
        {"1.5", "20", {30, 30}, {24, 24}, 18},
        {"1.5", nullptr, {24, 24}, {24, 24}, 18},
        {nullptr, nullptr, {16, 16}, {16, 16}, 12},
        {"2", "7", {14, 14}, {32, 32}, 24},
    };
    // In the last case 7 x 2 = 14: a given arrow size may fall below the default 16 x 2 = 32
    // without being raised, and it leaves the locator minimum at 32. A null arrow falls back to 16
    // before scaling.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.resize != nullptr ? c.resize : "1");
        Skin skin(c.resize);
        NXmlItem& bar = skin.Element("hscrollbar");
        if (c.arrow != nullptr)
            bar.SetAttribute(NStringT<60>("arrowsize"), NVariant(c.arrow));
        skin.Run();
        NTexturedScrollBarDescriptor& d = skin.style.hscrollBarDescriptor;
        d.Load(bar, skin.style);
        EXPECT_EQ(d.arrowSize, c.arrowSize);
        EXPECT_EQ(d.locatorMinimum, c.locatorMinimum);
        EXPECT_EQ(d.scrollBarSize, c.barSize);
        // The missing parts were created empty.
        EXPECT_TRUE(bar.GetExistingSubItem(NStringT<60>("image")) != nullptr);
        EXPECT_TRUE(bar.GetExistingSubItem(NStringT<60>("locator")) != nullptr);
        // A painter for the first state exists even for an element created empty; it merely holds
        // no images.
        EXPECT_EQ(d.image.painters[0].images.GetCount(), 0);
    }
}

// The larger value is taken for each axis separately: a 20 x 10 image against the default 16 x 16
// gives 20 across and 16 down.
TEST(NTexturedScrollBar, LocatorMinimumIsTheLocatorImageWhenLarger)
{
    Skin skin;
    NXmlItem& bar = skin.Element("vscrollbar");
    Put(bar, "locator", "normal", "locator");
    skin.Image("locator", 20, 10, kLocator);
    skin.Run();
    NTexturedScrollBarDescriptor& d = skin.style.vscrollBarDescriptor;
    d.Load(bar, skin.style);
    EXPECT_EQ(d.locatorMinimum, NVector2DT<int>(20, 16));
}

TEST(NTexturedScrollBar, MouseAndCursorUseTheArrowOfTheBarsAxis)
{
    Skin skin;
    // The two sizes differ so that one offset, 18, is inside one bar's arrow and outside the
    // other's. Reading the wrong descriptor would swap the results.
    skin.Element("hscrollbar").SetAttribute(NStringT<60>("arrowsize"), NVariant("20"));
    skin.Element("vscrollbar").SetAttribute(NStringT<60>("arrowsize"), NVariant("8"));
    skin.Run();
    skin.style.hscrollBarDescriptor.Load(skin.Element("hscrollbar"), skin.style);
    skin.style.vscrollBarDescriptor.Load(skin.Element("vscrollbar"), skin.style);
    NControl panel;
    panel.style = &skin.style;
    NScrollBar across(panel, NStringT<60>("across"), NOrientation::Horizontal, 0, 99, 25, 50);
    across.size = NVector2DT<int>(100, 12);
    NScrollBar down(panel, NStringT<60>("down"), NOrientation::Vertical, 0, 99, 25, 50);
    down.size = NVector2DT<int>(12, 100);

    // 18 lies inside the horizontal bar's 20-pixel arrow but past the vertical bar's 8.
    EXPECT_EQ(skin.style.GetScrollBarCursor(across, NVector2DT<int>(18, 5), nullptr), NStdCursor::kLink);
    EXPECT_EQ(skin.style.GetScrollBarCursor(down, NVector2DT<int>(5, 5), nullptr), NStdCursor::kLink);
    // Here kArrow is the ordinary pointer, shown away from the arrow buttons; over those buttons
    // the cursor is kLink.
    EXPECT_EQ(skin.style.GetScrollBarCursor(down, NVector2DT<int>(5, 18), nullptr), NStdCursor::kArrow);

    // A press in the left arrow steps back by max(1, 50 / 16) = 3.
    NSystemEventParams press;
    press.type = NSystemEventParams::kLeftDown;
    // Mouse events carry window coordinates, so the bar's origin is added to reach its local point
    // (18, 5). GetScrollBarCursor above takes local points directly.
    press.x = across.originInWindow.x + 18;
    press.y = across.originInWindow.y + 5;
    EXPECT_EQ(skin.style.ProcessScrollBarMouseEvent(across, press), 1);
    EXPECT_EQ(across.position, 22);
}

namespace controlstest
{
// Each mark image has a colour of its own, so the colour found in the painting tells which image
// was chosen.
NColor const kOn(250, 10, 10, 255);
NColor const kOff(10, 250, 10, 255);
NColor const kGrayed(128, 128, 128, 255);
NColor const kRadioOn(10, 10, 250, 255);
NColor const kOwn(200, 100, 0, 255);

// "checkbox" marks 18 x 18, "radiobutton" marks 14 x 14; neither has a background image,
// so the border x is the default 2.
struct Boxes
{
    Boxes()
    {
        NXmlItem& check = skin.Element("checkbox");
        Put(check, "on", "normal", "on");
        Put(check, "off", "normal", "off");
        Put(check, "grayed", "normal", "grayed");
        // The three radio states share one image, so the radio tests check which descriptor is
        // used and where the mark lands, not which state is shown.
        NXmlItem& radio = skin.Element("radiobutton");
        Put(radio, "on", "normal", "radioon");
        Put(radio, "off", "normal", "radioon");
        Put(radio, "grayed", "normal", "radioon");
        skin.Image("on", 18, 18, kOn);
        skin.Image("off", 18, 18, kOff);
        skin.Image("grayed", 18, 18, kGrayed);
        skin.Image("radioon", 14, 14, kRadioOn);
        skin.Run();
        skin.style.checkBoxDescriptor.Load(check, skin.style, NControlType::kCheckbox);
        skin.style.radioButtonDescriptor.Load(radio, skin.style, NControlType::kCheckbox);
        panel.style = &skin.style;
    }
    NBitmap Paint(NCheckBox& box)
    {
        box.size = NVector2DT<int>(60, 20);
        NBitmap target(box.size);
        target.Fill(kPaper);
        Drawer drawer(&box, &skin.style, &target);
        drawer.controlState = NControlState::Enabled;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        EXPECT_TRUE(skin.style.PaintCheckBox(box, drawer, NControlState::Enabled));
        return target;
    }

    Skin skin;
    NControl panel;
};
} // namespace controlstest

TEST(NTexturedCheckBox, MarkChosenByTheStateValueAndCentredOnTheMarkWidth)
{
    struct Case
    {
        int value;
        NColor mark;
    } const cases[] = {{0, kOff}, {1, kOn}, {2, kGrayed}, {3, kOn}};
    Boxes boxes;
    // The mark's expected column is worked out with this border, so a different default should
    // stop the test here.
    ASSERT_EQ(boxes.skin.style.checkBoxDescriptor.image.borderX, 2);
    for (Case const& c : cases)
    {
        NCheckBox box(boxes.panel, NStringT<60>("box"), NContent(), NTypeStorage<char, char>(char(0)));
        // Written straight into the state, so that 3, which has no image of its own, reaches the
        // painter. It is shown with the "on" image.
        box.state.Get() = char(c.value);
        // x = (18 - 18 + 2 x 2 + 1) / 2 = 2, y = (20 - 18) / 2 = 1.
        EXPECT_TRUE(Same(boxes.Paint(box), Picture(60, 20, kPaper).Box(2, 1, 19, 18, c.mark).bitmap)) << c.value;
    }
}

// Marks of both kinds share one centre: the check mark covers columns 2 to 19 and the radio mark 4
// to 17, both centred on 10.5.
TEST(NTexturedCheckBox, RadioButtonCentresItsMarkOnTheCheckBoxMarkWidth)
{
    Boxes boxes;
    // x = (18 - 14 + 2 x 2 + 1) / 2 = 4 (its own width would give 2), y = (20 - 14) / 2 = 3.
    NBitmap const want = Picture(60, 20, kPaper).Box(4, 3, 17, 16, kRadioOn).bitmap;

    NCheckBox flagged(boxes.panel, NStringT<60>("flagged"), NContent(), NTypeStorage<char, char>(char(1)));
    // Two separate routes lead to the radio mark: this flag on a lone box and, below, membership
    // of a group without the flag.
    flagged.SetBehaviour(NCheckBox::kRadioButton, true);
    EXPECT_TRUE(Same(boxes.Paint(flagged), want)) << "radio flag";

    NCheckBoxGroup group;
    NCheckBox member(boxes.panel, NStringT<60>("member"), NContent(), NTypeStorage<char, char>(char(1)));
    group.Add(member);
    // The picture could not reveal a state changed by joining the group, as the radio images are
    // alike for each state.
    ASSERT_EQ(member.state.Get(), 1);
    EXPECT_TRUE(Same(boxes.Paint(member), want)) << "group member";
}

TEST(NTexturedCheckBox, OwnImageTakesTheMarksPlace)
{
    Boxes boxes;
    // Content images are drawn at the opacity of the shape colour.
    boxes.skin.style.colorTable[NStdColor::kShape] = NColor(0, 0, 0, 255);
    NBitmap own(NVector2DT<int>(40, 20));
    own.Fill(kOwn);
    NCheckBox box(boxes.panel, NStringT<60>("box"), NContent(), NTypeStorage<char, char>(char(1)));
    // Only the "on" state gets its own image; the end of the test relies on the "off" state having
    // none.
    box.onImageSet = true;
    // The area is columns bx = 2 to bx + max(18, 40) = 42, one wider than the image: placed
    // at its left the image takes columns 2 to 41, at its right 3 to 42. No mark is drawn.
    struct Case
    {
        NAlignment::Enum placement;
        int first;
        int last;
    } const cases[] = {{NAlignment::kLeftCenter, 2, 41}, {NAlignment::kRightCenter, 3, 42}};
    for (Case const& c : cases)
    {
        box.onImage = NContent(own, NSet<unsigned char>((unsigned char)c.placement));
        // With a border, the image would not start at the area's edge and the column numbers above
        // would not hold.
        box.onImage.Modify().SetBorderSize(0, 0);
        NBitmap const got = boxes.Paint(box);
        for (int x = 0; x < 60; ++x)
        {
            bool any = false;
            for (int y = 0; y < 20; ++y)
            {
                NColor const p = got.Pixel(x, y);
                any = any || (p.r == kOwn.r && p.g == kOwn.g && p.b == kOwn.b);
                EXPECT_FALSE(p.r == kOn.r && p.g == kOn.g && p.b == kOn.b) << x << "," << y;
            }
            // Checks absence as well as presence: column 42 must stay free when the image is
            // placed left, and column 2 when it is placed right.
            EXPECT_EQ(any, x >= c.first && x <= c.last) << "placement " << int(c.placement) << " column " << x;
        }
    }
    // The off state has no image of its own: its mark shows.
    box.state.Get() = 0;
    EXPECT_TRUE(Same(boxes.Paint(box), Picture(60, 20, kPaper).Box(2, 1, 19, 18, kOff).bitmap));
}

TEST(NTexturedCheckBox, EmptyDescriptorsShowNothing)
{
    Skin skin;
    skin.Run();
    // Element creates an empty "checkbox" here, so the descriptor is loaded without any images and
    // takes its defaults.
    skin.style.checkBoxDescriptor.Load(skin.Element("checkbox"), skin.style, NControlType::kCheckbox);
    EXPECT_EQ(skin.style.checkBoxDescriptor.contentSpace, 2);
    NControl panel;
    panel.style = &skin.style;
    NCheckBox box(panel, NStringT<60>("box"), NContent(), NTypeStorage<char, char>(char(1)));
    box.size = NVector2DT<int>(30, 20);
    NBitmap target(box.size);
    target.Fill(kPaper);
    Drawer drawer(&box, &skin.style, &target);
    // The call still returns true with nothing to draw, although the box is on, and the paper
    // stays untouched.
    EXPECT_TRUE(skin.style.PaintCheckBox(box, drawer, NControlState::Enabled));
    EXPECT_TRUE(Same(target, Picture(30, 20, kPaper).bitmap));
}

// At factor 2 these values stay 3, -1 and 5, unlike the scroll bar's arrow size, which is
// multiplied by the factor.
TEST(NTexturedButton, ContentMovesAndSpaceAreNotConverted)
{
    Skin skin("2");
    NXmlItem& button = skin.Element("button");
    button.SetAttribute(NStringT<60>("contentmovex"), NVariant("3"));
    button.SetAttribute(NStringT<60>("contentmovey"), NVariant("-1"));
    NXmlItem& check = skin.Element("checkbox");
    check.SetAttribute(NStringT<60>("contentspace"), NVariant("5"));
    skin.Run();
    skin.style.buttonDescriptor.Load(button, skin.style);
    skin.style.checkBoxDescriptor.Load(check, skin.style, NControlType::kCheckbox);
    EXPECT_EQ(skin.style.buttonDescriptor.contentMoveX, 3);
    EXPECT_EQ(skin.style.buttonDescriptor.contentMoveY, -1);
    EXPECT_EQ(skin.style.checkBoxDescriptor.contentSpace, 5);
}
