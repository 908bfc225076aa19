// Caption bars of the textured style: the caption sizes read from a style document and
// scaled, the caption and body painting, the caption text's place, the caption panel's
// buttons in their order, and what a double click on a caption does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "graphics/NDrawerToNBitmap.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NWindowManager.h"
#include "gui/styles/textured/NTexturedCaptionControls.h"
#include "gui/widgets/NCaptionButtonEnable.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NStringTestUtil.h"

namespace captiontest
{
using V = NVector2DT<int>;
using Instance = NTexturedControlCaptionInstance;
using Bytes = styletest::Bytes;

using styletest::Xml;

using styletest::TgaOf;

NColor const kRed(220, 30, 30, 255);
NColor const kBlue(30, 40, 210, 255);
NColor const kGreen(20, 180, 60, 255);
NColor const kMarker(250, 0, 250, 255);

bool Near(NColor a, NColor b, int tolerance = 6)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           a.a == b.a;
}

// The rows of the picture, each named by the one colour all its pixels are near; "?" when
// they are not all alike.
std::string RowColours(NBitmap const& b, std::vector<std::pair<char, NColor>> const& names)
{
    std::string out;
    for (int y = 0; y < b.GetHeight(); ++y)
    {
        char row = '?';
        for (auto const& [name, colour] : names)
        {
            bool all = true;
            for (int x = 0; x < b.GetWidth() && all; ++x)
                all = Near(b.Pixel(x, y), colour);
            if (all)
                row = name;
        }
        out += row;
    }
    return out;
}

// A style over a package made here, initialised at the resize factor.
struct Styled
{
    explicit Styled(char const* resize = "1") : screen(1.0)
    {
        styletest::AddFonts(package.Root(), "Roboto");
        package.Root().SetAttribute(NStringT<60>("Resize"), NVariant(resize));
    }
    styletest::Style& Ready()
    {
        style.Take(package);
        style.Initialize(module);
        return style;
    }
    styletest::MainDpi screen;
    styletest::Package package;
    styletest::Style style;
    NWindowsModule module;
};

// A window system whose windows can be maximised.
class MaximizingSystem : public guitest::ScriptedWindowSystem
{
public:
    void Maximize(NControl& c) override { Get(c).maximized = true; }
    void UnMaximize(NControl& c) override { Get(c).maximized = false; }
};

class Manager : public NWindowManager
{
public:
    Manager() : previous(NWindowManager::Get()) { NWindowManager::Register(this); }
    ~Manager() override { NWindowManager::Register(previous); }
    Manager(Manager const&) = delete;
    Manager& operator=(Manager const&) = delete;
    NWindowSystem* GetWindowSystem() override { return &system; }
    MaximizingSystem system;

private:
    NWindowManager* previous;
};

