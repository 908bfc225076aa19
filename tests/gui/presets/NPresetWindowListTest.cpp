// The preset window's folder tree and preset list: the order and hiding of folders, the
// captions with their counts, the search, favourites and display sort, the duplicate-name
// repair as the store file shows it, the column width, the drag over the tree, and a reload
// of the store between two refreshes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/core/NException.h"
#include "base/streams/NMemoryStream.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/widgets/NEdit.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"
#include "tests/gui/presets/NPresetWindowFixture.h"
#include "tests/gui/widgets/NWidgetTestSupport.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace presetwindowlisttest
{
using Node = NPresetManager::NPresetTree;

// Folders by name, sub-folders in braces, separated by spaces.
std::string Outline(Node const& node)
{
    std::string out;
    for (Node const* child : node.children)
    {
        if (!out.empty())
            out += ' ';
        out += Utf8(child->name);
        if (child->children.GetCount() > 0)
            out += "{" + Outline(*child) + "}";
    }
    return out;
}

// The sibling links agree with the children's order.
void ExpectLinked(Node const& node)
{
    int const n = node.children.GetCount();
    for (int i = 0; i < n; ++i)
    {
        Node const* c = node.children[i];
        EXPECT_EQ(c->parent, &node);
        EXPECT_EQ(c->level, node.level + 1);
        EXPECT_EQ(c->previousSibling, i > 0 ? node.children[i - 1] : nullptr);
        EXPECT_EQ(c->nextSibling, i + 1 < n ? node.children[i + 1] : nullptr);
        ExpectLinked(*c);
    }
}

std::string Caption(Node const& node)
{
    auto const* shown = static_cast<NPresetTreeContent const*>(node.content.get());
    return shown != nullptr ? Utf8(shown->caption) : std::string("<none>");
}

// "<root name> {caption}" of every node, depth first.
std::string Captions(Node const& node)
{
    std::string out = Caption(node);
    for (Node const* child : node.children)
        out += " | " + Captions(*child);
    return out;
}

Node* Find(Node& root, std::string const& name)
{
    for (Node* child : root.children)
    {
        if (Utf8(child->name) == name)
            return child;
        if (Node* below = Find(*child, name))
            return below;
    }
    return nullptr;
}

class PresetList : public presetwindowtest::PresetWindowTest
{
protected:
    // The window with its tree, list, fields and row buttons; what the window does not make
    // itself is added here, placed so that rows can be hit.
    NPresetManager::NPresetWindow* OpenList()
    {
        NPresetManager::NPresetWindow* const w = Open();
        if (w == nullptr)
            return nullptr;
        bool const made = w->Tree == nullptr;
        if (w->Tree == nullptr)
        {
            w->Tree = new NPresetManager::NPresetTreeControl(*w, "Folders", w);
            widgettest::Place(*w->Tree, 0, 0, 150, 300);
        }
        if (w->List == nullptr)
        {
            w->List = new NPresetManager::PresetListBox(*w, "Presets", w);
            widgettest::Place(*w->List, 150, 0, 150, 300);
        }
        if (w->SearchEdit == nullptr)
            w->SearchEdit = new NEdit(*w, "Search", NStringT<60>(), 0);
        if (w->InfoEdit == nullptr)
            w->InfoEdit = new NEditMultiLine(*w, "Info", NStringT<60>());
        for (NButton** b : {&w->LoadButton, &w->RenameButton, &w->ReplaceButton, &w->DeleteButton, &w->SubmitButton,
                            &w->SortButton, &w->RenameFolderButton, &w->DeleteFolderButton})
            if (*b == nullptr)
                *b = new NButton(*w, "b", NButton::Preset::Enum(0));
        if (made)
        {
            NXmlItem::IteratorRecursive all(manager.Root);
            while (++all)
                if (NXmlItem::NamesMatch(all->name, NStringT<60>("preset")))
                {
                    w->NamedPresets = all->HasAttribute("name");
                    break;
                }
        }
        w->ReloadTree();
        return w;
    }

    // The text of every row.
    std::vector<std::string> Rows(NPresetManager::NPresetWindow& w)
    {
        std::vector<std::string> rows;
        auto& list = w.List->GetList();
        for (int i = 0; i < list.GetCount(); ++i)
            rows.push_back(Utf8(list[i]->content.GetText()));
        return rows;
    }

    void Search(NPresetManager::NPresetWindow& w, char const* text)
    {
        w.SearchEdit->SetText(Text(text));
        w.Actualise();
    }

    void Select(NPresetManager::NPresetWindow& w, std::string const& folder)
    {
        Node* const node = folder.empty() ? w.TreeRoot : Find(*w.TreeRoot, folder);
        ASSERT_NE(node, nullptr) << folder;
        w.Tree->selectedItem = node;
        w.Actualise();
    }
};

// ---- the folder tree ----

TEST(PresetTree, FoldersAreSortedStablyAndTheRandomiserFoldersHiddenUnlessSecret)
{
    struct Case
    {
        char const* store;
        bool secret;
        char const* outline;
    };
    Case const cases[] = {
        {R"(<Directory Name="b"/><Directory Name="A"/><preset name="p"/><Directory Name="c"/>)", false, "A b c"},
        // Equal names ignoring case keep their document order.
        {R"(<Directory Name="x"/><Directory Name="B"/><Directory Name="X"/>)", false, "B x X"},
        {R"(<Directory Name="X"/><Directory Name="B"/><Directory Name="x"/>)", false, "B X x"},
        // Accents do not count either.
        {R"(<Directory Name="f"/><Directory Name="é"/><Directory Name="d"/>)", false, "d é f"},
        {R"(<Directory Name="c"><Directory Name="z"/><Directory Name="a"/></Directory><Directory Name="b"/>)", false,
         "b c{a z}"},
        {R"(<Directory Name="RANDOMIZER"/><Directory Name="randomizer multi"/><Directory Name="Pads">)"
         R"(<Directory Name="Randomizer"/><Directory Name="Rändomizer Multi"/><Directory Name="Soft"/></Directory>)",
         false, "Pads{Soft}"},
        {R"(<Directory Name="RANDOMIZER"/><Directory Name="randomizer multi"/><Directory Name="Pads">)"
         R"(<Directory Name="Randomizer"/><Directory Name="Soft"/></Directory>)",
         true, "Pads{Randomizer Soft} RANDOMIZER randomizer multi"},
        // Only the two exact names are the randomiser's.
        {R"(<Directory Name="Randomizers"/><Directory Name="Randomize"/>)", false, "Randomize Randomizers"},
    };
    for (Case const& c : cases)
    {
        NWindowSwitches::EnableSecretFeatures = c.secret;
        NXmlItem store;
        presettreetest::Load(store, std::string("<Wpresets>") + c.store + "</Wpresets>");
        Node root;
        root.Load(store);
        EXPECT_EQ(Outline(root), c.outline) << c.store;
        EXPECT_EQ(root.item, &store);
        ExpectLinked(root);
    }
    NWindowSwitches::EnableSecretFeatures = false;
}

TEST(PresetTree, AFolderWithoutNameFailsNamingTheAttribute)
{
    NXmlItem store;
    presettreetest::Load(store, R"(<Wpresets><Directory Name="a"><Directory title="b"/></Directory></Wpresets>)");
    Node root;
    try
    {
        root.Load(store);
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Could not find required attribute (Name).");
    }
}
} // namespace presetwindowlisttest

