// The colour-scheme presets of a style: which store a style name binds, the five-cell
// preview, saving and loading through a real store file (read back with zn-doc), and the
// base style applying a scheme chosen by number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/xml/NXmlItem.h"
#include "graphics/NBitmap.h"
#include "gui/core/NControl.h"
#include "gui/styles/NBaseStylePresetManager.h"
#include "params/values/NContent.h"
#include "tests/gui/presets/NPresetTestSupport.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace stylepresetstest
{
// Checks how a style name leads to a store of colour presets and how one preset travels from a
// style to the file and back. The tests drive the manager directly: a name binds the store, a
// preset item is filled from or read into the bound style, and the file is written in a separate
// step. The last test goes through the base style instead, which finds the preset itself from a
// name and a number in its configuration. Files are built by hand or dumped by an outside tool, so
// that a mistake shared by saving and loading still shows. The fixture records each path it hands
// out and removes those files after the test.
std::string Hex(NColor c)
{
    return Utf8(c.GetString());
}

// The item is put straight into the children array, so its parent pointer is set by hand. The
// reference returned is to the item already in the tree, so callers add further attributes to it
// afterwards.
NXmlItem& AddPreset(NXmlItem& root, std::string const& name)
{
    auto* const preset = new NXmlItem();
    preset->name = NStringT<60>("preset");
    preset->parent = &root;
    root.children.Append(preset);
    preset->SetAttribute(NStringT<60>("name"), NVariant(Text(name)));
    return *preset;
}

// The owner side, whose preset operations share their names with the store's.
NBaseStylePresetManagerBase& Side(NBaseStylePresetManager& manager)
{
    // The upcast makes name lookup start in this base, so a call such as LoadPreset(preset,
    // nullptr) does not meet the store's members of the same name.
    return manager;
}

// The attribute key="..." of the first line of a dump that holds it; empty when none does.
std::string DumpedAttribute(std::string const& dump, std::string const& key)
{
    // The leading space keeps a key from matching at the end of a longer attribute name.
    size_t const at = dump.find(" " + key + "=\"");
    if (at == std::string::npos)
        return std::string();
    // The 3 counts the space, the equals sign and the opening quote: for "MainColor0", 10
    // characters long, the value starts 13 after the match.
    size_t const start = at + key.size() + 3;
    return dump.substr(start, dump.find('"', start) - start);
}

// The packed body of the first preset the dump shows: its text line that starts with "$".
std::string PackedBody(std::string const& dump)
{
    size_t const at = dump.find("\n\t\t$");
    // An empty result tells the caller that the body is not packed and that the dump itself
    // already shows the keys.
    if (at == std::string::npos)
        return std::string();
    // Skips the newline and the two tabs but keeps the "$", which belongs to the packed text.
    size_t const start = at + 3;
    // If the text is the last line and has no newline, the count becomes huge and substr stops at
    // the end of the dump.
    return dump.substr(start, dump.find('\n', start) - start);
}

// The store files of every test start absent and are removed again.
class StylePresetsTest : public presettest::PresetStoreTest
{
protected:
    void TearDown() override
    {
        // A path may be listed twice or name a file that was never made; remove then just fails,
        // and its result is ignored.
        for (std::string const& name : written)
            std::remove(name.c_str());
        presettest::PresetStoreTest::TearDown();
    }
    // Only composes the path and notes it for removal. It neither creates nor clears the file, so
    // a test that needs it absent in a later round must remove it itself.
    std::string StorePath(std::string const& base)
    {
        std::string const path = user + "/" + base + ".presets";
        written.push_back(path);
        return path;
    }
    std::vector<std::string> written;
};
} // namespace stylepresetstest

using stylepresetstest::Hex;
using stylepresetstest::Side;
using stylepresetstest::StylePresetsTest;

