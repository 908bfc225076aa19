// The documentation walk over live windows: the sections, items and heads it writes, the
// titles it picks, caption buttons and their events, the kinds of control, sub-windows,
// the window picture it takes and keeps, and the state it leaves after a failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "params/values/NContent.h"
#include "system/module/NModule.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NControl.h"
#include "gui/core/NShowControlAsWindow.h"
#include "gui/core/NWindowManager.h"
#include "gui/styles/documentation/NDocumentationGenerator.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/gui/windows/NWindowsTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace documentation_walk_test
{
// Counts the window pictures taken.
class CountingSystem : public NWindowSystemCocoa
{
public:
    // The counter goes up before the refusal is looked at, so a refused attempt counts as well.
    // With refuse set, the && stops before the real window system is called, and the bitmap stays
    // as the caller passed it.
    bool GetScreenshot(NControl& control, NBitmap& bitmap) override
    {
        ++pictures;
        return !refuse && NWindowSystemCocoa::GetScreenshot(control, bitmap);
    }
    int pictures = 0;
    bool refuse = false;
};

// The documentation switch for one test; back to 0 afterwards.
struct Documenting
{
    explicit Documenting(int value) { NWindowSwitches::EnableDocumentation = value; }
    // The switch goes back to 0, not to the value found by the constructor, so a second
    // Documenting inside the life of a first would turn the switch off for both when it ends.
    ~Documenting() { NWindowSwitches::EnableDocumentation = 0; }
    Documenting(Documenting const&) = delete;
    Documenting& operator=(Documenting const&) = delete;
};

// A control that counts its preparations and forwards, may run something when forwarded
// and may name its kind in its help.
class Probe : public windowstest::Filled
{
public:
    Probe(NControl& parent_, char const* name, NControlType::Enum type = NControlType::kKnob)
        : Filled(parent_, NColor(40, 90, 160, 255), name)
    {
        controlType = type;
    }
    // Counts the call and then runs the NControl version, which does the real work and goes on to
    // the sub-controls. Without that call the controls inside a Probe would not be prepared.
    void PrepareGenerateDoc() override
    {
        ++prepared;
        NControl::PrepareGenerateDoc();
    }
    // Nothing is passed on to a base class: the call is counted and the callback, if set, runs
    // with the walk's context. An exception thrown by the callback leaves through here into the
    // walk, which the failure tests use.
    void ForwardGenerateDoc(NDocumentationContext& context) override
    {
        ++forwarded;
        if (onForward)
            onForward(context);
    }
    // The base fills the item first. A Probe without a kind stops there, so it adds no kind of
    // control to the run. With a kind it adds the name, a description with a value tag and two
    // help lines, which reappear as a heading, a span and a two-item list in the stored text.
    void GetHelpInfo(NXmlItem& item) override
    {
        NControl::GetHelpInfo(item);
        if (kind == nullptr)
            return;
        item.SetAttribute(HelpInfoControlName, NStringT<60>(kind));
        item.SetAttribute(HelpInfoControlAttribute, NStringT<60>("Turn it to change a <value>value</value>."));
        AddHelpInfoLine(item, "Drag up or down.");
        AddHelpInfoLine(item, "Double-click for the default.");
    }
    int prepared = 0;
    int forwarded = 0;
    char const* kind = nullptr;
    std::function<void(NDocumentationContext&)> onForward;
};

// A null help leaves the control's help message as it is, while an empty string sets an empty one.
// The tables below use both.
void Place(NControl& c, int x, int y, int w, int h, char const* help)
{
    c.position = NVector2DT<int>(x, y);
    c.size = NVector2DT<int>(w, h);
    if (help != nullptr)
        c.SetHelpMessage(NStringT<60>(help));
}

// A shown window over the headless window system, a run writing into memory and an
// images folder.
struct Desk
{
    // A depth of 1 makes the first section written an h1 inside a container1 div. The stream and
    // the folder must both be set before a walk, since a run without a stream is refused with an
    // exception.
    Desk() : images("zn_walk_images")
    {
        run.stream = &page;
        run.imagesFolder = Text(images.path);
        run.depth = 1;
        top.windowsModule = &module;
    }
    // Makes top a shown window of the size, laid out by hand.
    void Show(NControl& window, int w, int h)
    {
        window.windowsModule = &module;
        // The window keeps the size given when it is laid out again.
        window.SetA(NControl::kSizeFollowsDetected, false);
        windowstest::MakeWindow(wm.system, window, w, h);
        // The walk throws for a control that is not visible, so a window must have this flag
        // before GenerateDoc is called on it.
        window.SetA(NControl::kVisible, true);
        windowstest::LayOut(window);
    }
    std::string Text_() const
    {
        // The bytes are copied with their length because the stream's data need not end in a zero.
        // Line ends stay as written, so the \r\n of the sub-window form can be told from a plain
        // \n.
        return std::string(reinterpret_cast<char const*>(page.GetData()), size_t(page.GetSize()));
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (auto const& entry : std::filesystem::directory_iterator(images.path))
            names.push_back(entry.path().filename().string());
        // The order of a directory_iterator is unspecified, so the names are sorted before they
        // are compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Members are destroyed in reverse order: top goes first, then run, then page, module and wm.
    // The pointers that top and run hold into the other members therefore stay valid as long as
    // their holders live. Probes declared after a Desk in a test go before it, and so before their
    // parent window.
    windowstest::HeadlessT<CountingSystem> wm;
    windowstest::Module module;
    tooltest::TempFolder images;
    NMemoryStream page;
    NDocumentationGenerator run;
    NControl top;
};

// The plug-in module whose ID titles a plug-in's editor window.
NModule& DataModule()
{
    // The module is created on the first call and shared by later ones. The reference added here
    // has no matching release, so the module stays for the rest of the process and tests can point
    // at it freely.
    static NModule& module = []() -> NModule& {
        NModule& m = NCreateModule(NStringT<60>("DocumentationWalk"));
        NModuleAddRef(m);
        return m;
    }();
    return module;
}

bool Has(std::string const& text, std::string const& fragment)
{
    return text.find(fragment) != std::string::npos;
}

int Count(std::string const& text, std::string const& fragment)
{
    int n = 0;
    // The search goes on one character after the last find, so overlapping matches would be
    // counted separately: "aa" is found twice in "aaa". The tags counted in these tests cannot
    // overlap themselves.
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++n;
    return n;
}
} // namespace documentation_walk_test

using namespace documentation_walk_test;

// The panel "Mixer" with its caption, three controls with help and a caption button with
// a name tag, documented inline: every fragment and every picture's name.
TEST(NDocumentationGeneratorTest, TheMixerWindowIsWrittenFragmentByFragment)
{
    Desk d;
    d.top.id = NStringT<60>("Mixer");
    d.top.SetCaption(NStringT<60>("Mixer"), NCaptionType::kNormal);
    Probe gain(d.top, "gain");
    Probe mute(d.top, "mute", NControlType::kButton);
    Probe meter(d.top, "meter", NControlType::kDisplay);
    Place(gain, 10, 10, 100, 30, "<name>Gain</name> sets the <value>level</value> in dB.");
    // An icon tag is treated by where it stands. Inside the name it becomes the picture in the
    // heading and is dropped from the paragraph, which leaves the blank before "Mute". Outside the
    // name it becomes the word "This" in the sentence.
    Place(mute, 120, 10, 30, 30, "<name><img icon=mute> Mute</name> <img icon=x> silences the channel.");
    // With no name tag in the help, the heading falls back to the control's ID, "meter".
    Place(meter, 10, 50, 160, 40, "The meter shows the level.");
    NBitmap ear(NVector2DT<int>(16, 12));
    auto* solo = new NCaptionButton;
    solo->name = NStringT<60>("solo");
    solo->content = NContent(ear, NSet<unsigned char>());
    solo->help = NStringT<60>("<name>Solo</name> <img icon=ear> lets you hear one channel.");
    // The window gets the button as a raw pointer and the test does not delete it afterwards. The
    // same holds for the caption buttons in the tests below.
    d.top.AddUserCaptionButton(solo);
    d.Show(d.top, 200, 100);

    // The empty walk ID makes the window's own ID count, so "Mixer" is what ends up in windowIDs.
    // The two zeros ask for the inline form and for no forced head.
    d.top.GenerateDoc(d.run, NStringT<60>(), 0, 0);

    // Widths are three quarters of the real size, rounded down: 200 gives 150, 100 gives 75, 160
    // gives 120, and 30 gives 22 rather than 22.5. The button's picture has no width attribute.
    // The button comes before the sub-controls, and the closing div of the section comes after the
    // last of them.
    std::string const expected = "\n\n\n<div class=\"container1\">"
                                 "\n<h1>Mixer</h1>\n"
                                 "<div align=\"center\"><img class=\"mainscreenshot\"  src=\"images/Mixer.png\" "
                                 "width=\"150\" /></div>\n"
                                 "\n\n<h6><img src=\"images/Mixer_solo.png\" />\nSolo</h6>"
                                 "\n<p>\n<span class=\"name\">Solo</span> This lets you hear one channel.\n</p>"
                                 "\n\n<h6><img src=\"images/Mixer_gain.png\" width=\"75\" />\nGain</h6>"
                                 "\n<p>\n<span class=\"name\">Gain</span> sets the <span class=\"value\">level</span> "
                                 "in dB.\n</p>"
                                 "\n\n<h6><img src=\"images/Mixer_mute.png\" width=\"22\" /> Mute</h6>"
                                 "\n<p>\n<span class=\"name\"> Mute</span> This silences the channel.\n</p>"
                                 "\n\n<h6><img src=\"images/Mixer_meter.png\" width=\"120\" />\nmeter</h6>"
                                 "\n<p>\nThe meter shows the level.\n</p>"
                                 "</div>";
    EXPECT_EQ(d.Text_(), expected);
    EXPECT_EQ(d.Files(), (std::vector<std::string>{"Mixer.png", "Mixer_gain.png", "Mixer_meter.png", "Mixer_mute.png",
                                                   "Mixer_solo.png"}));
    // The walk changes depth, nesting and screenshot while it runs and must put them back, because
    // the same run goes on to document further windows.
    EXPECT_EQ(d.run.depth, 1);
    EXPECT_EQ(d.run.nesting, 0);
    EXPECT_EQ(d.run.screenshot, nullptr);
    ASSERT_EQ(d.run.windowIDs.GetCount(), 1);
    EXPECT_EQ(Utf8(d.run.windowIDs[0]), "Mixer");
    EXPECT_EQ(d.wm.system.pictures, 1) << "one picture of the window, cut-outs only";

    // Every cut-out is its rectangle of the window's picture, pixel for pixel.
    NBitmap window;
    // This call raises the picture counter to 2 and the next lines add window.png to the images
    // folder, so both must come after the checks on the counter and on the file list.
    ASSERT_TRUE(d.wm.system.GetScreenshot(d.top, window));
    std::string const whole = d.images.File("window.png");
    window.SavePNG(Text(whole));
    struct Cut
    {
        char const* file;
        char const* rectangle;
    };
    // The rectangles are width x height + x + y within the window and repeat the numbers given to
    // Place. The solo button is left out because its picture comes from its own 16 by 12 bitmap,
    // not from the window.
    for (Cut const& c : {Cut{"Mixer.png", "200x100+0+0"}, Cut{"Mixer_gain.png", "100x30+10+10"},
                         Cut{"Mixer_mute.png", "30x30+120+10"}, Cut{"Mixer_meter.png", "160x40+10+50"}})
    {
        // The bracket after the file name makes ImageMagick read just that rectangle of the whole
        // picture. The AE metric is the number of pixels that differ, so the output "0" with exit
        // status 0 means that both have the same size and content.
        tooltest::ToolResult const ae = tooltest::CaptureTool(
            {"compare", "-metric", "AE", "png:" + whole + "[" + c.rectangle + "]", d.images.File(c.file), "null:"});
        EXPECT_EQ(ae.status, 0) << c.file << ": " << ae.output;
        EXPECT_EQ(ae.output, "0") << c.file;
    }
}

// Two walks write into the same page, and the page's growth tells whether the second one wrote
// anything. In the last row the first walk under "#" registers nothing, so the second still writes
// and registers "Mixer", which gives a count of 1.
TEST(NDocumentationGeneratorTest, AWindowIsDocumentedOncePerIDButAlwaysUnderTheHash)
{
    struct Case
    {
        char const* first;
        char const* second;
        int registered;
        bool secondWrites;
    };
    Case const cases[] = {
        {"", "", 1, false},           // the window's own ID, registered by the first run
        {"Mixer", "mixer", 1, false}, // IDs are compared without letter case
        {"Desk", "Mixer", 2, true},   // another ID is another window
        {"#", "#", 0, true},          // never registered
        {"#", "", 1, true},           // "#" left nothing behind
    };
    for (Case const& c : cases)
    {
        Desk d;
        d.top.id = NStringT<60>("Mixer");
        Probe knob(d.top, "knob");
        Place(knob, 10, 10, 40, 40, "Turns.");
        d.Show(d.top, 100, 60);
        d.top.GenerateDoc(d.run, NStringT<60>(c.first), 0, 0);
        size_t const once = d.Text_().size();
        // Without this check a first walk that wrote nothing would let the rows expecting no
        // second output pass for the wrong reason.
        EXPECT_GT(once, 0u) << c.first;
        d.top.GenerateDoc(d.run, NStringT<60>(c.second), 0, 0);
        EXPECT_EQ(d.Text_().size() > once, c.secondWrites) << c.first << " then " << c.second;
        EXPECT_EQ(d.run.windowIDs.GetCount(), c.registered) << c.first << " then " << c.second;
    }
}

TEST(NDocumentationGeneratorTest, TheTitleComesFromACapitalIDThenTheNameTagCaptionAndID)
{
    struct Case
    {
        char const* walkID;
        char const* help;
        char const* caption;
        char const* id;
        char const* heading;
        bool pluginWindow = false;
    };
    // The rows give the order of precedence. A walk ID starting with a capital wins even in a
    // plug-in window, then comes the module's ID in a plug-in window, then the name tag, the
    // caption and the control's ID. The tag is matched without letter case, and a pair that is
    // reversed or not closed counts as no tag, so those rows fall through to the caption or the
    // ID.
    Case const cases[] = {
        {"mixer", "<name>Levels</name> sets levels.", "Caption", "mix", "\n<h1>DocumentationWalk</h1>\n", true},
        {"Mixer", "<name>Levels</name> sets levels.", "Caption", "mix", "\n<h1>Mixer</h1>\n", true},
        {"Mixer", "<name>Levels</name> sets levels.", "Caption", "mix", "\n<h1>Mixer</h1>\n"},
        {"mixer", "<name>Levels</name> sets levels.", "Caption", "mix", "\n<h1>Levels</h1>\n"},
        {"mixer", "<NAME>Levels</Name> sets levels.", "Caption", "mix", "\n<h1>Levels</h1>\n"},
        {"mixer", "</name>Levels<name> sets levels.", "Caption", "mix", "\n<h1>Caption</h1>\n"},
        {"mixer", "<name>Levels sets levels.", "", "mix", "\n<h1>mix</h1>\n"},
        {"", "Sets levels.", "", "mix", "\n<h1>mix</h1>\n"},
        {"", "Sets levels.", "", "Mix", "\n<h1>Mix</h1>\n"},
        {"#", "Sets levels.", "Caption", "Mix", "\n<h1>Caption</h1>\n"},
    };
    for (Case const& c : cases)
    {
        Desk d;
        d.top.id = NStringT<60>(c.id);
        d.top.captionText = NStringT<60>(c.caption);
        d.top.SetHelpMessage(NStringT<60>(c.help));
        // The module is set in every row, also where pluginWindow is false. Those rows thus show
        // that the module's ID gives the title only when the window carries the flag.
        d.module.dataModule = &DataModule();
        d.top.SetB(NControl::kPluginWindow, c.pluginWindow);
        d.Show(d.top, 100, 60);
        d.top.GenerateDoc(d.run, NStringT<60>(c.walkID), 0, 0);
        EXPECT_TRUE(Has(d.Text_(), c.heading)) << c.walkID << " / " << c.help << "\n" << d.Text_();
    }
}

// Which controls get a section, a head without description or nothing of their own.
TEST(NDocumentationGeneratorTest, SectionsHeadsAndNothingByHelpSizeAndKind)
{
    struct Case
    {
        char const* what;
        NControlType::Enum type;
        int w, h;
        char const* id;
        char const* help;
        bool subHelp;
        // Non-zero makes the test walk the control a second time on its own and ask for its head.
        // The expectations of such a row describe that second walk alone.
        char withHead;
        std::vector<char const*> present;
        std::vector<char const*> absent;
        // Counts paragraphs that have text; the empty "<p></p>" does not match the pattern. The
        // desk's own "The desk." is one of them in rows without a forced head, so 2 means the desk
        // and one more, and 1 means the desk alone. Rows with a forced head start from a cleared
        // page and expect 0.
        int paragraphs;
    };
    Case const cases[] = {
        {"container with help only below",
         NControlType::kPanel,
         60,
         40,
         "Bank",
         "",
         true,
         0,
         {"\n\n\n<div class=\"container2\">\n<h2>Bank</h2>\n<div align=\"center\"><img class=\"mainscreenshot\" ",
          "/>\ninner</h6>\n<p>\nInside.\n</p>"},
         {},
         2},
        {"nothing to say, no caption or ID",
         NControlType::kPanel,
         60,
         40,
         "",
         "",
         false,
         0,
         {},
         {"<h2>", "<p></p>"},
         1},
        {"nothing to say but a head asked",
         NControlType::kPanel,
         60,
         40,
         "",
         "",
         false,
         1,
         {"<p></p>\n\n\n<div class=\"container2\"><div align=\"center\"><img class=\"mainscreenshot\" "},
         {"<h2>"},
         0},
        {"only its name tag",
         NControlType::kKnob,
         60,
         40,
         "Bank",
         "<name>Bank</name>",
         false,
         0,
         {},
         {"<h6>", "<h2>", "<p></p>"},
         1},
        {"only its name tag, head asked",
         NControlType::kKnob,
         60,
         40,
         "bank",
         "<name>Bank</name>",
         false,
         1,
         {"<p></p>\n\n\n<div class=\"container2\">\n<h2>Bank</h2>\n<div align=\"center\">"},
         {"<h6>"},
         0},
        {"a container under 8 pixels is an item",
         NControlType::kPanel,
         7,
         7,
         "Bank",
         "Holds.",
         false,
         0,
         {"\n\n<h6><img", "/>\nBank</h6>\n<p>\nHolds.\n</p>"},
         {"<h2>", "container2"},
         2},
        {"a head under 8 pixels is not written",
         NControlType::kPanel,
         7,
         7,
         "",
         "",
         false,
         1,
         {},
         {"<p></p>", "container2"},
         0},
        {"a knob with help is an item",
         NControlType::kKnob,
         60,
         40,
         "Bank",
         "Holds.",
         false,
         0,
         {"\n\n<h6><img", "/>\nBank</h6>\n<p>\nHolds.\n</p>"},
         {"<h2>"},
         2},
    };
    for (Case const& c : cases)
    {
        Desk d;
        d.top.id = NStringT<60>("Desk");
        Probe bank(d.top, c.id, c.type);
        Place(bank, 10, 10, c.w, c.h, c.help);
        Probe inner(bank, "inner");
        Place(inner, 0, 0, 5, 5, c.subHelp ? "Inside." : nullptr);
        d.top.SetHelpMessage(NStringT<60>("The desk."));
        d.Show(d.top, 120, 80);
        // "#" leaves no ID behind, so the later walk of the bank cannot be turned away as already
        // documented.
        d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
        // The head asked for goes to the walk of that control alone.
        if (c.withHead != 0)
        {
            d.page.Clear();
            // The bank is walked directly, so the level that the desk's walk would have added is
            // added by hand. That gives the container2 and h2 the rows expect.
            ++d.run.depth;
            bank.GenerateDoc(d.run, NStringT<60>("#"), 0, c.withHead);
            --d.run.depth;
        }
        std::string const text = d.Text_();
        for (char const* p : c.present)
            EXPECT_TRUE(Has(text, p)) << c.what << ": " << p << "\n" << text;
        for (char const* a : c.absent)
            EXPECT_FALSE(Has(text, a)) << c.what << ": " << a << "\n" << text;
        // Each section also holds a centred div for its main picture. Taking those out of the
        // closing tags leaves one </div> for each container, so a section left open or closed
        // twice shows up here.
        EXPECT_EQ(Count(text, "<div class=\"container"), Count(text, "</div>") - Count(text, "<div align")) << c.what;
        EXPECT_EQ(Count(text, "\n<p>\n"), c.paragraphs) << c.what << "\n" << text;
    }
    // A section of its own for a control shown as a window of its own.
    Desk d;
    d.top.id = NStringT<60>("Desk");
    Probe bank(d.top, "Bank");
    Place(bank, 10, 10, 60, 40, "Holds.");
    // In the table a knob with this same size and help is an h6 item. The flag alone turns it into
    // a section.
    bank.SetA(NControl::kDocumentAsSection, true);
    d.top.SetHelpMessage(NStringT<60>("The desk."));
    d.Show(d.top, 120, 80);
    d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
    EXPECT_TRUE(Has(d.Text_(), "\n\n\n<div class=\"container2\">\n<h2>Bank</h2>\n")) << d.Text_();
}

TEST(NDocumentationGeneratorTest, AControlWithoutHelpStillHasItsButtonsAndSubControlsVisited)
{
    Desk d;
    d.top.id = NStringT<60>("Desk");
    Probe rack(d.top, "", NControlType::kKnob);
    Place(rack, 0, 0, 100, 60, nullptr);
    // The caption text is empty but the type is set, because a control without a caption type has
    // none of its buttons written.
    rack.SetCaption(NStringT<60>(), NCaptionType::kSmall);
    auto* button = new NCaptionButton;
    button->name = NStringT<60>("b");
    button->help = NStringT<60>("<name>Lock</name> keeps it.");
    rack.AddUserCaptionButton(button);
    Probe knob(rack, "Knob");
    Place(knob, 10, 10, 20, 20, "Turns.");
    Probe hidden(rack, "Hidden");
    Place(hidden, 40, 10, 20, 20, "Hidden.");
    // A hidden sub-control is passed over silently. Calling GenerateDoc on a hidden control itself
    // is an error instead, as a later test checks.
    hidden.SetA(NControl::kVisible, false);
    Probe excluded(rack, "Excluded");
    Place(excluded, 40, 10, 20, 20, "Excluded.");
    excluded.SetB(NControl::kExcludedFromDocumentation, true);
    Probe closed(rack, "Closed");
    Place(closed, 70, 10, 20, 20, "Closed.");
    // This flag stops the walk below the control but not at it: "Closed" gets its item, "Below"
    // gets none.
    closed.SetA(NControl::kDocumentSubControls, false);
    Probe below(closed, "Below");
    Place(below, 0, 0, 10, 10, "Below.");
    d.Show(d.top, 100, 60);
    d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
    std::string const text = d.Text_();
    // The three heads are the button Lock, the Knob and Closed. The rack itself has no help and
    // gets no head, yet it does not cut off what lies inside it.
    EXPECT_EQ(Count(text, "<h6>"), 3) << text;
    EXPECT_TRUE(Has(text, "\nLock</h6>\n<p>\n<span class=\"name\">Lock</span> keeps it.\n</p>")) << text;
    EXPECT_TRUE(Has(text, "\nKnob</h6>\n<p>\nTurns.\n</p>")) << text;
    EXPECT_TRUE(Has(text, "\nClosed</h6>\n<p>\nClosed.\n</p>")) << text;
    EXPECT_FALSE(Has(text, "Hidden")) << text;
    EXPECT_FALSE(Has(text, "Excluded")) << text;
    EXPECT_FALSE(Has(text, "Below")) << text;
}

// A caption button whose title holds an icon tag: the picture stands in the title, and the
// heading has the button's own form.
TEST(NDocumentationGeneratorTest, ACaptionButtonWithAnIconInItsTitleIsPicturedInTheHeading)
{
    Desk d;
    d.top.id = NStringT<60>("Desk");
    d.top.SetCaption(NStringT<60>("Desk"), NCaptionType::kNormal);
    NBitmap padlock(NVector2DT<int>(14, 10));
    auto* button = new NCaptionButton;
    button->name = NStringT<60>("lock");
    button->content = NContent(padlock, NSet<unsigned char>());
    button->help = NStringT<60>("<name><img icon=lock> Lock</name> keeps it.");
    d.top.AddUserCaptionButton(button);
    d.Show(d.top, 100, 60);

    d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);

    // The desk has neither help nor sub-controls, so it gets no section and no picture file of its
    // own. With an icon in the title the heading is "\n<h6>...</h6>\n", where the usual form
    // starts with two line breaks and puts the picture in front of the title.
    EXPECT_EQ(d.Text_(), "\n<h6><img src=\"images/Desk_lock.png\" /> Lock</h6>\n"
                         "\n<p>\n<span class=\"name\"> Lock</span> keeps it.\n</p>");
    EXPECT_EQ(d.Files(), (std::vector<std::string>{"Desk_lock.png"}));
}

