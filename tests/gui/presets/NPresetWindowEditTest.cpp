// Editing presets from the preset window, each edit checked in the store file through zn-doc
// and "nothing written" through md5sum: adding through the owner's dialog, renaming, replacing
// (also with an owner that fails), deleting, the favourite mark, the permanent sort, the
// information text and moving presets by dragging rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/core/NSystemEventParams.h"
#include "tests/gui/presets/NPresetWindowEditScene.h"

namespace presetwindowedittest
{
using namespace presetedittest;

// B2 is the only preset with an information text and a favourite mark, so most tests work on row 1
// of "Bass": a lost or altered attribute shows up there, and a search of the whole dump for an
// information text can only hit B2.
std::string const kStore = "<preset name=\"Top\" v=\"top\"/>"
                           "<Directory Name=\"Bass\"><preset name=\"B1\" v=\"b1\"/>"
                           "<preset name=\"B2\" v=\"b2\" info=\"old info\" Favourite=\"1\"/>"
                           "<preset name=\"B3\" v=\"b3\"/></Directory>"
                           "<Directory Name=\"Pads\"><preset name=\"P1\" v=\"p1\"/></Directory>";
// kStore in the notation of Outline, the star marking the favourite. The two constants have to
// change together, since tests compare the file with this text to show that names, order and marks
// survived an edit.
std::string const kOutline = "Top Bass{B1 B2* B3} Pads{P1}";

class PresetEdit : public presetwindowtest::PresetWindowTest
{
protected:
    // Writes kStore anew, so each call starts from the same file whatever an earlier case did to
    // it. A negative row leaves the row selection alone. Callers have to take their md5sum after
    // this call, not before.
    Window* OpenOn(std::string const& folder, int row)
    {
        WriteStore(kStore);
        Window* const w = Open();
        // ASSERT_NE returns without a value and so cannot be used in a function that returns a
        // pointer; the null result is handed to the caller, which asserts on it.
        EXPECT_NE(w, nullptr);
        if (w == nullptr)
            return nullptr;
        w->SetB(NControl::kAutoSaveState, false);
        SelectFolder(*w, folder);
        if (row >= 0)
            SelectRow(*w, row);
        // Installing replaces the modal callback, including one a previous case wrapped around it,
        // so wrappers do not pile up over a loop of cases. It does not clear the trace or the
        // queued answers; the cases do that themselves.
        dialogs.Install(wm);
        return w;
    }
    // Goes through the dumped file rather than the window's tree, so an edit that stayed in memory
    // does not pass.
    std::string Stored() { return Outline(Dump()); }
    // An attribute of a preset's packed body as the store file holds it.
    std::string BodyAttribute(std::string const& folder, std::string const& preset, char const* attribute)
    {
        // Loads the file into an item of its own, apart from the manager's tree. An empty folder
        // name means the top level, and each step that finds nothing returns its own marker, so a
        // failed comparison tells which one it was.
        NXmlItem file;
        file.Load(Text(Store()));
        NXmlItem* f = folder.empty() ? &file : file.GetExistingSubItem("Directory", "Name", NVariant(Text(folder)));
        if (f == nullptr)
            return "<no folder>";
        NXmlItem* const p = f->GetExistingSubItem("preset", "name", NVariant(Text(preset)));
        if (p == nullptr)
            return "<no preset>";
        // The owner's settings are not attributes of the stored preset itself: they sit in its
        // value as a compressed document. That is unpacked into a stream and loaded as a second
        // item, whose attributes include "v".
        NMemoryStream body;
        p->GetValue(body, 1);
        NXmlItem unpacked;
        unpacked.Load(body);
        return Utf8(unpacked.GetAttribute(NStringT<60>(attribute), NStringT<60>("<absent>")));
    }

