// The base style's package and configuration keys: what goes into the package root,
// what comes back out, what counts as the same, and the package list of a folder.

#include <filesystem>
#include <functional>
#include <fstream>

#include <gtest/gtest.h>

#include "base/core/NException.h"
#include "base/strings/NStringList.h"
#include "tests/gui/styles/base/NBaseStyleTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

using styletest::Package;
using styletest::Style;

namespace
{
// A missing key gives a marker text, so that an absent attribute can be told from one that is
// there but empty.
std::string Text(NXmlItem& item, char const* key)
{
    return Utf8(item.GetAttribute(NStringT<60>(key), NStringT<60>("<absent>")));
}

// Passes only when the call raises an NException with exactly this message. A normal return is
// recorded as a failure, and an exception of another type is not caught here and fails the test.
void ExpectNoResources(std::function<void()> const& call)
{
    try
    {
        call();
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Style resources have not been loaded.");
    }
}
} // namespace

// Reads an optional minus and then digits up to the first other character, so "4-2" gives 4. A
// leading space is not skipped, and text without a digit at that place gives 0.
TEST(NBaseStyleConfiguration, ColorSchemeTextParsesLeadingDigits)
{
    struct Case
    {
        char const* text;
        int expected;
    } const cases[] = {{"12abc", 12}, {"-3", -3}, {"abc", 0}, {"", 0}, {"-", 0}, {"007", 7}, {"4-2", 4}, {" 5", 0}};
    for (Case const& c : cases)
        EXPECT_EQ(NBaseStyle::ParseColorScheme(NStringT<60>(c.text)), c.expected) << c.text;
}

TEST(NBaseStyleConfiguration, LoadingWritesThePackageRootAndTheScheme)
{
    Package package;
    package.Root().SetAttribute(NStringT<60>("MainColor1"), NVariant("11223344"));
    Style style;
    // The style needs a package before a configuration can be loaded, because the settings are
    // written into the package's root.
    style.Take(package);
    NXmlItem config;
    config.SetAttribute(NStringT<60>("Resize"), NVariant(1.25));
    config.SetAttribute(NStringT<60>("ColorScheme"), NVariant("12abc"));
    config.SetAttribute(NStringT<60>("InvertColors"), NVariant(int32_t(1)));
    config.SetAttribute(NStringT<60>("MainColor0"), NVariant("AABBCCDD"));
    style.LoadConfiguration(config);

    NXmlItem& root = style.GetResources();
    EXPECT_DOUBLE_EQ(root.GetExistingAttribute(NStringT<60>("Resize")).GetDouble(), 1.25);
    // The scheme number goes into the style's field, not into the root, which is why the root has
    // no ColorScheme at the end.
    EXPECT_EQ(style.colorScheme, 12);
    EXPECT_EQ(root.GetExistingAttribute(NStringT<60>("InvertColors")).GetInt32(), 1);
    // The configuration does not have this flag. It is written as 0 all the same, unlike a missing
    // main colour, which leaves the package's entry alone.
    EXPECT_EQ(root.GetExistingAttribute(NStringT<60>("EnableUpperCase")).GetInt32(), 0);
    EXPECT_EQ(Text(root, "MainColor0"), "AABBCCDD");
    EXPECT_EQ(Text(root, "MainColor1"), "11223344") << "the package keeps what the configuration lacks";
    EXPECT_EQ(Text(root, "ColorScheme"), "<absent>");
}

TEST(NBaseStyleConfiguration, AnEmptyConfigurationGivesResizeOneAndSchemeZero)
{
    Package package;
    Style style;
    style.Take(package);
    // Taking a package sets no scheme. The -1 shows that the 0 further down really comes from
    // loading the empty configuration.
    EXPECT_EQ(style.colorScheme, -1);
    NXmlItem empty;
    style.LoadConfiguration(empty);
    EXPECT_EQ(Text(style.GetResources(), "Resize"), "1");
    EXPECT_EQ(style.colorScheme, 0);

    NXmlItem saved;
    style.SaveConfiguration(saved);
    // Saving into an empty item writes the defaults out explicitly, so the saved configuration
    // does not depend on what a later load assumes.
    EXPECT_EQ(saved.GetExistingAttribute(NStringT<60>("ColorScheme")).GetInt32(), 0);
    EXPECT_DOUBLE_EQ(saved.GetExistingAttribute(NStringT<60>("Resize")).GetDouble(), 1.0);
    EXPECT_EQ(saved.GetExistingAttribute(NStringT<60>("InvertColors")).GetInt32(), 0);
    EXPECT_EQ(Text(saved, "Style"), "Varnel");
}

