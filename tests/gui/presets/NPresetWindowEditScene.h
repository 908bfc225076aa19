#pragma once

// What the editing, folder and author-report tests of the preset window share: the store file
// read back as an outline through zn-doc, the words of a message box as a person reads them
// (red words marked), scripted answers for the text windows and message boxes, and clicks
// on the window's buttons.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/basics/NButton.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NSTML.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "tests/gui/menus/NMessageBoxScene.h"
#include "tests/gui/presets/NPresetWindowFixture.h"
#include "tests/support/NStringTestUtil.h"

namespace presetedittest
{
using Window = NPresetManager::NPresetWindow;
using Tree = NPresetManager::NPresetTree;
using presetwindowtest::Click;
using presetwindowtest::Find;
using presetwindowtest::Node;
using presetwindowtest::SelectFolder;
using presetwindowtest::SelectRow;

// The value of one attribute on a dump line, "" when absent.
inline std::string AttributeOf(std::string const& line, std::string const& name)
{
    std::string const key = " " + name + "=\"";
    size_t const at = line.find(key);
    if (at == std::string::npos)
        return "";
    size_t const start = at + key.size();
    return line.substr(start, line.find('"', start) - start);
}

// The store as zn-doc dumps it, as presets by name (a "*" after a favourite) and folders as
// Name{...}, in document order, separated by spaces.
inline std::string Outline(std::string const& dump)
{
    std::string out;
    size_t pos = 0;
    while (pos < dump.size())
    {
        size_t end = dump.find('\n', pos);
        if (end == std::string::npos)
            end = dump.size();
        std::string line = dump.substr(pos, end - pos);
        pos = end + 1;
        size_t const first = line.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        line = line.substr(first);
        auto const word = [&out](std::string const& w) {
            if (!out.empty() && out.back() != '{')
                out += ' ';
            out += w;
        };
        if (line.rfind("<preset", 0) == 0)
            word(AttributeOf(line, "name") + (AttributeOf(line, "Favourite").empty() ? "" : "*"));
        else if (line.rfind("<Directory", 0) == 0)
        {
            word(AttributeOf(line, "Name") + "{");
            if (line.find("/>") != std::string::npos)
                out += "}";
        }
        else if (line.rfind("</Directory>", 0) == 0)
            out += "}";
    }
    return out;
}

// The words of a message as the box shows them, a red word as "[red:word]", paragraphs
// ended by "|"; a plain text as it stands.
inline std::string Words(NContent const& content)
{
    NContentSTML* const stml = NContentPainter::GetSTML(*content.GetData());
    auto* const document = dynamic_cast<NContentSTMLDocument*>(stml);
    if (document == nullptr)
        return Utf8(content.GetText());
    std::string out;
    for (NSTMLItem* item : document->GetDocument().items)
    {
        auto* const paragraph = dynamic_cast<NSTMLParagraph*>(item);
        if (paragraph == nullptr)
            continue;
        for (NSTMLWord* word : paragraph->words)
        {
            std::string const text = Utf8(word->text);
            out += word->stdColor == NStdColor::kRed ? "[red:" + text + "]" : text;
        }
        out += "|";
    }
    return out;
}

// The rows' names as the list shows them.
inline std::vector<std::string> Rows(Window& w)
{
    std::vector<std::string> out;
    for (int i = 0; i < w.List->GetCount(); ++i)
    {
        NXmlItem* const preset = w.GetListPreset(i);
        out.push_back(preset != nullptr ? Utf8(preset->GetAttribute("name", NStringT<60>())) : "?");
    }
    return out;
}

// Every window the handlers open, in order: "edit <title> [<text>]" for a text window
// ("info [<text>]" added for its information field), "question <words>", "error <words>" and
// "info <words>" for message boxes. The answers come from the queues: a text window takes
// the next text ("" cancels; "=name|info" confirms), a question the next yes or no.
struct Dialogs
{
    std::vector<std::string> trace;
    std::vector<std::string> texts;
    std::vector<bool> answers;
    // The default button of every question, in order.
    std::vector<int> defaults;
    // Runs while the next text window is open, then is dropped.
    std::function<void()> whileOpen;

    static Dialogs*& Current()
    {
        static Dialogs* current = nullptr;
        return current;
    }
    static NModalValue::Enum Answer(NEditTextDialog& d, NStringT<60>& text)
    {
        Dialogs& self = *Current();
        std::string shown = "edit " + Utf8(d.GetPrompt()) + " [" + Utf8(text) + "]";
        if (d.infoEditor != nullptr)
            shown += " " + Utf8(d.infoEditor->GetCaptionText()) + " [" + Utf8(d.infoEditor->GetText()) + "]";
        self.trace.push_back(shown);
        if (self.whileOpen)
        {
            auto const run = self.whileOpen;
            self.whileOpen = nullptr;
            run();
        }
        if (self.texts.empty())
            return NModalValue::kCancel;
        std::string const a = self.texts.front();
        self.texts.erase(self.texts.begin());
        if (a.empty())
            return NModalValue::kCancel;
        size_t const bar = a.find('|');
        text = Text(a.substr(1, bar == std::string::npos ? std::string::npos : bar - 1));
        if (d.infoEditor != nullptr && bar != std::string::npos)
            d.infoEditor->SetText(Text(a.substr(bar + 1)));
        return NModalValue::kOk;
    }
    void Install(guitest::ScriptedWindowManager& wm)
    {
        Current() = this;
        NEditTextDialog::answer = &Dialogs::Answer;
        wm.system.modalBody = [this](NControl& m) {
            auto* const box = dynamic_cast<NMessageWindow*>(&m);
            if (box == nullptr)
            {
                trace.push_back("other");
                m.EndModal(NModalValue::kCancel);
                return;
            }
            std::string const kind = box->kind == NMessageWindow::kQuestion ? "question"
                                     : box->kind == NMessageWindow::kError  ? "error"
                                                                            : "info";
            trace.push_back(kind + " " + Words(box->content));
            if (box->kind != NMessageWindow::kQuestion)
            {
                m.modalResult = NModalValue::kOk;
                m.EndModal(NModalValue::kOk);
                return;
            }
            msgboxtest::Seen seen;
            seen.Read(m);
            defaults.push_back(seen.defaultButton);
            bool const yes = !answers.empty() && answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            // Headless, the loop ends with the result the box holds.
            m.modalResult = yes ? NModalValue::kYes : NModalValue::kNo;
            m.EndModal(m.modalResult);
        };
    }
};
} // namespace presetedittest