TEST_F(StylePresetsTest, AStyleNameBindsTheStoreOfItsLetters)
{
    struct Case
    {
        char const* style;
        // Only letters survive from the style name: "Dark-Blue_3" gives "DarkBlue", and "2.0 - 7"
        // has none, so it shares the bare "StyleSettings_" with the empty name.
        char const* store;
    } const cases[] = {
        {"Varnel", "StyleSettings_Varnel"},
        {"Varnel 2.0", "StyleSettings_Varnel"},
        {"Dark-Blue_3", "StyleSettings_DarkBlue"},
        {"2.0 - 7", "StyleSettings_"},
        {"", "StyleSettings_"},
    };
    // One manager takes all the names in turn, so each binding has to start from the plain prefix
    // again and not add to the previous name.
    NBaseStylePresetManager manager;
    // Before a style name is given there is not even the underscore, unlike after an empty name.
    EXPECT_EQ(Utf8(manager.FileBaseName), "StyleSettings");
    EXPECT_EQ(manager.Owner, static_cast<NPresetBase*>(&manager));
    EXPECT_EQ(manager.Control, nullptr);
    EXPECT_EQ(manager.style, nullptr);
    for (Case const& c : cases)
    {
        manager.SetStyleName(NStringT<60>(c.style));
        EXPECT_EQ(Utf8(manager.FileBaseName), c.store) << c.style;
        EXPECT_EQ(Utf8(manager.GetPresetFilePath(0)), user + "/" + c.store + ".presets") << c.style;
        EXPECT_EQ(manager.Owner, static_cast<NPresetBase*>(&manager)) << c.style;
    }
}

TEST_F(StylePresetsTest, ThePreviewShowsTheFiveMainColoursCellByCell)
{
    struct Case
    {
        char const* what;
        std::vector<std::pair<char const*, char const*>> keys;
        // Expected colours as red, green, blue and alpha in hex. A missing key gives 7F7F7FFF,
        // except that the fifth cell takes the fourth colour with alpha 00: 11223344 becomes
        // 11223300.
        char const* cells[5];
    } const cases[] = {
        {"no main colours", {}, {"7F7F7FFF", "7F7F7FFF", "7F7F7FFF", "7F7F7FFF", "7F7F7F00"}},
        {"all five",
         {{"MainColor0", "10203040"},
          {"MainColor1", "FF000080"},
          {"MainColor2", "00FF00FF"},
          {"MainColor3", "0000FF01"},
          {"MainColor4", "ABCDEF12"}},
         {"10203040", "FF000080", "00FF00FF", "0000FF01", "ABCDEF12"}},
        {"the fifth follows the fourth",
         {{"MainColor3", "11223344"}},
         {"7F7F7FFF", "7F7F7FFF", "7F7F7FFF", "11223344", "11223300"}},
    };
    NBaseStylePresetManager manager;
    NControl control;
    EXPECT_TRUE(manager.IsPresetContentNeedData());
    for (Case const& c : cases)
    {
        NXmlItem preset;
        for (auto const& [key, value] : c.keys)
            preset.SetAttribute(NStringT<60>(key), NVariant(value));
        // The copy on the next line is taken before the preview is made, so if both still shared
        // one data block afterwards, the image would show up in the copy too.
        NContent content;
        NContent const other = content; // the preview must not reach another copy
        ASSERT_TRUE(manager.GetPresetContent(preset, content, control)) << c.what;
        ASSERT_NE(content.GetData(), nullptr);
        auto* const image = static_cast<NBitmap*>(content.GetData()->image);
        ASSERT_NE(image, nullptr) << c.what;
        EXPECT_TRUE(content.GetData()->Has(NContentData::hasImage)) << c.what;
        EXPECT_TRUE(other.GetData() == nullptr || other.GetData()->image == nullptr) << c.what;
        // Five cells of 24 pixels side by side make 120.
        ASSERT_EQ(image->GetWidth(), 120) << c.what;
        ASSERT_EQ(image->GetHeight(), 24) << c.what;
        // The four corners of each cell are read, so a border that is off by one pixel shows: cell
        // 1 is checked at x 24 and 47, right beside cell 0's 23 and cell 2's 48.
        for (int i = 0; i < 5; ++i)
            for (int x : {i * 24, i * 24 + 23})
                for (int y : {0, 23})
                    EXPECT_EQ(Hex(image->Pixel(x, y)), c.cells[i])
                        << c.what << " cell " << i << " at " << x << "," << y;
    }
}

