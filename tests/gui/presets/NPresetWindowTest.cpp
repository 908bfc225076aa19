// The preset window over fixture stores in the scripted window system: what it is made of
// (names, captions, caption buttons, button rows, help texts), where its rows lie, what an
// empty, an unnamed or a large store changes, the secret buttons, the tree's open and close
// buttons, a preset dropped on a folder (checked in the store file), loading and stepping
// through the list, a preset shown in its folder, and the window state restored in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/core/NRandT.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NListBoxContent.h"
#include "gui/core/NCaptionButton.h"
#include "gui/core/NKeyCodes.h"
#include "gui/core/NSystemEventParams.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEdit.h"
#include "gui/windows/NWindowSystemCocoa.h"
#include "tests/gui/presets/NPresetWindowFixture.h"
#include "tests/gui/presets/NPresetWindowScene.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NTestData.h"

namespace presetwindowtest_window
{
using Window = NPresetManager::NPresetWindow;
using Tree = NPresetManager::NPresetTree;
using presetwindowtest::Click;
using presetwindowtest::Find;
using presetwindowtest::Node;
using presetwindowtest::SelectFolder;
using presetwindowtest::SelectRow;

// The identifiers of every control below root that has one, each once per control.
void CollectIds(NControl& root, std::vector<std::string>& ids)
{
    // The walk is depth-first: a control's identifier comes before those of its children, and
    // root's own is left out. Duplicates are kept, since the caller looks for them by comparing
    // the entries pair by pair.
    for (int i = 0; i < root.GetSubControlCount(); ++i)
    {
        NControl& child = *root.GetSubControl(i);
        // A control without an identifier adds nothing, but its children are still visited below,
        // so a named button inside an unnamed panel is found.
        if (child.id.GetLength() > 0)
            ids.push_back(Utf8(child.id));
        CollectIds(child, ids);
    }
}

// Joins the names with single blanks in the order of the caption bar, as in "AutoOpen OpenAll
// CloseAll". Comparing the result for equality therefore checks the set of buttons and their order
// at once; a search in it checks only that some buttons stand next to each other.
std::string CaptionNames(NControl& control)
{
    std::string out;
    for (NCaptionButton* b : control.captionButtons)
        out += (out.empty() ? "" : " ") + Utf8(b->name);
    return out;
}

// Looks at the control's own caption bar, not at those of its children, and gives null when no
// button has that name. The name is compared with upper and lower case kept apart.
NCaptionButton* Caption(NControl& control, std::string const& name)
{
    for (NCaptionButton* b : control.captionButtons)
        if (Utf8(b->name) == name)
            return b;
    return nullptr;
}

// The caption button as the caption bar clicks it: a switch changes its state first.
void ClickCaption(NControl& control, std::string const& name)
{
    // ASSERT_NE leaves only this helper when the button is missing; the calling test records the
    // failure and runs on.
    NCaptionButton* const b = Caption(control, name);
    ASSERT_NE(b, nullptr) << name;
    // Plain buttons have no state storage. For a switch the state goes from 0 to 1 and from any
    // other value to 0, and it must change before OnClick runs, because the handler is meant to
    // find the new state.
    if (b->stateStorage != nullptr)
        *b->stateStorage = char(*b->stateStorage != 0 ? 0 : 1);
    // The handler runs at once, and the events it queued are run afterwards, so a test can check
    // the result directly after the click.
    b->OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(&control, b));
    NEventProcessor::Global.ExecuteEvents();
}

// The rows' names as the list shows them.
std::vector<std::string> Rows(Window& w)
{
    // Reads the names through the store items attached to the rows, so it may only be called while
    // those items exist: after a reload of the store the list has to be filled again first.
    std::vector<std::string> out;
    for (int i = 0; i < w.List->GetCount(); ++i)
    {
        // Both casts are unchecked. They rely on this list holding only NListBoxContentItem rows
        // whose first attachment is the preset's NXmlItem; a null attachment shows up as "?" in
        // the result.
        auto* const row = static_cast<NListBoxContentItem*>(w.List->GetItem(i));
        auto* const preset = static_cast<NXmlItem*>(row->attached[0].object);
        out.push_back(preset != nullptr ? Utf8(preset->GetAttribute("name", NStringT<60>())) : "?");
    }
    return out;
}

// Tells the node's own mark only. A folder below a closed parent can be open by this test and
// still have no row in the tree.
bool IsOpen(Tree const& node)
{
    return (node.state & Tree::kOpenMark) != 0;
}

// Sends one system event through the window's dispatcher, with p in window coordinates, and then
// runs the queued events. The result is the dispatcher's answer, taken before the queue runs.
int Send(Window& w, int type, NVector2DT<int> p, int key = 0)
{
    NSystemEventParams e;
    e.control = &w;
    e.type = type;
    e.x = p.x;
    e.y = p.y;
    e.key = key;
    int const r = w.EventDispatcher(e);
    NEventProcessor::Global.ExecuteEvents();
    return r;
}

// The middle of a list row in window coordinates.
NVector2DT<int> RowPoint(Window& w, int row)
{
    // The item's rectangle is relative to the list, so the list's origin in the window is added. A
    // row from 20 to 39 in a list whose origin is at y = 100 gives y = 100 + 29 = 129.
    NRectT<int> const r = w.List->GetItemRect(row);
    return NVector2DT<int>(w.List->originInWindow.x + (r.left + r.right) / 2,
                           w.List->originInWindow.y + (r.top + r.bottom) / 2);
}

// Builds count top folders F0, F1 and so on, each with one subfolder "Sub", so the store gets
// twice as many folders as count says: Folders(9) holds 18.
std::string Folders(int count)
{
    std::string body;
    for (int i = 0; i < count; ++i)
        body += "<Directory Name=\"F" + std::to_string(i) + "\"><Directory Name=\"Sub\"/></Directory>";
    return body;
}

// The store most tests use. The root, Bass, Pads and Warm hold 1, 3, 1 and 1 presets of their own,
// so a row number such as 2 exists only in Bass, and Warm gives a folder on the second level. The
// first preset has a name, which the rename, search and information controls depend on.
std::string const kStore = "<preset name=\"Top\" v=\"top\"/>"
                           "<Directory Name=\"Bass\"><preset name=\"B1\" v=\"b1\"/><preset name=\"B2\" v=\"b2\"/>"
                           "<preset name=\"B3\" v=\"b3\"/></Directory>"
                           "<Directory Name=\"Pads\"><preset name=\"P1\" v=\"p1\"/>"
                           "<Directory Name=\"Warm\"><preset name=\"W1\" v=\"w1\"/></Directory></Directory>";