// A shown window whose large caption is 20 pixels high, with the style's caption bar.
struct Scene
{
    explicit Scene(char const* caption = "<largecaption captionheight=\"20\"/>")
    {
        styled.Ready();
        std::string const doc = std::string("<window>") + caption + "</window>";
        NXmlItem item = Xml(doc.c_str());
        styled.style.windowPainter.Clear();
        styled.style.windowPainter.Load(item, styled.style);
        styled.style.panelPainter.Clear();
        styled.style.panelPainter.Load(item, styled.style);
        desktop.SetA(NControl::kDesktop, true);
        desktop.windowsModule = &styled.module;
        window = std::make_unique<NControl>(desktop, NStringT<60>("w"));
        window->style = &styled.style;
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kMoveToScreenCenter, false);
        window->minimalClientSize = V(120, 60);
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr && window->IsWindowVisible())
            window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    void Show(V size = V(300, 200))
    {
        window->MakeWindow(nullptr, NStringT<60>("Mixer"), 0, V(10, 10), size, 0);
        // Resizable both ways, whatever its contents would say.
        window->SetB(NControl::kDetectResizability, false);
        window->SetB(NControl::kResizableX, true);
        window->SetB(NControl::kResizableY, true);
        window->Show();
        NEventProcessor::Global.ExecuteEvents();
    }
    Instance& Caption(NControl& c)
    {
        Instance* const found = Instance::Find(c);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // What the panel's layout places, left to right: names of the controls.
    std::vector<std::string> Row(NControl& c)
    {
        std::vector<std::string> out;
        Instance::NCaptionPanel& panel = *Caption(c).panel;
        if (panel.layouts.GetCount() == 0)
            return out;
        for (NControl* item : panel.layouts[panel.layouts.GetCount() - 1]->controls)
            if (item->HasA(NControl::kVisible))
            {
                NCaptionButton const* const record = NCaptionButton::OfControl(*item);
                out.push_back(record != nullptr ? Utf8(record->name) : Utf8(item->id));
            }
        return out;
    }
    // A left double click at a point of the window.
    void DoubleClick(V at, int held)
    {
        manager.system.buttons = held;
        NSystemEventParams e;
        e.type = NSystemEventParams::kLeftDoubleClick;
        e.SetPosition(at);
        e.flags = uint8_t(held);
        e.control = window.get();
        window->EventDispatcher(e);
        NSystemEventParams up = e;
        up.type = NSystemEventParams::kLeftUp;
        window->EventDispatcher(up);
        NEventProcessor::Global.ExecuteEvents();
    }

    Manager manager;
    Styled styled;
    NControl desktop;
    std::unique_ptr<NControl> window;
};
} // namespace captiontest

using namespace captiontest;

// Sizes read from a caption element and scaled to the style, worked out by hand from the
// scaling rules: sizes that coincide with the caption painter's rectangle keep their pixels,
// oversampled images divide the converted sizes.
TEST(NTexturedCaption, CaptionSizesFromTheDocumentAndTheirScaling)
{
    struct Case
    {
        char const* resize;
        int divisor;
        char const* element;
        int height, imageHeight, top, contentLeft, contentTop;
    } const cases[] = {
        {"1", 1, "<c captionheight=\"30\" topborder=\"4\"/>", 30, 30, 4, 0, 0},
        // No image height: the caption height as read, before scaling.
        {"2", 1, "<c captionheight=\"30\"/>", 60, 60, 0, 0, 0},
        {"2", 1, "<c captionheight=\"30\" captionimageheight=\"20\"/>", 60, 40, 0, 0, 0},
        // The content borders of the image height stay as they are.
        {"2", 1, "<c captionheight=\"30\" contenttopborder=\"3\" contentbottomborder=\"1\"/>", 56, 56, 0, 0, 3},
        {"2", 1, "<c captionheight=\"30\" contenttopborder=\"3\" resizetopborder=\"1\"/>", 57, 57, 0, 0, 6},
        // The left border keeps the rectangle's border and offset (2 + 1) unscaled.
        {"2", 1, "<c contentleftborder=\"5\" rectangleborderx=\"2\" rectangleofsx=\"1\"/>", 0, 0, 0, 7, 0},
        {"2", 1, "<c contentleftborder=\"5\" resizeleftborder=\"0\"/>", 0, 0, 0, 5, 0},
        {"1", 2, "<c captionheight=\"40\"/>", 20, 20, 0, 0, 0},
        // 1.5 x 5 = 7.5 rounds to the even 8.
        {"1.5", 2, "<c captionheight=\"40\" topborder=\"10\" contentleftborder=\"5\"/>", 30, 30, 7, 4, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.resize) + " " + c.element);
        Styled s(c.resize);
        NTexturedStyle& style = s.Ready();
        NXmlItem item = Xml(c.element);
        NTexturedCaptionDescriptor d;
        d.Load(item, style, c.divisor);
        EXPECT_EQ(d.captionHeight, c.height);
        EXPECT_EQ(d.captionImageHeight, c.imageHeight);
        EXPECT_EQ(d.topBorder, c.top);
        EXPECT_EQ(d.contentLeftBorder, c.contentLeft);
        EXPECT_EQ(d.contentTopBorder, c.contentTop);
    }
}