namespace presetwindowlisttest
{
// Root presets, a nested folder, and both randomiser folders whose presets the root's count
// leaves out (the search still finds them).
char const kStore[] = R"(<preset name="Warm pad" info="soft"/><preset name="Bass one"/>)"
                      R"(<Directory Name="Keys"><preset name="Pad warm"/><preset name="Organ" info="warm pad"/>)"
                      R"(<Directory Name="Deep"><preset name="Sub bass"/><preset name="Lead"/></Directory></Directory>)"
                      R"(<Directory Name="Randomizer"><preset name="Warm pad R"/></Directory>)"
                      R"(<Directory Name="Randomizer Multi"><preset name="Bass R"/><preset name="Other"/></Directory>)";

TEST_F(PresetList, CaptionsCountEveryPresetBelowAFolderAndWhileSearchingHowManyMatch)
{
    WriteStore(kStore);
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Captions(*w->TreeRoot), "<p singleline=1>Root <alpha value=120><i>(6) | "
                                      "<p singleline=1>Keys <alpha value=120><i>(4) | "
                                      "<p singleline=1>Deep <alpha value=120><i>(2)");
    Search(*w, "warm pad|bass");
    EXPECT_EQ(Captions(*w->TreeRoot), "<p singleline=1>Root <alpha value=120><i>(5 of 6) | "
                                      "<p singleline=1>Keys <alpha value=120><i>(3 of 4) | "
                                      "<p singleline=1>Deep <alpha value=120><i>(1 of 2)");
    Search(*w, "nothing like it");
    EXPECT_EQ(Captions(*w->TreeRoot), "<p singleline=1>Root <alpha value=120><i>(0 of 6) | "
                                      "<p singleline=1>Keys <alpha value=120><i>(0 of 4) | "
                                      "<p singleline=1>Deep <alpha value=120><i>(0 of 2)");
}
} // namespace presetwindowlisttest