TEST(NDocumentationGeneratorTest, CaptionButtonsAreWrittenAndRaisedByTheirHelpAndTheSwitch)
{
    struct Case
    {
        char const* what;
        char const* help;
        uint32_t flags;
        int documenting;
        bool written;
        int raised;
    };
    uint32_t const both = NCaptionButton::kVisible | NCaptionButton::kDocumented;
    // Three kinds of help behave differently. Help with a name tag is written, and raises the
    // event if the switch is on. Empty help writes nothing but still raises the event, so a
    // listener can supply the text. Help without a name tag does neither. A button lacking either
    // flag is skipped altogether.
    Case const cases[] = {
        {"named, documenting", "<name>Lock</name> keeps it.", both, 1, true, 1},
        {"named, switch off", "<name>Lock</name> keeps it.", both, 0, true, 0},
        {"no name tag", "Keeps it.", both, 1, false, 0},
        {"no help, documenting", "", both, 1, false, 1},
        {"no help, switch off", "", both, 0, false, 0},
        {"hidden", "<name>Lock</name> keeps it.", NCaptionButton::kDocumented, 1, false, 0},
        {"not documented", "<name>Lock</name> keeps it.", NCaptionButton::kVisible, 1, false, 0},
    };
    struct Listener : NEventTarget
    {
        void OnDoc(NOnItemParams<NDocumentationContext*>& p)
        {
            ++raised;
            sender = p.sender;
            context = p.item;
        }
        int raised = 0;
        void* sender = nullptr;
        NDocumentationContext* context = nullptr;
    };
    for (Case const& c : cases)
    {
        // Built anew for each row, so the switch is back at 0 before the next row sets its own
        // value.
        Documenting on(c.documenting);
        Desk d;
        d.top.id = NStringT<60>("Desk");
        d.top.SetCaption(NStringT<60>("Desk"), NCaptionType::kNormal);
        auto* button = new NCaptionButton;
        button->name = NStringT<60>("lock");
        button->help = NStringT<60>(c.help);
        button->flags = c.flags;
        Listener listener;
        button->OnDocumentation.Add(&listener, &Listener::OnDoc);
        d.top.AddUserCaptionButton(button);
        d.Show(d.top, 100, 60);
        d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
        EXPECT_EQ(Has(d.Text_(), "Lock</h6>\n<p>\n<span class=\"name\">Lock</span> keeps it.\n</p>"), c.written)
            << c.what << "\n"
            << d.Text_();
        EXPECT_EQ(listener.raised, c.raised) << c.what;
        if (c.raised > 0)
        {
            // The event names the window as its sender, not the button, and hands over the run
            // itself as the context to write into.
            EXPECT_EQ(listener.sender, &d.top) << c.what;
            EXPECT_EQ(listener.context, &d.run) << c.what;
        }
    }
    // A window without a caption shows no buttons.
    Documenting on(1);
    Desk d;
    d.top.id = NStringT<60>("Desk");
    auto* button = new NCaptionButton;
    // The flags keep their defaults, which were enough for the rack's button above to be written.
    // The missing caption is thus what keeps this one out.
    button->help = NStringT<60>("<name>Lock</name> keeps it.");
    Listener listener;
    button->OnDocumentation.Add(&listener, &Listener::OnDoc);
    d.top.AddUserCaptionButton(button);
    d.top.captionType = NCaptionType::Enum(0);
    d.Show(d.top, 100, 60);
    // Set again after Show so that the walk finds no caption, whatever showing the window did to
    // the type.
    d.top.captionType = NCaptionType::Enum(0);
    d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
    EXPECT_FALSE(Has(d.Text_(), "Lock"));
    EXPECT_EQ(listener.raised, 0);
}

