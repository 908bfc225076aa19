// The parts that lists, trees, menus, tab sets, menu bars and splitters ask the textured
// style for, painted into bitmaps and compared with pixels worked out by hand: check
// masks and their opacity, item selections and cursors with the item's inversion, tree
// marks and lines, tabs, menu-bar items and splitter bars.

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "graphics/NAlphaMask.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NControl.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"

namespace itemstest
{
using Drawer = NDrawerUsingStyle<NDrawerToNBitmap>;

// Fill colour of the targets outside the tree tests, so an untouched pixel is white and
// half-transparent results are worked out over white. The tree marks need another background,
// because white is one of the colours they are drawn in.
NColor const kWhite(255, 255, 255, 255);

// Works in a fixed order: elements are filled with Put and Set and images are added with Image,
// then Run hands the package to the style, and only then does Load turn an element into a painter.
// Members are constructed in declaration order, so the screen setting is in place before the
// package, the style and the fonts.
struct Skin
{
    Skin() : screen(1.0) { styletest::AddFonts(package.Root(), "Roboto"); }
    // Solid images of the size they are painted at, so that nothing is resampled.
    void Image(char const* id, NColor c) { package.Add(id, styletest::Tga(imageSize.x, imageSize.y, c)); }
    void Run()
    {
        // The package has to be in the style before Initialize runs. The qualified call picks
        // NBaseStyle's Initialize whatever a derived class defines, and the tests load the
        // painters they need one by one afterwards.
        style.Take(package);
        style.NBaseStyle::Initialize(module);
    }
    // The document starts empty and the result is dereferenced at once, so this relies on
    // GetSubItem making an item for a name it does not find. A second request for the same name
    // has to return the same item, or settings made in two steps would be split.
    NXmlItem& Element(char const* name) { return *document.GetSubItem(NStringT<60>(name)); }
    void Load(NTexturedControlPainter& painter, NXmlItem& element) { painter.Load(element, style, 0); }