    Dialogs dialogs;
};

TEST_F(PresetEdit, AddNamesTheNewPresetThroughTheOwnersDialogAndACancelWritesNothing)
{
    Window* const w = OpenOn("Bass", 1);
    ASSERT_NE(w, nullptr);
    std::string const before = Md5();

    // An empty text makes the scripted answer return cancel. A confirmed text starts with "=",
    // which is how an empty name can still be told from a cancel.
    dialogs.texts = {""};
    Click(*w->List, "add");
    ASSERT_EQ(dialogs.trace.size(), 1u);
    // The selected preset's name is proposed.
    EXPECT_EQ(dialogs.trace[0], "edit Enter the name of the new preset [B2] Information []");
    EXPECT_EQ(Md5(), before);
    EXPECT_EQ(manager.Window, w) << "the window stays after a cancel";
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"B1", "B2", "B3"}));

    // TestOwner writes this value as "v" when it saves, so finding "fresh" in the packed body
    // proves that the owner filled the new preset, not a copy of the selected B2.
    owner.value = Text("fresh");
    dialogs.texts = {"=Sub bass|deep"};
    Click(*w->List, "add");
    // The new preset goes to the end of the folder, not next to the selected row 1.
    EXPECT_EQ(Stored(), "Top Bass{B1 B2* B3 Sub bass} Pads{P1}");
    EXPECT_NE(Dump().find("info=\"deep\""), std::string::npos);
    EXPECT_EQ(BodyAttribute("Bass", "Sub bass", "v"), "fresh");
    // The ID joins folder and preset name with "~", the character that the rename test sees
    // refused in a name.
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Bass~Sub bass");
}