TEST(NDocumentationGeneratorTest, OnlyTheSwitchPreparesAndForwards)
{
    // The value 2 is there to show that any non-zero switch counts as on, not just 1.
    for (int documenting : {0, 1, 2})
    {
        Documenting on(documenting);
        Desk d;
        d.top.id = NStringT<60>("Desk");
        Probe knob(d.top, "Knob");
        Place(knob, 10, 10, 20, 20, "Turns.");
        Probe undocumented(d.top, "Opener");
        Place(undocumented, 40, 10, 20, 20, "Opens.");
        // A control with this flag off is not described, so "Opens." must be absent for all three
        // values. With the switch on it is still forwarded, which lets it bring in the
        // documentation of something it opens.
        undocumented.SetA(NControl::kDocumented, false);
        Probe collapsed(d.top, "Folded", NControlType::kPanel);
        Place(collapsed, 70, 10, 20, 20, "Folds.");
        d.Show(d.top, 100, 60);
        // Despite its name this panel is disabled here, not collapsed, and after Show, so that
        // nothing in Show can enable it again. With the switch on, preparing must enable it; with
        // the switch off it must stay disabled.
        collapsed.SetEnabled(0);
        d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
        int const expected = documenting != 0 ? 1 : 0;
        EXPECT_EQ(knob.forwarded, expected) << documenting;
        EXPECT_EQ(undocumented.forwarded, expected) << "forwarded instead of walked, " << documenting;
        EXPECT_FALSE(Has(d.Text_(), "Opens.")) << documenting;
        EXPECT_EQ(knob.prepared, 2 * expected) << "prepared before and after the window is laid out again";
        EXPECT_EQ(collapsed.IsEnabled(), documenting != 0) << documenting;
        // Preparing clears the flag on the window itself. With the switch off it must survive,
        // since an ordinary window still has to save its state.
        EXPECT_EQ(d.top.HasB(NControl::kAutoSaveState), documenting == 0) << documenting;
    }
}