namespace presetwindowlisttest
{
TEST_F(PresetList, TheSearchListsMatchingPresetsOfTheWholeStoreOrOfTheFolderBelow)
{
    WriteStore(kStore);
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    using Names = std::vector<std::string>;
    struct Case
    {
        char const* folder;
        char const* query;
        Names rows;
    };
    Case const cases[] = {
        {"", "", {"Warm pad", "Bass one"}},
        {"", "warm pad|bass", {"Warm pad", "Bass one", "Pad warm", "Organ", "Sub bass", "Warm pad R", "Bass R"}},
        // The empty middle alternative is dropped, not a match for everything.
        {"", "a||b", {"Warm pad", "Bass one", "Pad warm", "Organ", "Sub bass", "Lead", "Warm pad R", "Bass R"}},
        // A leading space is an empty word, found everywhere: "pad" alone decides.
        {"", " pad", {"Warm pad", "Pad warm", "Organ", "Warm pad R"}},
        {"", "PAD   wârm", {"Warm pad", "Pad warm", "Organ", "Warm pad R"}},
        {"", "soft", {"Warm pad"}},
        {"Keys", "bass", {"Sub bass"}},
        {"Deep", "", {"Sub bass", "Lead"}},
        {"", "nothing like it", {}},
    };
    for (Case const& c : cases)
    {
        w->SearchEdit->SetText(Text(c.query));
        Select(*w, c.folder);
        EXPECT_EQ(Rows(*w), c.rows) << "'" << c.query << "' in '" << c.folder << "'";
        bool const rows = !c.rows.empty();
        for (NButton* b : {w->LoadButton, w->RenameButton, w->ReplaceButton, w->DeleteButton, w->SubmitButton})
            EXPECT_EQ(b->IsEnabled(), rows) << "'" << c.query << "'";
        // A search lists recursively: presets of sub-folders cannot be sorted into one folder.
        bool const mixed = c.query[0] != 0 && std::string(c.folder) != "Deep";
        EXPECT_EQ(w->SortButton->IsEnabled(), rows && !mixed) << c.query;
        // Filtered rows are not the folder's positions: they cannot be dragged.
        EXPECT_EQ(w->List->HasFlag(NListBoxFlags::ItemMovable), std::string(c.query).empty()) << c.query;
    }
}

TEST_F(PresetList, FavouritesOnlyAndTheDisplaySortLeaveTheStoreAsItIs)
{
    WriteStore(R"(<preset name="b" Favourite="1"/><preset name="C"/><preset name="é" info="first"/>)"
               R"(<preset name="e" info="second" Favourite="1"/><preset name="d"/>)");
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    // "é" and "e" are different names but sort as equal texts.
    std::string const before = Md5();
    using Names = std::vector<std::string>;
    struct Case
    {
        char favourite, sorted;
        Names rows;
    };
    Case const cases[] = {
        {0, 0, {"b", "C", "é", "e", "d"}},
        {0, 1, {"b", "C", "d", "é", "e"}},
        {1, 0, {"b", "e"}},
        {1, 1, {"b", "e"}},
    };
    for (Case const& c : cases)
    {
        w->ShowFavourite = c.favourite;
        w->ShowSorted = c.sorted;
        w->Actualise();
        EXPECT_EQ(Rows(*w), c.rows) << int(c.favourite) << int(c.sorted);
        EXPECT_EQ(w->List->HasFlag(NListBoxFlags::ItemMovable), c.favourite == 0 && c.sorted == 0);
    }
    // The equal texts kept their store order.
    w->ShowFavourite = 0;
    w->Actualise();
    w->List->SetSelected(NTypeStorage<int, int>(3), 0);
    w->ActualiseInfo();
    EXPECT_EQ(Utf8(w->InfoEdit->GetText()), "first");
    EXPECT_EQ(Md5(), before);
}

// Every name="..." of the dump, in file order.
std::vector<std::string> PresetNames(std::string const& dump)
{
    std::vector<std::string> names;
    for (size_t at = dump.find(" name=\""); at != std::string::npos; at = dump.find(" name=\"", at + 1))
    {
        size_t const from = at + 7;
        names.push_back(dump.substr(from, dump.find('"', from) - from));
    }
    return names;
}

TEST_F(PresetList, DuplicateNamesOfAFolderListedFlatAreMadeUniqueAndSaved)
{
    WriteStore(R"(<Directory Name="Pads"><preset name="Pad"/><preset name="Pad"/><preset name="Pad"/></Directory>)"
               R"(<Directory Name="Zs"><preset name="Z"/><preset name="Z"/><preset name="pad"/></Directory>)"
               R"(<Directory Name="Empty"><preset name=""/><preset name=""/><preset name=""/><preset name=""/>)"
               R"(<preset name=""/></Directory>)");
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    // Listing the root (no presets of its own) and a folder with AutoOpen changes nothing.
    std::string const before = Md5();
    w->AutoOpen = 1;
    Select(*w, "Pads");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Pad", "Pad", "Pad"}));
    EXPECT_EQ(Md5(), before);
    w->AutoOpen = 0;
    for (char const* folder : {"Pads", "Zs", "Empty"})
        Select(*w, folder);
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Unnamed preset", "X", "Y", "Z", "Z A"}));
    EXPECT_EQ(PresetNames(Dump()),
              (std::vector<std::string>{"Pad", "Pad A", "Pad B", "Z", "Z A", "pad", "", "X", "Y", "Z", "Z A"}));
    // Unique names stay as they are: looking again writes nothing.
    std::string const repaired = Md5();
    Select(*w, "Pads");
    EXPECT_EQ(Md5(), repaired);
}

TEST_F(PresetList, TheColumnIsAsWideAsTheWidestRowAndTenPixels)
{
    WriteStore(R"(<preset name="W"/><preset name="WWWWWWWWWWWWWWWW"/><preset name="WW"/>)");
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    NListMeasuringDrawer measuring(*w->List);
    int widest = 0;
    for (char const* name : {"W", "WWWWWWWWWWWWWWWW", "WW"})
    {
        int width = 0, height = 0;
        NContent content;
        NPresetStore::Instance().FillPresetContent(*presettreetest::Child(manager.Root, "name", name), content, *w);
        NContentPainter::GetSize(content, measuring.Get(), width, height);
        widest = std::max(widest, width);
    }
    EXPECT_GT(widest, 20);
    EXPECT_EQ(w->List->fixedColumnWidth, widest + 10);
}

TEST_F(PresetList, TheInformationFieldFollowsAValidSelectionOnly)
{
    WriteStore(kStore);
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    Select(*w, "Keys");
    w->List->SetSelected(NTypeStorage<int, int>(1), 0);
    w->ActualiseInfo();
    EXPECT_EQ(Utf8(w->InfoEdit->GetText()), "warm pad");
    w->List->SetSelected(NTypeStorage<int, int>(0), 0);
    w->ActualiseInfo();
    EXPECT_EQ(Utf8(w->InfoEdit->GetText()), "");
    w->List->SetSelected(NTypeStorage<int, int>(1), 0);
    w->ActualiseInfo();
    EXPECT_EQ(Utf8(w->InfoEdit->GetText()), "warm pad");
    // No row left to show: the field keeps what it showed.
    Search(*w, "nothing like it");
    ASSERT_EQ(Rows(*w), std::vector<std::string>{});
    EXPECT_EQ(Utf8(w->InfoEdit->GetText()), "warm pad");
}

TEST_F(PresetList, MarkingAPresetMakesItTheCurrentOneByItsPath)
{
    WriteStore(kStore);
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    NXmlItem* const keys = presettreetest::Child(manager.Root, "Name", "Keys");
    ASSERT_NE(keys, nullptr);
    w->MarkSelectedPreset(*presettreetest::Child(*keys, "name", "Organ"));
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Keys~Organ");
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetName), "Organ");
    w->MarkSelectedPreset(*presettreetest::Child(manager.Root, "name", "Bass one"));
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Bass one");
}
} // namespace presetwindowlisttest

