// Settings transfer of the product editor: the clipboard's "$" text decoded by Python
// (Base64 with '+' '-', zlib) into NBX that zn-doc reads as a "settings" root with the
// attributes "1" ... "135"; the copy button's Command (save a one-line ".settings" file),
// Option (load it) and plain click; plain text XML pasted with numbered attributes; an empty
// clipboard; undo after a paste; bytes that do not load; the help, web and mail links with
// their fall-backs; the module graph file of "Save plugin settings" (and zn-host graph); the
// settings file window answered by the stand-in queue: one remembered state for both
// directions, and cancelled or unusable answers that change nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlStore.h"
#include "system/files/NCompany.h"
#include "system/files/NFile.h"
#include "system/files/NFilePlaces.h"
#include "gui/core/NClipboard.h"
#include "params/access/NMultiParameter.h"
#include "platform/layers/appkit/ZnPanelAnswers.h"
#include "tests/gui/custom/NCustomEditorFixture.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
using customfixture::Options;

constexpr int kPublic = 135;

// A stand-in opener appending each call's arguments as one line to its log.
struct FakeOpener
{
    tooltest::TempFolder folder{"zn_settings_opener"};
    std::string script = folder.File("opener.sh");
    std::string log = folder.File("opened.log");
    tooltest::ScopedEnv env{"ZN_OPENER", script.c_str()};

    FakeOpener()
    {
        tooltest::WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log + "'\n");
        ::chmod(script.c_str(), 0755);
    }
    // The log once it reads exactly text (openers of calls that do not wait run on their own,
    // so a line is only known to be in once the whole log matches; the same URL may come twice).
    std::string WaitFor(std::string const& text) const
    {
        for (int i = 0; i < 1000; ++i)
        {
            std::string const now = customfixture::ReadText(log);
            if (now == text)
                return now;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return customfixture::ReadText(log);
    }
};

// The settings window's root lists the places of the file system, among them the home
// folder as the process first saw it: the settings files of a test live in a fresh folder there.
std::string Home()
{
    std::string const home = Utf8(NFilePlaces::GetSystem().homeFolder);
    std::filesystem::create_directories(home);
    return home;
}

// The product definition without the named root attributes.
std::string DefinitionWithout(std::vector<std::string> const& names)
{
    std::string text = customfixture::ProductDefinitionText();
    for (std::string const& name : names)
    {
        size_t const at = text.find(" " + name + "=\"");
        if (at == std::string::npos)
            continue;
        size_t const end = text.find('"', at + name.size() + 3);
        text.erase(at, end + 1 - at);
    }
    return text;
}

class EditorSettingsTest : public customfixture::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        zn::appkit::ZnClearPanelAnswers();
    }
    void TearDown() override
    {
        zn::appkit::ZnClearPanelAnswers();
        NHeadlessBackend::Get().modifiers = 0;
        EditorFixture::TearDown();
    }

    bool OpenProduct(std::string const& definition = std::string())
    {
        Options o;
        o.definition = definition;
        return Open(o);
    }

    NMultiParameter& Macro(int number) { return *product->multiParameters[number - 1]; }

    void SetMacro(int number, double value)
    {
        Macro(number).value.SetParameterEdited(value);
        Macro(number).value.InitializeByEdited();
        Flush();
    }

    // Values spread over the public macro controls that are stored in presets.
    void SpreadValues()
    {
        for (int i = 1; i <= kPublic; ++i)
            SetMacro(i, double((i * 37) % 101) / 100.0);
    }

    std::vector<double> Values()
    {
        std::vector<double> v;
        for (int i = 1; i <= kPublic; ++i)
            v.push_back(Macro(i).value.GetParameterEdited());
        return v;
    }

    // Command (Ctrl), Option (Alt) or nothing held during the copy button's click.
    void ClickCopy(int modifiers)
    {
        NHeadlessBackend::Get().modifiers = modifiers;
        Editor()->CopyAB();
        NHeadlessBackend::Get().modifiers = 0;
        Flush();
    }

    tooltest::TempFolder folder{"zn_settings", Home()};
};