TEST(NDocumentationGeneratorTest, PreparingExpandsEnablesAndKeepsTheWindowFromSavingOrClosingItself)
{
    Desk d;
    Probe panel(d.top, "panel", NControlType::kPanel);
    Probe inner(panel, "inner");
    Place(panel, 0, 0, 50, 50, nullptr);
    d.Show(d.top, 60, 60);
    for (NControl* c : {static_cast<NControl*>(&panel), static_cast<NControl*>(&inner)})
    {
        // Both controls are put into the opposite of the state expected afterwards, so a flag that
        // preparing does not touch makes the test fail.
        c->collapsed = NTypeStorage<char, char>(char(1));
        c->SetA(NControl::kEnabled, false);
        c->SetB(NControl::kSubControlsEnabled, false);
        c->SetB(NControl::kCloseModalOnDeactivation, true);
        c->SetB(NControl::kAutoSaveState, true);
    }
    // Called directly on the panel with the switch at 0: the method does its work without asking
    // the switch, and the inner control is reached through the panel alone.
    panel.PrepareGenerateDoc();
    for (NControl* c : {static_cast<NControl*>(&panel), static_cast<NControl*>(&inner)})
    {
        EXPECT_FALSE(c->IsCollapsed()) << Utf8(c->id);
        EXPECT_TRUE(c->HasA(NControl::kEnabled)) << Utf8(c->id);
        EXPECT_TRUE(c->HasB(NControl::kSubControlsEnabled)) << Utf8(c->id);
        EXPECT_FALSE(c->HasB(NControl::kCloseModalOnDeactivation)) << Utf8(c->id);
        EXPECT_FALSE(c->HasB(NControl::kAutoSaveState)) << Utf8(c->id);
    }
    EXPECT_EQ(panel.prepared, 1);
    EXPECT_EQ(inner.prepared, 1) << "the sub-controls are prepared through their own override";
}