namespace presetwindowlisttest
{
TEST_F(PresetList, AutoOpenListsASubFolderWithItsSubFoldersAndThenNothingMoves)
{
    WriteStore(kStore);
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    w->AutoOpen = 1;
    using Names = std::vector<std::string>;
    struct Case
    {
        char const* folder;
        Names rows;
        bool movable, sortable;
    };
    Case const cases[] = {
        // The root is always listed flat.
        {"", {"Warm pad", "Bass one"}, true, true},
        {"Keys", {"Pad warm", "Organ", "Sub bass", "Lead"}, false, false},
        {"Deep", {"Sub bass", "Lead"}, true, true},
    };
    for (Case const& c : cases)
    {
        Select(*w, c.folder);
        EXPECT_EQ(Rows(*w), c.rows) << c.folder;
        EXPECT_EQ(w->List->HasFlag(NListBoxFlags::ItemMovable), c.movable) << c.folder;
        EXPECT_EQ(w->SortButton->IsEnabled(), c.sortable) << c.folder;
        bool const folder = c.folder[0] != 0;
        EXPECT_EQ(w->RenameFolderButton->IsEnabled(), folder) << c.folder;
        EXPECT_EQ(w->DeleteFolderButton->IsEnabled(), folder) << c.folder;
    }
    // A rebuilt tree starts with its first-level folders closed.
    w->ReloadTree();
    EXPECT_EQ(w->Tree->selectedItem, w->TreeRoot);
    EXPECT_NE(w->Tree->GetRow(Find(*w->TreeRoot, "Keys")), -1);
    EXPECT_EQ(w->Tree->GetRow(Find(*w->TreeRoot, "Deep")), -1);
}

// The local point in the middle of a visible row of the tree.
NVector2DT<int> RowPoint(NPresetManager::NPresetTreeControl const& tree, int row)
{
    return NVector2DT<int>(tree.clientRect.left + 5, tree.clientRect.top + row * tree.rowHeight + tree.rowHeight / 2 -
                                                         tree.verticalScrollBar->position);
}

TEST_F(PresetList, ADraggedPresetHighlightsTheFolderUnderThePointerAndTheListedFolderComesBack)
{
    WriteStore(kStore);
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    NPresetManager::NPresetTreeControl& tree = *w->Tree;
    Select(*w, "Keys");
    NEventProcessor::Global.ExecuteEvents();
    Node* const keys = w->ShownFolder;
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(tree.rows.GetCount(), 3); // Root, Keys, Deep
    ASSERT_GE(tree.rowHeight, 1);
    EXPECT_EQ(Utf8(w->List->dragFormat), "preset");
    EXPECT_TRUE(w->List->HasFlag(NListBoxFlags::DragSource));

    // Another kind of drag is refused and moves nothing.
    EXPECT_EQ(tree.CanDrop(*w->List, NStringT<60>("file"), RowPoint(tree, 2)), 0);
    EXPECT_EQ(tree.selectedItem, keys);
    for (int row : {2, 0, 1})
    {
        EXPECT_EQ(tree.CanDrop(*w->List, NStringT<60>("Preset"), RowPoint(tree, row)), 1) << row;
        EXPECT_EQ(tree.selectedItem, tree.rows[row]) << row;
    }
    // Below the last row and above the first: no folder, the highlight stays.
    NVector2DT<int> const below = RowPoint(tree, 3);
    NVector2DT<int> const above(5, tree.clientRect.top - 1);
    for (NVector2DT<int> const& outside : {below, above})
        EXPECT_EQ(tree.CanDrop(*w->List, NStringT<60>("preset"), outside), 0);
    EXPECT_EQ(tree.selectedItem, tree.rows[1]);
    // Moving the highlight is not a selection: no refresh lists another folder.
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_EQ(w->ShownFolder, keys);

    // A release outside every row hands no folder on: the store stays as it was.
    std::string const before = Md5();
    w->List->SetSelected(NTypeStorage<int, int>(0), 0);
    EXPECT_EQ(tree.ProcessDrop(*w->List, NStringT<60>("preset"), below), 0);
    EXPECT_EQ(Md5(), before);

    tree.CanDrop(*w->List, NStringT<60>("preset"), RowPoint(tree, 2));
    w->List->AfterDragDrop(tree, NStringT<60>("preset"), below, 0);
    EXPECT_EQ(tree.selectedItem, keys);
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Pad warm", "Organ"}));
}

TEST_F(PresetList, AReloadByAnotherInstancesSaveBetweenTwoRefreshesRebuildsTheNodesFirst)
{
    WriteStore(kStore);
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    Select(*w, "Deep");
    ASSERT_EQ(Rows(*w), (std::vector<std::string>{"Sub bass", "Lead"}));
    Node* const oldDeep = w->Tree->selectedItem;
    auto const otherSaves = [&](auto const& edit) {
        NPresetManager other;
        other.Initialize(owner, Text(base), window.get(), Text(Store()));
        other.LoadXML();
        edit(other.Root);
        other.SaveXML();
    };
    auto const add = [](NXmlItem& parent, char const* item, char const* key, char const* name) {
        parent.GetSubItem(NStringT<60>(item), NStringT<60>(key), NVariant(Text(name)));
    };

    // Another instance saves the same store with a folder more and Deep's presets changed.
    otherSaves([&](NXmlItem& root) {
        NXmlItem* const deep = presettreetest::Child(*presettreetest::Child(root, "Name", "Keys"), "Name", "Deep");
        deep->DeleteAllSubItems();
        add(*deep, "preset", "name", "Fresh");
        add(root, "Directory", "Name", "Added");
    });
    manager.LoadXML();
    // Every item the nodes and rows pointed to is gone now.
    EXPECT_EQ(w->GetListPreset(0), nullptr);
    // A handler that holds a node gets its counterpart, and the selection is kept by name.
    Node* const deep = w->RebuildTreeIfReloaded(oldDeep);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(Utf8(deep->name), "Deep");
    EXPECT_EQ(w->Tree->selectedItem, deep);
    w->Actualise();
    EXPECT_EQ(Outline(*w->TreeRoot), "Added Keys{Deep}");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Fresh"}));
    ASSERT_NE(w->GetListPreset(0), nullptr);
    EXPECT_EQ(Utf8(w->GetListPreset(0)->GetAttribute("name", NStringT<60>())), "Fresh");

    // A refresh straight after the reload, with no handler in between, is just as safe, and
    // a closed folder stays closed.
    Select(*w, "Added");
    w->Tree->ToggleOpenItem(Find(*w->TreeRoot, "Keys"));
    NEventProcessor::Global.ExecuteEvents();
    otherSaves([&](NXmlItem& root) { add(*presettreetest::Child(root, "Name", "Added"), "preset", "name", "New"); });
    manager.LoadXML();
    w->Actualise();
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"New"}));
    EXPECT_EQ(Caption(*w->TreeRoot), "<p singleline=1>Root <alpha value=120><i>(6)");
    EXPECT_EQ(w->Tree->GetRow(Find(*w->TreeRoot, "Deep")), -1);
    EXPECT_NE(w->Tree->GetRow(Find(*w->TreeRoot, "Keys")), -1);
}
} // namespace presetwindowlisttest