// Adds to the shared fixture that each test starts without a saved window state and leaves none
// behind, and that a test can close and reopen the window to check that state.
class PresetWindow : public presetwindowtest::PresetWindowTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because ForgetWindowState builds its probe on the fixture's
        // window.
        PresetWindowTest::SetUp();
        ForgetWindowState();
    }
    void TearDown() override
    {
        // The file is removed after the base class has finished, so a state written while it tears
        // down goes too.
        PresetWindowTest::TearDown();
        ForgetWindowState();
    }
    // A state file of an earlier test would restore its tree and list.
    void ForgetWindowState()
    {
        // The path is worked out once per fixture object and kept, so the later call in TearDown
        // needs no window any more.
        if (stateFile.empty())
        {
            // A control with the preset window's identifier yields the same state file name
            // without the preset window being opened. The identifier here must stay equal to the
            // one the window gives itself, or the wrong file would be removed.
            NControl probe(*window, NStringT<60>("Presets_Window"));
            stateFile = Utf8(probe.GetStateFileName());
        }
        // With the error code the call does not throw, and a file that does not exist is no
        // failure, which is the usual case at the start of a test.
        std::error_code error;
        std::filesystem::remove(stateFile, error);
    }
    // Closes the window, runs the events that are still queued, and opens a new one. Unlike SetUp
    // it keeps the state file, so the new window starts from what the old one saved. Pointers to
    // the old window, its nodes and its rows are invalid afterwards.
    Window* Reopen()
    {
        NPresetStore::Instance().DestroyWindow(manager);
        NEventProcessor::Global.ExecuteEvents();
        return Open();
    }
    // The full path of the state file, empty until ForgetWindowState has run for the first time.
    std::string stateFile;
};

TEST_F(PresetWindow, IsNamedAfterTheStoreAndHoldsTheTreeAndTheListWithTheirCaptionButtonsAndRows)
{
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Utf8(w->id), "Presets_Window");
    EXPECT_TRUE(w->IsTopLevel());
    EXPECT_EQ(Utf8(w->GetCaptionText()), "Presets");
    EXPECT_EQ(std::filesystem::path(Utf8(w->GetStateFileName())).filename().string(), "Window_Presets_Window.winstate");
    EXPECT_TRUE(w->HasB(NControl::kSaveSubControlState));
    // Searching for the pair checks that Restore follows directly on Backup and leaves room for
    // other caption buttons around them.
    EXPECT_EQ(CaptionNames(*w).find("Backup Restore") != std::string::npos, true) << CaptionNames(*w);
    EXPECT_EQ(Utf8(Caption(*w, "Backup")->help).find("Backup presets for all Tessaryn software") != std::string::npos,
              true)
        << Utf8(Caption(*w, "Backup")->help);
    EXPECT_NE(Utf8(Caption(*w, "Restore")->help).find("Restore presets from backup for all Tessaryn software"),
              std::string::npos);
    EXPECT_EQ(Utf8(Caption(*w, "Restore")->content.GetText()), "Restore from backup");

    ASSERT_NE(w->Tree, nullptr);
    EXPECT_EQ(Utf8(w->Tree->id), "tree");
    EXPECT_EQ(w->Tree->GetParent(), Find(*w, "splitter"));
    EXPECT_EQ(Utf8(w->Tree->GetCaptionText()), "Folders");
    EXPECT_EQ(w->Tree->captionType, NCaptionType::kSmall);
    EXPECT_TRUE(w->Tree->HasTreeFlag(NTreeControlFlags::showRoot));
    EXPECT_EQ(w->Tree->root, w->TreeRoot);
    EXPECT_EQ(CaptionNames(*w->Tree), "AutoOpen OpenAll CloseAll");
    EXPECT_EQ(Utf8(Caption(*w->Tree, "AutoOpen")->content.GetText()), "Auto-open");
    EXPECT_EQ(Utf8(Caption(*w->Tree, "OpenAll")->content.GetText()), "Open all");
    EXPECT_EQ(Utf8(Caption(*w->Tree, "CloseAll")->content.GetText()), "Close all");

    ASSERT_NE(w->List, nullptr);
    EXPECT_EQ(Utf8(w->List->id), "listbox");
    EXPECT_EQ(Utf8(w->List->GetCaptionText()), "Presets");
    // The edges are inclusive, hence the + 1: a client area from 0 to 149 is 150 wide.
    NRectT<int> const client = w->List->clientRectBeforeLayouts;
    EXPECT_GE(client.right - client.left + 1, 150);
    EXPECT_GE(client.bottom - client.top + 1, 300);
    EXPECT_EQ(CaptionNames(*w->List), "Favourite ShowFavourite Sort RandomPreset Previous Next");
    EXPECT_EQ(Utf8(Caption(*w->List, "ShowFavourite")->content.GetText()), "Show");
    EXPECT_NE(Caption(*w->List, "ShowFavourite")->flags & NCaptionButton::kNewGroup, 0u);
    // The window keeps pointers to some of its buttons. These checks make sure that each points at
    // the very button in the caption bar and not at a second one of the same name.
    EXPECT_EQ(w->RandomButton, Caption(*w->List, "RandomPreset"));
    EXPECT_EQ(w->PreviousButton, Caption(*w->List, "Previous"));
    EXPECT_EQ(w->NextButton, Caption(*w->List, "Next"));

    // The buttons, row by row: each row's buttons stand left to right in one band, the
    // upper band above the lower one.
    struct Row
    {
        // One part of the window with the identifiers expected in its two button bands, each
        // listed from left to right.
        NControl* owner;
        std::vector<std::string> upper, lower;
    };
    for (Row const& row : {Row{w->Tree, {"add", "rename", "delete"}, {"export", "import"}},
                           Row{w->List,
                               {"load", "add", "rename", "replace", "delete"},
                               {"OnlinePresetExchange", "OnlinePresetExchangeDownload"}}})
    {
        // The tops keep the y of the last button seen in each band. All three start at -1 so that
        // the first comparison also holds for a button at coordinate 0.
        int upperTop = -1, lowerTop = -1, x = -1;
        for (auto const* band : {&row.upper, &row.lower})
        {
            // Starts again for each band, because the lower band begins at the left edge once
            // more.
            x = -1;
            for (std::string const& id : *band)
            {
                // The search starts at the tree or the list and not at the window, because "add",
                // "rename" and "delete" exist in both.
                NControl* const b = Find(*row.owner, id);
                ASSERT_NE(b, nullptr) << id;
                EXPECT_EQ(b->GetParent(), row.owner) << id;
                EXPECT_FALSE(b->HasA(NControl::kTabStop)) << id;
                EXPECT_GT(b->originInWindow.x, x) << id;
                x = b->originInWindow.x;
                (band == &row.upper ? upperTop : lowerTop) = b->originInWindow.y;
            }
        }
        EXPECT_LT(upperTop, lowerTop);
        // Both bands lie below the rows.
        EXPECT_GT(upperTop, row.owner->originInWindow.y + row.owner->clientRect.bottom);
    }
    EXPECT_EQ(w->AddFolderButton, Find(*w->Tree, "add"));
    EXPECT_EQ(w->ImportButton, Find(*w->Tree, "import"));
    EXPECT_EQ(w->LoadButton, Find(*w->List, "load"));
    EXPECT_EQ(w->SubmitButton, Find(*w->List, "OnlinePresetExchange"));
    EXPECT_EQ(w->RenameButton, Find(*w->List, "rename"));
    // The permanent sort button belongs to the secret ones, and the switch is off here.
    EXPECT_EQ(w->SortButton, nullptr);
    EXPECT_EQ(Utf8(static_cast<NButton*>(Find(*w->List, "OnlinePresetExchangeDownload"))->content.GetText()),
              "Download presets");
}