TEST(NDocumentationGeneratorTest, HeadingLevelsStopAtFive)
{
    Desk d;
    d.top.id = NStringT<60>("Desk");
    d.top.SetHelpMessage(NStringT<60>("Top."));
    // Each panel owns the next one.
    NControl* parent = &d.top;
    int width = 80;
    for (char const* name : {"One", "Two", "Three"})
    {
        parent = new Probe(*parent, name, NControlType::kPanel);
        width -= 10;
        Place(*parent, 2, 2, width, 50, "Inside.");
    }
    d.Show(d.top, 100, 60);
    // Starting at 4, the four nested sections would be levels 4, 5, 6 and 7. The cap turns the
    // last two into 5, which also keeps h6 free for the items.
    d.run.depth = 4;
    d.top.GenerateDoc(d.run, NStringT<60>(), 0, 0);
    std::string const text = d.Text_();
    EXPECT_TRUE(Has(text, "<div class=\"container4\">\n<h4>Desk</h4>")) << text;
    EXPECT_TRUE(Has(text, "<div class=\"container5\">\n<h5>One</h5>")) << text;
    EXPECT_TRUE(Has(text, "<div class=\"container5\">\n<h5>Two</h5>")) << text;
    EXPECT_TRUE(Has(text, "<div class=\"container5\">\n<h5>Three</h5>")) << text;
    EXPECT_FALSE(Has(text, "<h6")) << text;
    EXPECT_EQ(Count(text, "<div class=\"container"), 4);
    // Sub-sections lie inside their parent's div, after its own text. The innermost paragraph is
    // therefore followed by the closing tags of all four sections in a row.
    std::string const end = "</p></div></div></div></div>";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    // The cap must not upset the counting: depth has to come back to the 4 it started from, not to
    // a capped value.
    EXPECT_EQ(d.run.depth, 4);
}

