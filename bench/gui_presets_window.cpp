// The preset window over a store of 10 000 presets in 200 folders: one refresh per search
// keystroke with the root shown (the whole store searched) and with a folder of 5 000 presets
// shown, the refresh of that folder listed flat (duplicate names checked, nothing renamed),
// and building the folder tree from the store. Every refresh counts the folders once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/gui_builtin_style_fixture.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/widgets/NEdit.h"
#include "system/presets/NPresetManager.h"

namespace
{
constexpr int kFolders = 200;
constexpr int kPresets = 10000;
constexpr int kLargeFolder = 5000;

class BenchOwner : public NPresetBase
{
};

NXmlItem& Append(NXmlItem& parent, char const* name)
{
    auto* const child = new NXmlItem;
    child->name = NStringT<60>(name);
    child->parent = &parent;
    parent.children.Append(child);
    return *child;
}

// Folder 0 holds 5 000 presets, the other 199 share the other 5 000; every third preset says
// "warm" in its information, every seventh is a favourite.
void FillStore(NXmlItem& root)
{
    root.name = NStringT<60>("Benchpresets");
    int index = 0;
    for (int f = 0; f < kFolders; ++f)
    {
        NXmlItem& folder = Append(root, "Directory");
        folder.SetAttribute("Name", NVariant(NStringT<60>::Format("Folder {0}").arg((long long)f)));
        int const count = f == 0 ? kLargeFolder : (kPresets - kLargeFolder) / (kFolders - 1) + (f <= 25 ? 1 : 0);
        for (int p = 0; p < count && index < kPresets; ++p, ++index)
        {
            NXmlItem& preset = Append(folder, "preset");
            preset.SetAttribute("name", NVariant(NStringT<60>::Format("Preset {0}").arg((long long)index)));
            if (index % 3 == 0)
                preset.SetAttribute("info", NVariant(NStringT<60>("A warm sound with slow attack")));
            if (index % 7 == 0)
                preset.SetAttribute("Favourite", NVariant(int8_t(1)));
        }
    }
}

struct Window
{
    static bool Prepare()
    {
        benchstyle::PrepareProductStyle();
        NPresetStore::Register();
        return true;
    }
    Window()
    {
        // Unbound: the store lives in memory only, so no refresh touches the disk.
        manager.Owner = &owner;
        FillStore(manager.Root);
        ++manager.RootGeneration;
        window = std::make_unique<NPresetManager::NPresetWindow>(manager, desk.app);
        NPresetManager::NPresetWindow& w = *window;
        if (w.Tree == nullptr)
        {
            w.Tree = new NPresetManager::NPresetTreeControl(w, "Folders", &w);
            w.Tree->size = NVector2DT<int>(200, 400);
            w.Tree->clientRect = NRectT<int>(0, 0, 199, 399);
        }
        if (w.List == nullptr)
        {
            w.List = new NPresetManager::PresetListBox(w, "Presets", &w);
            w.List->size = NVector2DT<int>(300, 400);
            w.List->clientRect = NRectT<int>(0, 0, 299, 399);
        }
        if (w.SearchEdit == nullptr)
            w.SearchEdit = new NEdit(w, "Search", NStringT<60>(), 0);
        w.NamedPresets = true;
        w.ReloadTree();
    }
    void Show(int folder, char const* search)
    {
        NPresetManager::NPresetWindow& w = *window;
        w.SearchEdit->SetText(NStringT<60>(search));
        w.Tree->selectedItem = folder < 0 ? w.TreeRoot : w.TreeRoot->children[folder];
        w.Actualise();
    }
    int Rows() { return window->List->GetCount(); }

    bool prepared = Prepare();
    benchstyle::Desk desk;
    BenchOwner owner;
    NPresetManager manager;
    std::unique_ptr<NPresetManager::NPresetWindow> window;
};

Window& TheWindow()
{
    static Window window;
    return window;
}

// The folder index of "Folder 0" in the sorted tree is 0.
void BM_SearchKeystrokeAtRoot(benchmark::State& state)
{
    Window& w = TheWindow();
    w.Show(-1, "warm");
    for (auto _ : state)
    {
        w.window->Actualise();
        benchmark::DoNotOptimize(w.Rows());
    }
    state.counters["rows"] = double(w.Rows());
}
BENCHMARK(BM_SearchKeystrokeAtRoot)->Unit(benchmark::kMillisecond);

void BM_SearchKeystrokeInLargeFolder(benchmark::State& state)
{
    Window& w = TheWindow();
    w.Show(0, "warm");
    for (auto _ : state)
    {
        w.window->Actualise();
        benchmark::DoNotOptimize(w.Rows());
    }
    state.counters["rows"] = double(w.Rows());
}
BENCHMARK(BM_SearchKeystrokeInLargeFolder)->Unit(benchmark::kMillisecond);

void BM_RefreshLargeFolderFlat(benchmark::State& state)
{
    Window& w = TheWindow();
    w.Show(0, "");
    for (auto _ : state)
    {
        w.window->Actualise();
        benchmark::DoNotOptimize(w.Rows());
    }
    state.counters["rows"] = double(w.Rows());
}
BENCHMARK(BM_RefreshLargeFolderFlat)->Unit(benchmark::kMillisecond);

void BM_BuildTree(benchmark::State& state)
{
    Window& w = TheWindow();
    for (auto _ : state)
    {
        NPresetManager::NPresetTree root;
        root.Load(w.manager.Root);
        benchmark::DoNotOptimize(root.children.GetCount());
    }
    state.counters["folders"] = double(kFolders);
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMicrosecond);

void BM_ReloadTreeAndRefresh(benchmark::State& state)
{
    Window& w = TheWindow();
    w.Show(-1, "");
    for (auto _ : state)
    {
        w.window->ReloadTree();
        benchmark::DoNotOptimize(w.Rows());
    }
}
BENCHMARK(BM_ReloadTreeAndRefresh)->Unit(benchmark::kMillisecond);
} // namespace