// The divisor is the oversampling of the body's first image: a "captionheight" of 40 over
// images drawn at twice the size is 20 at 100 %.
TEST(NTexturedCaption, OversampledBodyHalvesTheCaptionSizes)
{
    Styled s;
    s.package.Add("body", styletest::Tga(16, 16, kBlue));
    NTexturedStyle& style = s.Ready();
    NXmlItem item = Xml("<window><image><normal><image id=\"body\" oversampling=\"2\"/></normal></image>"
                        "<normalcaption captionheight=\"40\"/><largecaption captionheight=\"41\"/></window>");
    NTexturedControlWithCaptionPainter painter;
    painter.Load(item, style);
    EXPECT_EQ(painter.captions[NTexturedControlWithCaptionPainter::kNormal].captionHeight, 20);
    EXPECT_EQ(painter.captions[NTexturedControlWithCaptionPainter::kLarge].captionHeight, 20);
    EXPECT_EQ(painter.captions[NTexturedControlWithCaptionPainter::kSmall].captionHeight, 0);
}

TEST(NTexturedCaption, DescriptorsAndHeightsByControlAndCaptionType)
{
    Styled s;
    NTexturedStyle& style = s.Ready();
    NTexturedCaptionDescriptor& large = style.windowPainter.captions[NTexturedControlWithCaptionPainter::kLarge];
    large.captionHeight = 22;
    large.topBorder = 3;
    EXPECT_EQ(style.GetCaptionHeight(NControlType::kWindow, NCaptionType::kLarge, 1), 22);
    EXPECT_EQ(style.GetCaptionHeight(NControlType::kWindow, NCaptionType::kLarge, 0), 25);
    EXPECT_EQ(style.GetCaptionHeight(NControlType::kWindow, NCaptionType::kNone, 0), 0);
    EXPECT_EQ(style.GetCaptionHeight(NControlType::kStatic, NCaptionType::kLarge, 0), 0);
    EXPECT_EQ(style.GetCaptionDescriptor(NControlType::kButton, NCaptionType::kSmall), nullptr);
    // Without elements of their own, displays and editors use the control's captions.
    EXPECT_EQ(style.GetCaptionDescriptor(NControlType::kDisplay, NCaptionType::kSmall),
              &style.controlPainter.captions[NTexturedControlWithCaptionPainter::kSmall]);
    EXPECT_EQ(style.GetCaptionDescriptor(NControlType::kMenu, NCaptionType::kNormal),
              &style.menuPainter.captions[NTexturedControlWithCaptionPainter::kNormal]);
}

namespace captiontest
{
// A window 40 x 60 painted with a blue body and a caption image whose top 30 rows are red
// and whose bottom 10 rows, its lower corners, are green.
struct Painted
{
    explicit Painted(char const* captionAttributes)
    {
        s.package.Add("body", styletest::Tga(8, 8, kBlue));
        s.package.Add("cap", TgaOf(8, 40, [](int, int y) { return y < 30 ? kRed : kGreen; }));
        NTexturedStyle& style = s.Ready();
        std::string const doc = std::string("<window><image><normal><image id=\"body\"/></normal></image>"
                                            "<largecaption captionheight=\"20\" ") +
                                captionAttributes +
                                "><normal><image id=\"cap\" vcorner=\"10\"/></normal>"
                                "</largecaption></window>";
        NXmlItem item = Xml(doc.c_str());
        painter.Load(item, style);
        control.controlType = NControlType::kWindow;
        control.captionType = NCaptionType::kLarge;
        control.size = V(40, 60);
    }
    NBitmap Paint(NRectT<int> r = NRectT<int>(0, 0, 39, 59))
    {
        NBitmap target;
        target.Create(V(40, 60));
        target.Fill(kMarker);
        NDrawerToNBitmap drawer(&target);
        painter.Paint(control, drawer, s.style, r, NControlState::Enabled);
        return target;
    }
    Styled s;
    NTexturedControlWithCaptionPainter painter;
    NControl control;
};
} // namespace captiontest