TEST_F(PresetEdit, RenameKeepsTheStoredInformationWhenItsFieldIsEmptied)
{
    struct Case
    {
        char const* what;
        std::vector<std::string> texts;
        // The case with the empty name expects a bare star between B1 and B3: the preset is still
        // there and still a favourite, only its name is gone.
        char const* outline; // nullptr: nothing written
        char const* info;
        // Counts message boxes too. The tilde case gives 3: the text window answered with "a~b",
        // the error box, then a second text window answered with "ab".
        size_t windows;
    } const cases[] = {
        {"name and information", {"=Growl|new info"}, "Top Bass{B1 Growl* B3} Pads{P1}", "new info", 1},
        {"information emptied keeps it", {"=Growl|"}, "Top Bass{B1 Growl* B3} Pads{P1}", "old info", 1},
        {"an empty name is stored", {"=|"}, "Top Bass{B1 * B3} Pads{P1}", "old info", 1},
        {"a tilde is refused and asked again", {"=a~b|", "=ab|"}, "Top Bass{B1 ab* B3} Pads{P1}", "old info", 3},
        {"cancel", {""}, nullptr, "old info", 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Window* const w = OpenOn("Bass", 1);
        ASSERT_NE(w, nullptr);
        // Taken after OpenOn, which has just rewritten the store; a sum from before it would not
        // tell whether the click wrote anything.
        std::string const before = Md5();
        dialogs.trace.clear();
        dialogs.texts = c.texts;
        Click(*w->List, "rename");
        ASSERT_EQ(dialogs.trace.size(), c.windows);
        EXPECT_EQ(dialogs.trace[0], "edit Rename preset [B2] Information [old info]");
        if (c.windows > 1)
        {
            EXPECT_EQ(dialogs.trace[1], "error A preset or folder name cannot contain \"~\".");
        }
        if (c.outline == nullptr)
        {
            EXPECT_EQ(Md5(), before);
        }
        else
        {
            EXPECT_EQ(Stored(), c.outline);
        }
        // Checked for the cancelled case as well, where the old information must still be in the
        // file.
        EXPECT_NE(Dump().find(std::string("info=\"") + c.info + "\""), std::string::npos) << Dump();
        NPresetStore::Instance().DestroyWindow(manager);
        NEventProcessor::Global.ExecuteEvents();
    }
}

TEST_F(PresetEdit, ReplaceAsksAndKeepsNameInformationAndFavouriteWhileTheOwnerWritesTheRest)
{
    Window* const w = OpenOn("Bass", 1);
    ASSERT_NE(w, nullptr);
    std::string const before = Md5();
    // Differs from the stored "b2", so the packed body shows whether the owner was asked to write
    // it.
    owner.value = Text("replaced");

    dialogs.answers = {false};
    Click(*w->List, "replace");
    ASSERT_EQ(dialogs.trace.size(), 1u);
    EXPECT_EQ(dialogs.trace[0], "question Are you sure you want to replace the selected preset [red:B2] ?|");
    EXPECT_EQ(Md5(), before) << "No writes nothing";

    // The same row is still selected after the No, so the second click asks about B2 again without
    // a new selection.
    dialogs.answers = {true};
    Click(*w->List, "replace");
    // An unchanged outline means that the preset kept its name, its place between B1 and B3 and
    // its star, although its body was written anew.
    EXPECT_EQ(Stored(), kOutline);
    EXPECT_NE(Dump().find("info=\"old info\""), std::string::npos);
    EXPECT_EQ(BodyAttribute("Bass", "B2", "v"), "replaced");
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Bass~B2");
    EXPECT_EQ(dialogs.defaults, (std::vector<int>{0, 0})) << "Yes is the default of a preset question";
}

// The owner refuses or fails while the preset is being replaced: the preset stays as it was.
TEST_F(PresetEdit, ReplaceWithAFailingOwnerLeavesThePresetAsItWas)
{
    struct Case
    {
        char const* what;
        bool refuse, throws;
        // A refusal ends quietly after the question, while an exception adds a second box that
        // shows the exception's own text.
        std::vector<std::string> trace;
    } const cases[] = {
        {"refuses", true, false, {"question Are you sure you want to replace the selected preset [red:B2] ?|"}},
        {"fails with an error",
         false,
         true,
         {"question Are you sure you want to replace the selected preset [red:B2] ?|",
          "error The owner could not save."}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Window* const w = OpenOn("Bass", 1);
        ASSERT_NE(w, nullptr);
        std::string const before = Md5();
        // TestOwner acts on these flags after the preset base has run and before it writes "v" and
        // "n", so the save breaks off halfway. The preset in the file must not show any of it.
        owner.refuseSave = c.refuse;
        owner.throwOnSave = c.throws;
        dialogs.trace.clear();
        dialogs.answers = {true};
        Click(*w->List, "replace");
        // Set back right after the click, so that the failure covers this one replace and not the
        // steps that follow.
        owner.refuseSave = owner.throwOnSave = false;
        EXPECT_EQ(dialogs.trace, c.trace);
        EXPECT_EQ(Md5(), before);
        EXPECT_EQ(BodyAttribute("Bass", "B2", "v"), "b2");
        ASSERT_EQ(manager.Window, w);
        SelectFolder(*w, "Bass");
        EXPECT_EQ(Rows(*w), (std::vector<std::string>{"B1", "B2", "B3"})) << "the window shows the file";
        NPresetStore::Instance().DestroyWindow(manager);
        NEventProcessor::Global.ExecuteEvents();
    }
}

TEST_F(PresetEdit, DeleteAsksAndRemovesThePresetFromTheFile)
{
    Window* const w = OpenOn("Bass", 1);
    ASSERT_NE(w, nullptr);
    std::string const before = Md5();
    // One answer per click: the first question gets No and must leave the file as it was, the
    // second gets Yes and removes the preset.
    dialogs.answers = {false, true};
    Click(*w->List, "delete");
    EXPECT_EQ(Md5(), before);
    Click(*w->List, "delete");
    EXPECT_EQ(dialogs.trace,
              (std::vector<std::string>{"question Are you sure you want to delete the selected preset [red:B2] ?|",
                                        "question Are you sure you want to delete the selected preset [red:B2] ?|"}));
    EXPECT_EQ(Stored(), "Top Bass{B1 B3} Pads{P1}");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"B1", "B3"}));
}

