// A frame of a scene of fills, a gradient, blits under four operations, a tiled image,
// lines of widths 1 to 4, circles, round rectangles and a polygon, 400 x 300, through the
// OpenGL drawer on Mesa's software rasteriser (a CPU figure: the machines have no GPU) and
// through the software drawer in the same run; the OpenGL frame includes reading it back.
// And a 1000 x 700 editor of 200 controls (20 panels of 9: knob images, stretched pictures,
// labels, buttons, meters and curves) repainted whole through a headless window with the GPU
// setting on and off; the OpenGL run reports its ratio to the software run before it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "base/core/NPolygonT.h"
#include "bench/gui_windows_fixture.h"
#include "bench/support/NBenchAllocations.h"
#include "bench/support/NBenchFonts.h"
#include "graphics/NBitmap.h"
#include "graphics/NDrawerToNBitmap.h"
#include "graphics/NFont.h"
#include "graphics/NLineParams.h"
#include "gui/core/NControl.h"
#include "gui/core/NCursor.h"
#include "gui/core/NStyle.h"
#include "gui/core/NWindowManager.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "gui/windows/opengl/NDrawerOpenGL.h"
#include "gui/windows/opengl/NOpenGLLayer.h"
#include "gui/windows/opengl/NOpenGLContext.h"
#include "platform/layers/opengl/ZnGL.h"