TEST_F(PresetWindow, EveryControlCarriesItsHelpText)
{
    // Set before the window is opened, because which controls exist is decided when it is built.
    // The cases for authors, addrandom, randomrename and sort need the switch, and those for
    // rename, Search and Clear need the named first preset of kStore.
    NWindowSwitches::EnableSecretFeatures = true;
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    // Where the text is the system's own it stands as it is; the long ones say what they must.
    struct Case
    {
        // An empty part means the window itself, and an empty id means the part itself. With
        // caption set, id names a button in the part's caption bar, otherwise a control below the
        // part. With exact unset, help is a piece that the text has to contain.
        char const* part;
        char const* id;
        bool caption;
        char const* help;
        bool exact;
    };
    // "Sort" and "sort" are two different things in the list: the caption switch only changes the
    // order shown, while the button below changes the store for good. The caption flag and the
    // case of the letters keep them apart.
    for (Case const& c : {
             Case{"", "", false, "<name>Preset management window</name> provides management for your presets.", true},
             Case{"tree", "add", false, "<name>Add</name> button creates a new folder in the tree", true},
             Case{"tree", "rename", false, "<name>Rename</name> button lets you rename the selected folder.", true},
             Case{"tree", "delete", false,
                  "<name>Delete</name> button deletes the folder including all the presets and subfolders in it.",
                  true},
             Case{"tree", "authors", false,
                  "<name><img icon=analyse> Authors</name> displays a report of the authors creating the presets.",
                  true},
             Case{"tree", "import", false, "replace", false},
             Case{"tree", "AutoOpen", true, "sub-folders", false},
             Case{"listbox", "Favourite", true,
                  "<name><img icon=heartfull> Favourite</name> button toggles the 'favourite' indicator for the "
                  "selected preset.",
                  true},
             Case{"listbox", "ShowFavourite", true,
                  "<name><img icon=heartfull> Show</name> button shows only the favourite presets and hides the "
                  "others.",
                  true},
             Case{"listbox", "Sort", true,
                  "<name><img icon=rotate> Sort</name> button shows the presets sorted alphabetically.", true},
             Case{"listbox", "Previous", true,
                  "<name><img icon=lefttriangle> Previous</name> button selects and loads the previous preset from "
                  "the current folder.",
                  true},
             Case{"listbox", "Next", true,
                  "<name><img icon=righttriangle> Next</name> button selects and loads the next preset from the "
                  "current folder.",
                  true},
             Case{"listbox", "add", false, "<name>Add</name> button creates a new preset using the current settings.",
                  true},
             Case{"listbox", "addrandom", false,
                  "<name><img icon=add> Add</name> button saves a new preset with a random name.", true},
             Case{"listbox", "randomrename", false,
                  "<name><img icon=pencil> Random rename</name> button changes the name of the preset to a random "
                  "name.",
                  true},
             Case{"listbox", "rename", false, "<name>Rename</name> button lets you rename the selected preset.", true},
             Case{"listbox", "replace", false,
                  "<name><img icon=replace> Replace</name> button replaces the selected preset by one with current "
                  "settings.",
                  true},
             Case{"listbox", "delete", false, "<name>Delete</name> button deletes the selected preset.", true},
             Case{"listbox", "sort", false,
                  "<name><img icon=rotate> Sort</name> button sorts the presets by name. Please note that this change "
                  "is permanent.",
                  true},
             Case{"listbox", "OnlinePresetExchange", false, "submit", false},
             Case{"listbox", "load", false, "double-click", false},
             Case{"", "Search", false,
                  "<name>Search</name> filters the list of available presets to those containing the keywords in name "
                  "or information.",
                  true},
             Case{"", "Clear", false, "<name>Clear</name> button deletes all text in the search field.", true},
         })
    {
        SCOPED_TRACE(c.id);
        NControl* const part = std::string(c.part).empty() ? w : Find(*w, c.part);
        ASSERT_NE(part, nullptr);
        std::string help;
        if (c.caption)
        {
            // Caption buttons are no controls: their text is in help, while a control has it in
            // helpMessage.
            NCaptionButton* const b = Caption(*part, c.id);
            ASSERT_NE(b, nullptr);
            help = Utf8(b->help);
        }
        else
        {
            NControl* const control = std::string(c.id).empty() ? part : Find(*part, c.id);
            ASSERT_NE(control, nullptr);
            help = Utf8(control->helpMessage);
        }
        // On a mismatch of a partial text the whole help text is printed, since the piece alone
        // would not tell what was there.
        if (c.exact)
            EXPECT_EQ(help, c.help);
        else
            EXPECT_NE(help.find(c.help), std::string::npos) << help;
    }
}

TEST_F(PresetWindow, RunsFromTopToBottomTheSplitterTheInformationTheSearchRowAndClose)
{
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    // Both fields exist only because the store's first preset has a name.
    ASSERT_NE(w->InfoEdit, nullptr);
    ASSERT_NE(w->SearchEdit, nullptr);
    NControl* const splitter = Find(*w, "splitter");
    NControl* close = nullptr;
    // The Close button is looked for by its text among the window's direct children. The
    // dynamic_cast passes over the children that are no buttons.
    for (int i = 0; i < w->GetSubControlCount(); ++i)
        if (auto* const b = dynamic_cast<NButton*>(w->GetSubControl(i));
            b != nullptr && Utf8(b->content.GetText()) == "Close")
            close = b;
    ASSERT_NE(close, nullptr);
    NControl* const label = w->SearchEdit->label;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(Utf8(static_cast<NLabel*>(label)->content.GetText()), "Search");
    NControl* const clear = Find(*w, "Clear");
    ASSERT_NE(clear, nullptr);

    auto top = [](NControl* c) { return c->originInWindow.y; };
    // The last pixel row a control covers: a control at y = 100 with height 20 ends at 119, so a
    // neighbour starting at 120 still counts as below it and one starting at 119 as overlapping.
    auto bottom = [](NControl* c) { return c->originInWindow.y + c->GetEffectiveSize().y - 1; };
    // Opened, the information field shows between the splitter and the search row.
    ASSERT_TRUE(w->InfoEdit->IsCollapsed());
    // The flag is passed as a char, 0 for open. Initialize and the run of the events follow before
    // any position is read, so that the controls are placed for the opened field.
    w->InfoEdit->SetCollapsed(NTypeStorage<char, char>(char(0)));
    w->Initialize();
    NEventProcessor::Global.ExecuteEvents();
    EXPECT_LT(bottom(splitter), top(w->InfoEdit));
    EXPECT_LT(bottom(w->InfoEdit), top(w->SearchEdit));
    EXPECT_LT(bottom(w->SearchEdit), top(close));
    // The search row: label, field, "Clear" from left to right; the field takes the width.
    EXPECT_LT(label->originInWindow.x, w->SearchEdit->originInWindow.x);
    EXPECT_LT(w->SearchEdit->originInWindow.x, clear->originInWindow.x);
    // The width is compared with that of the Clear button only, which is enough to show that the
    // field and not the button takes the spare room.
    EXPECT_GT(w->SearchEdit->size.x, clear->size.x);
    // The information field: read-only, multi-line, collapsed at opening.
    EXPECT_TRUE(w->InfoEdit->HasEditFlag(NEdit::kReadOnly));
    EXPECT_TRUE(w->InfoEdit->HasEditFlag(NEdit::kMultiLine));
    EXPECT_EQ(Utf8(w->InfoEdit->GetCaptionText()), "Preset information");
    EXPECT_EQ(CaptionNames(*w->InfoEdit), "Edit");
    EXPECT_EQ(w->SearchEdit->textColor, NStdColor::kRed);
    // The tree left of the list.
    EXPECT_LT(w->Tree->originInWindow.x + w->Tree->size.x, w->List->originInWindow.x);
}