// Mark-up in a name: tags are left out of the question and what reads as a tag after that
// (an entity written out) shows as text.
TEST_F(PresetEdit, TheQuestionShowsANameWithoutItsTagsAndNeverAsMarkUp)
{
    // The names pass through two levels of escaping. The first is read from the XML as <b>Bold</b>
    // and loses its tags in the question, leaving Bold. The second is read as &lt;i&gt; and must
    // appear as the plain text <i>, not switch to italics.
    WriteStore("<preset name=\"&lt;b&gt;Bold&lt;/b&gt;\" v=\"1\"/><preset name=\"&amp;lt;i&amp;gt;\" v=\"2\"/>");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    dialogs.Install(wm);
    std::string const before = Md5();
    SelectRow(*w, 0);
    Click(*w->List, "delete");
    SelectRow(*w, 1);
    Click(*w->List, "replace");
    // No answers are queued, so both questions get No and the file stays the same; only the
    // wording matters here.
    EXPECT_EQ(dialogs.trace,
              (std::vector<std::string>{"question Are you sure you want to delete the selected preset [red:Bold] ?|",
                                        "question Are you sure you want to replace the selected preset [red:<i>] ?|"}));
    EXPECT_EQ(Md5(), before);
}

TEST_F(PresetEdit, FavouriteTwiceLeavesNoAttribute)
{
    Window* const w = OpenOn("Bass", 0);
    ASSERT_NE(w, nullptr);
    NCaptionButton* favourite = nullptr;
    for (NCaptionButton* b : w->List->captionButtons)
        if (Utf8(b->name) == "Favourite")
            favourite = b;
    ASSERT_NE(favourite, nullptr);
    // The first click marks B1, the second takes the mark away. Outline puts a star after any
    // Favourite value that is not empty, so an attribute left behind as "0" would still show B1*
    // in the second pass.
    for (char const* expected : {"Top Bass{B1* B2* B3} Pads{P1}", kOutline.c_str()})
    {
        favourite->OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(w->List, favourite));
        // The click handler runs at once, but events it queued do not; they are run here before
        // the file is read.
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(Stored(), expected);
    }
    EXPECT_EQ(Dump().find("Favourite=\"0\""), std::string::npos);
}

TEST_F(PresetEdit, SortOrdersTheFolderItemsByNameInTheStore)
{
    NWindowSwitches::EnableSecretFeatures = true;
    // Letter case is ignored: "C" sorts after "b1".
    WriteStore("<Directory Name=\"F\"><preset name=\"b1\" v=\"1\"/><Directory Name=\"C\"/>"
               "<preset name=\"a\" v=\"2\"/></Directory>");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "F");
    Click(*w->List, "sort");
    // The nested folder C moves from the middle to the end, so the sort reorders folders as well
    // as presets.
    EXPECT_EQ(Stored(), "F{a b1 C{}}");
}

TEST_F(PresetEdit, EditInformationStoresTheTextAlsoWhenEmpty)
{
    Window* const w = OpenOn("Bass", 1);
    ASSERT_NE(w, nullptr);
    NCaptionButton* edit = nullptr;
    for (NCaptionButton* b : w->InfoEdit->captionButtons)
        if (Utf8(b->name) == "Edit")
            edit = b;
    ASSERT_NE(edit, nullptr);
    std::string const before = Md5();
    // The three answers are a cancel, a new text and a confirmed empty text; the loop below holds
    // the information expected in the file after each.
    dialogs.texts = {"", "=bright and wide", "="};
    for (char const* info : {"old info", "bright and wide", ""})
    {
        edit->OnClick.ExecuteImmediately(NOnItemParams<NCaptionButton*>(w->InfoEdit, edit));
        NEventProcessor::Global.ExecuteEvents();
        std::string const dump = Dump();
        // Compares two truth values: the old text has to be in the file after the cancel and must
        // be gone after both later edits.
        EXPECT_EQ(dump.find("old info") != std::string::npos, std::string(info) == "old info") << dump;
        if (*info != 0)
        {
            EXPECT_NE(dump.find(std::string("info=\"") + info + "\""), std::string::npos) << dump;
        }
        EXPECT_EQ(Stored(), kOutline);
    }
    EXPECT_NE(Md5(), before);
    ASSERT_EQ(dialogs.trace.size(), 3u);
    EXPECT_EQ(dialogs.trace[0], "edit Edit preset information [old info]");
    EXPECT_EQ(dialogs.trace[1], "edit Edit preset information [old info]") << "a cancel changed nothing";
}

