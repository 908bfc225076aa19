// The folder buttons of the preset window, each edit checked in the store file through zn-doc
// and "nothing written" through md5sum: adding, renaming and deleting folders, the names they
// refuse, the root left alone, names shown as text in the question, and a save that fails.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/gui/presets/NPresetWindowEditScene.h"

namespace presetwindowfolderstest
{
using namespace presetedittest;

std::string const kStore = "<preset name=\"Top\" v=\"top\"/>"
                           "<Directory Name=\"Pads\"><preset name=\"P1\" v=\"p1\"/>"
                           "<Directory Name=\"Warm\"><preset name=\"W1\" v=\"w1\"/></Directory></Directory>"
                           "<Directory Name=\"Keys\"><preset name=\"K1\" v=\"k1\"/></Directory>";

class PresetFolders : public presetwindowtest::PresetWindowTest
{
protected:
    Window* OpenOn(std::string const& folder)
    {
        WriteStore(kStore);
        Window* const w = Open();
        EXPECT_NE(w, nullptr);
        if (w == nullptr)
            return nullptr;
        w->SetB(NControl::kAutoSaveState, false);
        SelectFolder(*w, folder);
        dialogs.Install(wm);
        return w;
    }
    std::string Stored() { return Outline(Dump()); }
    void Reset()
    {
        NPresetStore::Instance().DestroyWindow(manager);
        NEventProcessor::Global.ExecuteEvents();
        dialogs = Dialogs();
    }
    Dialogs dialogs;
};

TEST_F(PresetFolders, AddProposesNewFolderWithItsSpaceAndCreatesItLastInTheSelectedFolder)
{
    Window* const w = OpenOn("Pads");
    ASSERT_NE(w, nullptr);
    std::string const before = Md5();
    dialogs.texts = {""};
    Click(*w->Tree, "add");
    EXPECT_EQ(dialogs.trace, std::vector<std::string>{"edit Enter the name of the new folder [New folder ]"});
    EXPECT_EQ(Md5(), before);

    dialogs.texts = {"=New folder "};
    Click(*w->Tree, "add");
    EXPECT_EQ(Stored(), "Top Pads{P1 Warm{W1} New folder {}} Keys{K1}");
    ASSERT_NE(w->Tree->selectedItem, nullptr);
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "New folder ") << "the new folder is selected";
    EXPECT_EQ(w->Tree->selectedItem->item, manager.Root.children.first->next->children.last);
    // The same name again is kept beside it.
    SelectFolder(*w, "Pads");
    dialogs.texts = {"=New folder "};
    Click(*w->Tree, "add");
    EXPECT_EQ(Stored(), "Top Pads{P1 Warm{W1} New folder {} New folder {}} Keys{K1}");
}

TEST_F(PresetFolders, RenameAsksForTheNewNameAndStoresIt)
{
    Window* const w = OpenOn("Warm");
    ASSERT_NE(w, nullptr);
    std::string const before = Md5();
    dialogs.texts = {"", "=Hot"};
    Click(*w->Tree, "rename");
    EXPECT_EQ(Md5(), before);
    Click(*w->Tree, "rename");
    EXPECT_EQ(dialogs.trace, (std::vector<std::string>{"edit Enter the new name of the folder [Warm]",
                                                       "edit Enter the new name of the folder [Warm]"}));
    EXPECT_EQ(Stored(), "Top Pads{P1 Hot{W1}} Keys{K1}");
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "Hot");
}

TEST_F(PresetFolders, DeleteAsksWithNoAsDefaultAndRemovesEveryPresetBelowFromTheFile)
{
    Window* const w = OpenOn("Pads");
    ASSERT_NE(w, nullptr);
    std::string const before = Md5();
    dialogs.answers = {false, true};
    Click(*w->Tree, "delete");
    EXPECT_EQ(Md5(), before);
    Click(*w->Tree, "delete");
    std::string const question =
        "question Are you sure you want to delete the selected folder [red:Pads] including all "
        "its presets and sub-folders?|";
    EXPECT_EQ(dialogs.trace, (std::vector<std::string>{question, question}));
    EXPECT_EQ(dialogs.defaults, (std::vector<int>{1, 1})) << "No is the default";
    std::string const dump = Dump();
    EXPECT_EQ(Outline(dump), "Top Keys{K1}");
    EXPECT_EQ(dump.find("P1"), std::string::npos);
    EXPECT_EQ(dump.find("W1"), std::string::npos);
    EXPECT_EQ(w->Tree->selectedItem, w->TreeRoot) << "the parent is selected";
    EXPECT_EQ(Node(*w->TreeRoot, "Warm"), nullptr);
}

