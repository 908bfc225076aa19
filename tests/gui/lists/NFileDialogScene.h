#pragma once

// What the file and folder window tests share: a shown 400 x 300 window in the base style
// on the headless window system over a temporary folder tree, and a script for the modal
// runs: the dialog's own steps, with every message box that opens on the way answered by
// a button and remembered. Clicks and typing go through the window's dispatcher; the
// queued handlers run as the heartbeat would run them.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/lists/NFileDialog.h"
#include "gui/lists/NFileListBox.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NFileSelector.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/basics/NButton.h"
#include "gui/widgets/NEdit.h"
#include "tests/gui/core/NSTMLDump.h"
#include "tests/gui/menus/NMessageBoxScene.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace filedialogtest
{
// A message box as it was shown.
struct Message
{
    int kind = -1;
    std::string caption;
    std::string text; // plain text, or the words of rich text without their spaces
    std::string dump; // rich text only: its items
};

// The words of a rich-text content, their spaces removed; its dump beside.
inline std::string Words(NContent const& content, std::string& dump)
{
    NContentData const* const data = content.GetData();
    auto* const rich = data != nullptr ? dynamic_cast<NContentSTMLDocument*>(NContentPainter::GetSTML(*data)) : nullptr;
    if (rich == nullptr)
        return Utf8(content.GetText());
    dump = stmltest::Dump(rich->GetDocument());
    std::string words;
    bool inTag = false;
    for (char c : dump)
    {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag && c != ' ')
            words += c;
    }
    return words;
}

struct Desk : dialogtest::Desk
{
    Desk() : home(folder.path + "/home", "HOME") { std::filesystem::create_directories(folder.path + "/home"); }

    // A file of that text, folders made as needed; the full path.
    std::string File(std::string const& relative, std::string const& text = "x") const
    {
        std::string const path = root + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        tooltest::WriteText(path, text);
        return path;
    }

    // The body the next modal run of a file window gets; boxes are answered with the
    // button of the next answer (0 when none is left).
    void Script(std::function<void(NFileDialog&)> body)
    {
        wm.system.modalBody = [this, body](NControl& m) {
            if (auto* box = dynamic_cast<NMessageWindow*>(&m))
            {
                Message seen;
                seen.kind = int(box->kind);
                seen.caption = Utf8(box->GetCaptionText());
                seen.text = Words(box->content, seen.dump);
                messages.push_back(seen);
                int const button = answers.empty() ? 0 : answers.front();
                if (!answers.empty())
                    answers.erase(answers.begin());
                msgboxtest::ClickButton(*box, button);
                return;
            }
            if (auto* dialog = dynamic_cast<NFileDialog*>(&m))
                body(*dialog);
        };
    }

    struct ScopedHome
    {
        ScopedHome(std::string const& path, char const* name) : env(name, path.c_str()) {}
        tooltest::ScopedEnv env;
    };

    tooltest::TempFolder folder{"zn_file_dialog"};
    ScopedHome home;
    std::string const root = folder.path + "/root";
    std::vector<Message> messages;
    std::vector<int> answers;
};

// Runs what the clicks and keys queued, as the next heartbeat would.
inline void Beat()
{
    // A handler may queue the next notification of a chain; a few rounds run it out.
    for (int i = 0; i < 8; ++i)
        NEventProcessor::Global.ExecuteEvents();
}

inline void Click(NControl& window, NControl& target)
{
    msgboxtest::ClickAt(window, msgboxtest::CentreOf(target));
    Beat();
}

// A click on the list's row of that name; false when no row has it.
inline bool ClickFile(NFileDialog& dialog, std::string const& name)
{
    NFileListBox& list = *dialog.fileSelector->fileList;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (Utf8(static_cast<NFileListBoxItem*>(list.GetItem(i))->name) != name)
            continue;
        NRectT<int> const r = list.GetItemRect(i);
        msgboxtest::ClickAt(dialog, NVector2DT<int>(list.originInWindow.x + (r.left + r.right) / 2,
                                                    list.originInWindow.y + (r.top + r.bottom) / 2));
        Beat();
        return true;
    }
    return false;
}

// Focus into the field, its text replaced by typing, and Enter when asked.
inline void TypeInto(NFileDialog& dialog, NEdit& edit, std::string const& text, bool enter)
{
    edit.SetFocus();
    edit.SetSelection(0, 2147483647);
    dialogtest::Key(dialog, 8); // backspace: the selected text goes
    dialogtest::Type(dialog, text);
    if (enter)
        dialogtest::Key(dialog, dialogtest::kEnter);
    Beat();
}

// The names the file list shows, in order.
inline std::vector<std::string> Listed(NFileDialog& dialog)
{
    std::vector<std::string> names;
    NFileListBox& list = *dialog.fileSelector->fileList;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(Utf8(static_cast<NFileListBoxItem*>(list.GetItem(i))->name));
    return names;
}
} // namespace filedialogtest