// The list's reorder as it ends: the row already moved by the list, then its item-move event.
void Drag(Window& w, int from, int to)
{
    // Takes the steps in the order the handler relies on: the row is selected, the provider has
    // moved it and the current row follows it before the event reports the move as a pair of old
    // and new row.
    w.List->SetSelected(NTypeStorage<int, int>(from), 0);
    w.List->itemProvider->Move(from, to);
    w.List->current.Get() = to;
    w.List->OnItemMove.ExecuteImmediately(NOnItemParams<NVector2DT<int>>(w.List, NVector2DT<int>(from, to)));
    NEventProcessor::Global.ExecuteEvents();
}

// A row dragged as a person drags it: pressed, moved over the rows and released on one.
void PointerDrag(Window& w, int from, int to)
{
    // Aims at the middle of the row. The rectangle is relative to the list while the event goes to
    // the window, so the list's origin is added.
    auto const send = [&w](int type, int row) {
        NRectT<int> const r = w.List->GetItemRect(row);
        NSystemEventParams e;
        e.control = &w;
        e.type = type;
        e.x = w.List->originInWindow.x + (r.left + r.right) / 2;
        e.y = w.List->originInWindow.y + (r.top + r.bottom) / 2;
        w.EventDispatcher(e);
        NEventProcessor::Global.ExecuteEvents();
    };
    send(NSystemEventParams::kMouseMove, from);
    send(NSystemEventParams::kLeftDown, from);
    // Passes over each row on the way, in either direction; from 0 to 2 it sends moves for rows 1
    // and 2. With equal rows no move is sent and the button is released where it was pressed.
    for (int row = from; row != to;)
    {
        row += to > from ? 1 : -1;
        send(NSystemEventParams::kMouseMove, row);
    }
    send(NSystemEventParams::kLeftUp, to);
}

TEST_F(PresetEdit, DraggingTheFirstPresetToRowTwoMakesItTheThirdPresetAfterTheFolders)
{
    WriteStore("<Directory Name=\"F\"><preset name=\"P1\" v=\"1\"/><Directory Name=\"S1\"/>"
               "<preset name=\"P2\" v=\"2\"/><Directory Name=\"S2\"/><preset name=\"P3\" v=\"3\"/></Directory>");
    Window* const w = Open();
    ASSERT_NE(w, nullptr);
    SelectFolder(*w, "F");
    ASSERT_EQ(Rows(*w), (std::vector<std::string>{"P1", "P2", "P3"}));
    // Without a layout the rectangles would be empty and the pointer would not land on the
    // intended rows.
    ASSERT_GT(w->List->GetItemRect(2).bottom, 0) << "the rows are laid out";
    PointerDrag(*w, 0, 2);
    // The stored order was P1 S1 P2 S2 P3. The move gathers the presets behind the folders, and P1
    // becomes the third of them.
    EXPECT_EQ(Stored(), "F{S1{} S2{} P2 P3 P1}");
    EXPECT_EQ(Rows(*w), (std::vector<std::string>{"P2", "P3", "P1"}));
    // And back up, through the list's own event as the drag ends.
    Drag(*w, 2, 0);
    // Dragging back restores the order of the presets but not the mixing with the folders, which
    // stay in front.
    EXPECT_EQ(Stored(), "F{S1{} S2{} P1 P2 P3}");
}