    styletest::MainDpi screen;
    styletest::Package package;
    styletest::Style style;
    NWindowsModule module;
    NXmlItem document;
    // Read at the moment Image is called, so it must be set before the first image is added.
    // Rectangles include their right and bottom edges: a 20 x 10 image fits NRectT(0, 0, 19, 9)
    // pixel for pixel.
    NVector2DT<int> imageSize{4, 4};
};

void Put(NXmlItem& painter, char const* state, char const* id)
{
    // Builds the path painter, state, image and stores the name given to Skin::Image. Only the
    // item tree changes here; a painter sees the image when it is loaded, so this must come before
    // Load.
    painter.GetSubItem(NStringT<60>(state))
        ->GetSubItem(NStringT<60>("image"))
        ->SetAttribute(NStringT<60>("id"), NVariant(id));
}

void Set(NXmlItem& item, char const* key, char const* value)
{
    item.SetAttribute(NStringT<60>(key), NVariant(value));
}

bool Equal(NColor a, NColor b)
{
    // Alpha counts as well, so a painter that leaves the right colour but changes the target's
    // alpha fails.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Within one step of rounding per channel.
bool Near(NColor a, NColor b)
{
    // The byte channels are promoted to int before the subtraction, so 0 - 1 is -1 and not 255,
    // and a difference in either direction counts alike.
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1 && std::abs(a.a - b.a) <= 1;
}

// c over an opaque background at opacity alpha, by the textbook formula.
NColor Over(NColor background, NColor c, int alpha)
{
    // Adding 127 before dividing by 255 rounds to the nearest value. Blue over white at 64: red is
    // (0 x 64 + 255 x 191 + 127) / 255 = 191 and blue stays 255. The alpha of c is ignored, so the
    // caller passes the whole opacity as the third argument.
    auto mix = [alpha](int b, int f) { return (f * alpha + b * (255 - alpha) + 127) / 255; };
    return NColor(uint8_t(mix(background.r, c.r)), uint8_t(mix(background.g, c.g)), uint8_t(mix(background.b, c.b)),
                  255);
}

std::string Text(NColor c)
{
    // to_string prints the channels as numbers; a byte streamed directly would come out as a
    // character.
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," + std::to_string(c.a);
}

// Every pixel of the bitmap is the colour (within rounding when near).
::testing::AssertionResult AllAre(NBitmap const& bitmap, NColor c, bool near = false)
{
    // Goes row by row and stops at the first mismatch, so a failure names the leftmost wrong pixel
    // of the topmost wrong row. A bitmap without pixels would pass, so the target must have been
    // given a size.
    for (int y = 0; y < bitmap.GetHeight(); ++y)
        for (int x = 0; x < bitmap.GetWidth(); ++x)
        {
            NColor const p = bitmap.Pixel(x, y);
            if (near ? !Near(p, c) : !Equal(p, c))
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") is " << Text(p) << ", want " << Text(c);
        }
    return ::testing::AssertionSuccess();
}

// A drawer that reports a fixed state and shape colour, as a list's drawer does.
class FixedDrawer : public NDrawerToNBitmap
{
public:
    FixedDrawer(NBitmap* target_, NControlState::Set state_, NColor shape_)
        : NDrawerToNBitmap(target_), state(state_), shape(shape_)
    {
    }
    // Keywords other than kShape give a fully transparent black, so a mark painted from the wrong
    // keyword cannot come out in the shape colour.
    NColor GetColor(NStdColor::Enum color) override { return color == NStdColor::kShape ? shape : NColor(0, 0, 0, 0); }
    // The check tests vary the state here and leave the list control alone, so the expected
    // opacities hold only if the style asks the drawer for the state and not the control.
    NControlState::Set GetControlState() const override { return state; }

    NControlState::Set state;
    NColor shape;
};

bool Inverted(NControl& c)
{
    // Painting leaves its inversion in this attribute of the control, so it is read after a paint
    // call, and a later paint may overwrite it.
    return c.HasA(NControl::kColorInversion);
}
} // namespace itemstest

using namespace itemstest;

// The check value is in the low bits of the item state: 0 picks off, 1 on, 2 grayed, and 3 counts
// as on. The last case adds the Enabled and Selected flags to 2, which must not change the choice.
TEST(NTexturedControlCheck, MaskChosenByTheCheckValue)
{
    NTexturedStyle style;
    // 6 x 6 masks told apart by their shape: on is full, off the top row, grayed the
    // left column.
    for (NAlphaMask* m : {&style.controlCheckBox.on, &style.controlCheckBox.off, &style.controlCheckBox.grayed})
    {
        m->Create(NVector2DT<int>(6, 6));
        m->Fill(0);
    }
    style.controlCheckBox.on.Fill(255);
    for (int i = 0; i < 6; ++i)
    {
        // At takes x first: (i, 0) runs along the top row and (0, i) down the left column.
        style.controlCheckBox.off.At(i, 0) = 255;
        style.controlCheckBox.grayed.At(0, i) = 255;
    }
    NColor const blue(0, 0, 255, 255);
    struct Case
    {
        NListItemState::Set item;
        char shape; // f full, t top row, l left column
    } const cases[] = {
        {0, 't'}, {1, 'f'}, {2, 'l'}, {3, 'f'}, {NListItemState::Enabled | NListItemState::Selected | 2, 'l'},
    };
    NControl list;
    for (Case const& c : cases)
    {
        NBitmap target(NVector2DT<int>(6, 6));
        target.Fill(kWhite);
        FixedDrawer drawer(&target, NControlState::Enabled, blue);
        // From 0 to 5 is six pixels, the size of the masks, so each mask pixel falls on exactly
        // one target pixel.
        style.PaintControlCheck(list, drawer, c.item, NRectT<int>(0, 0, 5, 5));
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
            {
                bool const covered = c.shape == 'f' || (c.shape == 't' && y == 0) || (c.shape == 'l' && x == 0);
                EXPECT_TRUE(Equal(target.Pixel(x, y), covered ? blue : kWhite))
                    << "item " << int(c.item) << " at " << x << "," << y << ": " << Text(target.Pixel(x, y));
            }
    }
}

// The factors of the states that apply are multiplied with the descriptor's alpha; an enabled
// control with no further flag keeps the plain 128. The shape's alpha then scales the result as
// (opacity x (alpha + 1)) >> 8. The added one keeps an opaque shape lossless: (128 x 256) >> 8 =
// 128, where a factor of 255 would give 127.
TEST(NTexturedControlCheck, OpacityFromTheStateFactorsAndTheDescriptorAlpha)
{
    NTexturedStyle style;
    style.controlCheckBox.on.Create(NVector2DT<int>(4, 4));
    style.controlCheckBox.on.Fill(255);
    style.controlCheckBox.alpha = 128;
    style.stateAlpha[0] = 0.5f;  // disabled
    style.stateAlpha[1] = 0.25f; // focused
    style.stateAlpha[2] = 0.75f; // highlighted
    style.stateAlpha[3] = 2.0f;  // clicked
    NColor const blue(0, 0, 255, 255);
    struct Case
    {
        NControlState::Set state;
        uint8_t shapeAlpha;
        int alpha;
    } const cases[] = {
        // 0.5 x 128 = 64; (64 x 256) >> 8 = 64.
        {0, 255, 64},
        {NControlState::Enabled, 255, 128},
        // 0.25 x 0.75 x 128 = 24.
        {NControlState::Enabled | NControlState::Focused | NControlState::Hover, 255, 24},
        // 2 x 128 = 256, held at 255.
        {NControlState::Enabled | NControlState::Pressed, 255, 255},
        // A half-transparent shape: (64 x 128) >> 8 = 32.
        {0, 127, 32},
    };
    NControl list;
    for (Case const& c : cases)
    {
        NBitmap target(NVector2DT<int>(4, 4));
        target.Fill(kWhite);
        FixedDrawer drawer(&target, c.state, NColor(0, 0, 255, c.shapeAlpha));
        // Check value 1 takes the on mask, the only one created here.
        style.PaintControlCheck(list, drawer, 1, NRectT<int>(0, 0, 3, 3));
        // The expected colour uses the opaque blue, because the shape's own alpha is already part
        // of c.alpha. One step of tolerance is allowed, as the shift in the style and the division
        // in Over may round differently.
        EXPECT_TRUE(AllAre(target, Over(kWhite, blue, c.alpha), true)) << "state " << int(c.state);
    }
}

// A negative factor and a NaN both end at opacity 0 and leave the target white, while a huge one
// ends at 255. In C++ converting a float that does not fit the integer type is undefined, so the
// range has to be settled before the conversion. A NaN compares false with everything and can slip
// through a plain pair of limit checks.
TEST(NTexturedControlCheck, FactorsOutsideTheByteGiveNoMarkOrAFullOne)
{
    NTexturedStyle style;
    style.controlCheckBox.on.Create(NVector2DT<int>(4, 4));
    style.controlCheckBox.on.Fill(255);
    NColor const blue(0, 0, 255, 255);
    struct Case
    {
        float disabled;
        NColor want;
    } const cases[] = {{-3.0f, kWhite}, {std::nanf(""), kWhite}, {1e30f, blue}};
    NControl list;
    for (Case const& c : cases)
    {
        style.stateAlpha[0] = c.disabled;
        NBitmap target(NVector2DT<int>(4, 4));
        target.Fill(kWhite);
        // State 0 lacks the Enabled bit, so the disabled factor is the one that applies.
        FixedDrawer drawer(&target, 0, blue);
        style.PaintControlCheck(list, drawer, 1, NRectT<int>(0, 0, 3, 3));
        EXPECT_TRUE(AllAre(target, c.want, true)) << c.disabled;
    }
}

namespace itemstest
{
// Each image has its own colour, so a pixel tells which painter and which state drew it.
NColor const kSelected(255, 0, 0, 255);
NColor const kSelectedDisabled(0, 160, 0, 255);
// Half transparent, so the painting order can be read from the result: over the red selection it
// gives about (127, 0, 128), while a selection painted last would leave plain red.
NColor const kCursor(0, 0, 255, 128);
NColor const kMenuSelected(250, 250, 0, 255);
NColor const kMenuCursor(0, 250, 250, 255);

// The list's selected item has normal and disabled images and is drawn inverted in its
// normal state only; the cursor is half-transparent blue. The menu's selected item takes
// its inversion from the parent.
struct Items
{
    Items()
    {
        skin.imageSize = NVector2DT<int>(20, 10);
        NXmlItem& selected = skin.Element("listselected");
        Put(selected, "normal", "sel");
        Put(selected, "disabled", "seldis");
        // The normal and the disabled state get opposite inversions, so the flag left on the
        // control tells which state's painter decided it, independently of which state's images
        // were painted.
        Set(selected, "inversion", "Inverted");
        Set(*selected.GetSubItem(NStringT<60>("disabled")), "inversion", "Not inverted");
        NXmlItem& cursor = skin.Element("listselector");
        Put(cursor, "normal", "cursor");
        NXmlItem& menuSelected = skin.Element("menuselected");
        Put(menuSelected, "normal", "menusel");
        Set(menuSelected, "inversion", "By the parent");
        NXmlItem& menuCursor = skin.Element("menuselector");
        Put(menuCursor, "normal", "menucursor");
        skin.Image("sel", kSelected);
        skin.Image("seldis", kSelectedDisabled);
        skin.Image("cursor", kCursor);
        skin.Image("menusel", kMenuSelected);
        skin.Image("menucursor", kMenuCursor);
        skin.Run();
        // Loading resolves the image names through the style, so it can only follow Run.
        skin.Load(skin.style.listSelectedItem, selected);
        skin.Load(skin.style.listSelector, cursor);
        skin.Load(skin.style.menuSelectedItem, menuSelected);
        skin.Load(skin.style.menuSelector, menuCursor);
        root.style = &skin.style;
    }
    NBitmap Paint(NControl& control, NListItemState::Set item, char cursor)
    {
        NBitmap target(NVector2DT<int>(20, 10));
        target.Fill(kWhite);
        Drawer drawer(&control, &skin.style, &target);
        // The control side is held at Enabled, so a disabled look in the result comes from the
        // item state alone.
        drawer.controlState = NControlState::Enabled;
        skin.style.PaintControlItem(control, drawer, NRectT<int>(0, 0, 19, 9), item, cursor);
        return target;
    }