TEST_F(EditorSettingsTest, TheClipboardTextDecodesToNbxOfTheMacroValues)
{
    ASSERT_TRUE(OpenProduct()) << error;
    SpreadValues();
    Editor()->CopySettingsToClipboard();
    std::string const text = Utf8(NClipboard::Get());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text[0], '$');
    EXPECT_EQ(text.find_first_of("/\n"), std::string::npos) << "the framework's alphabet, one line";
    tooltest::WriteText(folder.File("clip.txt"), text);

    // Python decodes the text, zn-doc reads the NBX; the root and its attributes come back.
    tooltest::ToolResult const r = tooltest::RunPython(
        "import sys, base64, zlib, subprocess, re\n"
        "t = open(sys.argv[1]).read()\n"
        "assert t[0] == '$'\n"
        "nbx = zlib.decompress(base64.b64decode(t[1:], altchars=b'+-', validate=True))\n"
        "open(sys.argv[2], 'wb').write(nbx)\n"
        "xml = subprocess.run([sys.argv[3], 'dump', sys.argv[2]], capture_output=True, check=True).stdout.decode()\n"
        "root = re.search(r'<(\\w+)((?:\\s+[^\\s=>]+=\"[^\"]*\")*)\\s*/?>', xml[xml.index('?>') + 2:])\n"
        "print(root.group(1))\n"
        "for name, value in re.findall(r'([^\\s=]+)=\"([^\"]*)\"', root.group(2)): print(name, value)\n",
        {folder.File("clip.txt"), folder.File("clip.nbx"), ZN_DOC_TOOL});
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream lines(r.output);
    std::string root;
    std::getline(lines, root);
    EXPECT_EQ(root, "settings");
    std::vector<bool> seen(kPublic + 1, false);
    int numbered = 0;
    for (std::string name, value; lines >> name >> value;)
    {
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        int const n = std::stoi(name);
        ASSERT_TRUE(n >= 1 && n <= kPublic) << name;
        seen[size_t(n)] = true;
        ++numbered;
        EXPECT_NEAR(std::stod(value), Macro(n).value.GetParameterEdited(), 1e-6) << name;
    }
    int stored = 0;
    for (int i = 1; i <= kPublic; ++i)
        stored += Macro(i).StorableInPresets ? 1 : 0;
    EXPECT_EQ(numbered, stored) << "every macro control stored in presets, once";
    EXPECT_GT(numbered, 100);
}

TEST_F(EditorSettingsTest, TheCopyButtonSavesLoadsOrCopiesAToB)
{
    ASSERT_TRUE(OpenProduct()) << error;
    SpreadValues();
    std::vector<double> const saved = Values();

    // Command: a ".settings" file of one "$" line and a line end.
    std::string const file = folder.File("mine.settings");
    zn::appkit::ZnPushPanelAnswer(file);
    ClickCopy(NHeadlessBackend::kCtrl);
    std::string const written = customfixture::ReadText(file);
    ASSERT_GT(written.size(), 2u);
    EXPECT_EQ(written[0], '$');
    EXPECT_EQ(written.find('\n'), written.size() - 1) << "one line and its end";

    // Option: the file brings the values back. Command and Option together save.
    for (int i = 1; i <= kPublic; ++i)
        SetMacro(i, 0.0);
    zn::appkit::ZnPushPanelAnswer(file);
    ClickCopy(NHeadlessBackend::kAlt);
    std::vector<double> const loaded = Values();
    for (int i = 0; i < kPublic; ++i)
        if (Macro(i + 1).StorableInPresets)
        {
            EXPECT_NEAR(loaded[size_t(i)], saved[size_t(i)], 1e-6) << "macro control " << i + 1;
        }
    std::string const both = folder.File("both.settings");
    zn::appkit::ZnPushPanelAnswer(both);
    ClickCopy(NHeadlessBackend::kCtrl | NHeadlessBackend::kAlt);
    EXPECT_TRUE(std::filesystem::exists(both));

    // A cancelled dialog does nothing.
    zn::appkit::ZnPushPanelAnswer("");
    ClickCopy(NHeadlessBackend::kCtrl);
    EXPECT_EQ(Values(), loaded);

    // A plain click copies the selected slot A into B.
    NAudioPlugin::NCustomPluginData& data = product->GetData();
    ASSERT_EQ(data.selectedSlot, 0);
    ClickCopy(0);
    EXPECT_EQ(data.slotValues[1], data.slotValues[0]);
}

// Both directions open the one window "SaveSettings": a name alone is taken in the folder
// the other direction left it in.
TEST_F(EditorSettingsTest, SaveAndLoadShareOneRememberedFolder)
{
    ASSERT_TRUE(OpenProduct()) << error;
    tooltest::TempFolder other("zn_settings_other", Home());
    SpreadValues();
    std::vector<double> const saved = Values();

    zn::appkit::ZnPushPanelAnswer(folder.File("shared.settings"));
    ClickCopy(NHeadlessBackend::kCtrl);
    ASSERT_TRUE(std::filesystem::exists(folder.File("shared.settings")));
    for (int i = 1; i <= kPublic; ++i)
        SetMacro(i, 0.0);
    // The load window comes up where the save window was left.
    zn::appkit::ZnPushPanelAnswer("shared.settings");
    ClickCopy(NHeadlessBackend::kAlt);
    std::vector<double> const loaded = Values();
    for (int i = 0; i < kPublic; ++i)
        if (Macro(i + 1).StorableInPresets)
        {
            EXPECT_NEAR(loaded[size_t(i)], saved[size_t(i)], 1e-6) << "macro control " << i + 1;
        }

    // And the other way: a load in another folder moves the save window there too; the
    // name is completed with the filter's extension.
    tooltest::WriteText(other.File("elsewhere.settings"), customfixture::ReadText(folder.File("shared.settings")));
    zn::appkit::ZnPushPanelAnswer(other.File("elsewhere.settings"));
    ClickCopy(NHeadlessBackend::kAlt);
    zn::appkit::ZnPushPanelAnswer("again");
    ClickCopy(NHeadlessBackend::kCtrl);
    EXPECT_TRUE(std::filesystem::exists(other.File("again.settings")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("again.settings")));
    EXPECT_EQ(zn::appkit::ZnPanelsAsked(), 4) << "one window a click";
}

