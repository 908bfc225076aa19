// The file list over temporary folders in the base style on the headless window system:
// what a listing shows and in which order, the show names and the extension a typed name
// gets under a filter, rename and delete answered through their real boxes (typed text,
// clicked buttons, the Delete key), the row height with icons, and the saved selection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NFileFilter.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/core/NContentPainter.h"
#include "gui/core/NContentSTMLDocument.h"
#include "gui/core/NControl.h"
#include "gui/core/NGridLayout.h"
#include "gui/core/NSTML.h"
#include "gui/lists/NFileListBox.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEdit.h"
#include "gui/widgets/NEditTextDialog.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/menus/NMessageBoxScene.h"
#include "tests/gui/widgets/NDialogTestSupport.h"
#include "tests/support/NBuiltInStylePackage.h"
#include "tests/support/NStringTestUtil.h"
#include "tests/support/NToolTestSupport.h"

namespace
{
namespace fs = std::filesystem;
using E = NSystemEventParams;

constexpr int kDeleteKey = 127;

// The words of a rich-text message, a red word written as "[red:word]".
std::string Words(NContent const& content)
{
    // Words are joined with nothing between them, so spaces come from their own text, and each
    // paragraph ends in "|". The delete question thus reads "...the file?||[red:b.txt]|": the
    // question, a paragraph without text, and the name in red.
    std::string out;
    NContentSTML* const stml = NContentPainter::GetSTML(*content.GetData());
    auto* const document = dynamic_cast<NContentSTMLDocument*>(stml);
    // A message without a rich-text document comes back as its plain text, with no closing "|".
    // That is why the expected error lines have none.
    if (document == nullptr)
        return Utf8(content.GetText());
    for (NSTMLItem* item : document->GetDocument().items)
    {
        auto* const paragraph = dynamic_cast<NSTMLParagraph*>(item);
        // Items other than paragraphs add nothing, not even a "|".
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

// A file list filling a shown 400 x 300 window in the base style; every modal box the
// list opens is handed to the next scripted step and written to the trace.
struct FileListDesk
{
    // Takes the list's folders and icons switches as they are and can add the rename and delete
    // buttons. No folder is listed yet: a test fills the temporary folder with Make and then calls
    // Open.
    explicit FileListDesk(char folders = 0, char icons = 0, bool buttons = false)
    {
        NRegisterContentPainter();
        window = std::make_unique<NControl>(*module.desktop, NStringT<60>("app"));
        window->SetB(NControl::kAutoSaveState, false);
        window->MakeWindow(nullptr, NStringT<60>("app"), 0, NVector2DT<int>(40, 40), NVector2DT<int>(1, 1), 0);
        window->SetB(NControl::kMoveToScreenCenter, false);
        auto* const grid = new NLayoutGrid(*window, 1, 0);
        list = new NFileListBox(*window, NStringT<60>("files"), folders, icons);
        list->SetB(NControl::kAutoSaveState, false);
        list->minimalClientSize = NVector2DT<int>(380, 240);
        if (buttons)
            list->CreateButtons(nullptr, 0);
        grid->Add(*list);
        window->Show();
        // Keys are sent to the window, so the list needs the focus for the Delete key to reach it.
        list->SetFocus();
        // The callback holds this desk's address, which is why the desk can be neither copied nor
        // moved.
        wm.system.modalBody = [this](NControl& m) { Next(m); };
    }
    ~FileListDesk()
    {
        // Events still queued run first, while the window and the list they may concern exist. The
        // window then goes before the module and the window system, which are members and die
        // after this body.
        NEventProcessor::Global.ExecuteEvents();
        window->Hide();
        window.reset();
    }
    FileListDesk(FileListDesk const&) = delete;
    FileListDesk& operator=(FileListDesk const&) = delete;

    // Empty files and folders in the temporary folder.
    void Make(std::vector<std::string> const& files, std::vector<std::string> const& folders = {})
    {
        // Each file holds its own name as its content.
        for (std::string const& f : files)
            std::ofstream(folder.File(f)) << f;
        for (std::string const& d : folders)
            fs::create_directory(folder.File(d));
    }
    // Reads the folder as it is at this moment, so files made or removed later show only after
    // another call. A null filter lists every file. The tests keep the filter alive as long as the
    // desk.
    void Open(NFileFilter const* filter) { list->SetPath(Text(folder.path), filter); }

    std::vector<std::string> Names() const { return Column(false); }
    std::vector<std::string> Shown() const { return Column(true); }
    std::vector<std::string> Column(bool shown) const
    {
        std::vector<std::string> out;
        for (NFileListBoxItem* row : list->GetList())
            out.push_back(Utf8(shown ? row->showName : row->name));
        return out;
    }
    // What the folder holds on disk, sorted.
    std::vector<std::string> OnDisk() const
    {
        std::vector<std::string> out;
        for (auto const& e : fs::directory_iterator(folder.path))
            out.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order. The sort is by bytes, so it can differ from
        // the order of the rows, which ignores case and reads digit runs as numbers.
        std::sort(out.begin(), out.end());
        return out;
    }
    int Current() const { return list->GetSelected(); }
    void Select(int row) { list->SetSelectedIndex(row); }

    // Scripted answers, one per box in the order the boxes open.
    using Step = std::function<void(NControl&)>;
    // Replaces the script and starts it from the beginning. The trace and the recorded default
    // buttons stay, so a test that scripts twice clears the trace itself.
    void Answer(std::vector<Step> s)
    {
        steps = std::move(s);
        next = 0;
    }
    // Called for each modal box while it is open. The box is recorded before its step runs,
    // because the step types into it or closes it. A box beyond the script adds "unanswered",
    // which makes the comparison of the trace fail.
    void Next(NControl& m)
    {
        Record(m);
        if (next < steps.size())
            steps[next++](m);
        else
            trace.push_back("unanswered");
    }
    // Writes one trace line per box: kind and words for a message, caption and starting text in
    // brackets for a name prompt. Only messages add to the default buttons, so the two vectors
    // need not have equal lengths.
    void Record(NControl& m)
    {
        if (auto* const box = dynamic_cast<NMessageWindow*>(&m))
        {
            msgboxtest::Seen seen;
            seen.Read(m);
            std::string const kind = box->kind == NMessageWindow::kQuestion ? "question"
                                     : box->kind == NMessageWindow::kError  ? "error"
                                                                            : "info";
            trace.push_back(kind + " " + Words(box->content));
            defaults.push_back(seen.defaultButton);
        }
        else if (auto* const edit = dynamic_cast<NEditTextDialog*>(&m))
            trace.push_back("edit " + Utf8(edit->GetCaptionText()) + " [" + Utf8(edit->editor->GetText()) + "]");
        else
            trace.push_back("other");
    }

    // The steps.
    static Step Yes()
    {
        // Button 0 is "Yes" in a question and the button that closes an error box, so Close shares
        // this step. The cast is unchecked: the script must have its answers in the order the
        // boxes open, or the step treats a name prompt as a message.
        return [](NControl& m) { msgboxtest::ClickButton(static_cast<NMessageWindow&>(m), 0); };
    }
    static Step No()
    {
        return [](NControl& m) { msgboxtest::ClickButton(static_cast<NMessageWindow&>(m), 1); };
    }
    static Step Close() { return Yes(); }
    // Types over the selected starting text and presses Return.
    static Step Type(std::string text)
    {
        // The text is captured by value, since the step runs long after this function has
        // returned.
        return [text](NControl& m) {
            dialogtest::Type(m, text);
            dialogtest::Key(m, dialogtest::kEnter);
        };
    }
    static Step Cancel()
    {
        return [](NControl& m) {
            // Valid for a name prompt only, as the cast is unchecked here too. The click lands on
            // the real button, so the dialog's own cancel path is what gets tested.
            auto& w = static_cast<NEditTextDialog&>(m);
            msgboxtest::ClickAt(w, msgboxtest::CentreOf(*w.cancelButton));
        };
    }

    // Looks only at the list's direct children. The result is null when no child has the id, and
    // also when the child that has it is not a button.
    NButton* ButtonOf(char const* id) const
    {
        for (NControl* c : list->subControls)
            if (Utf8(c->id) == id)
                return dynamic_cast<NButton*>(c);
        return nullptr;
    }
    void Click(NButton& button)
    {
        // The click goes through the window at the button's centre, as a mouse click would.
        // Running the queued events afterwards means that whatever the click posted is done when
        // this returns.
        msgboxtest::ClickAt(*window, msgboxtest::CentreOf(button));
        NEventProcessor::Global.ExecuteEvents();
    }
    void Key(int key)
    {
        dialogtest::Key(*window, key);
        NEventProcessor::Global.ExecuteEvents();
    }

    // Members are initialised in the order they are declared, and the comma expression uses that:
    // the style package is installed before the window system and the module below are
    // constructed.
    bool installed = (NInstallBuiltInStylePackage(), true);
    guitest::ScriptedWindowManager wm{true};
    NWindowsModule module;
    std::unique_ptr<NControl> window;
    // Created with the window as its parent and never deleted by the desk, so it must not be used
    // once the window is reset.
    NFileListBox* list = nullptr;
    tooltest::TempFolder folder{"zn_filelist"};
    std::vector<Step> steps;
    // Index of the step that answers the next box; at steps.size() the script is used up.
    size_t next = 0;
    std::vector<std::string> trace;
    std::vector<int> defaults;
};

using Strings = std::vector<std::string>;
} // namespace

// ---- listing, order and show names ----

TEST(NFileListBoxTest, ListingsShowTheirRowsInOrderUnderEachFilter)
{
    // The three filters differ in how many extensions they hold in total: one, two within a single
    // type, and two spread over two types. Only the first may hide the extension in the rows.
    NFileFilter const wav(NStringT<60>("wav"));
    NFileFilter const audio(NStringT<60>("wav;aif"));
    NFileFilter twoTypes;
    twoTypes.Add(NStringT<60>("Wave"), NStringT<60>("wav"));
    twoTypes.Add(NStringT<60>("Text"), NStringT<60>("txt"));
    struct Case
    {
        char const* name;
        char folders;
        NFileFilter const* filter;
        Strings files;
        Strings dirs;
        Strings names;
        // Row texts in row order, which is also what the sort uses. With "a.b.wav" and "a.wav" the
        // whole names would put "a.b.wav" first, since "b" comes before "w"; the show names "a.b"
        // and "a" put "a" first.
        Strings shown;
    } const cases[] = {
        {"digit runs by value, case ignored",
         0,
         nullptr,
         {"file10.wav", "file9.wav", "File1.wav"},
         {},
         {"File1.wav", "file9.wav", "file10.wav"},
         {"File1.wav", "file9.wav", "file10.wav"}},
        {"one extension hides it", 0, &wav, {"song.wav", "notes.txt"}, {}, {"song.wav"}, {"song"}},
        {"two extensions of one type show it",
         0,
         &audio,
         {"song.wav", "loop.aif", "notes.txt"},
         {},
         {"loop.aif", "song.wav"},
         {"loop.aif", "song.wav"}},
        {"two types show it",
         0,
         &twoTypes,
         {"song.wav", "notes.txt", "x.aif"},
         {},
         {"notes.txt", "song.wav"},
         {"notes.txt", "song.wav"}},
        {"files first, then folders; hidden folders never",
         1,
         nullptr,
         {"b.txt", "a.txt", ".hidden.txt"},
         {"Zeta", "alpha", ".hidden"},
         {".hidden.txt", "a.txt", "b.txt", "alpha", "Zeta"},
         {".hidden.txt", "a.txt", "b.txt", "alpha", "Zeta"}},
        {"folders keep their whole names under a one-extension filter",
         1,
         &wav,
         {"take.wav"},
         {"set.wav"},
         {"take.wav", "set.wav"},
         {"take", "set.wav"}},
        {"sorted by show name, not by name", 0, &wav, {"a.b.wav", "a.wav"}, {}, {"a.wav", "a.b.wav"}, {"a", "a.b"}},
        {"without the folders switch no folder row", 0, nullptr, {"x.txt"}, {"sub"}, {"x.txt"}, {"x.txt"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileListDesk desk(c.folders);
        // The folder has to be filled before Open, which is what reads it.
        desk.Make(c.files, c.dirs);
        desk.Open(c.filter);
        EXPECT_EQ(desk.Names(), c.names);
        EXPECT_EQ(desk.Shown(), c.shown);
        // Each row's folder flag is held against the disk, so a file row taken for a folder, or
        // the reverse, fails even when names and order are right.
        for (NFileListBoxItem* row : desk.list->GetList())
            EXPECT_EQ(row->IsFolder(), fs::is_directory(desk.folder.File(Utf8(row->name)))) << Utf8(row->name);
    }
}

// The order is checked on the static comparison alone, without a folder. In "x100" against "x99"
// the runs 100 and 99 decide, although "1" sorts before "9" as a character. Leading zeros, letter
// case and accents make no difference, so different names can compare as equal.
TEST(NFileListBoxTest, NamesCompareWithDigitRunsByValueAndLettersWithoutCase)
{
    struct Case
    {
        char const* a;
        char const* b;
        // Only the sign of the result is fixed, not its size.
        int sign;
    } const cases[] = {
        {"file9.wav", "file10.wav", -1},
        {"File1.wav", "file9.wav", -1},
        {"File1.wav", "file1.wav", 0},
        {"take 2", "Take 10", -1},
        {"a01", "a1", 0},
        {"x100", "x99", 1},
        {"9", "10", -1},
        {"a", "ab", -1},
        {"ab", "a", 1},
        {"\xC3\xA9t\xC3\xA9", "ETE", 0},
        {"b", "\xC3\xA1", 1},
        // Longer than any integer: compared by digit count, then digit by digit.
        {"n99999999999999999999999", "n100000000000000000000000", -1},
        {"n123456789012345678901234", "n123456789012345678901235", -1},
        {"1a", "a", -1},
        {"", "a", -1},
        {"", "", 0},
    };
    for (Case const& c : cases)
    {
        int const ab = NFileListBox::CompareNames(Text(c.a), Text(c.b));
        // The swapped call must give the opposite sign; a comparison that fails this would break
        // sorting.
        int const ba = NFileListBox::CompareNames(Text(c.b), Text(c.a));
        // Reduces any result to -1, 0 or 1: for -7 it is 0 - 1 = -1, for 7 it is 1 - 0 = 1.
        EXPECT_EQ((ab > 0) - (ab < 0), c.sign) << c.a << " : " << c.b;
        EXPECT_EQ((ba > 0) - (ba < 0), -c.sign) << c.b << " : " << c.a;
    }
}

TEST(NFileListBoxTest, ANewListingReplacesTheRowsAndKeepsTheCurrentIndexWithinThem)
{
    FileListDesk desk;
    desk.Make({"a.txt", "b.txt", "c.txt", "d.txt"});
    desk.Open(nullptr);
    // The last of four rows. After two files are removed, index 3 lies past the end and comes down
    // to the new last row, 1.
    desk.Select(3);
    fs::remove(desk.folder.File("d.txt"));
    fs::remove(desk.folder.File("c.txt"));
    desk.Open(nullptr);
    EXPECT_EQ(desk.Names(), (Strings{"a.txt", "b.txt"}));
    EXPECT_EQ(desk.Current(), 1);
    // Nothing changed on disk this time, so a listing that added to the old rows would now hold
    // four.
    desk.Open(nullptr);
    EXPECT_EQ(desk.list->GetCount(), 2) << "nothing is listed twice";
}

TEST(NFileListBoxTest, TheSelectedPathIsTheFolderJoinedWithAFileRowsName)
{
    // With the folders switch on, files still come first: row 0 is the file and row 1 the folder.
    FileListDesk desk(1);
    desk.Make({"take.wav"}, {"sub"});
    desk.Open(nullptr);
    desk.Select(0);
    EXPECT_EQ(Utf8(desk.list->GetSelectedFilePath()), desk.folder.File("take.wav"));
    // An empty path for a folder row is what later keeps rename from touching a folder: it then
    // has no source to rename.
    desk.Select(1);
    EXPECT_EQ(Utf8(desk.list->GetSelectedFilePath()), "") << "a folder row";
    fs::remove(desk.folder.File("take.wav"));
    // Works because the folder is empty; the call does not remove a folder with something in it.
    fs::remove(desk.folder.File("sub"));
    desk.Open(nullptr);
    EXPECT_EQ(Utf8(desk.list->GetSelectedFilePath()), "") << "no rows";
}

// ---- the extension a typed name gets and the names a rename accepts ----

TEST(NFileListBoxTest, ATypedNameGetsTheSingleExtensionOnlyWhenItLacksIt)
{
    NFileFilter const wav(NStringT<60>("wav"));
    NFileFilter const two(NStringT<60>("wav;aif"));
    NFileFilter const presets(NStringT<60>("npresets"));
    // A filter whose first type has no extension at all, while the second has one. It shows that
    // the types are searched through and not just the first one looked at.
    NFileFilter firstTypeWithout;
    firstTypeWithout.Add(NStringT<60>("Anything"), NStringT<60>(""));
    // Clearing the list makes sure the first type holds nothing, whatever Add made of the text it
    // was given.
    firstTypeWithout.types[0]->extensions.Clear();
    firstTypeWithout.Add(NStringT<60>("Wave"), NStringT<60>("wav"));
    struct Case
    {
        // The last extension is compared without case and the text is otherwise left alone.
        // "take2.WAV" therefore stays, "take2." becomes "take2..wav", and "wav" becomes "wav.wav"
        // because without a dot it is a name and not an extension.
        char const* typed;
        NFileFilter const* filter;
        char const* result;
    } const cases[] = {
        {"take2", &wav, "take2.wav"},
        {"take2.wav", &wav, "take2.wav"},
        {"take2.WAV", &wav, "take2.WAV"},
        {"take2.wav.wav", &wav, "take2.wav.wav"},
        {"take2.", &wav, "take2..wav"},
        {"take2wav", &wav, "take2wav.wav"},
        {"wav", &wav, "wav.wav"},
        {"take2.wa", &wav, "take2.wa.wav"},
        {"take2.w\xC3\xA4v", &wav, "take2.w\xC3\xA4v.wav"},
        {"bank", &presets, "bank.npresets"},
        {"bank.NPresets", &presets, "bank.NPresets"},
        {"take2", &two, "take2"},
        {"take2", nullptr, "take2"},
        {"take2", &firstTypeWithout, "take2.wav"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(Utf8(NFileListBox::AppendFilterExtension(Text(c.typed), c.filter)), c.result) << c.typed;
    }
    // The type without extensions counts as none, so the total is 0 + 1 = 1, which is what made
    // "take2" become "take2.wav" above.
    EXPECT_EQ(NFileListBox::GetExtensionCount(&firstTypeWithout), 1);
    EXPECT_EQ(Utf8(NFileListBox::GetFirstExtension(&firstTypeWithout)), "wav");
    EXPECT_EQ(NFileListBox::GetExtensionCount(nullptr), 0);
}

// The check returns the error text, and an empty text means the name is accepted. Dots matter only
// when the whole name is "." or "..", so "..." and "a..b" pass, while a slash or a backslash is
// refused wherever it stands.
TEST(NFileListBoxTest, OnlyAPlainNameIsAcceptedForAnEntry)
{
    struct Case
    {
        char const* text;
        bool accepted;
    } const cases[] = {
        {"take2", true},   {"take 2.wav", true}, {".take", true},  {"...", true},   {"a..b", true},
        {"", false},       {".", false},         {"..", false},    {"../x", false}, {"a/b", false},
        {"/tmp/x", false}, {"a\\b", false},      {"..\\x", false}, {"x/", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(NFileListBox::CheckEntryName(Text(c.text)).IsEmpty(), c.accepted) << c.text;
    // A C string would end at the NUL, so the name is built unit by unit: room for three units
    // first, then "a", NUL, "b" and the terminator, and last the length 3. The room must come
    // first, as index 3 lies beyond the original "ab".
    NStringT<60> withNul("ab");
    withNul.PrepareToModifyAndResize(3);
    withNul.GetUnits()[1] = NChar(0);
    withNul.GetUnits()[2] = NChar('b');
    withNul.GetUnits()[3] = NChar(0);
    withNul.SetLength(3);
    EXPECT_FALSE(NFileListBox::CheckEntryName(withNul).IsEmpty()) << "a NUL inside";
    EXPECT_EQ(Utf8(NFileListBox::CheckEntryName(Text("../x"))), "Invalid file name \"../x\".");
}

// ---- rename ----

TEST(NFileListBoxTest, RenameAsksWithTheShowNameAndRenamesOnDiskAndInTheList)
{
    NFileFilter const wav(NStringT<60>("wav"));
    NFileFilter const two(NStringT<60>("wav;txt"));
    struct Case
    {
        char const* name;
        NFileFilter const* filter;
        // What the user types, before trimming and before the extension is added: "  b1  " becomes
        // "b1" and then "b1.wav" on disk.
        std::string typed;
        Strings disk;
        // The renamed row stays in the list even when the new name no longer fits the filter: "zz"
        // has neither extension and is still shown.
        Strings shown;
        char const* prompt;
        // Show name of the row that must be current afterwards, wherever the sort has moved it.
        char const* selected;
    } const cases[] = {
        {"the extension comes back",
         &wav,
         "take2",
         {"a.wav", "notes.txt", "take2.wav", "z.wav"},
         {"a", "take2", "z"},
         "edit Rename file \"song\" to [song]",
         "take2"},
        {"a typed extension is not doubled",
         &wav,
         "take2.wav",
         {"a.wav", "notes.txt", "take2.wav", "z.wav"},
         {"a", "take2", "z"},
         "edit Rename file \"song\" to [song]",
         "take2"},
        {"white space is trimmed",
         &wav,
         "  b1  ",
         {"a.wav", "b1.wav", "notes.txt", "z.wav"},
         {"a", "b1", "z"},
         "edit Rename file \"song\" to [song]",
         "b1"},
        {"several extensions: the name as typed",
         &two,
         "zz",
         {"a.wav", "notes.txt", "z.wav", "zz"},
         {"a.wav", "notes.txt", "z.wav", "zz"},
         "edit Rename file \"song.wav\" to [song.wav]",
         "zz"},
        {"several extensions: a listed name",
         &two,
         "b.txt",
         {"a.wav", "b.txt", "notes.txt", "z.wav"},
         {"a.wav", "b.txt", "notes.txt", "z.wav"},
         "edit Rename file \"song.wav\" to [song.wav]",
         "b.txt"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileListDesk desk;
        desk.Make({"a.wav", "song.wav", "z.wav", "notes.txt"});
        desk.Open(c.filter);
        int row = 0;
        // The row has to be looked up because its index depends on the filter: 1 when only wav
        // files are listed, 2 when "notes.txt" is listed before it.
        while (row < desk.list->GetCount() && Utf8(desk.list->GetList()[row]->name) != "song.wav")
            ++row;
        desk.Select(row);
        // One answer only, so an error box after the prompt would leave "unanswered" in the trace.
        desk.Answer({FileListDesk::Type(c.typed)});
        NOnNotifyParams params(nullptr, 0);
        desk.list->OnFileRename(params);
        EXPECT_EQ(desk.trace, (Strings{c.prompt}));
        EXPECT_EQ(desk.OnDisk(), c.disk);
        EXPECT_EQ(desk.Shown(), c.shown);
        // Stops the test before a negative index is used to reach into the rows.
        ASSERT_GE(desk.Current(), 0);
        EXPECT_EQ(Utf8(desk.list->GetList()[desk.Current()]->showName), c.selected);
    }
}

// Each refusal has to leave three things as they were: the disk, the rows and the current index.
// The existing target "a.wav" is the case that would lose data, since a plain rename on this
// platform replaces the target.
TEST(NFileListBoxTest, ARefusedOrFailedRenameShowsWhyAndChangesNothing)
{
    NFileFilter const wav(NStringT<60>("wav"));
    struct Case
    {
        char const* name;
        FileListDesk::Step answer;
        // "@" stands for the listed folder.
        Strings trace;
    } const cases[] = {
        {"onto an existing file",
         FileListDesk::Type("a"),
         {"edit Rename file \"song\" to [song]", "error Could not rename file \"@/song.wav\" to \"@/a.wav\"."}},
        {"onto an existing file, extension typed",
         FileListDesk::Type("a.wav"),
         {"edit Rename file \"song\" to [song]", "error Could not rename file \"@/song.wav\" to \"@/a.wav\"."}},
        {"out of the folder",
         FileListDesk::Type("../away"),
         {"edit Rename file \"song\" to [song]", "error Invalid file name \"../away\"."}},
        {"into a sub-folder",
         FileListDesk::Type("sub/x"),
         {"edit Rename file \"song\" to [song]", "error Invalid file name \"sub/x\"."}},
        {"the parent itself",
         FileListDesk::Type(".."),
         {"edit Rename file \"song\" to [song]", "error Invalid file name \"..\"."}},
        {"nothing but spaces",
         FileListDesk::Type("   "),
         {"edit Rename file \"song\" to [song]", "error Invalid file name \"\"."}},
        {"cancelled", FileListDesk::Cancel(), {"edit Rename file \"song\" to [song]"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileListDesk desk;
        desk.Make({"a.wav", "song.wav"}, {"sub"});
        desk.Open(&wav);
        Strings const before = desk.OnDisk();
        desk.Select(1);
        ASSERT_EQ(Utf8(desk.list->GetList()[1]->name), "song.wav");
        // The second answer closes the error box. In the cancelled case no such box opens and the
        // answer is left over.
        desk.Answer({c.answer, FileListDesk::Close()});
        NOnNotifyParams params(nullptr, 0);
        desk.list->OnFileRename(params);
        Strings expected;
        // The folder's path is known only once the desk exists, so the expected lines carry "@"
        // until here. Each line is copied because the cases are constant.
        for (std::string line : c.trace)
        {
            for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at))
                line.replace(at, 1, desk.folder.path);
            expected.push_back(line);
        }
        EXPECT_EQ(desk.trace, expected);
        EXPECT_EQ(desk.OnDisk(), before);
        EXPECT_FALSE(fs::exists(fs::path(desk.folder.path).parent_path() / "away"));
        EXPECT_EQ(desk.Names(), (Strings{"a.wav", "song.wav"}));
        EXPECT_EQ(Utf8(desk.list->GetList()[1]->name), "song.wav") << "the row keeps its name";
        EXPECT_EQ(desk.Current(), 1);
    }
}

// ---- delete ----

TEST(NFileListBoxTest, DeleteAsksWithTheShowNameInRedAndNoAsDefault)
{
    NFileFilter const wav(NStringT<60>("wav"));
    struct Case
    {
        char const* name;
        int row;
        bool yes;
        Strings disk;
        Strings rows;
        // The index stays and is brought down to the last row if need be: deleting row 2 of three
        // leaves two rows, so 2 becomes 1.
        int current;
    } const cases[] = {
        {"No keeps everything", 1, false, {"a.wav", "b.wav", "c.wav"}, {"a", "b", "c"}, 1},
        {"Yes: the next row takes the index", 1, true, {"a.wav", "c.wav"}, {"a", "c"}, 1},
        {"Yes on the first row", 0, true, {"b.wav", "c.wav"}, {"b", "c"}, 0},
        {"Yes on the last row: the new last row", 2, true, {"a.wav", "b.wav"}, {"a", "b"}, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileListDesk desk;
        desk.Make({"a.wav", "b.wav", "c.wav"});
        desk.Open(&wav);
        desk.Select(c.row);
        // Read before the call, as the row may be gone after it.
        std::string const shown = Utf8(desk.list->GetList()[c.row]->showName);
        desk.Answer({c.yes ? FileListDesk::Yes() : FileListDesk::No()});
        desk.list->OnFileDelete();
        EXPECT_EQ(desk.trace, (Strings{"question Are you sure you want to delete the file?||[red:" + shown + "]|"}));
        EXPECT_EQ(desk.defaults, (std::vector<int>{1})) << "\"No\" is the default button";
        EXPECT_EQ(desk.OnDisk(), c.disk);
        EXPECT_EQ(desk.Shown(), c.rows);
        EXPECT_EQ(desk.Current(), c.current);
    }
}

// The same folder and the same answer go through three entries, and all must give the same
// question, disk, rows and current index. The button case also shows that clicking beside the rows
// leaves the current row alone.
TEST(NFileListBoxTest, TheDeleteKeyAndTheDeleteButtonAskAndDeleteAlike)
{
    enum How
    {
        kKey,
        kButton,
        kCall,
    };
    for (How how : {kKey, kButton, kCall})
    {
        SCOPED_TRACE(int(how));
        FileListDesk desk(0, 0, true);
        desk.Make({"a.txt", "b.txt", "c.txt"});
        desk.Open(nullptr);
        desk.Select(1);
        desk.Answer({FileListDesk::Yes()});
        if (how == kKey)
            desk.Key(kDeleteKey);
        else if (how == kButton)
        {
            NButton* const button = desk.ButtonOf("delete");
            ASSERT_NE(button, nullptr);
            desk.Click(*button);
        }
        else
            desk.list->OnFileDelete();
        // The direct call does not run the queue itself as the Key and Click helpers do, so it is
        // run here for all three.
        NEventProcessor::Global.ExecuteEvents();
        EXPECT_EQ(desk.trace, (Strings{"question Are you sure you want to delete the file?||[red:b.txt]|"}));
        EXPECT_EQ(desk.OnDisk(), (Strings{"a.txt", "c.txt"}));
        EXPECT_EQ(desk.Names(), (Strings{"a.txt", "c.txt"}));
        EXPECT_EQ(desk.Current(), 1);
    }
}

// Both looks of the buttons must have the same ids, captions and tab behaviour, so the first part
// makes the buttons itself with each value of the flat switch.
TEST(NFileListBoxTest, TheButtonsAreRenameAndDeleteAndNotTabStops)
{
    for (char flat : {char(0), char(1)})
    {
        FileListDesk desk(0, 0, false);
        desk.list->CreateButtons(nullptr, flat);
        NButton* const rename = desk.ButtonOf("rename");
        NButton* const remove = desk.ButtonOf("delete");
        ASSERT_NE(rename, nullptr);
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(Utf8(rename->content.GetText()), "Rename");
        EXPECT_EQ(Utf8(remove->content.GetText()), "Delete");
        EXPECT_FALSE(rename->HasA(NControl::kTabStop));
        EXPECT_FALSE(remove->HasA(NControl::kTabStop));
    }
    // The rename button asks for the name.
    FileListDesk desk(0, 0, true);
    desk.Make({"a.txt"});
    desk.Open(nullptr);
    desk.Select(0);
    desk.window->ActualiseControlChain();
    desk.Answer({FileListDesk::Type("b.txt")});
    desk.Click(*desk.ButtonOf("rename"));
    EXPECT_EQ(desk.trace, (Strings{"edit Rename file \"a.txt\" to [a.txt]"}));
    EXPECT_EQ(desk.OnDisk(), (Strings{"b.txt"}));
}

// A folder row gets an error straight away, with no question first. That the trace has a single
// line is part of the check.
TEST(NFileListBoxTest, AFolderRowIsNeverOfferedForDeletion)
{
    FileListDesk desk(1);
    desk.Make({"a.txt"}, {"sub"});
    // The file inside would be the first thing lost if the folder were deleted with its contents.
    std::ofstream(desk.folder.File("sub/inner.txt")) << "x";
    desk.Open(nullptr);
    ASSERT_EQ(desk.Names(), (Strings{"a.txt", "sub"}));
    desk.Select(1);
    desk.Answer({FileListDesk::Close()});
    desk.Key(kDeleteKey);
    EXPECT_EQ(desk.trace, (Strings{"error Directory \"" + desk.folder.File("sub") + "\" cannot be deleted here."}));
    EXPECT_TRUE(fs::exists(desk.folder.File("sub/inner.txt")));
    EXPECT_EQ(desk.Names(), (Strings{"a.txt", "sub"}));
}

TEST(NFileListBoxTest, DeletingAFileGoneMeanwhileOrNoRowShowsTheErrorAndKeepsTheList)
{
    FileListDesk desk;
    desk.Make({"a.txt", "b.txt"});
    desk.Open(nullptr);
    desk.Select(0);
    // Removed after the listing, so the row is still there while its file is not. The question is
    // still asked, and the error comes only after "Yes".
    fs::remove(desk.folder.File("a.txt"));
    desk.Answer({FileListDesk::Yes(), FileListDesk::Close()});
    desk.list->OnFileDelete();
    EXPECT_EQ(desk.trace, (Strings{"question Are you sure you want to delete the file?||[red:a.txt]|",
                                   "error There is no file \"" + desk.folder.File("a.txt") + "\"."}));
    // The failed delete does not read the folder again, so the stale row remains.
    EXPECT_EQ(desk.Names(), (Strings{"a.txt", "b.txt"}));

    // An empty folder: no current row, nothing to ask about.
    FileListDesk empty;
    empty.Open(nullptr);
    empty.Answer({FileListDesk::Yes(), FileListDesk::Close()});
    empty.list->OnFileDelete();
    // Not one box opens without a current row. Rename differs here: it asks even then and ends in
    // an error.
    EXPECT_EQ(empty.trace, Strings{});
}

// The folder is listed anew while the question is open, so the index chosen before no longer fits.
// In the first case row 0 was "b.txt" and is "a.txt" by the time "Yes" is clicked; deleting by
// index would remove the wrong file.
TEST(NFileListBoxTest, AListReloadedWhileAskingDeletesOnlyTheConfirmedFile)
{
    struct Case
    {
        char const* name;
        std::function<void(FileListDesk&)> meanwhile;
        Strings disk;
        Strings rows;
    } const cases[] = {
        {"a new first row moves the confirmed one down",
         [](FileListDesk& d) {
             d.Make({"a.txt"});
             d.Open(nullptr);
         },
         {"a.txt", "c.txt"},
         {"a.txt", "c.txt"}},
        {"the confirmed file's row is gone",
         [](FileListDesk& d) {
             // Here row 0 has become "c.txt", which must survive. The trace holds only the
             // question, so the missing row ends the deletion without an error box.
             fs::remove(d.folder.File("b.txt"));
             d.Open(nullptr);
         },
         {"c.txt"},
         {"c.txt"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        FileListDesk desk;
        desk.Make({"b.txt", "c.txt"});
        desk.Open(nullptr);
        desk.Select(0);
        // The step first changes the list and then confirms, all within the open question. Its
        // captures by reference hold, since the case and the desk outlive the call that runs it.
        desk.Answer({[&](NControl& m) {
            c.meanwhile(desk);
            FileListDesk::Yes()(m);
        }});
        desk.list->OnFileDelete();
        EXPECT_EQ(desk.trace, (Strings{"question Are you sure you want to delete the file?||[red:b.txt]|"}));
        EXPECT_EQ(desk.OnDisk(), c.disk);
        EXPECT_EQ(desk.Names(), c.rows);
    }
}

TEST(NFileListBoxTest, ANameWithABackslashIsRefusedAndTheFileItWouldReachStays)
{
    FileListDesk desk;
    // On this platform a backslash is an ordinary character in a file name. Were it read as a
    // separator, the name would lead into the folder "a" made beside it, to the file written next.
    desk.Make({"a\\b.wav"}, {"a"});
    std::ofstream(desk.folder.File("a/b.wav")) << "keep";
    desk.Open(nullptr);
    ASSERT_EQ(desk.Names(), (Strings{"a\\b.wav"}));
    std::string const error = "error Invalid file name \"a\\b.wav\".";
    NOnNotifyParams params(nullptr, 0);
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "delete" : "rename");
        // The trace goes on across calls of Answer, so the second run starts with a clean one.
        desk.trace.clear();
        desk.Select(0);
        // The two extra "Yes" answers are bait: if a question were asked after all, it would be
        // confirmed and the damage would show on disk.
        desk.Answer({FileListDesk::Close(), FileListDesk::Yes(), FileListDesk::Yes()});
        if (run == 0)
            desk.list->OnFileDelete();
        else
            desk.list->OnFileRename(params);
        EXPECT_EQ(desk.trace, Strings{error}) << "refused before anything is asked";
        EXPECT_TRUE(fs::exists(desk.folder.File("a/b.wav")));
        EXPECT_TRUE(fs::exists(desk.folder.File("a\\b.wav")));
        EXPECT_EQ(desk.Names(), (Strings{"a\\b.wav"}));
    }
}

// ---- row height, icons and content ----

TEST(NFileListBoxTest, IconsRaiseADefinedRowHeightTo18)
{
    // With icons the defined height is raised to at least 18: 14 becomes 18 and 22 stays 22.
    // Without icons it is taken as defined.
    struct Case
    {
        char icons;
        int defined;
        int expected;
    } const cases[] = {{1, 14, 18}, {1, 17, 18}, {1, 18, 18}, {1, 22, 22}, {0, 14, 14}, {0, 22, 22}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.icons) + " " + std::to_string(c.defined));
        FileListDesk desk(0, c.icons);
        EXPECT_EQ(desk.list->itemHeight, c.icons != 0 ? 18 : 0) << "at construction";
        NXmlItem element;
        element.SetAttribute(NStringAndHashT<24>("itemheight"), NVariant(int32_t(c.defined)));
        desk.list->LoadDefinition(element);
        // The row height is compared only after this, once the loaded definition has been applied.
        desk.list->Actualise();
        EXPECT_EQ(desk.list->itemHeight, c.expected);
        // The row height is the defined one converted like any list box's.
        NListBox plain(*desk.window, NStringT<60>("plain"));
        // The expected height comes from a plain list box given the same item height, so the check
        // holds whatever conversion the style applies.
        plain.itemHeight = c.expected;
        EXPECT_EQ(desk.list->rowHeight, plain.CalculateItemHeight());
    }
}

TEST(NFileListBoxTest, RowsShowTheirIconsOrTheFolderIcon)
{
    FileListDesk desk(1, 1);
    desk.Make({"take.wav", "notes.txt"}, {"sub"});
    desk.Open(nullptr);
    ASSERT_EQ(desk.Names(), (Strings{"notes.txt", "take.wav", "sub"}));
    for (NFileListBoxItem* row : desk.list->GetList())
    {
        SCOPED_TRACE(Utf8(row->name));
        EXPECT_NE(row->icon, nullptr);
        // The content is built anew from the row's show name and icon, so it can be checked
        // without painting.
        NContent const content = row->GetContent(*desk.list, NListItemState::Enabled);
        NContentData const& d = *content.GetData();
        EXPECT_EQ(Utf8(d.text), Utf8(row->showName));
        EXPECT_EQ(d.textFlags.GetValue(), 24);
        EXPECT_TRUE(d.Has(NContentData::hasImage));
        EXPECT_EQ(d.imageKind, NContentData::kBitmap);
        // The same bitmap pointer as in the row, not merely an equal picture.
        EXPECT_EQ(d.image, row->icon);
        EXPECT_EQ(d.alignment.GetValue(), char(NAlignment::kLeftCenter));
    }
    // Without icons: a folder row gets the standard folder icon, a file row no image.
    FileListDesk plain(1, 0);
    plain.Make({"take.wav"}, {"sub"});
    plain.Open(nullptr);
    NFileListBoxItem& file = *plain.list->GetList()[0];
    NFileListBoxItem& dir = *plain.list->GetList()[1];
    EXPECT_EQ(file.icon, nullptr);
    EXPECT_NE(dir.icon, nullptr) << "folder rows always ask for their icon";
    // Dropping the icon forces the fallback: a folder row then refers to the standard directory
    // icon by its index, where a file row would carry no image.
    dir.icon = nullptr;
    EXPECT_FALSE(file.GetContent(*plain.list, 0).GetData()->Has(NContentData::hasImage));
    NContent const folderContent = dir.GetContent(*plain.list, 0);
    EXPECT_EQ(folderContent.GetData()->imageKind, NContentData::kStdIcon);
    EXPECT_EQ(folderContent.GetData()->imageIndex, int(NStdIcon::kDirectory));
}

TEST(NFileListBoxTest, TheSavedSelectionComesBackByFileName)
{
    FileListDesk desk;
    desk.Make({"b.txt", "c.txt"});
    desk.Open(nullptr);
    desk.Select(1);
    NXmlItem state;
    ASSERT_TRUE(desk.list->SaveState(state));
    // The new file sorts first and moves "c.txt" from row 1 to row 2. A selection restored by
    // index would land on "b.txt".
    desk.Make({"a.txt"});
    desk.Open(nullptr);
    ASSERT_EQ(desk.Names(), (Strings{"a.txt", "b.txt", "c.txt"}));
    desk.list->LoadState(state);
    EXPECT_EQ(desk.Current(), 2) << "c.txt, now one row further down";
}

TEST(NFileListBoxTest, RenamingAFolderRowOrNoRowEndsInTheErrorAndTouchesNothing)
{
    FileListDesk desk(1);
    desk.Make({"a.txt"}, {"sub"});
    desk.Open(nullptr);
    desk.Select(1);
    // The prompt opens even for a folder row; the refusal comes after the name is typed. As the
    // selected path is empty for such a row, the error names "" as the source.
    desk.Answer({FileListDesk::Type("zn_filelist_renamed_root"), FileListDesk::Close()});
    NOnNotifyParams params(nullptr, 0);
    desk.list->OnFileRename(params);
    EXPECT_EQ(desk.trace,
              (Strings{"edit Rename file \"sub\" to [sub]", "error Could not rename file \"\" to \"" +
                                                                desk.folder.File("zn_filelist_renamed_root") + "\"."}));
    // A name joined to an empty folder path would land in the root of the file system, so that
    // place is checked as well.
    EXPECT_FALSE(fs::exists("/zn_filelist_renamed_root"));
    EXPECT_EQ(desk.OnDisk(), (Strings{"a.txt", "sub"}));
    EXPECT_EQ(desk.Names(), (Strings{"a.txt", "sub"}));

    FileListDesk empty;
    empty.Open(nullptr);
    empty.Answer({FileListDesk::Type("x"), FileListDesk::Close()});
    empty.list->OnFileRename(params);
    EXPECT_EQ(empty.trace, (Strings{"edit Rename file \"\" to []",
                                    "error Could not rename file \"\" to \"" + empty.folder.File("x") + "\"."}));
    EXPECT_EQ(empty.list->GetCount(), 0);
}

TEST(NFileListBoxTest, ARowEqualsOnlyItsOwnExactName)
{
    // A row's own comparison is stricter than the sort order: "Take 01" and "Take 1" tie as names,
    // and so do "Take" and "take", but here both differ. Where the names do not tie, the number
    // still decides, so 01 comes before 2 and after 00.
    NFileListBoxItem row(Text("Take 01.wav"), Text("Take 01"), 0);
    EXPECT_EQ(row.Compare(Text("Take 01.wav")), 0);
    EXPECT_NE(row.Compare(Text("take 01.wav")), 0) << "another file on this disk";
    EXPECT_NE(row.Compare(Text("Take 1.wav")), 0);
    EXPECT_LT(row.Compare(Text("Take 2.wav")), 0);
    EXPECT_GT(row.Compare(Text("Take 00.wav")), 0);

    // A rename selects the renamed row, not the one whose name differs only in case.
    FileListDesk desk;
    // Needs a file system that keeps "B.txt" and "b.txt" apart. The two names tie in the sort
    // order, so a search by that order could stop at row 0, while the renamed row is row 1.
    desk.Make({"B.txt", "c.txt"});
    desk.Open(nullptr);
    desk.Select(1);
    desk.Answer({FileListDesk::Type("b.txt")});
    NOnNotifyParams params(nullptr, 0);
    desk.list->OnFileRename(params);
    ASSERT_EQ(desk.Names(), (Strings{"B.txt", "b.txt"}));
    EXPECT_EQ(desk.Current(), 1);
}

TEST(NFileListBoxTest, AFileNameIsShownAsTextInTheQuestionEvenWithMarkUpCharacters)
{
    FileListDesk desk;
    // Put into the message unchanged, the tags and the entity would be read as mark-up and alter
    // the paragraphs and the text. The trace must show the name whole, as one red word.
    desk.Make({"a<p>b&amp;<cred>c.txt"});
    desk.Open(nullptr);
    ASSERT_EQ(desk.Names(), (Strings{"a<p>b&amp;<cred>c.txt"}));
    desk.Select(0);
    desk.Answer({FileListDesk::No()});
    desk.list->OnFileDelete();
    EXPECT_EQ(desk.trace,
              (Strings{"question Are you sure you want to delete the file?||[red:a<p>b&amp;<cred>c.txt]|"}));
}