    // Declared before root and therefore destroyed after it: root keeps a pointer to skin.style.
    Skin skin;
    NControl root;
};
} // namespace itemstest

TEST(NTexturedControlItem, SelectionAndCursorByItemState)
{
    Items items;
    NControl list(items.root, NStringT<60>("list"));
    // The case of a selection in a disabled row means something only while the list itself is
    // enabled; otherwise the disabled images could come from the control.
    ASSERT_EQ(list.GetControlState() & NControlState::Enabled, NControlState::Enabled);
    NListItemState::Set const on = NListItemState::Enabled;
    NListItemState::Set const selected = NListItemState::Selected;
    struct Case
    {
        NListItemState::Set item;
        char cursor;
        NColor want;
        char const* what;
    } const cases[] = {
        {NListItemState::Set(on | selected), 0, kSelected, "selected"},
        // The list is enabled, the row is not: the selection's disabled images.
        {selected, 0, kSelectedDisabled, "selected in a disabled row"},
        // The cursor is painted over the selection.
        {NListItemState::Set(on | selected), 1, Over(kSelected, NColor(0, 0, 255, 255), 128), "cursor on selection"},
        {on, 1, Over(kWhite, NColor(0, 0, 255, 255), 128), "cursor only"},
        {on, 0, kWhite, "plain"},
    };
    // The tolerance is needed for the blended cursor cases; the opaque ones would also match
    // exactly.
    for (Case const& c : cases)
        EXPECT_TRUE(AllAre(items.Paint(list, c.item, c.cursor), c.want, true)) << c.what;

    NControl menu(items.root, NStringT<60>("menu"));
    // The control type is what switches PaintControlItem to the menu's painters: the style and the
    // item states are the same as for the list, and only the colours tell the two apart.
    menu.controlType = NControlType::kMenu;
    EXPECT_TRUE(AllAre(items.Paint(menu, NListItemState::Set(on | selected), 0), kMenuSelected));
    EXPECT_TRUE(AllAre(items.Paint(menu, on, 1), kMenuCursor));
}

TEST(NTexturedControlItem, InversionOfTheItem)
{
    Items items;
    NControl list(items.root, NStringT<60>("list"));
    NListItemState::Set const on = NListItemState::Enabled;
    NListItemState::Set const selected = NListItemState::Selected;

    // A plain item returns to the control's saved inversion, whichever way it points.
    for (bool saved : {true, false})
    {
        list.SetA(NControl::kSavedColorInversion, saved);
        // The current flag starts as the opposite of the saved one, so the check passes only if
        // painting wrote the saved value back.
        list.SetA(NControl::kColorInversion, !saved);
        items.Paint(list, on, 0);
        EXPECT_EQ(Inverted(list), saved);
    }

    // Selected or under the cursor: the selected item's painter of the control's own
    // (enabled) state decides, even in a disabled row whose images are the disabled ones.
    list.SetA(NControl::kSavedColorInversion, false);
    struct Case
    {
        NListItemState::Set item;
        char cursor;
    } const cases[] = {{NListItemState::Set(on | selected), 0}, {on, 1}, {selected, 0}};
    for (Case const& c : cases)
    {
        // Reset for each case, because the case before leaves the flag set and would hide a
        // painter that does nothing.
        list.SetA(NControl::kColorInversion, false);
        items.Paint(list, c.item, c.cursor);
        EXPECT_TRUE(Inverted(list)) << int(c.item) << " " << int(c.cursor);
    }

    // "By the parent" means the control's saved inversion, not the parent's.
    NControl menu(items.root, NStringT<60>("menu"));
    menu.controlType = NControlType::kMenu;
    // The flags are set apart: false on the parent and in the menu's current flag, true in the
    // menu's saved one. A true result can therefore come only from the saved flag.
    items.root.SetA(NControl::kColorInversion, false);
    menu.SetA(NControl::kSavedColorInversion, true);
    menu.SetA(NControl::kColorInversion, false);
    items.Paint(menu, NListItemState::Set(on | selected), 0);
    EXPECT_TRUE(Inverted(menu));
}

namespace itemstest
{
// An 11 x 11 node mark at (0, 0) with its plus running through (5, 5).
struct Tree
{
    // No package is needed here: the marks and lines are drawn in colours from the table, without
    // images.
    Tree() { root.style = &style; }
    NBitmap Cross(NColor shape, char open)
    {
        // The colour goes into two entries, one KeywordCount apart, so the result does not depend
        // on which of them the drawer reads.
        style.colorTable[NStdColor::kShape] = shape;
        style.colorTable[NStdColor::kShape + NStdColor::KeywordCount] = shape;
        NBitmap target(NVector2DT<int>(11, 11));
        target.Fill(kBackground);
        Drawer drawer(&root, &style, &target);
        drawer.controlState = NControlState::Enabled;
        style.PaintTreeControlParentCross(root, drawer, NRectT<int>(0, 0, 10, 10), 5, 5, open);
        return target;
    }

