// A real plug-in as a row of a list box, shown in the base style on the headless window
// system: a right click injected on its row bypasses the plug-in (its bypass parameter
// follows) and its text turns red on screen; another brings both back. The row beside it
// stays as it was.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/NBitmap.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "plugin/core/NAudioPluginListRow.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/plugin/core/NPluginTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
class PluginRowInListBox : public NPluginTest
{
};

// Pixels of a row's rectangle in the window's back buffer whose red clearly leads.
int RedPixels(NBitmap& picture, NRectT<int> const& r)
{
    int count = 0;
    for (int y = r.top; y <= r.bottom; ++y)
        for (int x = r.left; x <= r.right; ++x)
        {
            NColor const c = picture.Pixel(x, y);
            count += c.r > 150 && c.g < 90 && c.b < 90 ? 1 : 0;
        }
    return count;
}

void RightClick(NControl& window, NVector2DT<int> p)
{
    for (int type :
         {int(NSystemEventParams::kMouseMove), int(NSystemEventParams::kRightDown), int(NSystemEventParams::kRightUp)})
    {
        NSystemEventParams e;
        e.control = &window;
        e.type = type;
        e.SetPosition(p);
        window.EventDispatcher(e);
    }
}
} // namespace

TEST_F(PluginRowInListBox, ARightClickBypassesThePluginAndItsRowTurnsRedThenBack)
{
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    NWindowsModule module;
    NRegisterContentPainter();
    NTestPlugin echo, delay;
    echo.InitializePluginID("Echo", NStringT<60>());
    delay.InitializePluginID("Delay", NStringT<60>());
    // The plug-in level's row objects, which the list's rows show; they outlive the list.
    NAudioPluginListRow echoRow(echo), delayRow(delay);

    auto window = std::make_unique<NControl>(*module.desktop, NStringT<60>("plugins"));
    window->SetB(NControl::kAutoSaveState, false);
    window->MakeWindow(nullptr, NStringT<60>("plugins"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
    window->SetB(NControl::kMoveToScreenCenter, false);
    window->minimalClientSize = NVector2DT<int>(200, 80);
    auto* const list = new NListBoxT<NList<NListBoxPluginItem, 0>>(*window, NStringT<60>("list"));
    list->GetList().Add(new NListBoxPluginItem(echoRow));
    list->GetList().Add(new NListBoxPluginItem(delayRow));
    window->SetClientLayout(list);
    window->Show();
    list->Actualise();
    window->Invalidate();
    window->Update();
    ASSERT_GT(list->rowHeight, 0);

    NRectT<int> const echoRect = list->GetItemRect(0), delayRect = list->GetItemRect(1);
    auto inWindow = [&](NRectT<int> r) {
        return NRectT<int>(r.left + list->originInWindow.x, r.top + list->originInWindow.y,
                           r.right + list->originInWindow.x, r.bottom + list->originInWindow.y);
    };
    NVector2DT<int> const onEcho((inWindow(echoRect).left + inWindow(echoRect).right) / 2,
                                 (inWindow(echoRect).top + inWindow(echoRect).bottom) / 2);

    for (bool bypassed : {true, false, true, false})
    {
        RightClick(*window, onEcho);
        EXPECT_EQ(echo.IsBypassed(), bypassed);
        EXPECT_EQ(echo.bypass.GetParameterEdited(), bypassed ? 1.0 : 0.0) << "the bypass parameter follows";
        EXPECT_FALSE(delay.IsBypassed());
        EXPECT_EQ(list->GetItem(0)->GetContent(*list, 0).GetData()->textColor,
                  bypassed ? NStdColor::kRed : NStdColor::kText);
        window->Invalidate();
        window->Update();
        NBitmap& shown = wm.system.BackBuffer(*window);
        int const red = RedPixels(shown, inWindow(echoRect));
        if (bypassed)
            EXPECT_GT(red, 10) << "the bypassed plug-in's name is painted red";
        else
            EXPECT_EQ(red, 0) << "its name is painted in the list's text colour again";
        EXPECT_EQ(RedPixels(shown, inWindow(delayRect)), 0);
        NEventProcessor::Global.ExecuteEvents();
    }
    window->Hide();
}