// Saved by one style into the store file, read back from outside, loaded into another style.
TEST_F(StylePresetsTest, SavedColoursAndFlagsComeBackThroughTheStoreFile)
{
    // No byte value is repeated among the five, so a swapped index or a wrong channel order cannot
    // pass unnoticed.
    char const* const colours[5] = {"10203040", "50607080", "90A0B0C0", "D0E0F001", "02030405"};
    struct Case
    {
        // The two flags are opposite in both cases, so storing one under the other's key would
        // fail.
        uint8_t invert, upper;
    } const cases[] = {{1, 0}, {0, 1}};
    for (Case const& c : cases)
    {
        std::string const path = StorePath("StyleSettings_Varnel");
        // Both rounds use the same path. Without this the second round would find the first
        // round's preset at index 0 and load that one.
        std::remove(path.c_str());
        styletest::Style saving;
        for (int i = 0; i < 5; ++i)
        {
            saving.mainColors[i] = NColor::ParseString(NStringT<60>(colours[i]));
            // The effective colours are given a value unlike the main ones, so saving from the
            // wrong array would show in the dump.
            saving.effectiveMainColors[i] = NColor(1, 1, 1, 1);
        }
        saving.invertColors = c.invert;
        saving.enableUpperCase = c.upper;
        {
            // This manager lives only in the inner block; the load further down uses a new one and
            // can get the colours only from the file.
            NBaseStylePresetManager manager;
            manager.style = &saving;
            manager.SetStyleName(NStringT<60>("Varnel"));
            manager.LoadXML();
            NControl control;
            NXmlItem& preset = stylepresetstest::AddPreset(manager.Root, "Scheme");
            // SavePreset fills the item in memory; the file is written by the SaveXML that
            // follows.
            ASSERT_TRUE(manager.SavePreset(preset, 0, control, 1, NStringT<60>()));
            manager.SaveXML();
        }

        // zn-doc reads the file without our loader: the preset and, unpacked, its keys.
        tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", path});
        ASSERT_EQ(dump.status, 0) << dump.output;
        std::string body = dump.output;
        std::string const packed = stylepresetstest::PackedBody(dump.output);
        if (!packed.empty())
        {
            // The path comes from StorePath only so that the unpacked helper file is removed with
            // the others.
            std::string const packedPath = StorePath("packed-body");
            tooltest::WriteText(packedPath, packed);
            tooltest::ToolResult const inner = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", packedPath});
            ASSERT_EQ(inner.status, 0) << inner.output;
            body = inner.output;
        }
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(stylepresetstest::DumpedAttribute(body, "MainColor" + std::to_string(i)), colours[i]) << body;
        EXPECT_EQ(stylepresetstest::DumpedAttribute(body, "InvertColors"), std::to_string(c.invert)) << body;
        EXPECT_EQ(stylepresetstest::DumpedAttribute(body, "EnableUpperCase"), std::to_string(c.upper)) << body;

        styletest::Style loading;
        // The loading style starts with both flags reversed, so a load that leaves either
        // untouched fails.
        loading.invertColors = uint8_t(1 - c.invert);
        loading.enableUpperCase = uint8_t(1 - c.upper);
        NBaseStylePresetManager manager;
        manager.style = &loading;
        // A different spelling of the name that still reduces to "Varnel", so it binds the store
        // saved above.
        manager.SetStyleName(NStringT<60>("Varnel 2.0"));
        manager.LoadXML();
        NXmlItem preset;
        NPresetManager::Lister(manager).GetItemExtracted(0, preset);
        ASSERT_TRUE(Side(manager).LoadPreset(preset, nullptr));
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(Hex(loading.mainColors[i]), colours[i]) << i;
            // Holds in the round with inversion on as well: loading copies the colours unchanged
            // into both arrays.
            EXPECT_EQ(Hex(loading.effectiveMainColors[i]), colours[i]) << "no inversion on load, " << i;
        }
        EXPECT_EQ(loading.invertColors, c.invert);
        EXPECT_EQ(loading.enableUpperCase, c.upper);
    }
}

TEST_F(StylePresetsTest, MissingFlagsLoadUpperCaseOnAndInversionOff)
{
    styletest::Style style;
    // Both flags start opposite to the values expected from an empty preset.
    style.invertColors = 1;
    style.enableUpperCase = 0;
    NBaseStylePresetManager manager;
    manager.style = &style;
    NXmlItem preset;
    ASSERT_TRUE(Side(manager).LoadPreset(preset, nullptr));
    EXPECT_EQ(style.invertColors, 0);
    EXPECT_EQ(style.enableUpperCase, 1);
    EXPECT_EQ(Hex(style.mainColors[0]), "7F7F7FFF");
    // Index 4 follows the default fourth colour with alpha 00, the same rule as in the preview.
    EXPECT_EQ(Hex(style.effectiveMainColors[4]), "7F7F7F00");

    // Without a style there is nothing to save into or load from.
    NBaseStylePresetManager unbound;
    NControl control;
    NXmlItem untouched;
    // The refusal comes before anything is written: the item must stay without colour attributes.
    EXPECT_FALSE(unbound.SavePreset(untouched, 0, control, 1, NStringT<60>()));
    EXPECT_FALSE(untouched.HasAttribute(NStringT<60>("MainColor0")));
    EXPECT_FALSE(Side(unbound).LoadPreset(preset, nullptr));
}