    // Green differs from the navy and grey shapes and from the black and white contrasts, so a
    // pixel the mark left alone can be recognised.
    static inline NColor const kBackground{0, 255, 0, 255};
    NTexturedStyle style;
    NControl root;
};

NColor const kBlack(0, 0, 0, 255);
} // namespace itemstest

// On the middle row the disc covers columns 5 - 3 = 2 to 5 + 3 = 8, while the bar covers only 3 to
// 7. The disc's colour therefore stays visible at both ends of the bar, and columns 1 and 9 are
// still background.
TEST(NTexturedTreeControl, CollapsedMarkIsAPlusOnADisc)
{
    NColor const navy(0, 0, 128, 255);
    Tree tree;
    // The pixel positions below are worked out for this default; another offset would move the
    // ends of the bars.
    ASSERT_EQ(tree.style.parentCrossOffset, 3);
    NBitmap const got = tree.Cross(navy, 0);
    // Radius 11 / 2 - 2 = 3 around (5, 5); the bars run from 0 + 3 to 10 - 3 in white,
    // the contrast of the dark navy.
    struct Pixel
    {
        int x, y;
        NColor want;
    } const pixels[] = {
        {3, 5, kWhite},
        {7, 5, kWhite},
        {5, 3, kWhite},
        {5, 7, kWhite},
        {5, 5, kWhite},
        {2, 5, navy},
        {8, 5, navy},
        {5, 2, navy},
        {5, 8, navy},
        {4, 4, navy},
        {6, 6, navy},
        {1, 5, Tree::kBackground},
        {9, 5, Tree::kBackground},
        {5, 1, Tree::kBackground},
        {0, 0, Tree::kBackground},
        {10, 10, Tree::kBackground},
    };
    for (Pixel const& p : pixels)
        EXPECT_TRUE(Equal(got.Pixel(p.x, p.y), p.want)) << p.x << "," << p.y << ": " << Text(got.Pixel(p.x, p.y));
}

// The ring has the same radius of 3 as the disc, so (2, 5) and (5, 8) are on it, (4, 5) is inside
// and (1, 5) is outside.
TEST(NTexturedTreeControl, ExpandedMarkIsARing)
{
    Tree tree;
    NColor const grey(200, 200, 200, 255);
    NBitmap const got = tree.Cross(grey, 1);
    // Bright grey: the ring in grey, the inside in its contrast, black.
    EXPECT_TRUE(Equal(got.Pixel(5, 5), kBlack));
    EXPECT_TRUE(Equal(got.Pixel(4, 5), kBlack));
    EXPECT_TRUE(Equal(got.Pixel(2, 5), grey));
    EXPECT_TRUE(Equal(got.Pixel(5, 8), grey));
    EXPECT_TRUE(Equal(got.Pixel(1, 5), Tree::kBackground));

    // With the line colour inverted the grey becomes black and its contrast white.
    tree.style.invertLineColor = 1;
    // Cross makes a new bitmap and writes the colour table again, but the switch stays on in the
    // style, so it also applies to the collapsed mark that follows.
    NBitmap const inverted = tree.Cross(grey, 1);
    EXPECT_TRUE(Equal(inverted.Pixel(5, 5), kWhite));
    EXPECT_TRUE(Equal(inverted.Pixel(2, 5), kBlack));
    NBitmap const collapsed = tree.Cross(grey, 0);
    EXPECT_TRUE(Equal(collapsed.Pixel(4, 4), kBlack));
    EXPECT_TRUE(Equal(collapsed.Pixel(3, 5), kWhite));
}

// Without the switch the shape colour is used as it is; with it a dark shape is replaced by white
// and a bright one by black. The weights add up to 65535, so grey 200 has a brightness of 199. The
// cases show that 54 still counts as dark and 149 already as bright.
TEST(NTexturedTreeControl, LinesInTheShapeOrItsReplacement)
{
    struct Case
    {
        NColor shape;
        uint8_t invert;
        NColor want;
    } const cases[] = {
        {NColor(200, 200, 200, 255), 0, NColor(200, 200, 200, 255)},
        {NColor(200, 200, 200, 255), 1, kBlack},
        // Brightness (30 x 19595 + 60 x 38469 + 90 x 7471) >> 16 = 54: dark.
        {NColor(30, 60, 90, 255), 1, kWhite},
        // (0 + 255 x 38469 + 0) >> 16 = 149: bright, though its red and blue are 0.
        {NColor(0, 255, 0, 255), 1, kBlack},
    };
    for (Case const& c : cases)
    {
        Tree tree;
        tree.style.invertLineColor = c.invert;
        tree.style.colorTable[NStdColor::kShape] = c.shape;
        tree.style.colorTable[NStdColor::kShape + NStdColor::KeywordCount] = c.shape;
        NBitmap target(NVector2DT<int>(11, 11));
        // Magenta is none of the expected line colours, so an unpainted pixel cannot pass for a
        // painted one.
        target.Fill(NColor(255, 0, 255, 255));
        Drawer drawer(&tree.root, &tree.style, &target);
        // Both end points belong to the line: from x = 0 to x = 10 is the full width of 11 pixels.
        tree.style.PaintTreeControlLine(tree.root, drawer, 0, 4, 10, 4);
        for (int x = 0; x < 11; ++x)
        {
            EXPECT_TRUE(Equal(target.Pixel(x, 4), c.want)) << x << ": " << Text(target.Pixel(x, 4));
            // The row above must be untouched, which holds only if the line does not spread
            // upwards.
            EXPECT_TRUE(Equal(target.Pixel(x, 3), NColor(255, 0, 255, 255))) << x;
        }
    }
}

TEST(NTexturedTreeControl, NarrowMarkDrawsNoDisc)
{
    Tree tree;
    // With no offset the bars run over the mark's whole width, from 4 to 6, so (4, 5) belongs to
    // the plus.
    tree.style.parentCrossOffset = 0;
    tree.style.colorTable[NStdColor::kShape] = NColor(0, 0, 128, 255);
    tree.style.colorTable[NStdColor::kShape + NStdColor::KeywordCount] = NColor(0, 0, 128, 255);
    NBitmap target(NVector2DT<int>(11, 11));
    target.Fill(Tree::kBackground);
    Drawer drawer(&tree.root, &tree.style, &target);
    // Three pixels wide: radius 3 / 2 - 2 = -1.
    tree.style.PaintTreeControlParentCross(tree.root, drawer, NRectT<int>(4, 4, 6, 6), 5, 5, 0);
    // The plus is still drawn in the contrast of the navy. The corners (4, 4) and (6, 6) lie off
    // both bars and stay green, as a negative radius must give no disc at all.
    EXPECT_TRUE(Equal(target.Pixel(4, 5), kWhite));
    EXPECT_TRUE(Equal(target.Pixel(4, 4), Tree::kBackground));
    EXPECT_TRUE(Equal(target.Pixel(6, 6), Tree::kBackground));
}

namespace itemstest
{
NColor const kTab(100, 0, 0, 255);
NColor const kTabSelected(0, 100, 0, 255);
NColor const kBarItem(0, 0, 100, 255);
NColor const kBarItemDisabled(100, 100, 0, 255);
NColor const kBarSelected(0, 100, 100, 255);

// A tab set and a menu bar in one style, painted on the same root control. The plain and the
// selected item of each have opposite inversions, so the root's flag shows which of the two was
// painted last.
struct Tabs
{
    Tabs()
    {
        skin.imageSize = NVector2DT<int>(30, 12);
        NXmlItem& tabs = skin.Element("tabset");
        Put(*tabs.GetSubItem(NStringT<60>("item")), "normal", "tab");
        Set(*tabs.GetSubItem(NStringT<60>("item")), "inversion", "Not inverted");
        Put(*tabs.GetSubItem(NStringT<60>("selecteditem")), "normal", "tabsel");
        Set(*tabs.GetSubItem(NStringT<60>("selecteditem")), "inversion", "Inverted");
        NXmlItem& bar = skin.Element("menubar");
        NXmlItem& item = *bar.GetSubItem(NStringT<60>("item"));
        Put(item, "normal", "bar");
        Put(item, "disabled", "bardis");
        Set(item, "inversion", "Not inverted");
        NXmlItem& selected = *bar.GetSubItem(NStringT<60>("selecteditem"));
        Put(selected, "normal", "barsel");
        Set(selected, "Disabledalpha", "128");
        Set(selected, "inversion", "Inverted");
        skin.Image("tab", kTab);
        skin.Image("tabsel", kTabSelected);
        skin.Image("bar", kBarItem);
        skin.Image("bardis", kBarItemDisabled);
        skin.Image("barsel", kBarSelected);
        skin.Run();
        // A descriptor takes the whole element and reads its item and selecteditem parts itself,
        // unlike the single painters loaded in Items.
        skin.style.tabSetDescriptor.Load(tabs, skin.style);
        skin.style.menuBarDescriptor.Load(bar, skin.style);
        root.style = &skin.style;
    }
    NBitmap Tab(char selected)
    {
        NBitmap target(NVector2DT<int>(30, 12));
        target.Fill(kWhite);
        Drawer drawer(&root, &skin.style, &target);
        drawer.controlState = NControlState::Enabled;
        skin.style.PaintTabSetButton(root, drawer, NRectT<int>(0, 0, 29, 11), selected);
        return target;
    }
    NBitmap BarItem(char selected, char enabled)
    {
        NBitmap target(NVector2DT<int>(30, 12));
        target.Fill(kWhite);
        Drawer drawer(&root, &skin.style, &target);
        // Stays Enabled whatever the enabled argument says, so the disabled images can be chosen
        // only through the argument.
        drawer.controlState = NControlState::Enabled;
        skin.style.PaintMenuBarItem(root, drawer, NRectT<int>(0, 0, 29, 11), selected, enabled);
        return target;
    }