namespace presetwindowlisttest
{
// Shows a preset by a value of its body and leaves out those marked "hide", as an owner whose
// rows are pictures of their settings would.
class DataOwner : public presettest::TestOwner
{
public:
    bool IsPresetContentNeedData() override { return needsData; }
    bool GetPresetContent(NXmlItem& preset, NContent& content, NControl&) override
    {
        if (preset.HasAttribute("hide"))
            return false;
        content = NContent(preset.GetAttribute("colour", NStringT<60>("-")), NSet<char>());
        return true;
    }
    bool needsData = true;
};

TEST_F(PresetList, AnOwnerThatNeedsTheDataGetsTheUnpackedBodyAndMayLeaveAPresetOut)
{
    WriteStore(R"(<preset name="a" colour="red"/><preset name="b" colour="green" hide="1"/>)"
               R"(<preset name="c" colour="blue"/>)");
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    // The store packs every preset: its settings are inside the value.
    ASSERT_FALSE(presettreetest::Child(manager.Root, "name", "a")->HasAttribute("colour"));
    DataOwner data;
    manager.Owner = &data;
    w->Actualise();
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"red", "blue"}));
    // Row 1 is not the second preset: rows cannot be dragged.
    EXPECT_FALSE(w->List->HasFlag(NListBoxFlags::ItemMovable));
    // The left-out preset still counts.
    EXPECT_EQ(Caption(*w->TreeRoot), "<p singleline=1>Root <alpha value=120><i>(3)");
    // Owners that draw names are given the preset as stored, never unpacked.
    data.needsData = false;
    w->Actualise();
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"-", "-", "-"}));
    EXPECT_TRUE(w->List->HasFlag(NListBoxFlags::ItemMovable));
}