TEST(NDocumentationGeneratorTest, ASubWindowStandsInItsOwnDivWithoutAContainer)
{
    struct Case
    {
        char const* what;
        int mode;
        int nesting;
        bool isWindow;
        NControlType::Enum type;
        char const* start;
        char const* end;
    };
    // All rows start at depth 2. A positive mode gives a window the subwindow div at the same
    // level, while a menu goes to level 3. A negative mode does this only when nesting shows that
    // a walk is under way; otherwise the window is written as an ordinary container2. A part that
    // is no window keeps the container form, one level deeper.
    Case const cases[] = {
        {"mode 1 on a window", 1, 0, true, NControlType::kWindow,
         "<div class=\"subwindow\">\r\n\n<h2>Tools</h2>\n<div align=\"center\">", "\n</p></div>\r\n"},
        {"a negative mode inside a walk", -1, 1, true, NControlType::kWindow,
         "<div class=\"subwindow\">\r\n\n<h2>Tools</h2>\n", "</div>\r\n"},
        {"a menu window is a level deeper", 1, 0, true, NControlType::kMenu,
         "<div class=\"subwindow\">\r\n\n<h3>Tools</h3>\n", "</div>\r\n"},
        {"a negative mode outside a walk is inline", -1, 0, true, NControlType::kWindow,
         "\n\n\n<div class=\"container2\">\n<h2>Tools</h2>\n", "</div>"},
        {"a part of a window one level deeper", 1, 0, false, NControlType::kPanel,
         "\n\n\n<div class=\"container3\">\n<h3>Tools</h3>\n", "</div>"},
    };
    for (Case const& c : cases)
    {
        Desk d;
        d.top.id = NStringT<60>("Desk");
        NControl tools;
        Probe part(d.top, "Tools", NControlType::kPanel);
        Place(part, 0, 0, 80, 50, "Tools.");
        NControl* shown = &part;
        if (c.isWindow)
        {
            tools.id = NStringT<60>("Tools");
            tools.SetHelpMessage(NStringT<60>("Tools."));
            d.Show(tools, 80, 50);
            // Set after Show, so the walk sees the row's type whatever showing the window did to
            // it.
            tools.controlType = c.type;
            shown = &tools;
        }
        d.Show(d.top, 100, 60);
        d.run.depth = 2;
        d.run.nesting = c.nesting;
        shown->GenerateDoc(d.run, NStringT<60>("Tools"), c.mode, 0);
        std::string const text = d.Text_();
        // rfind with position 0 can match only at the very start, so nothing may stand in front of
        // the expected opening.
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.what << "\n" << text;
        EXPECT_EQ(text.substr(text.size() - std::string(c.end).size()), c.end) << c.what << "\n" << text;
        // The extra level of the menu and part rows has to be taken back as well, not just the
        // plain ones.
        EXPECT_EQ(d.run.depth, 2) << c.what;
        EXPECT_EQ(d.run.nesting, c.nesting) << c.what;
        EXPECT_FALSE(d.run.inSubWindow) << c.what;
        EXPECT_EQ(d.run.screenshot, nullptr) << c.what;
    }
}

TEST(NDocumentationGeneratorTest, AKindIsDescribedOnceAndNeverFromAChildWindow)
{
    Desk d;
    d.top.id = NStringT<60>("Desk");
    Probe first(d.top, "first");
    // The first knob has no help message, yet its kind is still recorded: the kind comes from
    // GetHelpInfo and does not depend on the control being written as an item.
    Place(first, 0, 0, 40, 30, nullptr);
    first.kind = "Knob";
    Probe second(d.top, "second");
    Place(second, 50, 0, 40, 30, "Turns.");
    second.kind = "Knob";
    d.Show(d.top, 100, 60);

    NControl child;
    child.id = NStringT<60>("Child");
    Probe slider(child, "slider");
    Place(slider, 0, 0, 40, 30, "Slides.");
    slider.kind = "Slider";
    d.Show(child, 60, 40);
    // The owner makes this a child window of the desk, and it is walked as a sub-window. Its
    // slider is a new kind, so only the child window can be the reason that it is not recorded.
    child.ownerWindow = &d.top;

    d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
    child.GenerateDoc(d.run, NStringT<60>("#"), 1, 0);
    EXPECT_EQ(d.run.controlTypes.GetCount(), 1);
    EXPECT_EQ(d.run.controlTypes.Get(NStringT<60>("Slider")), nullptr);
    NStringT<60> const* knob = d.run.controlTypes.Get(NStringT<60>("Knob"));
    ASSERT_NE(knob, nullptr);
    // The picture is named after "first", which shows that the second knob did not replace the
    // entry. Its width is 30 for a control 40 wide.
    EXPECT_EQ(Utf8(*knob), "<h3>Knob</h3>\n\n<div align=\"center\"><img src=\"images/CONTROLS_Desk_first.png\" "
                           "width=\"30\" /></div>\n\n<div class=\"controltypeinfo\">Turn it to change a "
                           "<span class=\"value\">value</span>.</div>\n\n<ul><li>Drag up or down.</li>\n"
                           "<li>Double-click for the default.</li>\n</ul>");
    EXPECT_FALSE(Has(d.Text_(), "controltypeinfo")) << "kinds stay in the run, out of the text";
}

TEST(NDocumentationGeneratorTest, AnIconInASectionTitleSavesTwoPicturesOfTheControl)
{
    Desk d;
    d.top.id = NStringT<60>("Desk");
    d.top.SetHelpMessage(NStringT<60>("<name><img icon=eq> Filters</name> shape the sound."));
    d.Show(d.top, 40, 20);
    d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
    // The title is made before the main picture, so its icon takes the name Desk.png. The main
    // picture finds that name in use and becomes Desk0.png. Both are 30 wide for a window of 40,
    // and the paragraph keeps the name without the icon.
    EXPECT_EQ(d.Text_(), "\n\n\n<div class=\"container1\">\n<h1><img src=\"images/Desk.png\" width=\"30\" /> "
                         "Filters</h1>\n<div align=\"center\"><img class=\"mainscreenshot\"  "
                         "src=\"images/Desk0.png\" width=\"30\" /></div>\n\n<p>\n<span class=\"name\"> "
                         "Filters</span> shape the sound.\n</p></div>");
    EXPECT_EQ(d.Files(), (std::vector<std::string>{"Desk.png", "Desk0.png"}));
}