TEST_F(PresetWindow, WhatTheStoreAndTheSecretSwitchDecide)
{
    // Which optional controls exist: the named ones need a first preset with a name, the
    // secret ones the switch too.
    struct Case
    {
        // name only labels the failure output. secret is the switch set for the case, and named is
        // what the window is expected to find out from body.
        char const* name;
        std::string body;
        bool secret;
        bool named;
    };
    // The tree has a "rename" of its own: each is looked for in the window's part that holds it.
    std::vector<std::string> const namedOnly = {"listbox/rename", "Search", "info", "Clear"};
    std::vector<std::string> const secretOnly = {"tree/importall", "tree/authors", "listbox/addrandom"};
    std::vector<std::string> const both = {"listbox/randomrename", "listbox/sort"};
    // In the third store the first preset in document order is the one without a name inside
    // folder A. The later "N" does not change the outcome: what counts is the first preset and not
    // whether some preset has a name.
    for (Case const& c : {
             Case{"empty", "", false, false},
             Case{"empty with folders", "<Directory Name=\"A\"/>", false, false},
             Case{"first preset unnamed", "<Directory Name=\"A\"><preset v=\"x\"/></Directory><preset name=\"N\"/>",
                  false, false},
             Case{"named", kStore, false, true},
             Case{"empty, secret", "", true, false},
             Case{"named, secret", kStore, true, true},
         })
    {
        SCOPED_TRACE(c.name);
        // The window of the case before has to go first, since the controls are chosen while a
        // window is being built and would not follow a new store or switch.
        NPresetStore::Instance().DestroyWindow(manager);
        NWindowSwitches::EnableSecretFeatures = c.secret;
        WriteStore(c.body);
        Window* const w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->NamedPresets, c.named);
        // Takes "tree/rename" apart at the slash, finds "tree" in the window and then "rename"
        // below it. A path without a slash is looked for in the whole window. A missing part
        // counts as a missing control, not as an error.
        auto exists = [w](std::string const& path) {
            size_t const slash = path.find('/');
            if (slash == std::string::npos)
                return Find(*w, path) != nullptr;
            NControl* const part = Find(*w, path.substr(0, slash));
            return part != nullptr && Find(*part, path.substr(slash + 1)) != nullptr;
        };
        for (std::string const& id : namedOnly)
            EXPECT_EQ(exists(id), c.named) << id;
        for (std::string const& id : secretOnly)
            EXPECT_EQ(exists(id), c.secret) << id;
        for (std::string const& id : both)
            EXPECT_EQ(exists(id), c.secret && c.named) << id;
        EXPECT_EQ(w->InfoEdit != nullptr, c.named);
        EXPECT_EQ(w->SearchEdit != nullptr, c.named);
        EXPECT_EQ(w->RenameButton != nullptr, c.named);
        EXPECT_EQ(w->SortButton != nullptr, c.secret && c.named);
        // The three caption buttons for favourites and sorting come and go with the named presets,
        // while random, previous and next are there in both cases.
        EXPECT_EQ(CaptionNames(*w->List),
                  c.named ? "Favourite ShowFavourite Sort RandomPreset Previous Next" : "RandomPreset Previous Next");
        // Every control that has an identifier has its own, so saved state and lookups never mix.
        std::vector<std::string> ids;
        // The tree and the list are collected separately, because identifiers such as "add" and
        // "delete" may stand once in each of them.
        CollectIds(*w->Tree, ids);
        std::vector<std::string> listIds;
        CollectIds(*w->List, listIds);
        // Starting j behind i compares each pair once and no entry with itself.
        for (auto const* group : {&ids, &listIds})
            for (size_t i = 0; i < group->size(); ++i)
                for (size_t j = i + 1; j < group->size(); ++j)
                    EXPECT_NE((*group)[i], (*group)[j]);
    }
}

// The unnamed folder follows a valid preset, so opening fails part of the way through. The test
// then checks that the manager holds no half-built window and that a later opening works.
TEST_F(PresetWindow, AStoreWithAFolderWithoutANameDoesNotOpenAndSaysWhy)
{
    WriteStore("<preset name=\"A\"/><Directory><preset name=\"B\"/></Directory>");
    // Stays empty if Open does not throw, so the comparison below fails in that case too.
    std::string message;
    try
    {
        Open();
    }
    catch (NException const& e)
    {
        message = Utf8(e.message);
    }
    EXPECT_EQ(message, "Could not find required attribute (Name).");
    EXPECT_EQ(manager.Window, nullptr);
    // The window that failed left nothing behind: a store that can be shown opens.
    WriteStore(kStore);
    // Open is called again on the same manager, which works only if the failed attempt has not
    // left it believing that a window exists.
    EXPECT_NE(Open(), nullptr);
}

TEST_F(PresetWindow, MoreThanNineteenFoldersOpenWithAutoOpenAndTheFirstLevelClosed)
{
    struct Case
    {
        char const* name;
        std::string body;
        bool autoOpen;
    };
    // Nested folders count, and so do the randomiser's, which the tree does not show.
    for (Case const& c : {
             // Folders(9) gives 18 folders and "Last" makes 19, just under the limit; Folders(10)
             // gives 20. The third store has 18 + 2 = 20, one of which is the randomiser's, so it
             // switches over although the tree shows only 19.
             Case{"19 folders", Folders(9) + "<Directory Name=\"Last\"/>", false},
             Case{"20 folders", Folders(10), true},
             Case{"19 and a randomiser folder",
                  Folders(9) + "<Directory Name=\"Last\"/><Directory Name=\"Randomizer\"/>", true},
         })
    {
        SCOPED_TRACE(c.name);
        // Auto-open is decided when the window is built, so each store needs a window of its own.
        NPresetStore::Instance().DestroyWindow(manager);
        WriteStore(c.body);
        Window* const w = Open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->AutoOpen != 0, c.autoOpen);
        EXPECT_EQ(w->Tree->HasTreeFlag(NTreeControlFlags::autoOpen), c.autoOpen);
        EXPECT_TRUE(IsOpen(*w->TreeRoot));
        // Guards the loop below, which would check nothing if the root had no children. Each of
        // the three stores shows 10 folders on the first level.
        ASSERT_GE(w->TreeRoot->children.GetCount(), 9);
        for (Tree* child : w->TreeRoot->children)
            EXPECT_EQ(IsOpen(*child), !c.autoOpen) << Utf8(child->name);
        // Only the root and its first level are rows when they are closed.
        EXPECT_EQ(w->Tree->rows.GetCount(),
                  c.autoOpen ? 1 + w->TreeRoot->children.GetCount() : w->TreeRoot->children.GetCount() * 2 - 1 + 1);
    }
}