// Names that would break path IDs are refused with an error and asked for again; the root
// is neither renamed nor deleted; with no folder selected nothing opens.
TEST_F(PresetFolders, RefusedNamesTheRootAndNoSelectionWriteNothing)
{
    struct Case
    {
        char const* what;
        char const* folder; // "" selects none
        char const* button;
        std::vector<std::string> texts;
        std::vector<std::string> trace;
    } const cases[] = {
        {"empty name",
         "Pads",
         "add",
         {"=", ""},
         {"edit Enter the name of the new folder [New folder ]", "error A folder name cannot be empty.",
          "edit Enter the name of the new folder []"}},
        {"tilde",
         "Pads",
         "rename",
         {"=a~b", ""},
         {"edit Enter the new name of the folder [Pads]", "error A preset or folder name cannot contain \"~\".",
          "edit Enter the new name of the folder [a~b]"}},
        {"root rename", "Root", "rename", {"=X"}, {}},
        {"root delete", "Root", "delete", {}, {}},
        {"no folder: add", "", "add", {"=X"}, {}},
        {"no folder: rename", "", "rename", {"=X"}, {}},
        {"no folder: delete", "", "delete", {}, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Window* const w = OpenOn(std::string(c.folder) == "Pads" ? "Pads" : "Keys");
        ASSERT_NE(w, nullptr);
        if (std::string(c.folder) == "Root")
        {
            w->Tree->SetSelectedItem(w->Tree->GetRow(w->TreeRoot), true);
            NEventProcessor::Global.ExecuteEvents();
        }
        if (*c.folder == 0)
            w->Tree->selectedItem = nullptr;
        std::string const before = Md5();
        dialogs.texts = c.texts;
        dialogs.answers = {true};
        Click(*w->Tree, c.button);
        EXPECT_EQ(dialogs.trace, c.trace);
        EXPECT_EQ(Md5(), before);
        Reset();
    }
}

// A folder name is text in the question: mark-up in it shows as written.
TEST_F(PresetFolders, TheDeleteQuestionShowsMarkUpInANameAsText)
{
    WriteStore("<Directory Name=\"&lt;b&gt;x&lt;/b&gt;\"><preset name=\"P\" v=\"1\"/></Directory>");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "<b>x</b>");
    dialogs.Install(wm);
    std::string const before = Md5();
    Click(*w->Tree, "delete");
    ASSERT_EQ(dialogs.trace.size(), 1u);
    EXPECT_EQ(dialogs.trace[0], "question Are you sure you want to delete the selected folder [red:<b>x</b>] including "
                                "all its presets and sub-folders?|");
    EXPECT_EQ(Md5(), before);
}

// Another instance rewrites the store while the name is asked for: the save is refused, the
// error shown, and the window shows what the file holds, over a tree rebuilt from it.
TEST_F(PresetFolders, AFailedSaveIsShownAndTheTreeIsRebuiltFromTheFile)
{
    Window* const w = OpenOn("Pads");
    ASSERT_NE(w, nullptr);
    Tree* const oldRoot = w->TreeRoot;
    dialogs.texts = {"=Hot"};
    dialogs.whileOpen = [this] {
        WriteStore("<Directory Name=\"Other\"><preset name=\"O1\" v=\"o\"/></Directory>"
                   "<Directory Name=\"Pads\"><preset name=\"P1\" v=\"p1\"/></Directory>");
    };
    std::string const written = Md5();
    Click(*w->Tree, "rename");
    ASSERT_EQ(dialogs.trace.size(), 2u);
    EXPECT_EQ(dialogs.trace[1].rfind("error ", 0), 0u) << dialogs.trace[1];
    EXPECT_EQ(Stored(), "Other{O1} Pads{P1}") << "the other instance's file is kept";
    EXPECT_NE(w->TreeRoot, oldRoot);
    ASSERT_NE(Node(*w->TreeRoot, "Other"), nullptr);
    EXPECT_EQ(Node(*w->TreeRoot, "Other")->item, manager.Root.children.first);
    EXPECT_EQ(Node(*w->TreeRoot, "Warm"), nullptr);
    (void)written;
}
// Every node of the tree shown stands for an item of the store as it is now.
void ExpectNodesInStore(Tree& node, std::set<NXmlItem const*> const& items)
{
    EXPECT_EQ(items.count(node.item), 1u) << Utf8(node.name);
    for (Tree* child : node.children)
        ExpectNodesInStore(*child, items);
}

std::set<NXmlItem const*> StoreItems(NXmlItem& root)
{
    std::set<NXmlItem const*> items{&root};
    NXmlItem::IteratorRecursive walk(root);
    while (++walk)
        items.insert(walk.GetCurrent());
    return items;
}