TEST(NDocumentationGeneratorTest, AnIconTagWithoutItsEndStopsTheTitlesReplacing)
{
    Desk d;
    d.top.id = NStringT<60>("Desk");
    Probe knob(d.top, "knob");
    // The title is cut out at </name> first, which leaves "Gain <img icon=x> and <img icon=y". The
    // first tag is replaced by the picture. The second has no ">" left in the title, so the
    // replacing has to end there and leave the rest as plain text.
    Place(knob, 0, 0, 20, 20, "<name>Gain <img icon=x> and <img icon=y</name> turns.");
    d.Show(d.top, 40, 20);
    d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
    std::string const text = d.Text_();
    EXPECT_TRUE(Has(text, "\n\n<h6>Gain <img src=\"images/Desk_knob.png\" width=\"15\" /> and <img icon=y</h6>"))
        << text;
}

// A title taken from an ID that spells an icon tag: the picture's name then holds the tag
// too, and the replacing must go on after it rather than find it again.
TEST(NDocumentationGeneratorTest, ATitleWhosePictureNameSpellsAnIconTagIsReplacedOnce)
{
    Desk d;
    d.top.id = NStringT<60>("Desk");
    // The ID becomes part of the picture's file name, so the replacement for the tag holds the
    // same tag again. A search that began anew at the start of the title would find it without
    // end.
    Probe knob(d.top, "K<img icon=x>");
    Place(knob, 0, 0, 20, 20, "<name>K<img icon=x></name> turns.");
    d.Show(d.top, 40, 20);
    d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
    std::string const text = d.Text_();
    EXPECT_TRUE(Has(text, "\n\n<h6>K<img src=\"images/Desk_K<img icon=x>.png\" width=\"15\" /></h6>")) << text;
    EXPECT_EQ(d.Files(), (std::vector<std::string>{"Desk.png", "Desk_K<img icon=x>.png"}));
}

TEST(NDocumentationGeneratorTest, AnInvisibleControlStopsItsWindowAndLeavesTheRunAsItWas)
{
    Desk d;
    d.top.id = NStringT<60>("Desk");
    Probe panel(d.top, "panel", NControlType::kPanel);
    Place(panel, 0, 0, 50, 50, "Holds.");
    d.Show(d.top, 60, 60);
    NBitmap outer;
    // An outer picture together with a depth of 3 and a nesting of 2 stands for a walk already
    // under way. None of these is a value that a walk would leave by chance, so a missing restore
    // is seen after each failure.
    d.run.screenshot = &outer;
    d.run.depth = 3;
    d.run.nesting = 2;

    // A hidden control, and one of zero size.
    panel.SetA(NControl::kVisible, false);
    try
    {
        panel.GenerateDoc(d.run, NStringT<60>("#"), 1, 0);
        // Records a failure without leaving the test, so the later steps still run.
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Window has been unexpectedly closed.");
    }
    panel.SetA(NControl::kVisible, true);
    panel.size = NVector2DT<int>(0, 40);
    EXPECT_THROW(panel.GenerateDoc(d.run, NStringT<60>("#"), 1, 0), NException);
    // Both refusals come before the first output, so the page is still empty.
    EXPECT_EQ(d.Text_(), "");
    EXPECT_EQ(d.run.screenshot, &outer);
    EXPECT_EQ(d.run.depth, 3);
    EXPECT_EQ(d.run.nesting, 2);

    // Failing deep inside the walk of a sub-window.
    panel.size = NVector2DT<int>(50, 50);
    // Forwarding happens only with the switch on, and the failure below is thrown from the forward
    // callback. The steps above ran with the switch at 0.
    Documenting on(1);
    NControl tools;
    tools.id = NStringT<60>("Tools");
    Probe failing(tools, "failing");
    Place(failing, 0, 0, 20, 20, "Fails.");
    failing.onForward = [](NDocumentationContext&) {
        throw NException(NStringT<60>(), NStringT<60>("The sub-window failed."), 0);
    };
    d.Show(tools, 40, 40);
    try
    {
        tools.GenerateDoc(d.run, NStringT<60>("#"), 1, 0);
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "The sub-window failed.");
    }
    EXPECT_EQ(d.run.screenshot, &outer);
    EXPECT_EQ(d.run.depth, 3);
    EXPECT_EQ(d.run.nesting, 2);
    EXPECT_FALSE(d.run.inSubWindow);

    // A window whose picture cannot be taken writes nothing rather than a page of images
    // without pictures.
    d.wm.system.refuse = true;
    // The sub-window that failed may already have written part of its text, so the page is
    // compared with its present state rather than with an empty string.
    std::string const before = d.Text_();
    try
    {
        // The failing control is still there and the switch still on. Getting the picture's
        // message instead of "The sub-window failed." shows that the picture is taken before any
        // sub-control is forwarded.
        tools.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "The window's picture could not be taken.");
    }
    d.wm.system.refuse = false;
    EXPECT_EQ(d.Text_(), before);
    EXPECT_EQ(d.run.screenshot, &outer);
    EXPECT_EQ(d.run.nesting, 2);

    // A run without a stream is refused before anything is prepared or registered.
    d.run.stream = nullptr;
    // A real ID is used here because "#" is never registered and would leave the check on
    // windowIDs with nothing to prove.
    EXPECT_THROW(tools.GenerateDoc(d.run, NStringT<60>("Tools"), 0, 0), NException);
    EXPECT_EQ(d.run.windowIDs.GetCount(), 0);
}

