#pragma once

// What the file selector tests share: a private folder tree on disk (with HOME and the
// user folders pointing into it), a window in the base style on the headless backend
// (its built-in package, icons included) whose grid holds one selector, and a log of the selector's notifications in
// the order they ran.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "base/events/NEventTarget.h"
#include "base/strings/NString.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NDirectoryTreeDynamic.h"
#include "gui/lists/NFileListBox.h"
#include "gui/lists/NFileSelector.h"
#include "gui/styles/NTexturedStyle.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace selectortest
{
// A private copy: a text made from a char pointer would keep the pointer.
inline NStringT<60> S(std::string const& text)
{
    return Text(text);
}

// Every notification of the selector, in the order it ran.
struct Log : NEventTarget
{
    ~Log() override { Clear(); }
    void Folder(NOnNotifyParams&) { seen.push_back("folder"); }
    void Select(NOnNotifyParams&) { seen.push_back("select"); }
    void Execute(NOnNotifyParams& p)
    {
        seen.push_back("execute");
        executeSenders.push_back(p.sender);
    }
    void Change(NOnNotifyParams&) { seen.push_back("change"); }
    int Count(std::string const& what) const
    {
        int n = 0;
        for (std::string const& s : seen)
            n += s == what;
        return n;
    }
    std::vector<std::string> seen;
    std::vector<void*> executeSenders;
};

// A window whose grid takes one selector; movable, so a picture check can make it twice.
struct SelectorWindow
{
    SelectorWindow()
    {
        NInstallBuiltInStylePackage();
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        style = std::make_unique<NTexturedStyle>();
        style->Initialize(*module);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Selector"));
        window->SetStyle(style.get());
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Selector"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        grid = new NLayoutGrid(*window, 1, 0);
    }
    ~SelectorWindow()
    {
        if (window != nullptr)
            window->Hide();
        window.reset();
    }
    SelectorWindow(SelectorWindow&&) = default;
    SelectorWindow& operator=(SelectorWindow&&) = delete;

    // The selector in the grid, 520 x 300 at least; the window is shown.
    NFileSelector& Add(NStringT<60> const& root, NFileFilter const* filter, short options)
    {
        selector = new NFileSelector(*window, NStringT<60>("selector"), root, filter, NSet<short>(options));
        selector->minimalClientSize = NVector2DT<int>(520, 300);
        grid->Add(*selector);
        window->Show();
        return *selector;
    }
    void Paint()
    {
        window->Invalidate();
        window->Update();
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NTexturedStyle> style;
    std::unique_ptr<NControl> window;
    NLayoutGrid* grid = nullptr;
    NFileSelector* selector = nullptr;
};

// Runs what is queued, and what that queues in turn.
inline void Drain()
{
    for (int pass = 0; pass < 16 && NEventProcessor::Global.GetCount() > 0; ++pass)
        NEventProcessor::Global.ExecuteEvents();
}

// The private folders and the headless window system; one selector window at a time.
class Scene : public ::testing::Test
{
protected:
    Scene()
        : files("zn_selector"),
          home(files.path + "/home"),
          homeEnv("HOME", home.c_str()),
          configEnv("XDG_CONFIG_HOME", (files.path + "/config").c_str())
    {
        std::filesystem::create_directories(home);
        NewWindow();
    }
    ~Scene() override
    {
        Drain();
        scene.reset();
        Drain();
    }
    // A fresh, empty window (the selector of the last one goes with it).
    void NewWindow()
    {
        Drain();
        scene.reset();
        selector = nullptr;
        scene = std::make_unique<SelectorWindow>();
        window = scene->window.get();
    }

    // A path inside the private tree.
    std::string Path(std::string const& relative = std::string()) const
    {
        return relative.empty() ? files.path : files.path + "/" + relative;
    }
    // Makes the parents as needed.
    void File(std::string const& relative, std::string const& bytes = "x") const
    {
        std::filesystem::path const p(Path(relative));
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void Folder(std::string const& relative) const { std::filesystem::create_directories(Path(relative)); }

    // The selector in the window's grid (a new window when there was one), shown; the log
    // starts empty.
    NFileSelector& Make(std::string const& root, NFileFilter const* filter, short options)
    {
        if (selector != nullptr)
            NewWindow();
        selector = &scene->Add(S(root), filter, options);
        selector->OnFolderChange.Add(&log, &Log::Folder);
        selector->OnFileSelect.Add(&log, &Log::Select);
        selector->OnFileExecute.Add(&log, &Log::Execute);
        selector->OnChange.Add(&log, &Log::Change);
        Drain();
        log.seen.clear();
        log.executeSenders.clear();
        return *selector;
    }
    // The rows' file names in list order.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        NFileListBoxList& rows = selector->fileList->GetList();
        for (int i = 0; i < rows.GetCount(); ++i)
            out.push_back(Utf8(rows[i]->name));
        return out;
    }
    // The current row's file name; "-" for none.
    std::string Current() const
    {
        int const row = selector->fileList->GetSelected();
        if (row < 0 || row >= selector->fileList->GetCount())
            return "-";
        return Utf8(selector->fileList->GetList()[row]->name);
    }
    std::string SelectedFolder() const
    {
        NDirectoryTreeDynamic* const node = selector->directoryTree->selectedItem;
        return node != nullptr ? Utf8(node->GetPath()) : std::string("-");
    }
    // The child of parent with the ID; null for none.
    static NControl* Child(NControl& parent, char const* id)
    {
        for (int i = 0; i < parent.GetSubControlCount(); ++i)
            if (Utf8(parent.GetSubControl(i)->id) == id)
                return parent.GetSubControl(i);
        return nullptr;
    }

    tooltest::TempFolder files;
    std::string home;
    tooltest::ScopedEnv homeEnv;
    tooltest::ScopedEnv configEnv;
    guitest::ScriptedWindowManager wm{true};
    std::unique_ptr<SelectorWindow> scene;
    NControl* window = nullptr;
    NFileSelector* selector = nullptr;
    Log log;
};
} // namespace selectortest
