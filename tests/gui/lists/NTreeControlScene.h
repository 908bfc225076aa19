#pragma once

// A window in the window module's base style holding one tree control read from a
// "treecontrol" document, with helpers that inject presses and keys through the control
// tree and describe the rows as text.

#include <memory>
#include <string>

#include "base/events/NEventProcessor.h"
#include "base/events/NEventTarget.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/lists/NTreeControl.h"
#include "gui/styles/NWindowsModule.h"
#include "tests/support/NStringTestUtil.h"

namespace treetest
{
// The document of the picture and of most scripted cases: a shown root, lines, crosses
// and check boxes; B is closed, A2 grayed, C disabled, D has no check box.
inline char const* const kDocument = R"(<treecontrol showroot="1" checkboxes="1">
  <item text="Root">
    <item text="A">
      <item text="A1"><item text="A1a"/></item>
      <item text="A2" check="2"/>
    </item>
    <item text="B" open="0" check="1"><item text="B1"/></item>
    <item text="C" enabled="0"/>
    <item text="D" hascheckbox="0"/>
  </item>
</treecontrol>)";

inline void LoadText(NXmlItem& item, std::string const& text)
{
    std::string copy = text;
    NMemoryStream in;
    in.Attach(copy.data(), (long long)copy.size());
    item.LoadXML(in);
}

// OnSelect, OnItemOpen and OnItemCheck as they ran.
struct TreeLog : NEventTarget
{
    ~TreeLog() override { Clear(); }
    void Select(NOnNotifyParams&) { ++selects; }
    void Open(NOnItemParams<NTreeControlItem*>&) { ++opens; }
    void Check(NOnItemParams<NTreeControlItem*>&) { ++checks; }
    int selects = 0;
    int opens = 0;
    int checks = 0;
};

struct TreeScene
{
    explicit TreeScene(std::string const& document = kDocument, NVector2DT<int> clientSize = NVector2DT<int>(180, 140))
    {
        NRegisterContentPainter();
        module = std::make_unique<NWindowsModule>();
        // The built-in package's textured style, which draws lines, crosses and check boxes.
        module->InitNWindows(nullptr, nullptr, nullptr);
        window = std::make_unique<NControl>(*module->desktop, NStringT<60>("Tree"));
        window->SetB(NControl::kAutoSaveState, false);
        window->SetB(NControl::kEnableSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("Tree"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        tree = new NTreeControl(*window, NStringT<60>("tree"));
        NXmlItem definition;
        LoadText(definition, document);
        tree->LoadDefinition(definition);
        tree->minimalClientSize = clientSize;
        grid->Add(*tree);
        window->Show();
        tree->SetFocus();
        tree->OnSelect.Add(&log, &TreeLog::Select);
        tree->OnItemOpen.Add(&log, &TreeLog::Open);
        tree->OnItemCheck.Add(&log, &TreeLog::Check);
        NEventProcessor::Global.ExecuteEvents();
    }
    ~TreeScene()
    {
        NEventProcessor::Global.ExecuteEvents();
        if (owned != nullptr)
            owned->Clear();
        if (window != nullptr)
            window->Hide();
        window.reset();
        if (module != nullptr)
            module->CloseNWindows();
        NEventProcessor::Global.ExecuteEvents();
    }
    TreeScene(TreeScene&&) = default;
    TreeScene& operator=(TreeScene&&) = delete;

    void Paint()
    {
        window->Invalidate();
        window->Update();
    }

    int Send(int type, NVector2DT<int> p, int key = 0, int flags = 0)
    {
        NSystemEventParams e;
        e.control = window.get();
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        e.key = key;
        e.flags = uint8_t(flags);
        int const r = window->EventDispatcher(e);
        NEventProcessor::Global.ExecuteEvents();
        return r;
    }
    void Key(int key)
    {
        Send(NSystemEventParams::kKeyDown, NVector2DT<int>(), key);
        Send(NSystemEventParams::kKeyUp, NVector2DT<int>(), key);
    }

    // The row showing text, -1 for none.
    int RowOf(std::string const& text) const
    {
        for (int i = 0; i < tree->rows.GetCount(); ++i)
            if (Utf8(tree->rows[i]->content.GetText()) == text)
                return i;
        return -1;
    }
    // In window coordinates: the middle of the row's cross column, of its check box, or a
    // point on its text.
    enum Part
    {
        kCross,
        kCheckBox,
        kText,
    };
    NVector2DT<int> At(std::string const& text, Part part) const
    {
        int const row = RowOf(text);
        NRectT<int> const r = tree->GetRowRect(row);
        int const d = tree->GetDepth(*tree->rows[row]);
        int const x = part == kCross      ? tree->ColumnX(d - 1) + tree->levelIndent / 2
                      : part == kCheckBox ? tree->ColumnX(d) + tree->checkBoxSize / 2
                                          : tree->ColumnX(d) + tree->checkBoxSize + 12;
        return NVector2DT<int>(tree->originInWindow.x + x, tree->originInWindow.y + (r.top + r.bottom) / 2);
    }
    void Click(std::string const& text, Part part)
    {
        NVector2DT<int> const p = At(text, part);
        Send(NSystemEventParams::kLeftDown, p);
        Send(NSystemEventParams::kLeftUp, p);
    }
    // A press, a release, then the second press the window system reports as a double
    // click, and its release.
    void DoubleClick(std::string const& text, Part part)
    {
        NVector2DT<int> const p = At(text, part);
        Send(NSystemEventParams::kLeftDown, p);
        Send(NSystemEventParams::kLeftUp, p);
        Send(NSystemEventParams::kLeftDoubleClick, p);
        Send(NSystemEventParams::kLeftUp, p);
    }

    // The rows as text: each row's text, "+" open or "-" closed when it has children, "#n"
    // for a check state n other than 0, "!" when disabled, "*" when selected.
    std::string Rows() const
    {
        std::string out;
        for (int i = 0; i < tree->rows.GetCount(); ++i)
        {
            NTreeControlItem const& n = *tree->rows[i];
            if (!out.empty())
                out += ' ';
            out += Utf8(n.content.GetText());
            if (n.children.GetCount() > 0)
                out += (n.state & NListItemState::Open) != 0 ? "+" : "-";
            if (int const c = n.state & NListItemState::CheckMask; c != 0)
                out += "#" + std::to_string(c);
            if ((n.state & NListItemState::Enabled) == 0)
                out += "!";
            if (&n == tree->selectedItem)
                out += "*";
        }
        return out;
    }

    // A row's rectangle in window pixels.
    NRectT<int> InWindow(NRectT<int> r) const
    {
        NVector2DT<int> const o = tree->originInWindow;
        return NRectT<int>(o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom);
    }

    std::unique_ptr<NWindowsModule> module;
    std::unique_ptr<NControl> window;
    NTreeControl* tree = nullptr;
    std::unique_ptr<TreeLog> owned = std::make_unique<TreeLog>();
    TreeLog& log = *owned;
};
} // namespace treetest