TEST(NDocumentationGeneratorTest, ShowingAWindowToDocumentItClosesItOnlyWhenItWorked)
{
    Desk d;
    NControl window;
    window.id = NStringT<60>("Tools");
    window.SetHelpMessage(NStringT<60>("Tools."));
    d.Show(window, 60, 40);
    // Hidden after it was made a window, so the call below has to show it, document it and close
    // it again by itself.
    window.SetA(NControl::kVisible, false);
    window.SetB(NControl::kCloseModalOnDeactivation, true);
    window.SetB(NControl::kAutoSaveState, true);
    window.GenerateDocWindow(d.run, NStringT<60>(), 0);
    EXPECT_TRUE(Has(d.Text_(), "\n<h1>Tools</h1>\n")) << d.Text_();
    EXPECT_FALSE(window.HasA(NControl::kVisible)) << "closed again";
    // The switch is still 0 at this point, so the walk's own preparing does not run.
    // GenerateDocWindow clears both flags itself, since a window that closed on losing activation
    // would be gone in the middle of its documentation.
    EXPECT_FALSE(window.HasB(NControl::kCloseModalOnDeactivation));
    EXPECT_FALSE(window.HasB(NControl::kAutoSaveState));

    // A window whose documentation fails stays open with the error.
    Documenting on(1);
    Probe failing(window, "failing");
    Place(failing, 0, 0, 20, 20, "Fails.");
    failing.onForward = [](NDocumentationContext&) {
        throw NException(NStringT<60>(), NStringT<60>("The window failed."), 0);
    };
    window.SetA(NControl::kVisible, false);
    d.page.Clear();
    // The first call registered the window under "Tools". A second walk under that ID would be
    // skipped without reaching the failing control, so another ID is needed for the error to
    // happen.
    EXPECT_THROW(window.GenerateDocWindow(d.run, NStringT<60>("Other"), 0), NException);
    EXPECT_TRUE(window.HasA(NControl::kVisible)) << "left open";
    EXPECT_TRUE(window.IsVisible());
}

// The walk takes one picture of the window and takes it again only when a sub-control's
// documentation changed the window's size.
TEST(NDocumentationGeneratorTest, TheWindowIsPicturedAgainOnlyWhenItsSizeChanged)
{
    for (bool grows : {false, true})
    {
        Documenting on(1);
        Desk d;
        d.top.id = NStringT<60>("Desk");
        std::vector<std::unique_ptr<Probe>> knobs;
        // Twenty items of 5 pixels fill the width of 100. Were the window pictured once for each
        // control, the count would be far above the 1 or 2 allowed.
        for (int i = 0; i < 20; ++i)
        {
            knobs.push_back(std::make_unique<Probe>(d.top, "knob"));
            Place(*knobs.back(), 5 * i, 0, 5, 5, "Turns.");
        }
        Probe opener(d.top, "opener");
        Place(opener, 0, 10, 10, 10, "Opens.");
        NVector2DT<int> seen;
        opener.onForward = [&](NDocumentationContext& context) {
            if (grows)
                d.top.size = NVector2DT<int>(120, 40);
            // Read after the size was changed, and still 100 by 30: the callback sees the picture
            // taken earlier. The new one is taken only after the forward has returned.
            seen = context.screenshot->GetSize();
        };
        d.Show(d.top, 100, 30);
        // Showing the window may have taken pictures too, so the count starts again right before
        // the walk.
        d.wm.system.pictures = 0;
        d.top.GenerateDoc(d.run, NStringT<60>("#"), 0, 0);
        EXPECT_EQ(d.wm.system.pictures, grows ? 2 : 1) << grows;
        EXPECT_EQ(seen, NVector2DT<int>(100, 30)) << grows;
    }
}

TEST(NDocumentationGeneratorTest, SubControlHelpIsFoundAtAnyDepthButNotInTheControlItself)
{
    NControl root;
    NControl a(root, NStringT<60>("a"));
    NControl b(a, NStringT<60>("b"));
    NControl c(b, NStringT<60>("c"));
    root.SetHelpMessage(NStringT<60>("Own."));
    // The root's own help is set while nothing below it has any, so a search that included the
    // control itself would answer true here.
    EXPECT_FALSE(root.IsSubControlHelpMessage());
    c.SetHelpMessage(NStringT<60>("Deep."));
    EXPECT_TRUE(root.IsSubControlHelpMessage());
    EXPECT_TRUE(b.IsSubControlHelpMessage());
    // The control that holds the deep help has nothing below it and therefore answers false, while
    // the controls above it answer true.
    EXPECT_FALSE(c.IsSubControlHelpMessage());
}

TEST(NDocumentationGeneratorTest, AControlShownAsAWindowIsDocumentedAsASection)
{
    Desk d;
    d.Show(d.top, 100, 60);
    Probe shown(d.top, "shown");
    Place(shown, 0, 0, 40, 40, nullptr);
    EXPECT_FALSE(shown.HasA(NControl::kDocumentAsSection));
    NShowControlAsWindow asWindow;
    asWindow.Show(shown, d.top, NStringT<60>("Shown"));
    // Being shown as a window sets the flag which, in the section test above, turns an item into a
    // section with its own heading.
    EXPECT_TRUE(shown.HasA(NControl::kDocumentAsSection));
    asWindow.Hide();
}

namespace documentation_walk_test
{
class ProductEditor : public customfixture::EditorFixture
{
};
} // namespace documentation_walk_test

// The product's editor, opened as a host opens it, is marked as a plug-in's editor window:
// its documentation is titled with the owning module's ID, whatever its caption says.
TEST_F(ProductEditor, IsMarkedAsAPluginWindowAndTitledByItsModule)
{
    NControl plain;
    EXPECT_FALSE(plain.HasB(NControl::kPluginWindow)) << "no other window is marked";
    ASSERT_TRUE(Open(customfixture::Options())) << error;
    NControl& editor = *product->editor;
    EXPECT_TRUE(editor.HasB(NControl::kPluginWindow));
    ASSERT_NE(editor.windowsModule, nullptr);
    editor.SetHelpMessage(NStringT<60>("<name>Editor</name> edits the sound."));

    // Without a plug-in module the editor's own title stands.
    NModule const* const before = editor.windowsModule->dataModule;
    for (NModule const* module : {static_cast<NModule const*>(&DataModule()), static_cast<NModule const*>(nullptr)})
    {
        editor.windowsModule->dataModule = module;
        tooltest::TempFolder images("zn_walk_editor");
        NMemoryStream page;
        // A new run for each pass starts with no registered IDs. With a shared one the second walk
        // under "editor" would be skipped as already done.
        NDocumentationGenerator run;
        run.stream = &page;
        run.imagesFolder = Text(images.path);
        run.depth = 1;
        // The ID is written in lower case on purpose of the rule for titles: a capital first
        // letter would win over the module's ID and give the same title in both passes.
        editor.GenerateDoc(run, NStringT<60>("editor"), 0, 0);
        std::string const text(reinterpret_cast<char const*>(page.GetData()), size_t(page.GetSize()));
        std::string const title = module != nullptr ? "DocumentationWalk" : "Editor";
        // The editor paints no background of its own, so it is written as an item.
        EXPECT_EQ(text.rfind("\n\n<h6><img src=\"images/Zentrave.png\" ", 0), 0u) << text.substr(0, 200);
        // The module's ID replaces the heading alone. The paragraph goes on naming "Editor" from
        // the help's name tag in both passes.
        EXPECT_NE(text.find("/>\n" + title + "</h6>\n<p>\n<span class=\"name\">Editor</span> edits the sound.\n</p>"),
                  std::string::npos)
            << int(editor.controlType) << "\n"
            << text.substr(0, 200);
    }
    editor.windowsModule->dataModule = before;
}
