#pragma once

// A 640 x 320 graph editor window in the built-in package's textured style: a logarithmic
// frequency axis, a decibel axis, an array graph fed from a ring, a named vertical marker
// line and a filled sine. Shared by the scene's headless golden test and its run on the
// X11 backend.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NDrawerUsingStyle.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/graphs/framework/NArrayGraphT.h"
#include "gui/graphs/framework/NAxisRenderers.h"
#include "gui/graphs/framework/NFunctionGraphT.h"
#include "gui/graphs/framework/NGraphEditor.h"
#include "gui/graphs/framework/NLineGraphVertical.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"

namespace grapheditorscene
{
constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 640, kHeight = 320;

// y = 0.5 + 0.4 sin(2 pi x) over X and Y 0..1.
struct SineType
{
    void Snapshot() {}
    double GetValue(double x) const { return 0.5 + 0.4 * std::sin(2.0 * kPi * x); }
};

// The ring a b c d e whose oldest sample is d.
inline const float kRing[5] = {0.15f, 0.3f, 0.45f, 0.6f, 0.75f};
constexpr int kRingStart = 3;
// The marker's X fraction and the array graph's own colour.
constexpr double kMarkerAt = 0.75;
inline const NColor kArrayColor{255, 170, 0, 255};

struct Scene
{
    explicit Scene(float sineFill = 0.3f, float sineLine = 1.0f)
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        // The built-in package's textured style: its graph alphas, fonts and zoomer images.
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("GraphEditorScene"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Graph editor scene"), 0, NVector2DT<int>(40, 40),
                           NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        // A minimal client size rather than a constant window size: a constant size skips
        // the detection of minimal sizes, and the zoomers would get none.
        window->minimalClientSize = NVector2DT<int>(kWidth, kHeight);
        editor = new NGraphEditor(*window, NStringT<60>("Editor"));
        window->SetClientLayout(editor);
        editor->AxisRendererX = &frequencies;
        editor->AxisRendererY = &decibels;

        // The editor paints the last added graph first: the sine ends on top.
        sine.fillAlpha = sineFill;
        sine.lineAlpha = sineLine;
        editor->AddGraph(sine, 0);
        for (float v : kRing)
            ring.ownSource.Add(v);
        ring.sourceStart = kRingStart;
        ring.fillAlpha = 0.0f;
        ring.lineWidth = 1;
        ring.OwnColor = kArrayColor;
        ring.PreparePainting();
        editor->AddGraph(ring, 0);

        marker.value = &markerValue;
        marker.Name = NStringT<60>("Marker");
        editor->AddGraph(marker, 0);

        window->Show();
    }
    ~Scene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    void Save(std::string const& path)
    {
        NWindowSystemCocoa::Find(*window)->view->surface.SavePNG(NStringT<60>(path.c_str()));
    }
    // A window point of field fractions.
    NVector2DT<int> At(double fx, double fy) const
    {
        return NVector2DT<int>(int(std::lround(editor->FractionToPixelX(fx))) + editor->originInWindow.x,
                               int(std::lround(editor->FractionToPixelY(fy))) + editor->originInWindow.y);
    }
    // The field in window pixels.
    NRectT<int> FieldInWindow() const
    {
        NRectT<int> const f = editor->FieldRect;
        NVector2DT<int> const o = editor->originInWindow;
        return NRectT<int>(f.left + o.x, f.top + o.y, f.right + o.x, f.bottom + o.y);
    }
    int Send(int type, NVector2DT<int> at, int flags)
    {
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.x = at.x;
        e.y = at.y;
        e.flags = uint8_t(flags);
        return window->EventDispatcher(e);
    }

    struct Label
    {
        std::string text;
        double position;
        NRectT<int> rect;
        int level;
    };
    // The X labels the frequency renderer gives for the editor's present view, laid out in
    // the strip below the field as the editor's paint asks for them.
    std::vector<Label> XLabels()
    {
        NBitmap bitmap(NVector2DT<int>(kWidth, kHeight));
        NDrawerUsingStyle<NDrawerToNBitmap> drawer(editor, editor->GetMainStyle(), &bitmap);
        NRectT<int> const f = editor->FieldRect;
        NRectT<int> const strip(f.left, f.bottom + 1, f.right, editor->clientRect.bottom);
        NAxisRenderer::Result result;
        NAxisRenderer::Params params;
        std::vector<Label> labels;
        if (!frequencies.Process(drawer, strip, NOrientation::Horizontal, result, params, editor->ViewMinX.Get(),
                                 editor->ViewMaxX.Get(), NStdFont::kSmall))
            return labels;
        for (int i = 0; i < result.items.GetCount(); ++i)
        {
            NAxisRenderer::Item& item = *result.items[i];
            int level = -1;
            for (int k = 0; k < frequencies.list.GetCount(); ++k)
                if (frequencies.list[k]->value == item.value)
                    level = frequencies.list[k]->level;
            labels.push_back({Utf8(item.GetText()), item.position, item.rect, level});
        }
        return labels;
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NGraphEditor* editor = nullptr;
    NAxisRendererFrequencyLn frequencies{20, 20000};
    NAxisRendererVolumedBValues decibels{-60.0, 0.0, 10, NStringT<60>("dB")};
    NArrayGraphFromListWithCopyT<float> ring;
    double markerValue = kMarkerAt;
    NLineGraphVertical marker;
    NFunctionGraphT<SineType> sine;
};

// The zoom drag of the checks: Alt + left from (0.2, 0.3) to (0.6, 0.5) of the field.
constexpr double kFrom[2] = {0.2, 0.3};
constexpr double kTo[2] = {0.6, 0.5};
} // namespace grapheditorscene