// Rows that are not the folder's presets in stored order do not name the dragged preset:
// such a move is refused, writes nothing and shows the rows as stored.
TEST_F(PresetEdit, ADragWhileTheListIsFilteredOrSortedMovesNothing)
{
    struct Case
    {
        char const* what;
        char sorted, favourites;
        // "B" matches all three names, so the rows look just like the unfiltered list; the move
        // has to be refused because a search is set, not because rows are missing.
        char const* search;
        char const* extra; // more presets of the folder
    } const cases[] = {
        {"display sort", 1, 0, "", ""},
        {"favourites only", 0, 1, "", ""},
        {"search", 0, 0, "B", ""},
        {"a preset the owner does not list", 0, 0, "", "<preset v=\"4\"/>"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore(
            std::string(
                "<Directory Name=\"Bass\"><preset name=\"Bz\" v=\"1\" Favourite=\"1\"/><preset name=\"Ba\" v=\"2\"/>"
                "<preset name=\"By\" v=\"3\" Favourite=\"1\"/>") +
            c.extra + "</Directory>");
        Window* const w = Open();
        ASSERT_NE(w, nullptr);
        SelectFolder(*w, "Bass");
        std::string const before = Md5();
        w->ShowSorted = c.sorted;
        w->ShowFavourite = c.favourites;
        w->SearchEdit->SetText(Text(c.search));
        w->Actualise();
        // Read after Actualise, since the filters change the rows: the display sort turns Bz Ba By
        // into Ba By Bz.
        std::vector<std::string> const shown = Rows(*w);
        ASSERT_GE(shown.size(), 2u);
        Drag(*w, 0, 1);
        EXPECT_EQ(Md5(), before);
        // Drag has already moved the row inside the list, so equal rows here mean that the refusal
        // put them back.
        EXPECT_EQ(Rows(*w), shown);
        NPresetStore::Instance().DestroyWindow(manager);
        NEventProcessor::Global.ExecuteEvents();
    }
}

// With no row or no folder selected the buttons open nothing and write nothing.
TEST_F(PresetEdit, WithNothingSelectedTheButtonsDoNothing)
{
    Window* const w = OpenOn("Bass", 0);
    ASSERT_NE(w, nullptr);
    std::string const before = Md5();
    w->List->SetSelected(NTypeStorage<int, int>(-1), 0);
    w->List->current.Get() = -1;
    for (char const* id : {"rename", "replace", "delete"})
        Click(*w->List, id);
    // These handlers are called directly with an empty notification, so each has to find out for
    // itself that no row is selected.
    NOnNotifyParams none(nullptr, 0);
    w->OnFavourite(none);
    w->OnEditInfo(none);
    w->OnRandomRename(none);
    // From here the folder is missing too, which is what adding and sorting depend on; the calls
    // above ran with a folder but no row.
    w->Tree->selectedItem = nullptr;
    w->OnAdd(none);
    w->OnSortPresets(none);
    EXPECT_EQ(dialogs.trace, std::vector<std::string>{});
    EXPECT_EQ(Md5(), before);
}
} // namespace presetwindowedittest