namespace
{
// Times painted frames, OpenGL against software, at two levels. Paint draws one fixed scene
// through the NDrawer interface, so both scene benchmarks issue the same drawing calls. The editor
// benchmarks go through a control tree instead: Editor builds the window, lays it out by hand and
// paints once, then Frame repaints it under Timed. The software editor run leaves its mean in
// softwareEditorMs and the OpenGL run divides by it, so the order of the two matters.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct Images
{
    // The colour ramps stay inside a byte: x 31 gives red 248 and blue 131, y 23 gives green 230.
    Images()
    {
        photo.Create(NVector2DT<int>(32, 24));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                photo.Pixel(x, y) = NColor(uint8_t(x * 8), uint8_t(y * 10), uint8_t(255 - x * 4), 255);
        tile.Create(NVector2DT<int>(8, 8));
        tile.Fill(NColor(30, 60, 200, 255));
    }
    NBitmap photo;
    NBitmap tile;
};

void Paint(NDrawer& d, Images& im)
{
    // An opaque copy over the whole surface comes first, so a frame does not build on the blended
    // shapes of the one before.
    d.FillRectangle(NRectT<int>(0, 0, kWidth - 1, kHeight - 1), NColor(40, 44, 52, 255), NColorOp::Copy);
    d.FillRectangleGradient(NRectT<int>(90, 4, 189, 23), NColor(0, 0, 0, 255), NColor(255, 255, 255, 255),
                            NOrientation::Horizontal, NColorOp::Copy);
    NColorOp::Enum const ops[] = {NColorOp::AlphaBlend, NColorOp::Copy, NColorOp::Add, NColorOp::Modulate};
    // Right and bottom edges are inclusive, so each target is 32 x 24, the photo's own size, and
    // nothing is scaled. The fourth spans columns 344 to 375.
    for (int i = 0; i < 4; ++i)
        d.BitBlt(NRectT<int>(200 + i * 48, 4, 231 + i * 48, 27), im.photo, NVector2DT<int>(0, 0), 255, ops[i]);
    d.StretchBlt(NRectT<int>(130, 56, 193, 103), im.photo, NRectT<int>(0, 0, 31, 23), 255, NColorOp::Copy);
    d.PatBltFromRect(NRectT<int>(200, 64, 299, 103), im.tile, NRectT<int>(0, 0, 7, 7), 255, NColorOp::Copy);
    NLineParams line;
    for (int w = 1; w <= 4; ++w)
    {
        line.color = NColor(255, uint8_t(60 * w), 40, 255);
        line.width = w;
        d.Line(NVector2DT<int>(8, 150 + w * 12), NVector2DT<int>(90, 156 + w * 12), line);
    }
    d.Circle(NVector2DT<int>(220, 190), 20, NColor(90, 200, 255, 255), NColorOp::AlphaBlend);
    d.FillCircle(NVector2DT<int>(270, 190), 18, NColor(255, 200, 90, 255), NColorOp::AlphaBlend);
    d.FillRoundRectangle(NRectT<int>(310, 206, 389, 239), 10, NColor(160, 90, 230, 255), NColorOp::AlphaBlend);
    NPolygonT<NVector2DT<int>> poly;
    poly.Add(NVector2DT<int>(10, 280));
    poly.Add(NVector2DT<int>(60, 220));
    poly.Add(NVector2DT<int>(80, 290));
    d.FillPolygon(poly, NColor(255, 230, 60, 255), NColorOp::AlphaBlend, NVector2DT<int>(0, 0));
}

void BM_SceneFrameOpenGL(benchmark::State& state)
{
    // Mesa takes this from the environment when it sets up its driver, so it must be set before
    // the context is made.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    std::unique_ptr<NOpenGLContext> context = NOpenGLContext::CreateHeadless();
    if (context == nullptr || !context->MakeCurrent(kWidth, kHeight))
    {
        state.SkipWithError("EGL made no OpenGL context");
        return;
    }
    Images im;
    // Declared after the context, so it is destroyed first, while the context still exists.
    NDrawerOpenGL drawer;
    NBitmap pixels;
    for (auto _ : state)
    {
        drawer.StartPainting(NVector2DT<int>(kWidth, kHeight), NVector2DT<double>(1.0, 1.0));
        Paint(drawer, im);
        drawer.FinishPainting();
        // The read-back needs the finished picture, so rasterising still outstanding is waited for
        // inside the iteration.
        context->ReadPixels(pixels, kWidth, kHeight);
        benchmark::DoNotOptimize(pixels.Pixel(0, 0));
    }
}
BENCHMARK(BM_SceneFrameOpenGL)->Unit(benchmark::kMillisecond);

void BM_SceneFrameSoftware(benchmark::State& state)
{
    Images im;
    // The drawer gets a pointer to this bitmap, so the bitmap is declared first and outlives it.
    NBitmap target(NVector2DT<int>(kWidth, kHeight));
    NDrawerToNBitmap drawer(&target);
    for (auto _ : state)
    {
        drawer.SetClipRect(NRectT<int>(0, 0, kWidth - 1, kHeight - 1));
        Paint(drawer, im);
        benchmark::DoNotOptimize(target.Pixel(0, 0));
    }
}
BENCHMARK(BM_SceneFrameSoftware)->Unit(benchmark::kMillisecond);

// The editor's images and face, shared by its controls.
struct EditorAssets
{
    EditorAssets()
    {
        knob.Create(NVector2DT<int>(40, 40));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
            {
                double const r = std::hypot(x - 19.5, y - 19.5);
                // The rim fades over two pixels: a radius just under 18 is opaque, 18 gives 254,
                // 19 gives 127. From 20 outwards the alpha is 0, which also keeps a negative value
                // out of the uint8_t cast; a corner lies at about 27.6.
                uint8_t const a = r < 18.0 ? 255 : r < 20.0 ? uint8_t(std::lround((20.0 - r) * 127.0)) : 0;
                knob.Pixel(x, y) = NColor(uint8_t(120 + x * 3), uint8_t(140 - y), 180, a);
            }
        picture.Create(NVector2DT<int>(32, 24));
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x)
                picture.Pixel(x, y) = NColor(uint8_t(x * 8), uint8_t(y * 10), uint8_t(255 - x * 4), 255);
        knob.SetChanged();
        picture.SetChanged();
        // The font library is started before the face is loaded; the destructor undoes the two in
        // reverse.
        NFont::Init();
        fontbench::LoadPrivate(font, 12, fontbench::kRobotoPath);
        // 48 points with y between 4 and 36. Part draws them shifted by (4, 4), which fits a
        // control of 56 x 44.
        for (int i = 0; i < 48; ++i)
            curve.Add(NVector2DT<double>(i, 20.0 + 16.0 * std::sin(i * 0.25)));
    }
    ~EditorAssets()
    {
        // The font member is destroyed after this body, too late for NFont::Close, so it is
        // cleared by hand first.
        font.Clear();
        NFont::Close();
    }
    // A copy would call NFont::Close a second time when destroyed.
    EditorAssets(EditorAssets const&) = delete;
    EditorAssets& operator=(EditorAssets const&) = delete;
    NBitmap knob;
    NBitmap picture;
    NFont font;
    NPolygonT<NVector2DT<double>> curve;
};

