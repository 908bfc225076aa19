// Pictures of windows on the headless window system: the documentation's cut-outs of
// controls and caption buttons out of the run's window picture, checked against the window
// picture with ImageMagick's compare and Python (PIL, zlib and struct), and the quick
// screenshot into the per-user "SCREENSHOTS" folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "graphics/NBitmap.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NControlHooks.h"
#include "gui/core/NDocumentationContext.h"
#include "params/values/NContent.h"
#include "system/module/NModule.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace docshottest
{
using V = NVector2DT<int>;
using R = NRectT<int>;

// The walk's text rules are not needed by the pictures.
class Context : public NDocumentationContext
{
public:
    NStringT<60> ProcessDocumentationString(NStringT<60> const& text) const override { return text; }
    void ReplaceImgWithThis(NStringT<60>&) const override {}
};

// Every pixel of the window a colour of its own: a cut-out from the wrong place differs.
class Ground : public NControl
{
public:
    // The base control gets an empty ID, so the ground is not meant to be found by name. The
    // picture is allocated at full size before the body fills it, pixel by pixel.
    Ground(NControl& parent_, V size_) : NControl(parent_, NStringT<60>("")), picture(size_)
    {
        size = size_;
        // The colour holds the position: red is the low byte of x, green is y times 3, and blue
        // adds 50 for each 256 columns. Pixel (300, 10) becomes (44, 30, 60), while (44, 10)
        // becomes (44, 30, 10). No two pixels match in a window of 1300 x 160: y * 3 modulo 256
        // differs for each y below 256, and the column block runs only from 0 to 5. A much wider
        // window would need another formula.
        for (int y = 0; y < size_.y; ++y)
            for (int x = 0; x < size_.x; ++x)
                picture.Pixel(x, y) = NColor(uint8_t(x & 255), uint8_t(y * 3 & 255), uint8_t((x >> 8) * 50 + y), 255);
    }
    void Paint(NDrawer& d) override
    {
        // Right and bottom are inclusive in these rectangles, hence the minus 1. The same
        // convention gives the plus 1 wherever a width or height is worked out below.
        d.BitBlt(R(0, 0, size.x - 1, size.y - 1), picture, V(0, 0), 255, NColorOp::Copy);
    }
    NBitmap picture;
};

NStringT<60> S(std::string const& text)
{
    return Text(text);
}

// A window "win" of 1300 x 160 on the headless window system, painted with the ground.
struct Scene
{
    // Builds a window whose size is exactly windowSize, because the tests state their expected
    // rectangles as numbers counted from it. Automatic minimal sizes and centring are therefore
    // switched off before the first initialisation. A test adds its controls afterwards and then
    // calls Shoot().
    explicit Scene(V windowSize = V(1300, 160))
    {
        // Only a pointer is stored. A test that puts another style here has to keep that style
        // alive longer than the scene's controls.
        module.style = &style;
        top.windowsModule = &module;
        top.id = NStringT<60>("win");
        top.size = windowSize;
        // No variable keeps the ground; it hangs on the window passed as its parent, as do the
        // controls made by Add().
        new Ground(top, windowSize);
        h.system.CreateWindowControl(top, NStringT<60>("caption"), 0, V(40, 40), windowSize, 0);
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        top.FirstInitialize();
    }
    // A control placed by hand: it paints nothing, the ground shows through.
    NControl& Add(NControl& parent, std::string const& id, V at, V size,
                  NControlType::Enum type = NControlType::kControl)
    {
        // The position counts from the parent, so a control at (10, 10) in a panel at (0, 30) lies
        // at (10, 40) in the window's picture. The parent also enters the saved file's name, as in
        // "win_panel_hundred". Add controls before Shoot(), which lays the tree out once and takes
        // the picture.
        NControl* const c = new NControl(parent, S(id));
        c->position = at;
        c->size = size;
        c->controlType = type;
        return *c;
    }
    // Places the tree and takes the window's picture into the context.
    void Shoot()
    {
        windowstest::LayOut(top);
        // ASSERT_TRUE leaves only this function, and it compiles here because the function returns
        // void.
        ASSERT_TRUE(h.system.GetScreenshot(top, shot));
        // The context points at the scene's own bitmap, so a test can swap the pointer for null or
        // another bitmap without losing the picture taken here.
        context.screenshot = &shot;
        context.imagesFolder = S(images.path);
        // The reference picture goes to a folder of its own. The images folder must hold nothing
        // but cut-outs, since tests list it, count it and expect it to be empty.
        shot.SavePNG(S(folder.path + "/window.png"));
    }

    // The order of these members matters: they are destroyed from last to first, so the window
    // goes before the module, the style and the window system it was set up with.
    windowstest::Headless h;
    windowstest::FillStyle style;
    windowstest::Module module;
    NControl top;
    NBitmap shot;
    Context context;
    tooltest::TempFolder folder{"zn_docshot"};
    tooltest::TempFolder images{"zn_docshot_images"};
};

std::vector<std::string> Files(std::string const& folder)
{
    std::vector<std::string> names;
    for (auto const& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted to compare with a fixed
    // list. Sorting goes by bytes: "X_win..." comes before "win...".
    std::sort(names.begin(), names.end());
    return names;
}

// The file named by an attribute text " src=\"images/NAME\" ...".
std::string FileOf(std::string const& attributes)
{
    std::string const head = " src=\"images/";
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. Text that starts otherwise, or that has no closing quote, gives an empty name.
    if (attributes.rfind(head, 0) != 0)
        return "";
    size_t const end = attributes.find('"', head.size());
    return end == std::string::npos ? "" : attributes.substr(head.size(), end - head.size());
}

// ImageMagick's count of differing pixels between a cut-out and its rectangle of the
// window picture; "" when the tools could not run.
std::string DifferingPixels(std::string const& window, std::string const& cut, R r, std::string const& scratch)
{
    std::string const crop = scratch + "/crop.png";
    // ImageMagick wants WIDTHxHEIGHT+LEFT+TOP. The rectangle (10, 40, 109, 59) becomes
    // "100x20+10+40".
    std::string const geometry = std::to_string(r.right - r.left + 1) + "x" + std::to_string(r.bottom - r.top + 1) +
                                 "+" + std::to_string(r.left) + "+" + std::to_string(r.top);
    // A crop remembers its place on the original canvas; "+repage" drops that offset, so both
    // pictures start at (0, 0) when they are compared.
    tooltest::ToolResult const c =
        tooltest::CaptureTool({"/usr/bin/convert", window, "-crop", geometry, "+repage", "png:" + crop});
    if (c.status != 0)
        return "convert: " + c.output;
    // The exit status is not looked at, because compare also ends with a nonzero status when the
    // pictures merely differ. The count in its output is the result, "0" for equal pictures, and
    // "null:" discards the difference picture.
    tooltest::ToolResult const m = tooltest::CaptureTool({"/usr/bin/compare", "-metric", "AE", cut, crop, "null:"});
    return m.output;
}

// The PNG's size from its IHDR, read with struct after zlib checks the chunk's CRC, and
// whether every pixel of the cut-out equals the window's at the rectangle (white outside
// the window). Prints "W H ok" or what differs.
char const* const kCutCheck = R"(import sys, struct, zlib
from PIL import Image
cut, window = sys.argv[1], sys.argv[2]
l, t, r, b = (int(v) for v in sys.argv[3].split(','))
data = open(cut, 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'no PNG signature'
length, kind = struct.unpack('>I4s', data[8:16])
assert kind == b'IHDR' and length == 13, kind
body = data[16:16 + 13]
crc, = struct.unpack('>I', data[29:33])
assert zlib.crc32(kind + body) == crc, 'IHDR CRC'
w, h = struct.unpack('>II', body[:8])
c = Image.open(cut).convert('RGBA')
win = Image.open(window).convert('RGBA')
bad = []
for y in range(t, b + 1):
    for x in range(l, r + 1):
        inside = 0 <= x < win.size[0] and 0 <= y < win.size[1]
        want = win.getpixel((x, y)) if inside else (255, 255, 255, 255)
        got = c.getpixel((x - l, y - t)) if x - l < c.size[0] and y - t < c.size[1] else None
        if got != want:
            bad.append((x, y, got, want))
print(w, h, 'ok' if not bad else '%d pixels differ, first %s' % (len(bad), bad[0]))
)";

std::string CheckCut(std::string const& cut, std::string const& window, R r)
{
    // The order left, top, right, bottom is the one the script unpacks its third argument in.
    std::string const rect = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                             "," + std::to_string(r.bottom);
    tooltest::ToolResult const p = tooltest::RunPython(kCutCheck, {cut, window, rect});
    // A failed assertion in the script ends Python with a nonzero status, and its message then
    // shows up in the test's mismatch. The script compares only pixels within the rectangle; a
    // picture that is too large is caught by the width and height it prints.
    return p.status == 0 ? p.output : "python failed: " + p.output;
}

std::string Expected(R r)
{
    // The line break belongs to the expected text, since Python's print ends its line with one.
    // For (10, 40, 109, 59) the whole is "100 20 ok" and the break.
    return std::to_string(r.right - r.left + 1) + " " + std::to_string(r.bottom - r.top + 1) + " ok\n";
}

TEST(DocumentationCutOut, EachControlIsCutOutOfTheWindowPictureAndScaledToThreeQuarters)
{
    Scene s;
    // Everything in this panel is moved down by 30 in the window's picture, which is why a control
    // placed at y = 10 is expected from y = 40.
    NControl& panel = s.Add(s.top, "panel", V(0, 30), V(1300, 130), NControlType::kPanel);
    NControl& wide = s.Add(s.top, "wide", V(10, 5), V(1200, 20));
    NControl& hundred = s.Add(panel, "hundred", V(10, 10), V(100, 20));
    NControl& thirty = s.Add(panel, "thirty", V(120, 10), V(30, 20));
    NControl& ten = s.Add(panel, "ten", V(160, 10), V(10, 10));
    NControl& six = s.Add(panel, "six", V(180, 10), V(6, 9));
    // The slash would separate folders in a file name. It is left out, so the ID "a/b" ends as
    // "ab".
    NControl& slash = s.Add(panel, "a/b", V(200, 10), V(31, 5));
    // Only the part its sub-controls cover; a sub-control of no size counts for nothing.
    NControl& group = s.Add(panel, "group", V(300, 10), V(200, 100), NControlType::kEmpty);
    // In the window g1 covers (310, 50) to (329, 69) and g2 covers (350, 70) to (379, 99);
    // together they make the expected (310, 50, 379, 99). If g3 counted, the rectangle would reach
    // down and right towards (450, 120).
    s.Add(group, "g1", V(10, 10), V(20, 20));
    s.Add(group, "g2", V(50, 30), V(30, 30));
    s.Add(group, "g3", V(150, 80), V(0, 10));
    // A sub-control reaching out of its group is cut to the group.
    NControl& spill = s.Add(panel, "spill", V(520, 10), V(40, 40), NControlType::kEmpty);
    // The sub-control covers (510, 60) to (539, 99) and its group (520, 40) to (559, 79). What
    // they share is (520, 60, 539, 79).
    s.Add(spill, "out", V(-10, 20), V(30, 40));
    // No size of its own: its label's picture; with a size: both together.
    NControl& bare = s.Add(panel, "bare", V(600, 10), V(0, 0));
    // The label is a sibling in the panel, not a sub-control, and is reached only through this
    // pointer. Its own rectangle (600, 60, 639, 71) is all there is to cut.
    bare.label = &s.Add(panel, "bareLabel", V(600, 30), V(40, 12));
    NControl& knob = s.Add(panel, "knob", V(660, 10), V(20, 20));
    // The control covers (660, 40) to (679, 59) and the label (690, 70) to (719, 79). The cut-out
    // spans both with the ground between them: 60 x 40 pixels.
    knob.label = &s.Add(panel, "knobLabel", V(690, 40), V(30, 10));
    // A label of no size adds nothing.
    NControl& lone = s.Add(panel, "lone", V(740, 10), V(12, 12));
    lone.label = &s.Add(panel, "loneLabel", V(760, 10), V(0, 8));
    // Reaching out of the window: what lies outside is white.
    NControl& edge = s.Add(panel, "edge", V(1280, 110), V(40, 30));
    s.Shoot();

    struct Case
    {
        NControl* control;
        char const* prefix;
        R rect;
        char const* attributes;
    };
    // The saved pictures keep their full size; only the width attribute is scaled. Three quarters
    // of the width is rounded, with halves going to the even number: 30 gives 22.5 and so 22, 10
    // gives 7.5 and so 8, 70 gives 52.5 and so 52. The result stops at 800: the control of 1200
    // pixels would otherwise get 900. The optional prefix stands before the window's ID.
    Case const cases[] = {
        {&wide, "", R(10, 5, 1209, 24), " src=\"images/win_wide.png\" width=\"800\" "},
        {&hundred, "", R(10, 40, 109, 59), " src=\"images/win_panel_hundred.png\" width=\"75\" "},
        {&thirty, "CONTROLS_", R(120, 40, 149, 59), " src=\"images/CONTROLS_win_panel_thirty.png\" width=\"22\" "},
        {&ten, "", R(160, 40, 169, 49), " src=\"images/win_panel_ten.png\" width=\"8\" "},
        {&six, "", R(180, 40, 185, 48), " src=\"images/win_panel_six.png\" width=\"4\" "},
        {&slash, "", R(200, 40, 230, 44), " src=\"images/win_panel_ab.png\" width=\"23\" "},
        {&group, "", R(310, 50, 379, 99), " src=\"images/win_panel_group.png\" width=\"52\" "},
        {&spill, "", R(520, 60, 539, 79), " src=\"images/win_panel_spill.png\" width=\"15\" "},
        {&bare, "", R(600, 60, 639, 71), " src=\"images/win_panel_bare.png\" width=\"30\" "},
        {&knob, "", R(660, 40, 719, 79), " src=\"images/win_panel_knob.png\" width=\"45\" "},
        {&lone, "", R(740, 40, 751, 51), " src=\"images/win_panel_lone.png\" width=\"9\" "},
        {&edge, "", R(1280, 140, 1319, 169), " src=\"images/win_panel_edge.png\" width=\"30\" "},
    };
    std::string const window = s.folder.path + "/window.png";
    for (Case const& c : cases)
    {
        std::string const got = Utf8(c.control->GenerateDocScreenshot(s.context, NStringT<60>(c.prefix)));
        EXPECT_EQ(got, c.attributes) << Utf8(c.control->id);
        std::string const file = s.images.path + "/" + FileOf(got);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(CheckCut(file, window, c.rect), Expected(c.rect)) << Utf8(c.control->id);
        // ImageMagick's crop ends at the window's border, so for this control it would yield 20 x
        // 20 pixels instead of 40 x 30. The Python check covers the white part.
        if (c.control != &edge)
        {
            EXPECT_EQ(DifferingPixels(window, file, c.rect, s.folder.path), "0") << Utf8(c.control->id);
        }
    }
}

TEST(DocumentationCutOut, WithoutAPictureOrARectangleNothingIsSaved)
{
    Scene s;
    NControl& plain = s.Add(s.top, "plain", V(10, 10), V(20, 20));
    // A group none of whose sub-controls shows.
    NControl& hollow = s.Add(s.top, "hollow", V(40, 10), V(50, 50), NControlType::kEmpty);
    // One dimension of zero is enough for a sub-control not to show, here the height.
    s.Add(hollow, "flat", V(0, 0), V(30, 0));
    // A group whose sub-controls lie beside it.
    NControl& apart = s.Add(s.top, "apart", V(100, 10), V(20, 20), NControlType::kEmpty);
    // The sub-control starts 40 pixels right of its group's left edge, but the group is only 20
    // wide. Cut to the group, nothing remains.
    s.Add(apart, "beside", V(40, 0), V(10, 10));
    NControl& nothing = s.Add(s.top, "nothing", V(130, 10), V(0, 5));
    s.Shoot();

    NBitmap empty;
    struct Case
    {
        char const* name;
        NControl* control;
        NBitmap* picture;
    };
    Case const cases[] = {
        {"no picture in the run", &plain, nullptr},  {"an empty picture", &plain, &empty},
        {"no sub-control shows", &hollow, &s.shot},  {"the sub-controls lie outside", &apart, &s.shot},
        {"no size and no label", &nothing, &s.shot},
    };
    // The button does have content, so in the cases without a usable picture its empty result
    // cannot be put down to a button with nothing to show.
    NCaptionButton button(NStringT<60>("help"), NContent(NStringT<60>("?"), NSet<char>()), 0,
                          NTypeStorage<char, char>(char(0)));
    for (Case const& c : cases)
    {
        s.context.screenshot = c.picture;
        EXPECT_EQ(Utf8(c.control->GenerateDocScreenshot(s.context, NStringT<60>())), "") << c.name;
        // Only the cases that lack the window's picture are asked for the button. A button's
        // content can be saved without regard to the control's rectangle, so with the picture
        // present the images folder need not stay empty.
        if (c.picture != &s.shot)
        {
            EXPECT_EQ(Utf8(c.control->GenerateDocScreenshot(button, s.context, NStringT<60>())), "") << c.name;
        }
        // The folder is not emptied between cases, so a file saved by one case fails that case and
        // those after it.
        EXPECT_TRUE(Files(s.images.path).empty()) << c.name;
    }
}

TEST(DocumentationCutOut, ATakenNameGetsTheNextNumberPastAThousand)
{
    Scene s;
    NControl& knob = s.Add(s.top, "knob", V(10, 10), V(20, 20));
    s.Shoot();
    std::vector<std::string> got;
    for (int i = 0; i < 3; ++i)
        got.push_back(FileOf(Utf8(knob.GenerateDocScreenshot(s.context, NStringT<60>()))));
    // The first picture takes the plain stem, and the numbers start at 0, not at 1.
    EXPECT_EQ(got, (std::vector<std::string>{"win_knob.png", "win_knob0.png", "win_knob1.png"}));

    // All of the stem, 0 to 999 taken: the next is 1000, and 999 keeps its bytes.
    for (int k = 2; k <= 999; ++k)
        tooltest::WriteText(s.images.path + "/win_knob" + std::to_string(k) + ".png", "taken");
    // The loop above adds the numbers 2 to 999 to the three pictures already saved, which makes
    // 1001 names taken.
    EXPECT_EQ(FileOf(Utf8(knob.GenerateDocScreenshot(s.context, NStringT<60>()))), "win_knob1000.png");
    EXPECT_EQ(FileOf(Utf8(knob.GenerateDocScreenshot(s.context, NStringT<60>()))), "win_knob1001.png");
    EXPECT_EQ(tooltest::ReadText(s.images.path + "/win_knob999.png"), "taken");
    // The plain stem and the numbers 0 to 1001 make 1 + 1002 files, so no call overwrote one or
    // skipped a number.
    EXPECT_EQ(Files(s.images.path).size(), 1003u);
}

// A style that shows one caption button as a control of its own.
class ButtonShowingStyle : public windowstest::FillStyle
{
public:
    // The button is recognised by its address, so the very object stored in "button" has to be
    // passed on, not a copy. While "button" is null no button matches, and each one is drawn from
    // its content.
    NControl* GetCaptionButtonControl(NControl&, NCaptionButton& b) override { return &b == button ? shown : nullptr; }
    // Images are drawn at the shape colour's opacity: fully.
    NColor GetColor(NStdColor::Enum, NControl*, NControlState::Set) override { return NColor(0, 0, 0, 255); }
    NCaptionButton* button = nullptr;
    NControl* shown = nullptr;
};

NCaptionButton MakeButton(char const* name, NContent const& content)
{
    return NCaptionButton(NStringT<60>(name), content, 0, NTypeStorage<char, char>(char(0)));
}

TEST(DocumentationCutOut, ACaptionButtonIsItsContentAloneOrTheControlThatShowsIt)
{
    // Outlives the scene's controls, which tell it when they go.
    ButtonShowingStyle showing;
    Scene s;
    // The swap comes before the controls are added and the picture is taken, so one style serves
    // the whole scene.
    s.module.style = &showing;
    NControl& panel = s.Add(s.top, "panel", V(0, 0), V(300, 100), NControlType::kPanel);
    NControl& shown = s.Add(s.top, "helpButton", V(250, 5), V(16, 12));
    s.Shoot();
    // An image of its own pixels as the content: the picture is that image.
    NBitmap icon(V(12, 9));
    // The largest values are 20 * 11 = 220 and 25 * 8 = 200, so nothing wraps and each pixel of
    // the icon has its own colour. A shifted or mirrored picture cannot pass.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x)
            icon.Pixel(x, y) = NColor(uint8_t(20 * x), uint8_t(25 * y), 200, 255);
    // The saved picture is compared with the icon pixel for pixel at 12 x 9, so it must not be
    // scaled for the display.
    icon.SetFlag(NBaseBitmap::ScaleToDisplay, false);
    std::string const iconFile = s.folder.path + "/icon.png";
    icon.SavePNG(S(iconFile));
    NCaptionButton help = MakeButton("help", NContent(icon, NSet<unsigned char>()));
    NCaptionButton slashed = MakeButton("in/out", NContent(icon, NSet<unsigned char>()));
    NCaptionButton blank = MakeButton("blank", NContent());
    // Set only now, since the style needs the address of the finished button.
    showing.button = &help;
    showing.shown = &shown;

    struct Case
    {
        char const* name;
        NCaptionButton* button;
        char const* prefix;
        char const* attributes;
    };
    // The order counts: the third case repeats the second to run into its file name. A button
    // shown by a control is named after that control, and the prefix is dropped. Otherwise the
    // name is built from the prefix, the compound ID of the control asked and the button's name.
    Case const cases[] = {
        {"shown by a control: its cut-out, with width, no prefix", &help, "X_",
         " src=\"images/win_helpButton.png\" width=\"12\" "},
        {"the content alone, no width", &slashed, "X_", " src=\"images/X_win_panel_inout.png\" "},
        {"a taken name gets 0", &slashed, "X_", " src=\"images/X_win_panel_inout0.png\" "},
        {"no content, no picture", &blank, "", ""},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(Utf8(panel.GenerateDocScreenshot(*c.button, s.context, NStringT<60>(c.prefix))), c.attributes)
            << c.name;
    }
    EXPECT_EQ(CheckCut(s.images.path + "/win_helpButton.png", s.folder.path + "/window.png", R(250, 5, 265, 16)),
              Expected(R(250, 5, 265, 16)));
    // The icon's file takes the place of the window picture here, with a rectangle that covers all
    // of it.
    EXPECT_EQ(CheckCut(s.images.path + "/X_win_panel_inout.png", iconFile, R(0, 0, 11, 8)), Expected(R(0, 0, 11, 8)));
    EXPECT_EQ(Files(s.images.path),
              (std::vector<std::string>{"X_win_panel_inout.png", "X_win_panel_inout0.png", "win_helpButton.png"}));
}

// Too long a name cannot be saved: a long compound ID is cut for controls and caption
// buttons alike, so the run goes on.
TEST(DocumentationCutOut, ALongCompoundIDIsCutToWhatTheImagesFolderLeaves)
{
    Scene s;
    // Five IDs of 56 characters under "win": uncut, the names would pass 255 bytes.
    NControl* c = &s.top;
    std::string full = "win";
    // Each round adds an underscore and 56 letters, so the full ID has 3 + 5 * 57 = 288
    // characters.
    for (char letter : std::string("pqrst"))
    {
        c = &s.Add(*c, std::string(56, letter), V(0, 0), V(40, 40), NControlType::kPanel);
        full += "_" + std::string(56, letter);
    }
    s.Shoot();
    NBitmap icon(V(4, 4));
    icon.SetFlag(NBaseBitmap::ScaleToDisplay, false);
    NCaptionButton button = MakeButton("help", NContent(icon, NSet<unsigned char>()));
    // The folder's path, a slash, the stem and ".png" together may take 255 bytes: 250 less the
    // path leaves the stem, and the other 5 are the slash and the extension. Were the path longer
    // than 250, the unsigned result would wrap to a huge number and the assertion below would stop
    // the test.
    size_t const room = 250 - s.images.path.size();
    ASSERT_LT(room, full.size());
    struct Case
    {
        char const* name;
        std::string got;
        std::string stem;
    };
    // Both pictures are saved while this array is being filled. The prefix counts towards the room
    // too, so the button's stem loses its "_help" and part of the ID. The prefix still keeps the
    // two names apart, and neither gets a number.
    Case const cases[] = {
        {"control", FileOf(Utf8(c->GenerateDocScreenshot(s.context, NStringT<60>()))), full.substr(0, room)},
        {"caption button", FileOf(Utf8(c->GenerateDocScreenshot(button, s.context, NStringT<60>("CONTROLS_")))),
         ("CONTROLS_" + full + "_help").substr(0, room)},
    };
    for (Case const& k : cases)
    {
        EXPECT_EQ(k.got, k.stem + ".png") << k.name;
        EXPECT_TRUE(std::filesystem::exists(s.images.path + "/" + k.got)) << k.name;
    }
}

// IDs of two-byte letters: cut to the images folder's room by characters alone, the name
// would pass the 255 bytes a file name may hold and the picture could not be saved.
TEST(DocumentationCutOut, ANameOfWideLettersIsCutToWhatAFileNameHolds)
{
    Scene s;
    NControl* c = &s.top;
    // Two bytes in UTF-8 for one character. The full ID has 288 characters but 568 bytes; its
    // first 200 characters alone take 393 bytes.
    std::string const letter = "\xC3\xA9"; // e acute
    for (int i = 0; i < 5; ++i)
    {
        std::string id;
        for (int k = 0; k < 56; ++k)
            id += letter;
        c = &s.Add(*c, id, V(0, 0), V(40, 40), NControlType::kPanel);
    }
    s.Shoot();
    std::string const file = FileOf(Utf8(c->GenerateDocScreenshot(s.context, NStringT<60>())));
    // The checks below count back 4 and 5 bytes from the end, so an empty or very short name has
    // to stop the test here.
    ASSERT_GT(file.size(), 4u);
    EXPECT_LE(file.size(), 255u);
    EXPECT_EQ(file.compare(0, 4, "win_"), 0) << file;
    EXPECT_EQ(file.substr(file.size() - 4), ".png");
    // Whole letters only: no letter's first byte is left without its second.
    EXPECT_NE(static_cast<unsigned char>(file[file.size() - 5]), 0xC3u) << file;
    EXPECT_TRUE(std::filesystem::exists(s.images.path + "/" + file));
}

// ---- the quick screenshot ----

NModule& DataModule()
{
    // Made on first use and shared by the tests that follow; the reference taken here is not given
    // back. The ID carries over from one test to the next, so each test sets its own before it
    // attaches the module.
    static NModule& module = []() -> NModule& {
        NModule& m = NCreateModule(NStringT<60>("DocumentationScreenshotTest"));
        NModuleAddRef(m);
        return m;
    }();
    return module;
}

std::string ShotsFolder()
{
    // This lies in the user's data folder, not in a temporary one. The tests therefore remove it
    // whole before they count on certain numbers, and again when they are done.
    return Utf8(NModule::GetDataPath_File_User_RootLevel(NStringT<60>("SCREENSHOTS"), 0));
}

// What the busy cursor and the error window were told, in order.
struct Hooks
{
    // The hooks in place before are already saved when this body runs, because the member
    // initialisers below come first. The log is shared by all objects of this type and emptied
    // here, so use one object at a time.
    Hooks()
    {
        log.clear();
        NControlHooks::setWaitCursor = [](bool wait) { log.push_back(wait ? "wait" : "normal"); };
        NControlHooks::showError = [](NControl&, NContent const& text, NStringT<60> const& caption) {
            log.push_back("error \"" + Utf8(text.GetText()) + "\" caption \"" + Utf8(caption) + "\"");
        };
    }
    ~Hooks()
    {
        NControlHooks::setWaitCursor = previousWait;
        NControlHooks::showError = previousError;
    }
    // A copy would put the old hooks back when it goes, while the original is still recording.
    Hooks(Hooks const&) = delete;
    Hooks& operator=(Hooks const&) = delete;
    static inline std::vector<std::string> log;
    decltype(NControlHooks::setWaitCursor) previousWait = NControlHooks::setWaitCursor;
    decltype(NControlHooks::showError) previousError = NControlHooks::showError;
};

TEST(QuickScreenshot, PicturesAreNumberedInTheModulesFolderWithoutThePublishersWord)
{
    Scene s(V(240, 120));
    s.Add(s.top, "knob", V(10, 10), V(20, 20));
    s.Shoot();
    NBitmap render;
    ASSERT_TRUE(s.h.system.GetScreenshot(s.top, render));
    std::string const renderFile = s.folder.path + "/render.png";
    render.SavePNG(S(renderFile));
    struct Case
    {
        char const* moduleID;
        char const* folder;
    };
    // The publisher's word goes wherever it stands as a word of its own, in any case and more than
    // once, and the space beside it goes too. Inside a longer word it stays. Dots and slashes turn
    // into underscores, so "../up" becomes "___up" and cannot lead out of the folder. Without a
    // module the files are plain "00.png" and "01.png" in the root folder.
    Case const cases[] = {
        {"Tessaryn Mixer", "Mixer/Mixer"},
        {"TESSARYN mixer", "mixer/mixer"},
        {"tessaryn Tessaryn Duo", "Duo/Duo"},
        {"Mixer Tessaryn Pro", "Mixer Pro/Mixer Pro"},
        {"TessarynMixer", "TessarynMixer/TessarynMixer"},
        {"Tessaryn ../up", "___up/___up"},
        {nullptr, ""},
    };
    Hooks hooks;
    for (Case const& c : cases)
    {
        // Files left by an earlier case or run would move the numbers on from 00.
        std::filesystem::remove_all(ShotsFolder());
        if (c.moduleID != nullptr)
            DataModule().moduleID = S(c.moduleID);
        s.module.dataModule = c.moduleID != nullptr ? &DataModule() : nullptr;
        s.top.GenerateScreenshot();
        s.top.GenerateScreenshot();
        std::string const first = ShotsFolder() + "/" + c.folder + "00.png";
        std::string const second = ShotsFolder() + "/" + c.folder + "01.png";
        EXPECT_EQ(CheckCut(first, renderFile, R(0, 0, 239, 119)), Expected(R(0, 0, 239, 119))) << first;
        EXPECT_EQ(CheckCut(second, renderFile, R(0, 0, 239, 119)), Expected(R(0, 0, 239, 119))) << second;
        EXPECT_EQ(DifferingPixels(renderFile, first, R(0, 0, 239, 119), s.folder.path), "0") << first;
    }
    // Seven cases with two pictures each, and each picture logs "wait" and "normal": 28 entries,
    // 14 of them "wait". An error would add an entry and break the first count.
    EXPECT_EQ(hooks.log.size(), 2 * 2 * std::size(cases));
    EXPECT_EQ(std::count(hooks.log.begin(), hooks.log.end(), "wait"), long(2 * std::size(cases)));
    s.module.dataModule = nullptr;
    std::filesystem::remove_all(ShotsFolder());
}

TEST(QuickScreenshot, PastAHundredPicturesTheNumbersGoOn)
{
    Scene s(V(60, 40));
    s.Shoot();
    DataModule().moduleID = S("Tessaryn Count");
    s.module.dataModule = &DataModule();
    std::filesystem::remove_all(ShotsFolder());
    std::string const folder = ShotsFolder() + "/Count";
    std::filesystem::create_directories(folder);
    char name[32];
    // All the two-digit numbers, 00 to 99, are taken, so the next name needs a third digit.
    for (int k = 0; k <= 99; ++k)
    {
        std::snprintf(name, sizeof name, "/Count%02d.png", k);
        tooltest::WriteText(folder + name, "taken");
    }
    s.top.GenerateScreenshot();
    s.top.GenerateScreenshot();
    EXPECT_EQ(tooltest::ReadText(folder + "/Count99.png"), "taken");
    // The two new pictures show the same unchanged window and are compared with each other. The
    // size is still checked against the window's 60 x 40.
    EXPECT_EQ(CheckCut(folder + "/Count100.png", folder + "/Count101.png", R(0, 0, 59, 39)), Expected(R(0, 0, 59, 39)));
    EXPECT_EQ(Files(folder).size(), 102u);
    s.module.dataModule = nullptr;
    std::filesystem::remove_all(ShotsFolder());
}

TEST(QuickScreenshot, AFailureIsShownInTheErrorWindowWithTheCursorBack)
{
    Scene s(V(60, 40));
    s.Shoot();
    DataModule().moduleID = S("Tessaryn Broken");
    s.module.dataModule = &DataModule();
    // "SCREENSHOTS" is a file: no folder can be made in it.
    std::filesystem::remove_all(ShotsFolder());
    tooltest::WriteText(ShotsFolder(), "a file");
    // Never given a window, so there is nothing to take a picture of. The file in the folder's
    // place still stands in this case, yet it is the missing picture that gets reported.
    NControl stranger;
    struct Case
    {
        char const* name;
        NControl* control;
        std::string error;
    };
    Case const cases[] = {
        {"no folder can be made", &s.top, "error \"Could not create path \"" + ShotsFolder() + "\".\" caption \"\""},
        {"no window to take", &stranger, "error \"The window's picture could not be taken.\" caption \"\""},
    };
    for (Case const& c : cases)
    {
        // A new object for each case empties the log, so each case is compared with its own three
        // entries.
        Hooks hooks;
        c.control->GenerateScreenshot();
        // The order is part of the check: the cursor is back to normal before the error window
        // opens.
        EXPECT_EQ(hooks.log, (std::vector<std::string>{"wait", "normal", c.error})) << c.name;
    }
    EXPECT_EQ(tooltest::ReadText(ShotsFolder()), "a file");
    // Removes the plain file as well, so that later tests can make the folder again.
    std::filesystem::remove_all(ShotsFolder());
    s.module.dataModule = nullptr;
}

TEST(QuickScreenshot, TheBitmapHoldsTheWindowsPictureUnderTheBusyCursor)
{
    Scene s(V(90, 50));
    NControl& knob = s.Add(s.top, "knob", V(10, 10), V(20, 20));
    s.Shoot();
    std::string const renderFile = s.folder.path + "/window.png";
    Hooks hooks;
    NBitmap picture;
    // Asked of a small control, the call still delivers the whole window: the check below expects
    // 90 x 50 pixels, not the 20 x 20 of the control.
    knob.GenerateScreenshot(picture);
    std::string const file = s.folder.path + "/picture.png";
    picture.SavePNG(S(file));
    EXPECT_EQ(CheckCut(file, renderFile, R(0, 0, 89, 49)), Expected(R(0, 0, 89, 49)));
    NControl stranger;
    NBitmap none;
    // With a bitmap to fill, a failure reaches the caller as an exception instead of the error
    // window. The log below confirms both: no error entry, and a "normal" after the second "wait"
    // although the call threw.
    EXPECT_THROW(stranger.GenerateScreenshot(none), NException);
    EXPECT_EQ(hooks.log, (std::vector<std::string>{"wait", "normal", "wait", "normal"}));
}
} // namespace docshottest