// Rows as a person sees them: R red, G green (the caption image's lower corners), B blue
// body, M untouched.
TEST(NTexturedCaption, BackgroundUnderCaptionOnACollapsedWindowPaintsOnlyTheStrip)
{
    Painted p("backgroundundercaption=\"1\" painthighcaption=\"0\"");
    std::string const strip = std::string(10, 'R') + std::string(10, 'G');
    std::vector<std::pair<char, NColor>> const names = {{'R', kRed}, {'G', kGreen}, {'B', kBlue}, {'M', kMarker}};
    EXPECT_EQ(RowColours(p.Paint(), names), strip + std::string(40, 'B'));
    p.control.collapsed.Get() = 1;
    p.control.collapsedSize = V(40, 20);
    EXPECT_EQ(RowColours(p.Paint(), names), strip + std::string(40, 'M'));
}

// The high caption image is drawn 257 rows high and clipped to the strip: its green lower
// corners are out of sight, the body shows below the strip.
TEST(NTexturedCaption, PaintHighCaptionHidesTheImagesLowerCorners)
{
    std::vector<std::pair<char, NColor>> const names = {{'R', kRed}, {'G', kGreen}, {'B', kBlue}, {'M', kMarker}};
    Painted high("");
    EXPECT_EQ(RowColours(high.Paint(), names), std::string(20, 'R') + std::string(40, 'B'));
    Painted low("painthighcaption=\"0\"");
    EXPECT_EQ(RowColours(low.Paint(), names), std::string(10, 'R') + std::string(10, 'G') + std::string(40, 'B'));
    // The image's lower edge lies on row 256: 257 rows from the top.
    struct Bottoms : NDrawerToNBitmap
    {
        explicit Bottoms(NBitmap* target_) : NDrawerToNBitmap(target_) {}
        void StretchBlt(NRectT<int> r, NBitmap& b, NRectT<int> sr, uint8_t a, NColorOp::Enum op) override
        {
            lowest = std::max(lowest, r.bottom);
            NDrawerToNBitmap::StretchBlt(r, b, sr, a, op);
        }
        void BitBlt(NRectT<int> r, NBitmap& b, NVector2DT<int> p, uint8_t a, NColorOp::Enum op) override
        {
            lowest = std::max(lowest, r.bottom);
            NDrawerToNBitmap::BitBlt(r, b, p, a, op);
        }
        int lowest = -1;
    };
    NBitmap target;
    target.Create(V(40, 60));
    Bottoms drawer(&target);
    high.painter.Paint(high.control, drawer, high.s.style, NRectT<int>(0, 0, 39, 59), NControlState::Enabled);
    EXPECT_EQ(drawer.lowest, 256);
    // Without a caption only the body is painted.
    high.control.captionType = NCaptionType::kNone;
    EXPECT_EQ(RowColours(high.Paint(), names), std::string(60, 'B'));
}

namespace captiontest
{
// Records where caption texts are laid out.
struct TextRecorder : NDrawerToNBitmap
{
    explicit TextRecorder(NBitmap* target_) : NDrawerToNBitmap(target_) {}
    void AlignedTextOutCore(NFont& font, NRectT<int> r, NStringT<60> const& text, NSet<char> alignment, NColor color,
                            NColorOp::Enum op) override
    {
        rects.push_back(r);
        colours.push_back(color);
        NDrawerToNBitmap::AlignedTextOutCore(font, r, text, alignment, color, op);
    }
    std::vector<NRectT<int>> rects;
    std::vector<NColor> colours;
};

// The leftmost column of the picture's first rows that differs from the background.
int FirstInkColumn(NBitmap const& b, int rows, NColor background)
{
    for (int x = 0; x < b.GetWidth(); ++x)
        for (int y = 0; y < rows; ++y)
            if (!(b.Pixel(x, y) == background))
                return x;
    return -1;
}
} // namespace captiontest