// A folder renamed to the exchange folder loses its sub-folders to the save, which keeps that
// folder flat: the tree is rebuilt from the store, so no node is left over a freed folder,
// and the exchange folder takes no new folder but takes presets.
TEST_F(PresetFolders, AFolderRenamedToTheExchangeFolderIsShownFlatAndTakesNoFolder)
{
    Window* const w = OpenOn("Pads");
    ASSERT_NE(w, nullptr);
    dialogs.texts = {"=ONLINE EXCHANGE"};
    Click(*w->Tree, "rename");
    EXPECT_EQ(Stored(), "Top ONLINE EXCHANGE{P1 W1} Keys{K1}");
    EXPECT_EQ(w->TreeGeneration, manager.RootGeneration);
    EXPECT_EQ(Node(*w->TreeRoot, "Warm"), nullptr) << "the flattened folder has no node";
    ExpectNodesInStore(*w->TreeRoot, StoreItems(manager.Root));
    ASSERT_NE(w->Tree->selectedItem, nullptr);
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "ONLINE EXCHANGE");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"P1", "W1"}));

    // Add is refused there without asking; the file stays as it is.
    std::string const before = Md5();
    dialogs.trace.clear();
    dialogs.texts = {"=Sub"};
    Click(*w->Tree, "add");
    EXPECT_TRUE(dialogs.trace.empty());
    EXPECT_EQ(Md5(), before);
    EXPECT_EQ(Node(*w->TreeRoot, "Sub"), nullptr);

    // A preset dropped on it and the folder deleted reach only the rebuilt nodes.
    SelectFolder(*w, "Keys");
    SelectRow(*w, 0);
    w->ProcessTreeDrop(Node(*w->TreeRoot, "ONLINE EXCHANGE"));
    EXPECT_EQ(Stored(), "Top ONLINE EXCHANGE{P1 W1 K1} Keys{}");
    SelectFolder(*w, "ONLINE EXCHANGE");
    dialogs.answers = {true};
    Click(*w->Tree, "delete");
    EXPECT_EQ(Stored(), "Top Keys{}");
    ExpectNodesInStore(*w->TreeRoot, StoreItems(manager.Root));
}
// Another instance's save is read while a folder dialog is open, and the window refreshed in
// the dialog's loop (which rebuilds the tree and frees every node): the folder is found again
// by its path in the new tree, and a confirmed delete is refused.
TEST_F(PresetFolders, AStoreReadAgainDuringTheDialogIsEditedThroughTheRebuiltTree)
{
    struct Case
    {
        char const* what;
        char const* button;
        std::vector<std::string> texts;
        char const* stored;
        char const* error; // nullptr: none shown
    } const cases[] = {
        {"add", "add", {"=New"}, "Keys{K9} Pads{P7 Warm{} New{}}", nullptr},
        {"rename", "rename", {"=Hot"}, "Keys{K9} Hot{P7 Warm{}}", nullptr},
        {"delete",
         "delete",
         {},
         "Keys{K9} Pads{P7 Warm{}}",
         "error The selected folder has been changed by another instance; please repeat the operation."},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Window* const w = OpenOn("Pads");
        ASSERT_NE(w, nullptr);
        Tree* const oldRoot = w->TreeRoot;
        auto const reload = [this, w] {
            WriteStore("<Directory Name=\"Keys\"><preset name=\"K9\" v=\"k\"/></Directory>"
                       "<Directory Name=\"Pads\"><preset name=\"P7\" v=\"p\"/><Directory Name=\"Warm\"/>"
                       "</Directory>");
            manager.LoadXML();
            w->Actualise();
        };
        dialogs.texts = c.texts;
        dialogs.answers = {true};
        if (c.texts.empty())
            wm.system.modalBody = [this, reload, inner = wm.system.modalBody](NControl& m) {
                if (dialogs.trace.empty())
                    reload();
                inner(m);
            };
        else
            dialogs.whileOpen = reload;
        Click(*w->Tree, c.button);
        EXPECT_NE(w->TreeRoot, oldRoot) << "the tree was rebuilt in the dialog";
        EXPECT_EQ(Stored(), c.stored);
        ASSERT_EQ(dialogs.trace.size(), c.error != nullptr ? 2u : 1u);
        if (c.error != nullptr)
        {
            EXPECT_EQ(dialogs.trace[1], c.error);
        }
        ExpectNodesInStore(*w->TreeRoot, StoreItems(manager.Root));
        Reset();
    }
}
} // namespace presetwindowfolderstest