// A scheme chosen by number merges that preset of the style's store into the configuration;
// one the store does not hold, or a store that cannot be read, leaves the package's colours.
TEST_F(StylePresetsTest, TheConfigurationTakesTheSchemeChosenByNumber)
{
    // Builds the store without a preset manager. "First" has one colour only, so reading it also
    // shows that keys it lacks do not appear in the configuration.
    auto writeStore = [](std::string const& base, std::string const& path) {
        NXmlItem root;
        root.name = Text(base + "presets");
        root.marks |= 1;
        NXmlItem& first = stylepresetstest::AddPreset(root, "First");
        first.SetAttribute(NStringT<60>("MainColor0"), NVariant("11111111"));
        NXmlItem& second = stylepresetstest::AddPreset(root, "Second");
        second.SetAttribute(NStringT<60>("MainColor0"), NVariant("22222222"));
        second.SetAttribute(NStringT<60>("MainColor2"), NVariant("33333333"));
        second.SetAttribute(NStringT<60>("InvertColors"), NVariant(int8_t(1)));
        root.SaveXML(Text(path), 0);
    };
    writeStore("StyleSettings_Dusk", StorePath("StyleSettings_Dusk"));
    // Only the factory copy in the shared folder: read while the user has no store.
    std::string const factory = shared + "/StyleSettings_Noon.presets";
    // This path is in the shared folder and not made by StorePath, so it is noted for removal by
    // hand.
    written.push_back(factory);
    writeStore("StyleSettings_Noon", factory);
    // A store that exists but is not a document.
    tooltest::WriteText(StorePath("StyleSettings_Broken"), "<StyleSettings_Brokenpresets><preset name=");

    struct Case
    {
        char const* what;
        char const* style;
        // Counted from zero: 1 picks "Second", and with two presets 2 is already past the end.
        int scheme;
        char const* color0;
        char const* color2;
        char const* invert;
    } const cases[] = {
        {"the second scheme", "Dusk 1.1", 1, "22222222", "33333333", "1"},
        {"the first scheme", "Dusk", 0, "11111111", "<absent>", "<absent>"},
        {"the factory copy", "Noon", 1, "22222222", "33333333", "1"},
        {"past the store's end", "Dusk", 2, "<absent>", "<absent>", "<absent>"},
        {"a negative number", "Dusk", -1, "<absent>", "<absent>", "<absent>"},
        {"a style without a store", "Dawn", 0, "<absent>", "<absent>", "<absent>"},
        {"a damaged store", "Broken", 0, "<absent>", "<absent>", "<absent>"},
    };
    for (Case const& c : cases)
    {
        styletest::Package package;
        package.Root().SetAttribute(NStringT<60>("MainColor0"), NVariant("01010101"));
        styletest::Style style;
        style.Take(package);
        NXmlItem config;
        config.SetAttribute(NStringT<60>("Style"), NVariant(c.style));
        config.SetAttribute(NStringT<60>("SetDefaultColors"), NVariant(int8_t(1)));
        config.SetAttribute(NStringT<60>("ColorScheme"), NVariant(int32_t(c.scheme)));
        // The configuration's own colour must not survive: it is replaced by the scheme's, or
        // removed when no scheme is found, which is why those cases expect "<absent>" and not
        // FFFFFFFF.
        config.SetAttribute(NStringT<60>("MainColor0"), NVariant("FFFFFFFF"));
        style.LoadConfiguration(config);
        // The fallback text tells a missing attribute from one that is present but empty.
        auto text = [&config](char const* key) {
            return Utf8(config.GetAttribute(NStringT<60>(key), NStringT<60>("<absent>")));
        };
        EXPECT_EQ(text("MainColor0"), c.color0) << c.what;
        EXPECT_EQ(text("MainColor2"), c.color2) << c.what;
        EXPECT_EQ(text("InvertColors"), c.invert) << c.what;
        // What the configuration carries reaches the package root; otherwise the package's.
        std::string const rootColor =
            Utf8(style.GetResources().GetAttribute(NStringT<60>("MainColor0"), NStringT<60>()));
        EXPECT_EQ(rootColor, std::string(c.color0) == "<absent>" ? "01010101" : c.color0) << c.what;
        // The number asked for is kept even when no preset was found for it.
        EXPECT_EQ(style.colorScheme, c.scheme) << c.what;
    }
}
