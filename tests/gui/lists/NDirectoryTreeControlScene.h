#pragma once

// A window in the base style on the headless window system holding one folder tree
// control over a temporary folder, with its buttons; the modal boxes it opens are
// recorded and answered by a script of answers, one per box, and its buttons and menus
// are clicked through the control tree.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/menus/NMenu.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEditTextDialog.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/menus/NMessageBoxScene.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace dirctltest
{
// What one modal box showed: "edit", "info", "question" or "error", its caption (the
// prompt of a text entry) and its plain text.
struct Seen
{
    std::string kind;
    std::string caption;
    std::string text;
};

using Answer = std::function<void(NControl&)>;

// Types the text over the whole starting text, then "Ok".
inline Answer Typed(std::string const& text)
{
    return [text](NControl& m) {
        auto& w = static_cast<NEditTextDialog&>(m);
        dialogtest::Type(w, text);
        msgboxtest::ClickAt(w, msgboxtest::CentreOf(*w.okButton));
    };
}
inline Answer Cancelled()
{
    return [](NControl& m) {
        auto& w = static_cast<NEditTextDialog&>(m);
        dialogtest::Type(w, "ignored");
        msgboxtest::ClickAt(w, msgboxtest::CentreOf(*w.cancelButton));
    };
}
// The box's button: 0 "Yes" (or "Close"), 1 "No".
inline Answer Button(int index)
{
    return [index](NControl& m) { msgboxtest::ClickButton(static_cast<NMessageWindow&>(m), index); };
}

class TreeDesk
{
public:
    explicit TreeDesk(std::string const& rootPath, char details = 0, bool buttons = true)
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("app"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        tree = new NDirectoryTreeControl(*window, NStringT<60>("tree"), Text(rootPath), 0, details);
        tree->minimalClientSize = NVector2DT<int>(260, 220);
        grid->Add(*tree);
        if (buttons)
            tree->CreateButtons(nullptr, 0);
        wm.system.modalBody = [this](NControl& m) { Answered(m); };
        window->Show();
        NEventProcessor::Global.ExecuteEvents();
    }
    ~TreeDesk()
    {
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
        NEventProcessor::Global.ExecuteEvents();
    }
    TreeDesk(TreeDesk const&) = delete;
    TreeDesk& operator=(TreeDesk const&) = delete;

    // The notifications queued by handlers that ran, and those they queued in turn.
    static void Settle()
    {
        for (int i = 0; i < 4; ++i)
            NEventProcessor::Global.ExecuteEvents();
    }
    void Paint()
    {
        window->Invalidate();
        window->Update();
    }
    NButton* ButtonOf(std::string const& id) const
    {
        for (int i = 0; i < tree->GetSubControlCount(); ++i)
            if (Utf8(tree->GetSubControl(i)->id) == id)
                return dynamic_cast<NButton*>(tree->GetSubControl(i));
        return nullptr;
    }
    // A real click on one of the tree's buttons, then the queued notifications.
    void Click(std::string const& id, std::vector<Answer> script = {})
    {
        answers.insert(answers.end(), script.begin(), script.end());
        NButton* const button = ButtonOf(id);
        ASSERT_NE(button, nullptr) << id;
        // The user sees the window as it stands before clicking.
        Paint();
        msgboxtest::ClickAt(*window, msgboxtest::CentreOf(*button));
        Settle();
    }
    // Chooses the row of the open popup menu whose item has the id, as Return does.
    void Choose(int64_t id, std::vector<Answer> script = {})
    {
        answers.insert(answers.end(), script.begin(), script.end());
        NMenu* const menu = tree->popupMenu;
        ASSERT_NE(menu, nullptr);
        int row = -1;
        for (int i = 0; i < menu->GetCount(); ++i)
            // The separator is a disabled row of id 0.
            if (NMenuItem* const item = menu->MenuItemAt(i); item != nullptr && item->IsEnabled() && item->id == id)
                row = i;
        ASSERT_GE(row, 0) << id;
        // As Return on the highlighted row chooses it.
        menu->selectedIndex = row;
        menu->ExecuteSelected();
        Settle();
    }
    // The ids of the open popup menu's rows; a separator gives -2.
    std::vector<int64_t> MenuIds() const
    {
        std::vector<int64_t> ids;
        if (tree->popupMenu != nullptr)
            for (int i = 0; i < tree->popupMenu->GetCount(); ++i)
            {
                NMenuItem* const item = tree->popupMenu->MenuItemAt(i);
                ids.push_back(item == nullptr || !item->IsEnabled() ? -2 : item->id);
            }
        return ids;
    }
    // The rows as their display names ("(root)" for the root), "*" after the selection.
    std::string Rows() const
    {
        std::string out;
        for (int i = 0; i < tree->rows.GetCount(); ++i)
        {
            NDirectoryTreeDynamic const* const n = tree->rows[i];
            out += (out.empty() ? "" : " ") + (n->parent == nullptr ? std::string("(root)") : Utf8(n->displayName));
            if (n == tree->selectedItem)
                out += "*";
        }
        return out;
    }
    // Selects the row showing the name as a click on it does.
    void SelectRow(std::string const& name)
    {
        for (int i = 0; i < tree->rows.GetCount(); ++i)
            if (tree->rows[i]->parent != nullptr && Utf8(tree->rows[i]->displayName) == name)
                tree->SetSelectedItem(i, true);
        Settle();
    }
    std::string Selected() const { return Utf8(tree->GetPath(tree->selectedItem)); }

    bool installed = (NInstallBuiltInStylePackage(), true);
    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    NDirectoryTreeControl* tree = nullptr;
    std::deque<Answer> answers;
    std::vector<Seen> seen;
    // Runs on every box as it opens, before its answer.
    std::function<void(NControl&)> onOpen;

private:
    void Answered(NControl& m)
    {
        Seen s;
        if (auto* const box = dynamic_cast<NMessageWindow*>(&m))
        {
            char const* const kinds[] = {"info", "question", "error"};
            s.kind = kinds[int(box->kind)];
            s.caption = Utf8(box->GetCaptionText());
            s.text = Utf8(box->content.GetText());
        }
        else if (dynamic_cast<NEditTextDialog*>(&m) != nullptr)
        {
            s.kind = "edit";
            s.caption = Utf8(m.GetCaptionText());
        }
        seen.push_back(s);
        if (onOpen)
            onOpen(m);
        if (answers.empty())
        {
            ADD_FAILURE() << "no answer for the " << s.kind << " box \"" << s.caption << "\" " << s.text;
            dialogtest::Key(m, dialogtest::kEscape);
            if (auto* const box = dynamic_cast<NMessageWindow*>(&m))
                msgboxtest::ClickButton(*box, box->GetButtonCount() - 1);
            return;
        }
        Answer const answer = answers.front();
        answers.pop_front();
        answer(m);
    }
};
} // namespace dirctltest
