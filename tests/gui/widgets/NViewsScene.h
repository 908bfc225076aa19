#pragma once

// Windows for the scroller, viewer and splitter tests: an empty window in the base style
// over the built-in style package, with children placed by hand, and
// the picture scene (a scroller with both bars beside a 2 x 2 splitter of colour boxes).

#include <memory>
#include <string>

#include "gui/basics/NControlContent.h"
#include "gui/basics/NScrollBar.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NScroller.h"
#include "gui/widgets/NSplitter.h"
#include "tests/support/NBuiltInStylePackage.h"

namespace viewstest
{
// A window shown at (40, 40) in the base style; tests add controls and place them.
struct StyledWindow
{
    explicit StyledWindow(char const* name = "Views")
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        style.Initialize(module);
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>(name));
        window->SetStyle(&style);
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>(name), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
    }
    ~StyledWindow()
    {
        window->Hide();
        window.reset();
    }
    StyledWindow(StyledWindow const&) = delete;
    StyledWindow& operator=(StyledWindow const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }

    NWindowsModule module;
    NTexturedStyle style;
    std::unique_ptr<NControl> window;
};

// A child of fixed minimal client size that fills what it is given.
inline NControl& Filler(NControl& parent, char const* id, int w, int h)
{
    auto* const c = new NControl(parent, NStringT<60>(id));
    c->minimalClientSize = NVector2DT<int>(w, h);
    return *c;
}

inline NColorBox& Box(NControl& parent, char const* id, NColor color, int w, int h)
{
    auto* const b = new NColorBox(parent, NStringT<60>(id));
    b->color = color;
    b->minimalClientSize = NVector2DT<int>(w, h);
    b->layoutRatio = NVector2DT<int>(100, 100);
    return *b;
}

// The picture: a 140 x 100 scroller over a 260 x 220 container of four colour boxes,
// scrolled to (40, 30), beside a 2 x 2 splitter of colour boxes, in a two-column grid.
struct PictureScene : StyledWindow
{
    PictureScene() : StyledWindow("ViewsPicture")
    {
        auto* const grid = new NLayoutGrid(*window, 2, 0);
        scroller = new NScroller(*window, NStringT<60>("scroller"), NOrientation::Set(3), NControlType::kPanel);
        scroller->minimalClientSize = NVector2DT<int>(140, 100);
        auto* const inner = new NLayoutGrid(*scroller->container, 2, 0);
        NColor const colors[4] = {NColor(200, 60, 60, 255), NColor(60, 160, 60, 255), NColor(60, 90, 200, 255),
                                  NColor(220, 180, 40, 255)};
        char const* const names[4] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i)
            inner->Add(Box(*scroller->container, names[i], colors[i], 120, 100));
        splitter = new NSplitter(*window, NStringT<60>("splitter"), 1);
        splitter->SetCount(NVector2DT<int>(2, 2));
        char const* const cells[4] = {"p", "q", "r", "s"};
        int const ratios[4] = {100, 50, 100, 50};
        for (int i = 0; i < 4; ++i)
        {
            NColorBox& b = Box(*splitter, cells[i], colors[3 - i], 20, 20);
            b.layoutRatio = NVector2DT<int>(ratios[i], i < 2 ? 60 : 40);
            splitter->SetCell(NVector2DT<int>(i % 2, i / 2), &b);
        }
        splitter->minimalClientSize = NVector2DT<int>(160, 100);
        grid->Add(*scroller);
        grid->Add(*splitter);
        window->Show();
        scroller->vScrollBar->SetPosition(30, 1);
        scroller->hScrollBar->SetPosition(40, 1);
    }

    NScroller* scroller = nullptr;
    NSplitter* splitter = nullptr;
};
} // namespace viewstest