namespace presetwindowedittest
{
// With one word in each list a random name is always the same two words.
class PresetEditRandom : public PresetEdit
{
protected:
    void SetUp() override
    {
        // Has to come first: it sets the user folder's path and deletes word lists found there, so
        // files written earlier would be lost.
        PresetEdit::SetUp();
        tooltest::WriteText(user + "/WORDLIST1.txt", "velvet\n");
        tooltest::WriteText(user + "/WORDLIST2.txt", "storm\n");
        // Taken from the generator itself, so the tests do not depend on how it joins or spells
        // the two words.
        name = Utf8(NPresetManager::GenerateRandomName());
    }
    void TearDown() override
    {
        std::error_code error;
        for (char const* list : {"/WORDLIST1.txt", "/WORDLIST2.txt"})
            std::filesystem::remove(user + list, error);
        PresetEdit::TearDown();
    }
    std::string name;
};

TEST_F(PresetEditRandom, RandomAddAndRandomRenameNameThePresetWithoutADialog)
{
    // An empty name would mean that the word lists were not used, and the outlines below would
    // then compare nothing useful.
    ASSERT_FALSE(name.empty());
    NWindowSwitches::EnableSecretFeatures = true;
    Window* const w = OpenOn("Bass", 0);
    ASSERT_NE(w, nullptr);
    Click(*w->List, "randomrename");
    EXPECT_EQ(Stored(), "Top Bass{" + name + " B2* B3} Pads{P1}");
    owner.value = Text("random");
    Click(*w->List, "addrandom");
    // Both presets now carry the same name in one folder; a random name that is already taken is
    // stored again as it is.
    EXPECT_EQ(Stored(), "Top Bass{" + name + " B2* B3 " + name + "} Pads{P1}");
    EXPECT_TRUE(dialogs.trace.empty()) << "no dialog";
    EXPECT_EQ(owner.lastIndex, 3) << "the owner is given the row count";
}

// Another instance's save is read while the user answers (the store is read again in the
// modal loop): what was chosen is gone, so nothing of the old tree is touched, the error
// says so and the window shows the file, which keeps what the other instance wrote.
TEST_F(PresetEdit, AStoreReadAgainDuringTheDialogIsNotEditedThroughTheOldItems)
{
    struct Case
    {
        char const* what;
        char const* button;
        std::vector<std::string> texts;
        std::vector<bool> answers;
    } const cases[] = {
        {"rename", "rename", {"=Growl|"}, {}},
        {"delete", "delete", {}, {true}},
        {"replace", "replace", {}, {true}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Window* const w = OpenOn("Bass", 1);
        ASSERT_NE(w, nullptr);
        // The new file again has a B2 in row 1 of "Bass", but with the value "x". Finding the
        // preset by row or by name would therefore hit a different preset, which must stay
        // untouched.
        std::string const other = "<Directory Name=\"Bass\"><preset name=\"Other\" v=\"o\"/>"
                                  "<preset name=\"B2\" v=\"x\"/></Directory>";
        auto const reload = [this, &other] {
            WriteStore(other);
            manager.LoadXML();
        };
        dialogs.texts = c.texts;
        dialogs.answers = c.answers;
        // Rename opens a text window, which has a hook of its own. Delete and replace open a
        // message box, so the modal callback is wrapped: it reloads first and then lets the
        // installed one answer.
        if (c.texts.empty())
            wm.system.modalBody = [this, reload, inner = wm.system.modalBody](NControl& m) {
                // The trace is empty only for the question; without this check the error box that
                // follows would reload the store a second time.
                if (dialogs.trace.empty())
                    reload();
                inner(m);
            };
        else
            dialogs.whileOpen = reload;
        Click(*w->List, c.button);
        ASSERT_EQ(dialogs.trace.size(), 2u);
        EXPECT_EQ(dialogs.trace[1],
                  "error The selected preset has been changed by another instance; please repeat the operation.");
        EXPECT_EQ(Stored(), "Bass{Other B2}");
        EXPECT_EQ(BodyAttribute("Bass", "B2", "v"), "x");
        EXPECT_EQ(Node(*w->TreeRoot, "Pads"), nullptr) << "the tree is the file's";
        EXPECT_EQ(manager.Window, w);
        NPresetStore::Instance().DestroyWindow(manager);
        NEventProcessor::Global.ExecuteEvents();
        // Empties the trace, which OpenOn leaves alone and which the reload condition of the next
        // case needs to be empty.
        dialogs = Dialogs();
    }
}
// Another instance's save is read while the owner's dialog asks for the new preset's name,
// and the window refreshed in its loop (every node freed): the preset goes into the folder
// found again by its path, and becomes the current one.
TEST_F(PresetEdit, AddDuringAReloadPutsThePresetIntoTheRebuiltFolder)
{
    Window* const w = OpenOn("Pads", 0);
    ASSERT_NE(w, nullptr);
    // Kept only to compare addresses; the tree behind it is freed during the dialog and must not
    // be read afterwards.
    Tree* const oldRoot = w->TreeRoot;
    dialogs.texts = {"=Fresh|"};
    dialogs.whileOpen = [this, w] {
        // "Pads" exists in the new file under the same path but holds Q1 instead of P1, so the
        // outline tells whether the preset reached the new folder.
        WriteStore("<Directory Name=\"Bass\"><preset name=\"N1\" v=\"n1\"/></Directory>"
                   "<Directory Name=\"Pads\"><preset name=\"Q1\" v=\"q1\"/></Directory>");
        manager.LoadXML();
        // Loading alone changes the manager's data; this call rebuilds the window's nodes while
        // the add is still waiting for its name.
        w->Actualise();
    };
    Click(*w->List, "add");
    EXPECT_NE(w->TreeRoot, oldRoot) << "the tree was rebuilt in the dialog";
    EXPECT_EQ(Stored(), "Bass{N1} Pads{Q1 Fresh}");
    EXPECT_EQ(Utf8(manager.CurrentState->CurrentPresetID), "Pads~Fresh");
}
} // namespace presetwindowedittest