    Skin skin;
    NControl root;
};
} // namespace itemstest

TEST(NTexturedTabSet, TabsPaintTheirSetAndTakeItsInversion)
{
    Tabs tabs;
    // The selected tab comes first and leaves the flag set; the plain tab must then clear it,
    // which shows that each tab writes its own inversion.
    EXPECT_TRUE(AllAre(tabs.Tab(1), kTabSelected));
    EXPECT_TRUE(Inverted(tabs.root));
    EXPECT_TRUE(AllAre(tabs.Tab(0), kTab));
    EXPECT_FALSE(Inverted(tabs.root));
}

TEST(NTexturedMenuBar, ItemsByStateAndEnabling)
{
    Tabs tabs;
    EXPECT_TRUE(AllAre(tabs.BarItem(0, 1), kBarItem));
    EXPECT_FALSE(Inverted(tabs.root));
    EXPECT_TRUE(AllAre(tabs.BarItem(1, 1), kBarSelected));
    EXPECT_TRUE(Inverted(tabs.root));
    // Disabled: the item's disabled images; the selected item has none, so its normal
    // images at "Disabledalpha" 128.
    EXPECT_TRUE(AllAre(tabs.BarItem(0, 0), kBarItemDisabled));
    EXPECT_FALSE(Inverted(tabs.root));
    // Needs the tolerance, being blended: (0, 100, 100) over white at 128 gives about (127, 177,
    // 177).
    EXPECT_TRUE(AllAre(tabs.BarItem(1, 0), Over(kWhite, kBarSelected, 128), true));
}

TEST(NTexturedSplitter, ClickedArgumentChoosesTheClickedImages)
{
    NColor const vertical(10, 0, 0, 255), verticalClicked(20, 0, 0, 255);
    NColor const horizontal(0, 10, 0, 255), horizontalClicked(0, 20, 0, 255);
    Skin skin;
    // Matches the painted rectangle from (0, 0) to (5, 19), so the bar images are neither
    // stretched nor repeated.
    skin.imageSize = NVector2DT<int>(6, 20);
    NXmlItem& v = skin.Element("vimage");
    Put(v, "normal", "v");
    Put(v, "clicked", "vc");
    NXmlItem& h = skin.Element("himage");
    Put(h, "normal", "h");
    Put(h, "clicked", "hc");
    skin.Image("v", vertical);
    skin.Image("vc", verticalClicked);
    skin.Image("h", horizontal);
    skin.Image("hc", horizontalClicked);
    skin.Run();
    skin.Load(skin.style.splitterVImage, v);
    skin.Load(skin.style.splitterHImage, h);
    NControl root;
    root.style = &skin.style;
    struct Case
    {
        NOrientation::Enum orientation;
        NControlState::Set drawerState;
        char clicked;
        NColor want;
    } const cases[] = {
        {NOrientation::Vertical, NControlState::Enabled, 1, verticalClicked},
        {NOrientation::Vertical, NControlState::Enabled, 0, vertical},
        // The argument replaces the drawer's clicked bit both ways.
        {NOrientation::Vertical, NControlState::Enabled | NControlState::Pressed, 0, vertical},
        {NOrientation::Horizontal, NControlState::Enabled, 1, horizontalClicked},
        {NOrientation::Horizontal, NControlState::Enabled, 0, horizontal},
    };
    for (Case const& c : cases)
    {
        NBitmap target(NVector2DT<int>(6, 20));
        target.Fill(kWhite);
        Drawer drawer(&root, &skin.style, &target);
        drawer.controlState = c.drawerState;
        // Set again before each case. The splitter elements name no inversion, so a flag that is
        // cleared afterwards would mean that painting touched it.
        root.SetA(NControl::kColorInversion, true);
        skin.style.PaintSplitter(root, drawer, NRectT<int>(0, 0, 5, 19), c.orientation, c.clicked);
        EXPECT_TRUE(AllAre(target, c.want)) << int(c.orientation) << " " << int(c.drawerState) << " " << int(c.clicked);
        EXPECT_TRUE(Inverted(root)) << "no inversion is set up";
    }
}