TEST_F(EditorSettingsTest, ACancelledOrUnusableAnswerChangesNothing)
{
    ASSERT_TRUE(OpenProduct()) << error;
    SpreadValues();
    zn::appkit::ZnPushPanelAnswer(folder.File("kept.settings"));
    ClickCopy(NHeadlessBackend::kCtrl);
    std::string const kept = customfixture::ReadText(folder.File("kept.settings"));
    ASSERT_FALSE(kept.empty());
    for (int i = 1; i <= kPublic; ++i)
        SetMacro(i, 0.5);
    std::vector<double> const before = Values();
    struct Case
    {
        char const* name;
        int modifiers;
        std::string answer;
    } const cases[] = {
        {"save cancelled", NHeadlessBackend::kCtrl, ""},
        {"load cancelled", NHeadlessBackend::kAlt, ""},
        {"load of a missing file", NHeadlessBackend::kAlt, folder.File("missing.settings")},
        {"load in a folder that is not there", NHeadlessBackend::kAlt, folder.File("gone/kept.settings")},
        {"save under a relative folder", NHeadlessBackend::kCtrl, "sub/kept.settings"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        zn::appkit::ZnPushPanelAnswer(c.answer);
        ClickCopy(c.modifiers);
        EXPECT_FALSE(zn::appkit::ZnHasPanelAnswer()) << "the window took the answer";
        EXPECT_EQ(Values(), before);
        EXPECT_EQ(customfixture::ReadText(folder.File("kept.settings")), kept);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path), {}), 1) << "no other file";
    }
}

TEST_F(EditorSettingsTest, TheClipboardTextSavedAsAFileLoadsAsWell)
{
    ASSERT_TRUE(OpenProduct()) << error;
    SpreadValues();
    std::vector<double> const saved = Values();
    Editor()->CopySettingsToClipboard();
    tooltest::WriteText(folder.File("pasted.settings"), Utf8(NClipboard::Get()));
    for (int i = 1; i <= kPublic; ++i)
        SetMacro(i, 1.0);
    zn::appkit::ZnPushPanelAnswer(folder.File("pasted.settings"));
    Editor()->PasteSettings();
    Flush();
    for (int i = 1; i <= kPublic; ++i)
        if (Macro(i).StorableInPresets)
        {
            EXPECT_NEAR(Macro(i).value.GetParameterEdited(), saved[size_t(i - 1)], 1e-6) << i;
        }
}

TEST_F(EditorSettingsTest, PlainTextXmlAppliesItsNumberedAttributesAndUndoGoesBack)
{
    ASSERT_TRUE(OpenProduct()) << error;
    SpreadValues();
    std::vector<double> const before = Values();
    NClipboard::Set(Text("<anything 1=\"0.25\" 2=\"0.75\" x=\"0.5\" Name=\"y\"><sub 3=\"0.9\"/></anything>"));
    Editor()->PasteSettingsFromClipboard();
    Flush();
    EXPECT_NEAR(Macro(1).value.GetParameterEdited(), 0.25, 1e-9);
    EXPECT_NEAR(Macro(2).value.GetParameterEdited(), 0.75, 1e-9);
    // Missing attributes give the defaults; a child item's attribute is no macro value.
    EXPECT_NEAR(Macro(3).value.GetParameterEdited(), Macro(3).GetDefaultValue(), 1e-9);

    ASSERT_TRUE(product->Undo()) << "the paste stored an undo step first";
    Flush();
    std::vector<double> const undone = Values();
    for (int i = 0; i < kPublic; ++i)
        EXPECT_NEAR(undone[size_t(i)], before[size_t(i)], 1e-6) << "macro control " << i + 1;
}