// Controls paint themselves; the style paints no background and hands out empty objects.
class PlainStyle : public NStyle
{
public:
    NStyleInfo GetInfo() const override { return NStyleInfo(); }
    NAlphaMask& GetIcon(NStdIcon::Enum, NControl*, NControlState::Set) override { return mask; }
    NBitmap& GetBitmap(NStdBitmap::Enum, NControl*, NControlState::Set) override { return bitmap; }
    NFont& GetFont(NStdFont::Enum, NControl*, NControlState::Set) override { return font; }
    NCursor& GetCursor(NStdCursor::Enum, NControl*, NControlState::Set) override { return cursor; }
    bool PaintBackground(NControl&, NDrawer&) override { return true; }
    NAlphaMask mask;
    NBitmap bitmap;
    NFont font;
    NCursor cursor;
};

// Hands out a pointer to its own style, so it must outlive the controls that use it.
class EditorModule : public NWindowsModuleCore
{
public:
    NStyle* GetDefaultStyle() override { return &style; }
    PlainStyle style;
};

// One control of the editor, painted as its kind: 0 panel, 1 knob, 2 label, 3 button,
// 4 meter, 5 curve, 6 picture.
class Part : public NControl
{
public:
    // The parent links the part into the tree that LayOut walks. The assets are held by reference
    // and must outlive the part; the index varies the picture between parts of one kind.
    Part(NControl& parent_, EditorAssets& assets_, int kind_, int index_)
        : NControl(parent_, NStringT<60>("part")), assets(assets_), kind(kind_), index(index_)
    {
    }
    // Coordinates are local to the control. The fixed numbers below suit the sizes Editor gives:
    // 190 x 166 for a panel, 56 x 44 for the rest.
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        NRectT<int> const all(0, 0, s.x - 1, s.y - 1);
        NColor const text(230, 230, 220, 255);
        switch (kind)
        {
        case 0:
            d.FillRoundRectangle(all, 6, NColor(48, 52, 60, 255), NColorOp::Copy);
            d.RoundRectangle(all, 6, NColor(90, 96, 110, 255), NColorOp::AlphaBlend);
            d.Line(NVector2DT<int>(6, 20), NVector2DT<int>(s.x - 7, 20), Pen(NColor(90, 96, 110, 255), 1));
            break;
        case 1:
            // The 40 x 40 knob sits centred in 56 x 44, with margins of 8 and 2; blending lets the
            // panel show through its soft rim.
            d.BitBlt(NRectT<int>(8, 2, 47, 41), assets.knob, NVector2DT<int>(0, 0), 255, NColorOp::AlphaBlend);
            // The hand's tip moves right by index % 9: index 13 ends at x 32.
            d.Line(NVector2DT<int>(28, 22), NVector2DT<int>(28 + index % 9, 8), Pen(NColor(250, 250, 250, 255), 2));
            break;
        case 2:
            d.AlignedTextOut(assets.font, all, NStringT<60>("Feedback"), NSet<char>(0), text, NColorOp::AlphaBlend);
            break;
        case 3:
            d.FillRoundRectangle(NRectT<int>(2, 10, s.x - 3, s.y - 11), 4, NColor(70, 110, 170, 255),
                                 NColorOp::AlphaBlend);
            d.AlignedTextOut(assets.font, all, NStringT<60>("Sync"), NSet<char>(0), text, NColorOp::AlphaBlend);
            break;
        case 4:
            d.FillRectangle(NRectT<int>(4, 4, s.x - 5, s.y - 5), NColor(20, 22, 26, 255), NColorOp::Copy);
            // The bar's top moves between y 6 and 25 with the index. At height 44 its bottom is
            // row 37, so at least 13 rows remain.
            d.FillRectangleGradient(NRectT<int>(6, 6 + index % 20, s.x - 7, s.y - 7), NColor(240, 200, 40, 255),
                                    NColor(40, 200, 90, 255), NOrientation::Vertical, NColorOp::Copy);
            d.Rectangle(NRectT<int>(4, 4, s.x - 5, s.y - 5), NColor(90, 96, 110, 255), NColorOp::AlphaBlend);
            break;
        case 5: d.PolyLineF(assets.curve, Pen(NColor(120, 220, 255, 255), 1), NVector2DT<int>(4, 4)); break;
        default:
            // Kind 6 lands here: the 32 x 24 picture is enlarged to 52 x 40.
            d.StretchBlt(NRectT<int>(2, 2, s.x - 3, s.y - 3), assets.picture, NRectT<int>(0, 0, 31, 23), 255,
                         NColorOp::Copy);
            break;
        }
    }

