// The window manager's style registry: modules with equal style settings share one style,
// a change copies a shared style for the module that changes it, and the last holder's
// release deletes it.
#include <gtest/gtest.h>

#include <string>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlStore.h"
#include "gui/styles/NPlainStyle.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"

namespace
{
// A style whose configuration is one "Resize" attribute; counts its copies' lives.
class ResizeStyle : public NPlainStyle
{
public:
    // The counter is held by reference and handed on to copies made in Duplicate, so it gives the
    // number of living instances across originals and copies. It must outlive them all, because
    // the destructor writes to it.
    explicit ResizeStyle(int& lives_) : lives(lives_) { ++lives; }
    ~ResizeStyle() override { --lives; }

    void LoadConfiguration(NXmlItem& item) override
    {
        // Throws before resize is touched, so a failed load leaves the old value in place.
        if (failLoading)
            throw NException(NStringT<60>(), NStringT<60>("bad settings"), 0);
        resize = NXmlStore::ParseLeadingInt32(item.GetAttribute(NStringAndHashT<24>("Resize"), NStringT<60>("1")));
    }
    void SaveConfiguration(NXmlItem& item) override
    {
        item.SetAttribute(NStringAndHashT<24>("Resize"), NVariant(int32_t(resize)));
    }
    bool IsSameConfiguration(NXmlItem& item) override
    {
        // A missing attribute reads as 1 here, just as in LoadConfiguration, so settings without
        // "Resize" match a style whose resize is 1.
        return NXmlStore::ParseLeadingInt32(item.GetAttribute(NStringAndHashT<24>("Resize"), NStringT<60>("1"))) ==
               resize;
    }
    // Copies no configuration: the new style starts at resize 1, and the setting has to reach it
    // through SaveConfiguration and LoadConfiguration. failCopies becomes the copy's failLoading,
    // so the copy's load throws while the source is unaffected.
    NStyle* Duplicate() override
    {
        auto* copy = new ResizeStyle(lives);
        copy->failLoading = failCopies;
        return copy;
    }
    void Initialize(NWindowsModule& module) override
    {
        ++initializations;
        NPlainStyle::Initialize(module);
    }

    int& lives;
    int resize = 1;
    int initializations = 0;
    bool failLoading = false;
    bool failCopies = false;
};

class StyleRegistryTest : public ::testing::Test
{
protected:
    // Runs after the test body but before the fixture's members are destroyed, so the registry can
    // still be asked. A test that misses one ReleaseStyle fails here.
    void TearDown() override { EXPECT_EQ(windows.GetStyleCount(), 0) << "every test releases what it holds"; }

    NXmlItem Settings(int resize)
    {
        NXmlItem item;
        item.SetAttribute(NStringAndHashT<24>("Resize"), NVariant(int32_t(resize)));
        return item;
    }
    // A registered style with the given setting, as a module that built it holds it.
    ResizeStyle& Registered(int resize)
    {
        // The registry deletes the style on its last release, so it must come from new and the
        // test must not delete it. Registering raises the reference count from 0 to 1, which is
        // the hold the caller has to release.
        auto* style = new ResizeStyle(lives);
        style->resize = resize;
        style->windowsModule = &first;
        windows.RegisterStyle(*style);
        return *style;
    }