TEST_F(PresetWindow, AutoOpenSwitchesTheTreesOpenOnSelectAndOpenAllAndCloseAllLeaveTheRootOpen)
{
    // Five folders in three levels, few enough for auto-open to start switched off and everything
    // to start open.
    WriteStore("<Directory Name=\"A\"><Directory Name=\"A1\"><Directory Name=\"A1a\"/></Directory></Directory>"
               "<Directory Name=\"B\"><Directory Name=\"B1\"/></Directory><preset name=\"p\"/>");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->AutoOpen, 0);
    // The click must change two things together: the window's own value, which the switch stores,
    // and the flag by which the tree acts on it.
    ClickCaption(*w->Tree, "AutoOpen");
    EXPECT_EQ(w->AutoOpen, 1);
    EXPECT_TRUE(w->Tree->HasTreeFlag(NTreeControlFlags::autoOpen));
    ClickCaption(*w->Tree, "AutoOpen");
    EXPECT_FALSE(w->Tree->HasTreeFlag(NTreeControlFlags::autoOpen));

    Tree& root = *w->TreeRoot;
    // The node is kept across the clicks below. That works because opening and closing change
    // marks and do not rebuild the tree.
    Tree* const a1 = Node(root, "A1");
    ASSERT_NE(a1, nullptr);
    // A deeper folder closed before: "Close all" keeps its mark, "Open all" opens it.
    a1->state = uint8_t(a1->state & ~Tree::kOpenMark);
    ClickCaption(*w->Tree, "CloseAll");
    EXPECT_TRUE(IsOpen(root));
    EXPECT_FALSE(IsOpen(*Node(root, "A")));
    EXPECT_FALSE(IsOpen(*Node(root, "B")));
    EXPECT_FALSE(IsOpen(*a1));
    // B1 keeps its open mark although its closed parent B hides it, which shows that "Close all"
    // touches the first level only.
    EXPECT_TRUE(IsOpen(*Node(root, "B1")));
    // The root, A and B.
    EXPECT_EQ(w->Tree->rows.GetCount(), 3);

    ClickCaption(*w->Tree, "OpenAll");
    for (char const* name : {"A", "A1", "A1a", "B", "B1"})
        EXPECT_TRUE(IsOpen(*Node(root, name))) << name;
    // The root and all five folders, including A1, which had been closed by hand.
    EXPECT_EQ(w->Tree->rows.GetCount(), 6);
}

TEST_F(PresetWindow, APresetDroppedOnAFolderMovesThereInTheStoreFile)
{
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "Bass");
    ASSERT_EQ(Rows(*w), (std::vector<std::string>{"B1", "B2", "B3"}));
    // Equal digests later on prove that the refused drops have left the store file as it was.
    std::string const before = Md5();

    // Nothing selected, or no folder: nothing moves and nothing is written.
    w->List->SetSelected(NTypeStorage<int, int>(-1), 0);
    // The stored position is cleared along with the selection, because the handlers take it as
    // their starting point.
    w->List->current.Get() = -1;
    w->ProcessTreeDrop(Node(*w->TreeRoot, "Pads"));
    // Now a preset is selected and only the folder is missing, so each of the two refused drops
    // lacks just one of the things it needs.
    SelectRow(*w, 0);
    w->ProcessTreeDrop(nullptr);
    EXPECT_EQ(Md5(), before);

    // Onto its own folder: to its end.
    w->ProcessTreeDrop(Node(*w->TreeRoot, "Bass"));
    // The order is read from the positions in the dumped file: B1, B2, B3 becomes B2, B3, B1 when
    // the first row is dropped on its own folder.
    std::string dump = Dump();
    EXPECT_LT(dump.find("B2"), dump.find("B3"));
    EXPECT_LT(dump.find("B3"), dump.find("B1")) << dump;

    // Onto another folder: after that folder's own items.
    w->Actualise();
    // Row 0 is a different preset than before: after the first move and the refilling of the list
    // it is B2.
    SelectRow(*w, 0);
    ASSERT_EQ(Rows(*w)[0], "B2");
    w->ProcessTreeDrop(Node(*w->TreeRoot, "Pads"));
    dump = Dump();
    size_t const pads = dump.find("Pads");
    ASSERT_NE(pads, std::string::npos);
    // W1 sits in Warm, the last item of Pads, so a B2 behind it was added at the end and not
    // between P1 and the subfolder.
    EXPECT_GT(dump.find("B2"), dump.find("W1")) << dump;
    EXPECT_GT(dump.find("B2"), pads);
    w->Actualise();
    // The preset was moved and not copied: Bass has lost B2 and keeps the order of the first drop.
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"B3", "B1"}));
}

TEST_F(PresetWindow, ADoubleClickEnterOrLoadLoadsTheSelectedPresetAndTheWindowStays)
{
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "Bass");
    ASSERT_EQ(w->List->GetCount(), 3);

    // Nothing selected: nothing loads.
    w->List->current.Get() = -1;
    Click(*w, "load");
    EXPECT_EQ(owner.loads, 0);

    SelectRow(*w, 1);
    Click(*w, "load");
    EXPECT_EQ(owner.loadedNames, (std::vector<std::string>{"B2"}));
    EXPECT_EQ(manager.Window, w);
    // The identity of a preset is its path, the folder names and the preset's own name joined by
    // "~". A preset directly under the root has just its name.
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Bass~B2");

    // The four events of a real double click: the first press and release select the row, and the
    // second press arrives as the double click, followed by its release.
    Send(*w, NSystemEventParams::kLeftDown, RowPoint(*w, 2));
    Send(*w, NSystemEventParams::kLeftUp, RowPoint(*w, 2));
    Send(*w, NSystemEventParams::kLeftDoubleClick, RowPoint(*w, 2));
    Send(*w, NSystemEventParams::kLeftUp, RowPoint(*w, 2));
    // Has to stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(owner.loadedNames.empty());
    EXPECT_EQ(owner.loadedNames.back(), "B3");
    EXPECT_EQ(manager.Window, w);

    SelectRow(*w, 0);
    // Key events carry no position that could lead them to the list, so it needs the focus to get
    // the Return key.
    w->List->SetFocus();
    Send(*w, NSystemEventParams::kKeyDown, NVector2DT<int>(), NKeyCode::kReturn);
    Send(*w, NSystemEventParams::kKeyUp, NVector2DT<int>(), NKeyCode::kReturn);
    EXPECT_EQ(owner.loadedNames.back(), "B1");
    EXPECT_EQ(manager.Window, w);
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Bass~B1");
}