// The caption text is centred in what the buttons leave; a text wider than that starts at
// its left edge instead and is cut at the right.
TEST(NTexturedCaption, ACaptionTextWiderThanItsPlaceStartsAtTheLeftEdge)
{
    Scene scene("<largecaption captionheight=\"20\" contentleftborder=\"6\"/>");
    scene.window->standardCaptionButtons = 0;
    scene.Show(V(200, 120));
    NControl& w = *scene.window;
    Instance& caption = scene.Caption(w);
    Instance::NCaptionContentDummy& place = *caption.panel->placeholder;
    V const at = place.GetCorner() + caption.panel->GetCorner();
    int const left = place.clientRect.left + at.x;
    int const right = place.clientRect.right + at.x;
    ASSERT_EQ(left, 6);
    ASSERT_GT(right, left + 60);
    NFont& font = scene.styled.style.GetFont(NStdFont::Enum(0), &w, w.GetControlState());
    // The placeholder asks for the caption text and 8 pixels more.
    EXPECT_EQ(place.minimalSize.x, font.GetTextWidth(NStringT<60>("Mixer")) + 8);

    struct Case
    {
        char const* text;
        bool wide;
    } const cases[] = {{"Mix", false}, {"Mixer Mixer Mixer Mixer Mixer Mixer Mixer", true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        w.captionText = NStringT<60>(c.text);
        int const width = font.GetTextWidth(w.captionText);
        ASSERT_EQ(width > right - left + 1, c.wide);
        NBitmap target;
        target.Create(V(200, 20));
        target.Fill(NColor(0, 0, 0, 255));
        TextRecorder drawer(&target);
        scene.styled.style.PaintCaptionContent(w, drawer);
        ASSERT_EQ(drawer.rects.size(), 1u);
        int const free = right - (left + width) + 1;
        EXPECT_EQ(drawer.rects[0].left, c.wide ? left : left + free / 2);
        // White text on black: the first ink stands at the text's start (a glyph's side
        // bearing at most), never left of the text's place.
        int const ink = FirstInkColumn(target, 20, NColor(0, 0, 0, 255));
        EXPECT_GE(ink, drawer.rects[0].left);
        EXPECT_LE(ink, drawer.rects[0].left + 2);
        for (int y = 0; y < 20; ++y)
            for (int x = right + 1; x < 200; ++x)
                ASSERT_TRUE(target.Pixel(x, y) == NColor(0, 0, 0, 255)) << x << "," << y;
    }

    // Black or white text at the state's alpha: a disabled caption at the disabled factor.
    scene.styled.style.stateAlpha[0] = 0.5f;
    w.SetA(NControl::kEnabled, false);
    NBitmap target;
    target.Create(V(200, 20));
    TextRecorder drawer(&target);
    scene.styled.style.PaintCaptionContent(w, drawer);
    ASSERT_EQ(drawer.colours.size(), 1u);
    EXPECT_TRUE(drawer.colours[0] == NColor(255, 255, 255, 127));
}

// User buttons in ascending sort value, equal values in the order they were added, the
// Enable button (10) after them; a group start on the first placed button gets no spacer.
TEST(NTexturedCaption, UserCaptionButtonsKeepTheirOrderAndSpacersFollowGroupStarts)
{
    Scene scene;
    NControl& w = *scene.window;
    w.standardCaptionButtons = 1;
    char enabled = 1;
    auto* const enable = new NCaptionButtonEnable(NTypeStorage<char, char>(&enabled), &w, 1, NContent());
    enable->name = NStringT<60>("enable");
    auto* const a = new NCaptionButton(NStringT<60>("a"), NContent("A", NSet<char>(char(24))), 0, char(0));
    auto* const b = new NCaptionButton(NStringT<60>("b"), NContent("B", NSet<char>(char(24))), 0, char(0));
    auto* const c = new NCaptionButton(NStringT<60>("c"), NContent("C", NSet<char>(char(24))), 0, char(0));
    a->flags |= NCaptionButton::kNewGroup;
    c->flags |= NCaptionButton::kNewGroup;
    // Added past the owner's sorted insertion: the caption bar sorts them itself.
    for (NCaptionButton* button : {static_cast<NCaptionButton*>(enable), a, b, c})
    {
        w.captionButtons.Add(button);
        button->owner = &w;
    }
    scene.Show();
    EXPECT_EQ(scene.Row(w), (std::vector<std::string>{"Dummy", "a", "b", "c", "Spacer", "enable", "Close"}));
    // Placed left to right in that order, the placeholder taking what is left.
    std::vector<int> xs;
    for (NControl* item : scene.Caption(w).panel->layouts[0]->controls)
        xs.push_back(item->position.x);
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_LT(xs[i - 1], xs[i]) << i;
    EXPECT_EQ(scene.Caption(w).placedButtons, 5);
    // Switched off, the Enable button turns the window's contents off and stays usable.
    enabled = 0;
    w.Initialize();
    ASSERT_FALSE(w.HasB(NControl::kSubControlsEnabled));
    EXPECT_TRUE(scene.styled.style.GetCaptionButtonControl(w, *enable)->IsEnabled());
    EXPECT_FALSE(scene.styled.style.GetCaptionButtonControl(w, *a)->IsEnabled());
}

TEST(NTexturedCaption, ButtonControlsOfUserButtonsComeAndGoWithTheCaption)
{
    Scene scene;
    NControl& w = *scene.window;
    auto* const placed = new NCaptionButton(NStringT<60>("placed"), NContent("P", NSet<char>(char(24))), 0, char(0));
    w.AddUserCaptionButton(placed);
    NCaptionButton never(NStringT<60>("never"), NContent(), 0, char(0));
    EXPECT_EQ(scene.styled.style.GetCaptionButtonControl(w, never), nullptr);
    scene.Show();
    NControl* const shown = scene.styled.style.GetCaptionButtonControl(w, *placed);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(NCaptionButton::OfControl(*shown), placed);
    EXPECT_EQ(placed->onScreenButton, shown);
    EXPECT_EQ(shown->GetParent(), scene.Caption(w).panel);
    EXPECT_EQ(scene.styled.style.GetCaptionButtonControl(w, never), nullptr);
    // A copy of the record does not take the original's button control.
    NCaptionButton copy(*placed);
    EXPECT_EQ(scene.styled.style.GetCaptionButtonControl(w, copy), nullptr);
    // A click of the button control reaches the record's events once, however often the
    // caption was laid out again.
    struct Counter : NEventTarget
    {
        void OnForward(NOnNotifyParams&) { ++forwarded; }
        void OnRecord(NOnItemParams<NCaptionButton*>& p) { records += p.item == placed ? 1 : 100; }
        int forwarded = 0;
        int records = 0;
        NCaptionButton* placed = nullptr;
    } counter;
    counter.placed = placed;
    placed->OnForwardClick.Add(&counter, &Counter::OnForward);
    placed->OnClick.Add(&counter, &Counter::OnRecord);
    w.Initialize();
    w.Initialize();
    static_cast<NButton*>(shown)->Click(V(1, 1));
    // The forward is queued in its turn.
    NEventProcessor::Global.ExecuteEvents();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(counter.forwarded, 1);
    EXPECT_EQ(counter.records, 1);
    scene.styled.style.DestroyControl(w);
    EXPECT_EQ(Instance::Find(w), nullptr);
    EXPECT_EQ(scene.styled.style.GetCaptionButtonControl(w, *placed), nullptr);
    EXPECT_EQ(placed->onScreenButton, nullptr);
    for (NControl* child : w.subControls)
        EXPECT_NE(Utf8(child->id), "CaptionPanel");
}

// The standard buttons by the window-button set (1 close, 2 maximize, 4 minimize, 16
// collapse), their being top-level, resizable and collapsable.
TEST(NTexturedCaption, TheStandardButtonsFollowTheWindowButtonSet)
{
    struct Case
    {
        char const* name;
        uint8_t set;
        bool collapsable;
        bool resizableY;
        std::vector<std::string> row;
    } const cases[] = {
        {"all", 0x1F, false, true, {"Dummy", "Minimize", "Maximize", "Close"}},
        {"collapsable", 0x1F, true, true, {"Dummy", "Collapse", "Minimize", "Maximize", "Close"}},
        {"close only", 0x01, false, true, {"Dummy", "Close"}},
        {"without maximize", 0x1D, false, true, {"Dummy", "Minimize", "Close"}},
        {"resizable across only", 0x1F, false, false, {"Dummy", "Minimize", "Close"}},
        {"none", 0x00, false, true, {"Dummy"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        NControl& w = *scene.window;
        w.standardCaptionButtons = c.set;
        w.SetA(NControl::kCollapsable, c.collapsable);
        scene.Show();
        w.SetB(NControl::kResizableY, c.resizableY);
        w.Initialize();
        EXPECT_EQ(scene.Row(w), c.row);
    }
    // A panel inside the window shows only its Collapse button.
    Scene scene;
    NControl& w = *scene.window;
    NControl panel(w, NStringT<60>("inner"));
    panel.controlType = NControlType::kPanel;
    panel.captionType = NCaptionType::kLarge;
    panel.SetA(NControl::kCollapsable, true);
    scene.Show();
    EXPECT_EQ(scene.Row(panel), (std::vector<std::string>{"Dummy", "Collapse"}));
    Instance& caption = scene.Caption(panel);
    EXPECT_TRUE(caption.panel->HasB(NControl::kExcludedFromDocumentation));
    EXPECT_TRUE(caption.panel->HasA(NControl::kNoInversionSetup));
    EXPECT_EQ(caption.closeButton, nullptr);
}

// A double click on a collapsable panel's caption collapses it and a second expands it.
TEST(NTexturedCaption, DoubleClickOnAPanelCaptionCollapsesIt)
{
    Scene scene;
    NControl& w = *scene.window;
    NControl panel(w, NStringT<60>("inner"));
    panel.controlType = NControlType::kPanel;
    panel.captionType = NCaptionType::kLarge;
    panel.SetA(NControl::kCollapsable, true);
    panel.minimalClientSize = V(100, 60);
    scene.Show();
    ASSERT_FALSE(panel.IsCollapsed());
    V const onCaption = panel.originInWindow + V(10, 5);
    scene.DoubleClick(onCaption, 0);
    EXPECT_TRUE(panel.IsCollapsed());
    scene.DoubleClick(onCaption, 0);
    EXPECT_FALSE(panel.IsCollapsed());
    // A single click does nothing.
    NSystemEventParams e;
    e.type = NSystemEventParams::kLeftDown;
    e.SetPosition(onCaption);
    e.control = &w;
    w.EventDispatcher(e);
    e.type = NSystemEventParams::kLeftUp;
    w.EventDispatcher(e);
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_FALSE(panel.IsCollapsed());
}

// On a window: maximise or restore when it has maximize and is resizable, unless Command is
// held; otherwise restored and shrunk to its minimal size.
TEST(NTexturedCaption, DoubleClickOnAWindowCaptionMaximizesOrShrinksIt)
{
    struct Case
    {
        char const* name;
        uint8_t set;
        int held;
        bool maximized;
        bool shrunk;
    } const cases[] = {
        {"with maximize", 0x1F, 0, true, false},
        {"Command held", 0x1F, 16, false, true},
        {"without maximize", 0x1D, 0, false, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene scene;
        NControl& w = *scene.window;
        w.standardCaptionButtons = c.set;
        scene.Show(V(400, 300));
        V const before = w.size;
        ASSERT_GT(before.x, w.minimalSize.x);
        ASSERT_GT(before.y, w.minimalSize.y);
        scene.DoubleClick(V(5, 5), c.held);
        EXPECT_EQ(scene.manager.system.Get(w).maximized, c.maximized);
        if (c.shrunk)
            EXPECT_EQ(w.size, w.minimalSize);
        else
            EXPECT_EQ(w.size, before);
    }
    // Maximised, a second double click restores.
    Scene scene;
    NControl& w = *scene.window;
    scene.Show(V(400, 300));
    scene.DoubleClick(V(5, 5), 0);
    ASSERT_TRUE(scene.manager.system.Get(w).maximized);
    scene.DoubleClick(V(5, 5), 0);
    EXPECT_FALSE(scene.manager.system.Get(w).maximized);
}