TEST_F(EditorSettingsTest, AnEmptyClipboardOrBytesThatDoNotLoadChangeNothing)
{
    ASSERT_TRUE(OpenProduct()) << error;
    SpreadValues();
    std::vector<double> const before = Values();
    struct Case
    {
        char const* name;
        std::string clipboard;
        char const* message; // nullptr: any message
    } const cases[] = {
        {"empty", "", "System clipboard is empty."},
        {"not a document", "hello", nullptr},
        {"bad Base64", "$!!!!", nullptr},
        {"cut text XML", "<settings 1=\"0.5\" 2=", nullptr},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        NClipboard::Set(Text(c.clipboard));
        try
        {
            Editor()->PasteSettingsFromClipboard();
            ADD_FAILURE() << "no exception";
        }
        catch (NException const& e)
        {
            if (c.message != nullptr)
                EXPECT_EQ(Utf8(e.message), c.message);
            else
                EXPECT_FALSE(e.message.IsEmpty());
        }
        Flush();
        EXPECT_EQ(Values(), before);
    }
}

TEST_F(EditorSettingsTest, LinksAndTheirFallBacks)
{
    struct Case
    {
        char const* name;
        std::vector<std::string> removed;
        std::string www, help, mail; // "" opens nothing
    } const cases[] = {
        {"all three",
         {},
         "https://www.tessaryn.com/zentrave",
         "https://www.tessaryn.com/zentrave/manual",
         "mailto:%20support@tessaryn.com?subject=Zentrave"},
        {"no wwwhelp",
         {"wwwhelp"},
         "https://www.tessaryn.com/zentrave",
         "https://www.tessaryn.com/zentrave",
         "mailto:%20support@tessaryn.com?subject=Zentrave"},
        {"no www, no wwwhelp, no email",
         {"www", "wwwhelp", "email"},
         "",
         "",
         std::string("mailto:%20") + NCompanyEmail + "?subject=Zentrave"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenProduct(DefinitionWithout(c.removed))) << error;
        FakeOpener opener;
        std::string expected;
        // Each action, then a marker, so an action that opens nothing leaves no line.
        auto step = [&](void (NAudioPlugin::NCustomEditor::*action)(), std::string const& opened, char const* mark) {
            (Editor()->*action)();
            if (!opened.empty())
            {
                expected += opened + "\n";
                opener.WaitFor(expected);
            }
            NFile::ExecuteWWW(NStringT<60>(mark));
            expected += std::string(mark) + "\n";
            opener.WaitFor(expected);
        };
        step(&NAudioPlugin::NCustomEditor::WWW, c.www, "mark-1");
        step(&NAudioPlugin::NCustomEditor::WWWHelp, c.help, "mark-2");
        step(&NAudioPlugin::NCustomEditor::Email, c.mail, "mark-3");
        EXPECT_EQ(customfixture::ReadText(opener.log), expected);
    }
}

TEST_F(EditorSettingsTest, SavePluginSettingsWritesTheModuleGraphAsTextXml)
{
    ASSERT_TRUE(OpenProduct()) << error;
    std::string const file = folder.File("graph.xml");
    zn::appkit::ZnPushPanelAnswer(file);
    Editor()->SavePluginSettings();
    std::string const text = customfixture::ReadText(file);
    ASSERT_EQ(text.rfind("<?xml", 0), 0u) << "text XML";
    // The same document the product's graph store writes, read back with zn-doc.
    NXmlItem expected;
    expected.name = NStringT<60>("Settings");
    NXmlStore store(&expected, NXmlStore::kStoring);
    product->StoreCustomPluginBaseSettings(store);
    NXmlItem read;
    read.Load(Text(file));
    EXPECT_EQ(Utf8(read.name), "Settings");
    EXPECT_TRUE(read.HasSubItem(NStringT<60>("Plugins")));
    EXPECT_EQ(read.GetSubItemCountRecursive(NStringT<60>("Plugin")),
              expected.GetSubItemCountRecursive(NStringT<60>("Plugin")));
    EXPECT_GT(read.GetSubItemCountRecursive(NStringT<60>("Plugin")), 0);
    tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", file});
    ASSERT_EQ(dump.status, 0) << dump.output;
    EXPECT_NE(dump.output.find("<Settings"), std::string::npos);

    // A cancelled dialog writes nothing; zn-host graph writes the embedded product's graph.
    Editor()->SavePluginSettings();
    std::string const hosted = folder.File("hosted.xml");
    tooltest::ToolResult const r = tooltest::CaptureTool({ZN_HOST_TOOL, "graph", hosted});
    ASSERT_EQ(r.status, 0) << r.output;
    NXmlItem fromHost;
    fromHost.Load(Text(hosted));
    EXPECT_EQ(Utf8(fromHost.name), "Settings");
    EXPECT_TRUE(fromHost.HasSubItem(NStringT<60>("Plugins")));
    EXPECT_EQ(tooltest::CaptureTool({ZN_HOST_TOOL, "graph"}).status, 2 << 8);
}
} // namespace