TEST_F(PresetWindow, APresetThatCannotBeReadIsShownAndStaysSelectedWithoutBecomingCurrent)
{
    // "Bad" is marked as compressed but its body is plain text, so it has a name to show in the
    // list and fails only when it is loaded.
    WriteStore("<preset name=\"Good\" v=\"g\"/><preset name=\"Bad\" compressed=\"1\">not a packed body</preset>");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(Rows(*w), (std::vector<std::string>{"Good", "Bad"}));
    std::vector<std::string> boxes;
    // Stands in for the user while a modal window is open: it keeps the text of each message box
    // and ends every modal window with OK, so the test does not wait for an answer.
    wm.system.modalBody = [&](NControl& m) {
        if (auto* box = dynamic_cast<NMessageWindow*>(&m))
            boxes.push_back(Utf8(box->content.GetText()));
        m.EndModal(NModalValue::kOk);
    };
    SelectRow(*w, 0);
    Click(*w, "load");
    ASSERT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Good");
    // Next goes from row 0 to the unreadable preset in row 1. The selection moves there although
    // the load fails, and the identity of the current preset stays with the one loaded last.
    ClickCaption(*w->List, "Next");
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(w->List->GetSelected(), 1);
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Good");
    EXPECT_EQ(manager.Window, w);
}

TEST_F(PresetWindow, NextPreviousAndRandomStepThroughTheListAndLoad)
{
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "Bass");
    ASSERT_EQ(w->List->GetCount(), 3);
    // Each case starts from a stored position and clicks one button.
    struct Case
    {
        // from is the stored position before the click, and loaded is the one preset the click
        // must load and select.
        char const* name;
        int from;
        char const* button;
        std::string loaded;
    };
    // Bass has 3 rows. From 7, next gives (7 + 1) mod 3 = 2, which is B3, and previous gives (7 -
    // 1) mod 3 = 0, which is B1. With nothing selected previous must give the last row, B3; the
    // same sum, (-1 - 1 + 3) mod 3 = 1, would give B2, so -1 is a case of its own.
    for (Case const& c : {
             Case{"next with nothing selected", -1, "Next", "B1"},
             Case{"previous with nothing selected", -1, "Previous", "B3"},
             Case{"next", 0, "Next", "B2"},
             Case{"next wraps", 2, "Next", "B1"},
             Case{"previous", 2, "Previous", "B2"},
             Case{"previous wraps", 0, "Previous", "B3"},
             Case{"beyond a shortened list", 7, "Next", "B3"},
             Case{"previous beyond a shortened list", 7, "Previous", "B1"},
         })
    {
        SCOPED_TRACE(c.name);
        // Written directly and not through SelectRow, because -1 and 7 are positions that no row
        // has.
        w->List->current.Get() = c.from;
        owner.loadedNames.clear();
        ClickCaption(*w->List, c.button);
        // Comparing the whole vector also shows that one click loads exactly once.
        EXPECT_EQ(owner.loadedNames, std::vector<std::string>{c.loaded});
        EXPECT_EQ(Rows(*w)[size_t(w->List->GetSelected())], c.loaded);
        EXPECT_EQ(manager.Window, w);
    }

    // Random over the global generator: the row its next draw picks, and with one row that row.
    NRandT<NRandBase, unsigned int>::Global.SetSeed(1234);
    // A second generator with the same seed tells the next draw without using it up in the global
    // one. This holds only as long as nothing else draws from the global generator between the
    // seeding and the click.
    NRandT<NRandBase, unsigned int> copy(1234);
    unsigned int const draw = copy.Get();
    owner.loadedNames.clear();
    ClickCaption(*w->List, "RandomPreset");
    // The row is the draw modulo the 3 rows of Bass, so a changed way of picking it fails here
    // even if it is just as random.
    EXPECT_EQ(owner.loadedNames, std::vector<std::string>{Rows(*w)[draw % 3]});

    SelectFolder(*w, "Warm");
    ASSERT_EQ(w->List->GetCount(), 1);
    // Repeated, because a single draw could hit the right row by chance if the range were wrong.
    for (int i = 0; i < 5; ++i)
    {
        owner.loadedNames.clear();
        ClickCaption(*w->List, "RandomPreset");
        EXPECT_EQ(owner.loadedNames, std::vector<std::string>{"W1"});
    }
    // Previous with nothing selected in a one-row list: that row.
    w->List->current.Get() = -1;
    owner.loadedNames.clear();
    ClickCaption(*w->List, "Previous");
    EXPECT_EQ(owner.loadedNames, std::vector<std::string>{"W1"});

    // An empty list: nothing happens.
    SelectFolder(*w, "Pads");
    // The search text leaves the folder selected and takes all its rows away. SetText is followed
    // by Actualise, which fills the list by the new text.
    w->SearchEdit->SetText(NStringT<60>("nothing matches this"));
    w->Actualise();
    ASSERT_EQ(w->List->GetCount(), 0);
    owner.loadedNames.clear();
    // With no rows there is no position to wrap to, so the step must end before it divides by the
    // number of rows or reads one.
    for (char const* b : {"Next", "Previous", "RandomPreset"})
        ClickCaption(*w->List, b);
    EXPECT_TRUE(owner.loadedNames.empty());
    // No Actualise follows here: the Clear button has to empty the field and fill the list again
    // by itself.
    Click(*w, "Clear");
    EXPECT_EQ(Utf8(w->SearchEdit->GetText()), "");
    EXPECT_GT(w->List->GetCount(), 0);
}

TEST_F(PresetWindow, OpensOnTheCurrentPresetInItsFolder)
{
    WriteStore(kStore);
    struct Case
    {
        // id is the stored identity of the current preset, folder the name of the node that must
        // be selected, empty for the root, and row the place of the preset in that folder's list.
        char const* id;
        char const* folder;
        int row;
    };
    for (Case const& c : {
             Case{"Bass~B3", "Bass", 2},
             Case{"Pads~Warm~W1", "Warm", 0},
             Case{"Top", "", 0},
         })
    {
        SCOPED_TRACE(c.id);
        // The old window goes first and the state file after it, so that a state saved on closing
        // cannot bring its folder back into the next case.
        NPresetStore::Instance().DestroyWindow(manager);
        ForgetWindowState();
        // Set before Open, because the window looks for the preset to show while it opens.
        manager.CurrentState->CurrentPresetID = NStringT<60>(c.id);
        Window* const w = Open();
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->Tree->selectedItem, nullptr);
        // The root node has no name: a preset directly under the root selects the root.
        EXPECT_EQ(Utf8(w->Tree->selectedItem->name), c.folder);
        EXPECT_EQ(w->Tree->selectedItem == w->TreeRoot, std::string(c.folder).empty());
        EXPECT_EQ(w->List->GetSelected(), c.row);
        // The selected node has a row of its own, so the folders above it are open: Warm can be
        // seen only if Pads is.
        EXPECT_GE(w->Tree->GetRow(w->Tree->selectedItem), 0);
    }
    // An identity that names no preset: no preset to select, the root shown.
    NPresetStore::Instance().DestroyWindow(manager);
    ForgetWindowState();
    // The folder of this identity exists and only the preset is missing. Even so the root is
    // selected and not Bass.
    manager.CurrentState->CurrentPresetID = NStringT<60>("Bass~Gone");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PresetToSelect, nullptr);
    EXPECT_EQ(w->Tree->selectedItem, w->TreeRoot);
}