private:
    static NLineParams Pen(NColor c, int width)
    {
        NLineParams p;
        p.color = c;
        p.width = width;
        return p;
    }
    EditorAssets& assets;
    int kind;
    int index;
};

// The window itself: one dark ground under the panels.
class Ground : public NControl
{
public:
    void Paint(NDrawer& d) override
    {
        NVector2DT<int> const s = GetEffectiveSize();
        d.FillRectangle(NRectT<int>(0, 0, s.x - 1, s.y - 1), NColor(28, 30, 34, 255), NColorOp::Copy);
    }
};

// The editor in a headless window, on the GPU path or the software one as the setting says
// when the window is made.
struct Editor
{
    explicit Editor(bool gpu)
    {
        NWindowSwitches::EnableGPU = gpu ? 2 : 0;
        // The backend is shared between editors, so it is reset before this one's window system
        // starts.
        NHeadlessBackend::Get().Reset();
        manager.system.Initialize(manager);
        top.windowsModule = &module;
        top.size = NVector2DT<int>(1000, 700);
        int index = 0;
        for (int p = 0; p < 20; ++p)
        {
            // One index runs through panels and controls alike: panel p takes 10 * p and its
            // controls the next nine, so panel 2 is 20 and its last control 29.
            auto* const panel = new Part(top, assets, 0, index++);
            // Five columns by four rows; the last panel starts at (794, 526) and ends within 984 x
            // 692, inside the window.
            Place(*panel, NVector2DT<int>(10 + (p % 5) * 196, 10 + (p / 5) * 172), NVector2DT<int>(190, 166));
            for (int i = 0; i < 9; ++i)
            {
                // The kinds cycle through 1 to 6, starting one further on in each panel: panel 0
                // begins with a knob, panel 1 with a label. Nine controls are enough to show all
                // six kinds in every panel.
                auto* const c = new Part(*panel, assets, 1 + (p + i) % 6, index++);
                Place(*c, NVector2DT<int>(6 + (i % 3) * 60, 24 + (i / 3) * 46), NVector2DT<int>(56, 44));
            }
        }
        manager.system.CreateWindowControl(top, NStringT<60>(), 0, NVector2DT<int>(), top.size, 0);
        // The window keeps the size given: no measuring, no centring, no state file.
        top.SetA(NControl::kAutoDetectMinimalSizeX, false);
        top.SetA(NControl::kAutoDetectMinimalSizeY, false);
        top.SetB(NControl::kMoveToScreenCenter, false);
        top.SetB(NControl::kAutoSaveState, false);
        // Follows the flags above, so the first initialisation already finds them off.
        top.FirstInitialize();
        LayOut(top);
        descriptor = NWindowSystemCocoa::Find(top);
        // One frame before any timed loop keeps first-paint work, such as texture uploads, out of
        // the figures.
        Frame();
    }
    ~Editor()
    {
        // The window goes while top and its parts are still alive, since members are destroyed
        // after this body.
        manager.system.DestroyWindowControl(top);
        // The switch outlives the editor; it is left at 2, not at the value found on entry.
        NWindowSwitches::EnableGPU = 2;
    }
    Editor(Editor const&) = delete;
    Editor& operator=(Editor const&) = delete;
    static void Place(NControl& c, NVector2DT<int> p, NVector2DT<int> s)
    {
        c.position = p;
        c.size = s;
    }
    // Sets window origins and hit rectangles through the tree. A parent is done before its
    // children because each origin adds to the parent's: panel 6 at (206, 182) with its fifth
    // control at (66, 70) puts that control at (272, 252). The top level keeps the origin it has.
    static void LayOut(NControl& c)
    {
        NVector2DT<int> const s = c.GetEffectiveSize();
        if (!c.IsTopLevel())
            c.originInWindow = c.GetParent()->originInWindow + c.position;
        c.hitRect = NRectT<int>(0, 0, s.x - 1, s.y - 1);
        for (int i = 0; i < c.GetSubControlCount(); ++i)
            LayOut(*c.GetSubControl(i));
    }
    // The whole window repainted and presented (on the GPU path: drawn, read back).
    void Frame()
    {
        // Invalidating first gives the update a whole window to paint.
        top.Invalidate();
        top.Update();
    }
    int Controls() const { return top.GetSubControlTotalCount(); }