TEST(NBaseStyleConfiguration, SavedSettingsAreTheSameConfiguration)
{
    Package package;
    Style style;
    style.Take(package);
    style.resize = 1.0;
    style.invertColors = 1;
    style.mainColors[2] = NColor(1, 2, 3, 4);
    NXmlItem config;
    style.SaveConfiguration(config);
    EXPECT_TRUE(style.IsSameConfiguration(config));

    // Resize is compared with a tolerance, and a flag by its low byte: 0x101 has the low byte 1
    // and equals the inversion set above. The scheme number takes no part in the comparison. The
    // other colour differs from the saved one only in its alpha, 5 instead of 4.
    struct Case
    {
        char const* name;
        char const* key;
        NVariant value;
        bool same;
    } const cases[] = {
        {"resize within 1e-10", "Resize", NVariant(1.00000000001), true},
        {"resize off by 1e-4", "Resize", NVariant(1.0001), false},
        {"inversion off", "InvertColors", NVariant(int8_t(0)), false},
        {"inversion's low byte", "InvertColors", NVariant(int32_t(0x101)), true},
        {"upper case on", "EnableUpperCase", NVariant(int8_t(1)), false},
        {"another colour", "MainColor2", NVariant("01020305"), false},
        {"another scheme", "ColorScheme", NVariant(int32_t(9)), true},
        {"another package", "Style", NVariant("Dark"), false},
    };
    for (Case const& c : cases)
    {
        // Each case changes one key of a fresh copy, so a difference can come from that key alone.
        NXmlItem changed(config);
        changed.SetAttribute(NStringT<60>(c.key), c.value);
        EXPECT_EQ(style.IsSameConfiguration(changed), c.same) << c.name;
    }
    // Only resize and the flags are compared when no colour is given.
    NXmlItem bare;
    // Resize and EnableUpperCase are left out and still match, as the style stands at resize 1
    // with upper case off.
    bare.SetAttribute(NStringT<60>("Style"), NVariant("Varnel"));
    bare.SetAttribute(NStringT<60>("InvertColors"), NVariant(int8_t(1)));
    EXPECT_TRUE(style.IsSameConfiguration(bare));
}

TEST(NBaseStyleConfiguration, EmptyItemGivesGreyMainColours)
{
    NXmlItem empty;
    NColor colors[NBaseStyle::MainColorCount];
    NBaseStyle::LoadMainColors(empty, colors);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(colors[i] == NColor(127, 127, 127, 255)) << i;
    // The fifth colour has the same grey but alpha 0, while the first four are opaque.
    EXPECT_TRUE(colors[4] == NColor(127, 127, 127, 0));

    NXmlItem some;
    some.SetAttribute(NStringT<60>("MainColor3"), NVariant("10203040"));
    NBaseStyle::LoadMainColors(some, colors);
    EXPECT_TRUE(colors[3] == NColor(0x10, 0x20, 0x30, 0x40));
    // It takes the fourth's red, green and blue and drops its alpha of 0x40 for 0.
    EXPECT_TRUE(colors[4] == NColor(0x10, 0x20, 0x30, 0)) << "the fifth follows the fourth";
}

// No store holds the requested scheme: the configuration falls back to the package.
TEST(NBaseStyleConfiguration, AMissingSchemeLeavesThePackagesColours)
{
    Package package;
    package.Root().SetAttribute(NStringT<60>("MainColor0"), NVariant("01010101"));
    Style style;
    style.Take(package);
    NXmlItem config;
    // Asks for the colours of scheme 3 in place of those given in the item.
    config.SetAttribute(NStringT<60>("SetDefaultColors"), NVariant(int8_t(1)));
    config.SetAttribute(NStringT<60>("ColorScheme"), NVariant(int32_t(3)));
    config.SetAttribute(NStringT<60>("InvertColors"), NVariant(int8_t(1)));
    config.SetAttribute(NStringT<60>("MainColor0"), NVariant("FFFFFFFF"));
    style.LoadConfiguration(config);
    // Loading changes the caller's item: its own colours and inversion are removed before the rest
    // is applied. The package's colour therefore stays, and the inversion in the root is 0
    // although the item asked for 1.
    EXPECT_EQ(Text(config, "MainColor0"), "<absent>");
    EXPECT_EQ(Text(config, "InvertColors"), "<absent>");
    EXPECT_EQ(Text(style.GetResources(), "MainColor0"), "01010101");
    EXPECT_EQ(style.GetResources().GetExistingAttribute(NStringT<60>("InvertColors")).GetInt32(), 0);
    // The requested number is kept even though no colours were found for it.
    EXPECT_EQ(style.colorScheme, 3);
}