TEST_F(PresetWindow, APresetTheListDoesNotShowStillSelectsItsFolder)
{
    WriteStore("<Directory Name=\"Bass\"><preset name=\"B1\" Favourite=\"1\"/><preset name=\"B2\"/>"
               "<preset name=\"B3\"/></Directory><Directory Name=\"Pads\"><preset name=\"P1\"/>"
               "<preset name=\"P2\"/><preset name=\"P3\"/></Directory>");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    // Starts in another folder than the preset's, so that a selection left as it was cannot pass
    // for the right one.
    SelectFolder(*w, "Pads");
    ClickCaption(*w->List, "ShowFavourite");
    ASSERT_EQ(w->ShowFavourite, 1);
    // Valid because the store begins with the Bass folder; a preset placed before it would be the
    // first child instead.
    NXmlItem* const bass = manager.Root.children.first;
    ASSERT_NE(bass, nullptr);
    // B3, the last preset of Bass, is no favourite, so the list with the switch on has no row for
    // it.
    w->SelectPreset(*bass->children.last);
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "Bass");
    // The list shows the folder as the switch wants it, without the preset.
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"B1"}));
}

TEST_F(PresetWindow, TheWindowStateRestoresTheFolderThenThePresetRow)
{
    // The root lists one preset: a row restored before its folder's list is filled would
    // fall outside the list.
    WriteStore(kStore);
    Window* w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "Bass");
    SelectRow(*w, 2);
    w = Reopen();
    ASSERT_NE(w, nullptr);
    // SetUp removed the file, so one that exists now was written in this test.
    ASSERT_TRUE(std::filesystem::exists(stateFile));
    // The state file holds the tree's and the list's state.
    tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", stateFile});
    EXPECT_NE(dump.output.find("listbox"), std::string::npos) << dump.output;
    EXPECT_NE(dump.output.find("tree"), std::string::npos) << dump.output;
    ASSERT_NE(w->Tree->selectedItem, nullptr);
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "Bass");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"B1", "B2", "B3"}));
    // Row 2 exists in Bass but not in the root's list with its single preset, so this also proves
    // the order: first the folder, then the row.
    EXPECT_EQ(w->List->GetSelected(), 2);

    // The current preset wins over the restored row once the state is restored.
    manager.CurrentState->CurrentPresetID = NStringT<60>("Pads~P1");
    // The window closed here saves Bass and row 2 once more, so the restored state and the current
    // preset disagree in the new window.
    w = Reopen();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "Pads");
    EXPECT_EQ(w->List->GetSelected(), 0);
    // The wish is used up once it has been carried out, so that a later filling of the list does
    // not jump back to this preset.
    EXPECT_EQ(w->PresetToSelect, nullptr);
}

TEST_F(PresetWindow, TheExchangeButtonsOnlyRebuildTheTree)
{
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "Bass");
    std::string const before = Md5();

    // With no preset selected, the first button must leave both the tree and the chosen folder as
    // they are.
    w->List->current.Get() = -1;
    // Kept only for comparing addresses: the same root afterwards means that the tree was not
    // rebuilt.
    Tree const* const old = w->TreeRoot;
    Click(*w, "OnlinePresetExchange");
    EXPECT_EQ(w->TreeRoot, old);
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "Bass");

    SelectRow(*w, 0);
    Click(*w, "OnlinePresetExchange");
    // A rebuilt tree starts at its root, so the selection moving away from Bass is the sign that
    // the handler ran.
    EXPECT_EQ(w->Tree->selectedItem, w->TreeRoot);
    // Back to Bass, since otherwise the root would be selected already and the second button could
    // not be seen to do anything.
    SelectFolder(*w, "Bass");
    Click(*w, "OnlinePresetExchangeDownload");
    EXPECT_EQ(w->Tree->selectedItem, w->TreeRoot);
    EXPECT_EQ(Md5(), before);
    EXPECT_EQ(owner.loads, 0);
}

TEST_F(PresetWindow, AfterAnotherInstancesSaveIsReadTheHandlersWorkOnTheNewStoreAndTouchNoFreedNode)
{
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "Bass");
    SelectRow(*w, 1);
    // A node of the tree built from the first store. The tree itself is not rebuilt by the reload
    // below, only the store items it refers to are replaced.
    Tree* const oldPads = Node(*w->TreeRoot, "Pads");
    ASSERT_NE(oldPads, nullptr);

    // Another instance saved; any operation of this manager reads it, and every item the
    // window's nodes and rows pointed at is gone (under AddressSanitizer a touch would fail).
    WriteStore("<preset name=\"Top\" v=\"top\"/><Directory Name=\"Bass\"><preset name=\"N1\" v=\"n1\"/>"
               "<preset name=\"N2\" v=\"n2\"/><preset name=\"N3\" v=\"n3\"/><preset name=\"N4\" v=\"n4\"/>"
               "</Directory><Directory Name=\"Pads\"><preset name=\"Q1\" v=\"q1\"/></Directory>");
    manager.LoadXML();
    // Taken after LoadXML and not before, because reading the store may itself write the file in
    // its packed form.
    std::string const before = Md5();

    // A row dragged from the old list is not dropped: its preset may be another one now.
    w->ProcessTreeDrop(oldPads);
    EXPECT_EQ(Md5(), before);
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "Bass");

    // The list is filled again before anything loads; the preset that was selected is gone,
    // so nothing loads and no row stays selected.
    Click(*w, "load");
    // B2 was selected, and the new Bass has no preset of that name. N2, which now stands in the
    // same row, must not be loaded in its place.
    EXPECT_TRUE(owner.loadedNames.empty());
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"N1", "N2", "N3", "N4"}));
    EXPECT_EQ(w->List->GetSelected(), -1);

    WriteStore("<Directory Name=\"Bass\"><preset name=\"M1\" v=\"m1\"/><preset name=\"M2\" v=\"m2\"/>"
               "</Directory><Directory Name=\"Pads\"><preset name=\"R1\" v=\"r1\"/></Directory>");
    manager.LoadXML();
    owner.loadedNames.clear();
    // The load before left nothing selected, so Next starts at the top of the refilled list and
    // loads its first preset, M1.
    ClickCaption(*w->List, "Next");
    EXPECT_EQ(owner.loadedNames, (std::vector<std::string>{"M1"}));

    // A preset of the store as it is now is shown in its folder.
    WriteStore(kStore);
    manager.LoadXML();
    // The folder is looked up in the store as just read; item pointers from before LoadXML must
    // not be used any more.
    NXmlItem* const pads = manager.Root.GetExistingSubItem(NStringT<60>("Directory"), NStringT<60>("Name"),
                                                           NVariant(NStringT<60>("Pads")));
    ASSERT_NE(pads, nullptr);
    // The tree and the list still belong to the store before, so SelectPreset has to bring both up
    // to date before it can find the folder and the row.
    w->SelectPreset(*pads->children.first);
    EXPECT_EQ(Utf8(w->Tree->selectedItem->name), "Pads");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"P1"}));
    EXPECT_EQ(w->List->GetSelected(), 0);
}