    // Members are destroyed in reverse, so this order matters: top goes before the module and
    // assets its parts use, and the manager goes last.
    benchwindows::Manager manager;
    EditorAssets assets;
    EditorModule module;
    Ground top;
    NCocoaWindowDescriptor* descriptor = nullptr;
};

// The software editor's time per frame, for the OpenGL run's ratio (0 until it has run).
double softwareEditorMs = 0.0;

// Milliseconds of one frame, added to the total.
template <class F>
void Timed(double& totalMs, F&& frame)
{
    // Only the callable is timed, on a clock that does not jump with the wall clock. The caller
    // keeps the total because it needs a mean inside the benchmark body.
    auto const start = std::chrono::steady_clock::now();
    frame();
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_EditorFrameSoftware(benchmark::State& state)
{
    Editor e(false);
    double totalMs = 0.0;
    // Read after the editor is built and painted once, so its construction is not counted.
    long long const allocations = gAllocations.load();
    for (auto _ : state)
    {
        Timed(totalMs, [&e] { e.Frame(); });
        benchmark::DoNotOptimize(e.descriptor->view->surface.Pixel(999, 699));
    }
    CountAllocations(state, allocations);
    // The library may call this function several times with different iteration counts; each call
    // overwrites the mean, so the last one stands.
    softwareEditorMs = totalMs / double(state.iterations());
    state.counters["controls"] = double(e.Controls());
}
// Registered ahead of the OpenGL run, because benchmarks normally run in registration order and
// the ratio needs this result.
BENCHMARK(BM_EditorFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_EditorFrameOpenGL(benchmark::State& state)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    Editor e(true);
    // Tested from left to right, so a null pointer is not followed.
    if (e.descriptor == nullptr || e.descriptor->layer == nullptr || e.descriptor->layer->GetContext() == nullptr)
    {
        state.SkipWithError("EGL made no OpenGL context: the window paints in software");
        return;
    }
    // The constructor has already painted, so the check after the loop compares a difference, not
    // the counter itself.
    int const before = e.descriptor->layer->Frames();
    // Feeds the ratio: 900 ms over 100 iterations is 9 ms, which against a software mean of 6 ms
    // gives 1.5.
    double totalMs = 0.0;
    long long const allocations = gAllocations.load();
    for (auto _ : state)
    {
        Timed(totalMs, [&e] { e.Frame(); });
        benchmark::DoNotOptimize(e.descriptor->view->surface.Pixel(999, 699));
    }
    // Mesa's heap calls included.
    CountAllocations(state, allocations);
    // 100 iterations must raise the counter by exactly 100; otherwise the time would include
    // repaints that did not go through OpenGL, and the run is reported as an error.
    if (e.descriptor->layer->Frames() - before != int(state.iterations()))
        state.SkipWithError("a repaint drew no OpenGL frame");
    state.counters["controls"] = double(e.Controls());
    // OpenGL time over software time per frame (run after the software benchmark).
    if (softwareEditorMs > 0.0)
        state.counters["ratio"] = totalMs / double(state.iterations()) / softwareEditorMs;
}
BENCHMARK(BM_EditorFrameOpenGL)->Unit(benchmark::kMillisecond);
} // namespace
