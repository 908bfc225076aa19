#pragma once

// The window the file list picture tests render: a folder of four files and two folders
// listed with folders and icons in the window module's base style, row 1 current, with
// the rename and delete buttons below the rows.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/lists/NFileListBox.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/support/NToolTestSupport.h"

namespace liststest
{
struct FileListScene
{
    FileListScene()
    {
        folder = std::make_unique<tooltest::TempFolder>("zn_filelist_scene");
        for (char const* name : {"take10.wav", "take9.wav", "Take1.wav", "notes.txt"})
            std::ofstream(folder->File(name)) << name;
        for (char const* name : {"Samples", "Loops"})
            std::filesystem::create_directory(folder->File(name));
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Files"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Files"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        list = new NFileListBox(*window, NStringT<60>("files"), 1, 1);
        list->SetB(NControl::kAutoSaveState, false);
        list->minimalClientSize = NVector2DT<int>(220, 120);
        list->CreateButtons(nullptr, 0);
        grid->Add(*list);
        list->SetPath(NStringT<60>(folder->path.c_str()), nullptr);
        list->SetSelectedIndex(1);
        window->Show();
    }
    ~FileListScene()
    {
        if (window != nullptr)
            window->Hide();
        window.reset();
    }
    FileListScene(FileListScene&&) = default;
    FileListScene& operator=(FileListScene&&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    // A row's rectangle in window pixels.
    NRectT<int> InWindow(NRectT<int> r) const
    {
        NVector2DT<int> const o = list->originInWindow;
        return NRectT<int>(o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom);
    }

    std::unique_ptr<tooltest::TempFolder> folder;
    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NFileListBox* list = nullptr;
};
} // namespace liststest