// Another instance's save moved the selected preset to another row: loading and stepping
// start from that preset, found again by its path, not from the row it used to be on; a
// preset that is gone loads nothing.
TEST_F(PresetWindow, AfterAReloadLoadAndStepsStartFromTheSelectedPresetWhereverItIsNow)
{
    struct Case
    {
        // bass lists the preset names of the new folder, separated by single blanks. selected is
        // the row expected after the click, -1 for none. Each case starts with B2 selected in row
        // 1: with A0 in front B2 moves to row 2, so next gives B3 in row 3 and previous B1 in row
        // 1.
        char const* what;
        char const* bass; // the other instance's folder
        char const* button;
        std::vector<std::string> loaded;
        int selected;
    } const cases[] = {
        {"load: one inserted before it", "A0 B1 B2 B3", "load", {"B2"}, 2},
        {"next", "A0 B1 B2 B3", "Next", {"B3"}, 3},
        {"previous", "A0 B1 B2 B3", "Previous", {"B1"}, 1},
        {"load: the order reversed", "B3 B2 B1", "load", {"B2"}, 1},
        {"load: it is gone", "B1 B3", "load", {}, -1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore(kStore);
        Window* const w = Open();
        ASSERT_NE(w, nullptr);
        SelectFolder(*w, "Bass");
        SelectRow(*w, 1);
        std::string body = "<Directory Name=\"Bass\">";
        std::string const names = c.bass;
        // Cuts the list at the blanks. For "B1 B3" the names end at 2 and 5; behind the last one
        // find gives npos, which min turns into the length, and at becomes 6, which ends the loop.
        for (size_t at = 0; at < names.size();)
        {
            size_t const end = std::min(names.find(' ', at), names.size());
            std::string const name = names.substr(at, end - at);
            body += "<preset name=\"" + name + "\" v=\"" + name + "\"/>";
            at = end + 1;
        }
        WriteStore(body + "</Directory>");
        // The window is not told about the reload, so the click below is the first chance for it
        // to notice.
        manager.LoadXML();
        owner.loadedNames.clear();
        // Load is a button in the window, while Next and Previous sit in the list's caption bar
        // and are clicked another way.
        if (std::string(c.button) == "load")
            Click(*w, "load");
        else
            ClickCaption(*w->List, c.button);
        EXPECT_EQ(owner.loadedNames, c.loaded);
        // In the last case row 1 still exists and holds B3, so -1 shows that the old row number
        // was not simply used again.
        EXPECT_EQ(w->List->GetSelected(), c.selected);
        NPresetStore::Instance().DestroyWindow(manager);
        NEventProcessor::Global.ExecuteEvents();
    }
}

TEST_F(PresetWindow, ADropWhoseSaveFailsIsShownAndTheWindowShowsTheFileAgain)
{
    WriteStore(kStore);
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "Bass");
    SelectRow(*w, 0);
    std::vector<std::string> boxes;
    // Answers the message about the failed save and counts it; without an answer the drop would
    // not return.
    wm.system.modalBody = [&](NControl& m) {
        if (auto* box = dynamic_cast<NMessageWindow*>(&m))
            boxes.push_back(Utf8(box->content.GetText()));
        m.EndModal(NModalValue::kOk);
    };
    // Another instance saved since this one read the file: the save refuses to overwrite it.
    WriteStore("<Directory Name=\"Bass\"><preset name=\"Other\" v=\"o\"/></Directory><Directory Name=\"Pads\"/>");
    // No LoadXML comes before the drop, so the manager still works on the store it read first and
    // learns of the newer file only when it saves.
    w->ProcessTreeDrop(Node(*w->TreeRoot, "Pads"));
    EXPECT_EQ(boxes.size(), 1u);
    // Their presets stay (read again, the file is only brought into its packed form).
    std::string const dump = Dump();
    EXPECT_NE(dump.find("Other"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("B1"), std::string::npos) << dump;
    // The window shows the file as it is, from the root.
    EXPECT_EQ(w->Tree->selectedItem, w->TreeRoot);
    // Looked up in the tree again, because the nodes from before the failed save have been
    // replaced.
    ASSERT_NE(Node(*w->TreeRoot, "Bass"), nullptr);
    SelectFolder(*w, "Bass");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"Other"}));
}
} // namespace presetwindowtest_window

namespace presetwindowtest_picture
{
// The head of the check script. It takes the new picture, the golden one and the update switch,
// which counts only as "1", and loads the new picture as RGB, so an alpha channel plays no part.
// The test appends the shared tail, which does the rest.
char const* const kCheck = R"(import sys
from PIL import Image
ours, golden, update = sys.argv[1], sys.argv[2], sys.argv[3] == '1'
im = Image.open(ours).convert('RGB')
)";

// Regenerate after a reviewed change of the window:
//   ZN_UPDATE_GOLDEN=1 build/release/tests/gui/zn_gui_tests --gtest_filter='PresetWindowPicture.*'
// which rewrites tests/gui/presets/pictures/preset_window.png; look at it before committing.
TEST(PresetWindowPicture, TheWindowOverTheFixtureStoreShowsAsTheGoldenPicture)
{
    // The style package is installed before the window system and the scene are made. Being
    // locals, these two are destroyed in reverse order, so the scene and its window go while the
    // window system still exists.
    NInstallBuiltInStylePackage();
    guitest::ScriptedWindowManager wm(true);
    presetwindowscene::Scene scene;
    ASSERT_NE(scene.window, nullptr);
    // Has to come before the picture is saved, because the file is written from the surface of the
    // view and holds what was painted there.
    scene.Paint();
    // What the picture shows: the current preset's folder selected with its row.
    ASSERT_NE(scene.window->Tree->selectedItem, nullptr);
    // Checked before the pictures are compared, so that a wrong folder or row is reported as such
    // and not only as differing pixels.
    EXPECT_EQ(Utf8(scene.window->Tree->selectedItem->name), "Bass");
    EXPECT_EQ(scene.window->List->GetSelected(), 1);

    // The new picture goes to a temporary folder; the golden one in the source tree is handed to
    // the script by its path.
    tooltest::TempFolder folder("zn_preset_window_picture");
    std::string const picture = folder.path + "/preset_window.png";
    NWindowSystemCocoa::Find(*scene.window)->view->surface.SavePNG(NStringT<60>(picture.c_str()));
    // getenv gives null when the variable is not set, so it is tested before a string is made of
    // it. Any value other than "1" leaves the golden picture alone.
    char const* update = std::getenv("ZN_UPDATE_GOLDEN");
    tooltest::ToolResult const check =
        tooltest::RunPython(std::string(kCheck) + tooltest::kPythonGoldenTail,
                            {picture, zntest::SourceDir() + "/tests/gui/presets/pictures/preset_window.png",
                             update != nullptr && std::string(update) == "1" ? "1" : "0"});
    // The script reports a difference through its exit status, and what it printed becomes the
    // failure message.
    EXPECT_EQ(check.status, 0) << check.output;
}
} // namespace presetwindowtest_picture
