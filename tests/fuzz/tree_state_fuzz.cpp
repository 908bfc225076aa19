// libFuzzer target: arbitrary bytes as a window state, in any of the forms the document
// reader takes, loaded into a tree from a document and into a tree of lazily read nodes,
// with and without check boxes and auto-open. Whatever was loaded, the selection and every
// row are nodes of the tree, no row lies below a closed node, and saving the loaded state
// and loading that again gives the same saved state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NControl.h"
#include "gui/lists/NTreeControl.h"
#include "tests/gui/lists/NTreeStateSupport.h"

namespace
{
using namespace treestatetest;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

template <class Tree>
void CheckTree(Tree& tree)
{
    Check(tree.selectedItem == nullptr || IsInTree(tree.selectedItem, tree.root));
    Check(tree.pendingVisible == nullptr || IsInTree(tree.pendingVisible, tree.root));
    for (auto* row : tree.rows)
    {
        Check(IsInTree(row, tree.root));
        for (auto* p = row->parent; p != nullptr && p != tree.root; p = p->parent)
            Check((p->state & NListItemState::Open) != 0);
    }
}

// Loads, checks, saves, loads the saved state and saves again: both saves are equal.
template <class Tree>
void RoundTrip(Tree& tree, NXmlItem& item, uint8_t mode)
{
    tree.SetBaseFlag(NListBoxBaseFlags::ItemChecks, (mode & 1) != 0);
    tree.SetTreeFlag(NTreeControlFlags::autoOpen, (mode & 2) != 0);
    tree.SetTreeFlag(NTreeControlFlags::showRoot, (mode & 4) == 0);
    tree.LoadState(item);
    CheckTree(tree);
    NXmlItem first;
    first.name = NStringT<60>("tree");
    tree.SaveState(first);
    tree.LoadState(first);
    CheckTree(tree);
    NXmlItem second;
    second.name = NStringT<60>("tree");
    tree.SaveState(second);
    Check(Dump(first) == Dump(second));
}

char const kDocument[] = R"(<treecontrol><item text="R"><item text="Audio"><item text="Drums">
    <item text="Kicks"/><item text="Snares"/></item><item text="Keys" check="2"/></item>
    <item text="Docs" open="0"><item text="Notes" check="1"/></item><item text="audio"/><item text=""/>
    </item></treecontrol>)";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1)
        return 0;
    NRegisterContentPainter();
    NMemoryStream in;
    in.Write(data + 1, (long long)size - 1);
    in.Seek(0, NStream::FromBeginning);
    NXmlItem item;
    try
    {
        item.Load(in);
    }
    catch (NException&)
    {
        return 0;
    }
    uint8_t const mode = data[0];
    NControl desktop;
    try
    {
        NTreeControl tree(desktop, NStringT<60>("tree"));
        tree.LoadDefinition(*Parse(kDocument));
        RoundTrip(tree, item, mode);

        FakeDisk disk;
        disk.folders[""] = {"Audio", "Docs", "audio"};
        disk.folders["Audio"] = {"Drums", "Keys"};
        disk.folders["Audio/Drums"] = {"Kicks", "Snares"};
        disk.folders["Docs"] = {"Notes"};
        std::unique_ptr<LazyTree> const lazy = MakeLazyTree(desktop, disk);
        RoundTrip(*lazy, item, mode);
    }
    catch (NException&)
    {
    }
    NEventProcessor::Global.ExecuteEvents();
    return 0;
}