TEST(NBaseStyleConfiguration, WithoutPackageEveryPackageStepRaises)
{
    // No package is taken, so loading, saving and reading a bitmap must each stop with the same
    // message.
    Style style;
    NXmlItem config;
    ExpectNoResources([&] { style.LoadConfiguration(config); });
    ExpectNoResources([&] { style.SaveConfiguration(config); });
    NMemoryStream out;
    ExpectNoResources([&] { style.Save(out); });
    NBitmap bitmap;
    ExpectNoResources([&] { style.LoadStyleBitmap(bitmap, NStringT<60>("x"), 0); });
}

TEST(NBaseStyleConfiguration, SavedPackageLoadsBackAndADamagedOneLeavesNone)
{
    Package package;
    package.Root().SetAttribute(NStringT<60>("MainColor0"), NVariant("01020304"));
    package.Add("blob", styletest::Bytes{1, 2, 3});
    styletest::Bytes blob = package.Blob();

    Style style;
    NMemoryStream in;
    in.Write(blob.data(), (long long)blob.size());
    // Writing leaves the stream at its end; without going back to the start, Load would find
    // nothing to read.
    in.Seek(0, NStream::FromBeginning);
    style.Load(in);
    EXPECT_EQ(Text(style.GetResources(), "MainColor0"), "01020304");
    EXPECT_TRUE(style.GetResources().Exists(NStringT<60>("blob")));
    // A package read from a stream does not count as handed in, in contrast to one passed through
    // Take.
    EXPECT_EQ(style.libraryHandedIn, 0);

    // Every cut of the blob, and a size field that lies, fail with an error.
    for (size_t cut : {size_t(0), size_t(5), size_t(12), blob.size() / 2, blob.size() - 1})
    {
        NMemoryStream damaged;
        damaged.Write(blob.data(), (long long)cut);
        damaged.Seek(0, NStream::FromBeginning);
        EXPECT_THROW(style.Load(damaged), NException) << cut;
        // A failed load leaves no package at all. In the first round this also shows that the one
        // loaded successfully before is gone, not kept as a fallback.
        ExpectNoResources([&] { style.GetResources(); });
    }
    // All bytes are present this time and only the size field is wrong, so the error has to come
    // from checking the stated size and not from the end of the data.
    styletest::Bytes lying = blob;
    lying[4] = 0xFF;
    lying[5] = 0xFF;
    NMemoryStream damaged;
    damaged.Write(lying.data(), (long long)lying.size());
    damaged.Seek(0, NStream::FromBeginning);
    EXPECT_THROW(style.Load(damaged), NException);
    ExpectNoResources([&] { style.GetResources(); });
}

TEST(NBaseStyleConfiguration, HandedInLibraryIsOwnedAndMarked)
{
    Package package;
    Style style;
    style.Take(package);
    EXPECT_EQ(style.libraryHandedIn, 1);
    NMemoryStream out;
    style.Save(out);
    EXPECT_GT(out.GetSize(), 12);
}

TEST(NBaseStyleConfiguration, PackagesOfAFolderListSortedWithoutFolderAndExtension)
{
    std::string folder = tooltest::MakeTempFolder("zn_style_packages");
    // Varnel is created before Dark, so the expected order comes from sorting. A name that only
    // contains the extension, like the .bak one, must not be listed.
    for (char const* name : {"Varnel.nstyle", "Dark.nstyle", "notes.txt", "Other.nstyle.bak"})
        std::ofstream(folder + "/" + name) << "x";
    // A folder whose name has the right extension is not a package and has to be left out.
    std::filesystem::create_directory(folder + "/Folder.nstyle");
    Style style;
    style.resourcePath = NStringT<60>(folder.data());
    NStringList list;
    style.GetResourceList(list);
    // Removed before the checks, so that a failing ASSERT, which leaves the test at once, does not
    // leave the folder behind.
    tooltest::RemoveTree(folder);
    // An ASSERT because the lines after it read entries 0 and 1, which a shorter list would not
    // have.
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Utf8(list[0]), "Dark");
    EXPECT_EQ(Utf8(list[1]), "Varnel");
}