TEST_F(PresetList, FavouritesShowAHeartAndPresetsWithoutNamesAreNeitherSearchedNorMarked)
{
    WriteStore(R"(<preset name="a" Favourite="1"/><preset name="b"/>)");
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    auto const heart = [&](int row) {
        NContentData const* d = w->List->GetList()[row]->content.GetData();
        return d != nullptr && d->Has(NContentData::hasImage) && d->imageKind == NContentData::kStdIcon &&
               d->imageIndex == NStdIcon::kHeartfull;
    };
    ASSERT_EQ(Rows(*w), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(heart(0));
    EXPECT_FALSE(heart(1));

    // A store of presets shown by their content only.
    w->NamedPresets = false;
    Search(*w, "zzz");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(heart(0));
    EXPECT_EQ(Caption(*w->TreeRoot), "<p singleline=1>Root <alpha value=120><i>(0 of 2)");
    w->ShowFavourite = 1;
    w->Actualise();
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"a"}));
}
} // namespace presetwindowlisttest

namespace presetwindowlisttest
{
TEST_F(PresetList, ARepairThatCannotBeSavedStillFillsTheListAndReportsTheFailure)
{
    WriteStore(R"(<Directory Name="Pads"><preset name="Pad"/><preset name="Pad"/></Directory>)");
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    // Another instance saves first: this one's save is refused.
    {
        NPresetManager other;
        other.Initialize(owner, Text(base), window.get(), Text(Store()));
        other.LoadXML();
        other.Root.SetAttribute("touched", NVariant(int8_t(1)));
        other.SaveXML();
    }
    std::string const theirs = Md5();
    w->Tree->selectedItem = Find(*w->TreeRoot, "Pads");
    EXPECT_THROW(w->Actualise(), NException);
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Pad", "Pad A"}));
    EXPECT_TRUE(w->LoadButton->IsEnabled());
    EXPECT_EQ(Md5(), theirs);
}

TEST_F(PresetList, AStoreReloadedWithAFolderWithoutNameLeavesTheBareRootAndSaysWhy)
{
    WriteStore(kStore);
    NPresetManager::NPresetWindow* const w = OpenList();
    ASSERT_NE(w, nullptr);
    Select(*w, "Deep");
    tooltest::WriteText(Store(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + base +
                                     "presets><preset name=\"Top\"/><Directory title=\"x\"/></" + base + "presets>\n");
    manager.LoadXML();
    try
    {
        w->Actualise();
        ADD_FAILURE() << "no error";
    }
    catch (NException const& e)
    {
        EXPECT_EQ(Utf8(e.message), "Could not find required attribute (Name).");
    }
    EXPECT_EQ(w->TreeRoot->children.GetCount(), 0);
    EXPECT_EQ(w->TreeRoot->item, &manager.Root);
    w->Actualise();
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Top"}));
}
} // namespace presetwindowlisttest