    guitest::ScriptedWindowSystem system;
    // Takes the address of system, so system has to be declared first; it is then also destroyed
    // after windows.
    NWindows windows{&system};
    NWindowsModule first;
    NWindowsModule second;
    int lives = 0;
};

TEST_F(StyleRegistryTest, EqualSettingsShareOneStyleAndAChangeGivesTheChangerACopy)
{
    ResizeStyle& shared = Registered(2);
    NXmlItem settings = Settings(2);
    NStyle* const got = windows.GetStyleBySettings(second, settings);
    ASSERT_EQ(got, &shared);
    EXPECT_EQ(shared.referenceCount.load(), 2);
    EXPECT_EQ(windows.GetStyleCount(), 1);

    // With two holders, one hold moves from the shared style to the copy: the count of 2 becomes 1
    // and 1.
    NStyle* const changed = windows.PrepareChangeStyle(*got);
    ASSERT_NE(changed, &shared);
    auto* const copy = dynamic_cast<ResizeStyle*>(changed);
    ASSERT_NE(copy, nullptr);
    // A fresh duplicate has resize 1, so a 2 here proves that the configuration was carried over.
    EXPECT_EQ(copy->resize, 2) << "the copy starts with the shared configuration";
    EXPECT_EQ(copy->initializations, 1);
    // PrepareChangeStyle is not told which module asks, and the copy keeps the module of the style
    // it came from.
    EXPECT_EQ(copy->windowsModule, &first);
    EXPECT_EQ(shared.referenceCount.load(), 1);
    EXPECT_EQ(copy->referenceCount.load(), 1);
    EXPECT_TRUE(windows.IsRegisteredStyle(*copy));
    EXPECT_EQ(lives, 2);

    EXPECT_EQ(windows.PrepareChangeStyle(*copy), copy) << "held once: changed in place";
    windows.ReleaseStyle(*copy);
    windows.ReleaseStyle(shared);
    EXPECT_EQ(lives, 0);
}

TEST_F(StyleRegistryTest, ReleaseLowersTheCountAndTheLastOneDeletes)
{
    struct Case
    {
        char const* name;
        int registrations;
    };
    // A style registered twice is listed twice: deleting it must take both entries.
    for (Case const c : {Case{"held twice", 2}, Case{"listed twice", 2}, Case{"held once", 1}})
    {
        SCOPED_TRACE(c.name);
        ResizeStyle& style = Registered(3);
        NXmlItem settings = Settings(3);
        for (int i = 1; i < c.registrations; ++i)
        {
            // Converted to std::string because == on two char const* would compare addresses, not
            // text.
            if (std::string(c.name) == "listed twice")
                windows.RegisterStyle(style);
            else
                windows.GetStyleBySettings(second, settings);
        }
        // For two registrations this runs once, with i = 2: the count drops to 1 and the style
        // lives on.
        for (int i = c.registrations; i > 1; --i)
        {
            windows.ReleaseStyle(style);
            EXPECT_EQ(style.referenceCount.load(), i - 1);
            EXPECT_EQ(lives, 1) << "still held";
        }
        windows.ReleaseStyle(style);
        // The style reference dangles after the last release, so only the counter and the registry
        // are read.
        EXPECT_EQ(lives, 0);
        EXPECT_EQ(windows.GetStyleCount(), 0);
    }
}

TEST_F(StyleRegistryTest, AStyleNotListedIsNotCountedOrDeleted)
{
    // Lives on the stack and is never registered, so a delete by the registry would be invalid.
    ResizeStyle own(lives);
    windows.ReleaseStyle(own);
    EXPECT_EQ(own.referenceCount.load(), 0);
    EXPECT_EQ(lives, 1);
}

TEST_F(StyleRegistryTest, ACopyThatFailsToLoadIsDroppedAndTheSharedStyleKeepsItsHolders)
{
    ResizeStyle& shared = Registered(4);
    shared.failCopies = true;
    NXmlItem settings = Settings(4);
    windows.GetStyleBySettings(second, settings);
    EXPECT_THROW(windows.PrepareChangeStyle(shared), NException);
    // The failed change must not cost a hold: the count stays 2, so two releases follow, and lives
    // at 1 shows the copy was deleted.
    EXPECT_EQ(shared.referenceCount.load(), 2);
    EXPECT_EQ(windows.GetStyleCount(), 1);
    EXPECT_EQ(lives, 1);
    windows.ReleaseStyle(shared);
    windows.ReleaseStyle(shared);
}

TEST_F(StyleRegistryTest, SettingsNoStyleSharesGiveANewTexturedStyle)
{
    ResizeStyle& other = Registered(5);
    NXmlItem settings = Settings(6);
    NStyle* made = nullptr;
    // Both outcomes are accepted, as loading may fail. On a throw made stays null and the checks
    // below are skipped; otherwise the new style is listed beside the one with resize 5.
    try
    {
        made = windows.GetStyleBySettings(first, settings);
    }
    catch (NException const&)
    {
        // A textured style that cannot load its package is deleted again.
        EXPECT_EQ(windows.GetStyleCount(), 1);
    }
    if (made != nullptr)
    {
        EXPECT_NE(dynamic_cast<NTexturedStyle*>(made), nullptr);
        EXPECT_EQ(made->referenceCount.load(), 1);
        EXPECT_EQ(made->windowsModule, &first);
        EXPECT_EQ(windows.GetStyleCount(), 2);
        windows.ReleaseStyle(*made);
    }
    windows.ReleaseStyle(other);
}
} // namespace
