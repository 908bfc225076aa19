// libFuzzer target: arbitrary bytes as a "treecontrol" element, in any of the forms the
// document reader takes, loaded into a tree control, then walked by keys and opened and
// closed. Every row must be a node of the tree, the selection a row, and the rows the
// open part of the tree in pre-order.
#include <cstddef>
#include <cstdint>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NControl.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/lists/NTreeControl.h"

namespace
{
// The rows a walk of the open part gives, compared with the control's.
int Walk(NTreeControl const& tree, NTreeControlItem const& node, int at)
{
    if (at < 0 || at >= tree.rows.GetCount() || tree.rows[at] != &node)
        __builtin_trap();
    ++at;
    if ((node.state & NListItemState::Open) != 0)
        for (NTreeControlItem const* child : node.children)
        {
            if (child->parent != &node || child->level != node.level + 1)
                __builtin_trap();
            at = Walk(tree, *child, at);
        }
    return at;
}

void Check(NTreeControl& tree)
{
    tree.ActualiseState();
    if (tree.root == nullptr)
        return;
    int at = 0;
    if (tree.HasTreeFlag(NTreeControlFlags::showRoot))
        at = Walk(tree, *tree.root, 0);
    else
        for (NTreeControlItem const* child : tree.root->children)
            at = Walk(tree, *child, at);
    if (at != tree.rows.GetCount())
        __builtin_trap();
    if (tree.rows.GetCount() > 0 && tree.GetRow(tree.selectedItem) < 0)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    uint8_t const script = data[0];
    NXmlItem item;
    try
    {
        NMemoryStream stream;
        stream.Write(data + 1, (long long)(size - 1));
        stream.Seek(0, NStream::FromBeginning);
        item.Load(stream);
    }
    catch (NException&)
    {
        return 0;
    }

    NControl desktop;
    desktop.SetA(NControl::kDesktop, true);
    auto* const window = new NControl(desktop, NStringT<60>("w"));
    auto* const tree = new NTreeControl(*window, NStringT<60>("tree"));
    tree->clientRect = NRectT<int>(0, 0, 199, 99);
    try
    {
        tree->LoadDefinition(item);
    }
    catch (NException&)
    {
    }
    tree->SetTreeFlag(NTreeControlFlags::autoOpen, (script & 1) != 0);
    Check(*tree);
    int const keys[] = {NKeyCode::kDown,   NKeyCode::kEnd,  NKeyCode::kSpace,    NKeyCode::kReturn,
                        NKeyCode::kPageUp, NKeyCode::kHome, NKeyCode::kPageDown, NKeyCode::kUp};
    for (int i = 0; i < 8; ++i)
    {
        NSystemEventParams e;
        e.control = window;
        e.type = NSystemEventParams::kKeyDown;
        e.key = keys[((script >> 1) + i) & 7];
        tree->Event(e);
        Check(*tree);
        if (tree->rows.GetCount() > 0)
        {
            tree->ToggleOpenItem(tree->rows[(script + i) % tree->rows.GetCount()]);
            Check(*tree);
        }
        tree->ExpandTree(tree->selectedItem, (i & 1) != 0, true);
        Check(*tree);
    }
    delete window;
    return 0;
}
