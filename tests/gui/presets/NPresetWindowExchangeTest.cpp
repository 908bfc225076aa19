// Export and import of preset folders through the preset window: the dialogs are answered by a
// script, the files are read back by zn-doc and Python's zlib, and the store file is checked
// through zn-doc.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/events/NEventProcessor.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/lists/NDirectoryDialog.h"
#include "gui/lists/NDirectoryTreeControl.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageDialogWindow.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/widgets/NEdit.h"
#include "tests/gui/presets/NPresetTreeTestSupport.h"
#include "tests/gui/presets/NPresetWindowFixture.h"

namespace presetexchangetest
{
using NPresetTree = NPresetManager::NPresetTree;

// The answers of one run of a handler and what its windows showed.
struct Script
{
    // File dialog: the folder and the file name chosen; an empty name cancels.
    std::string folder, file;
    // Typed into the import's information field.
    std::string info;
    // The question: 1 "Add", 2 "Replace", 3 "Cancel", 0 closes it without a button.
    int answer = 0;
    // Folder dialog: the folder chosen; empty cancels.
    std::string chosenFolder;
    // Runs while the question is shown, before it is answered.
    std::function<void()> whileAsking;
    // Runs while an error is shown, before it is closed.
    std::function<void()> whileShowingError;
    // Runs while the file or folder dialog is shown, before it is answered.
    std::function<void()> whileChoosing;

    // Run only adds to these counts and to the two lists at the end, so each run of a handler
    // needs a fresh Script; a reused one would mix the totals of two runs.
    int fileDialogs = 0, folderDialogs = 0, questions = 0;
    // Copied from the file dialog while it is shown. It also decides how Run enters the file name,
    // so it has to be read before the dialog is answered.
    bool saveMode = false;
    // These stay empty until a window of the matching kind is shown. Both the file dialog and the
    // folder dialog write dialogId and dialogTitle, so the last one shown wins.
    std::string dialogId, dialogTitle, infoCaption, questionText, buttons;
    // Index from 0 of the button that had the focus when the question came up, while answer above
    // counts from 1: Cancel is 2 here and 3 there. It stays -1 when no button had the focus.
    int defaultButton = -1;
    // Message texts in the order they were shown. Every message that is not of the error kind goes
    // to infos.
    std::vector<std::string> infos, errors;
};

// Gives the bare text of a label or message as UTF-8, so that it can be compared with plain string
// literals.
std::string PlainText(NContent const& content)
{
    return Utf8(content.GetText());
}

// Test fixture that plays the user. Answer installs a Script, Click calls a handler of the window,
// and Run then records and answers each modal window the handler opens. The tests compare the
// Script, the store file and the tree in memory afterwards.
class ExchangeTest : public presetwindowtest::PresetWindowTest
{
protected:
    // Installs s as the answers for every modal window from now on, in place of an earlier Script.
    // It is held by reference, so it must live until the handler has returned; the tests keep it
    // as a local beside the Click call.
    void Answer(Script& s)
    {
        wm.system.modalBody = [this, &s](NControl& m) { Run(s, m); };
    }

    // The scripted window system only records that a modal run ends; the result is kept here
    // as a window system keeps it.
    static void End(NControl& m, NModalValue::Enum result)
    {
        // The window's own EndModal comes first, so a result it stores itself stands. Only a
        // result still at kNone is filled in below, because the handler reads modalResult once the
        // modal run is over.
        m.EndModal(result);
        if (m.modalResult == NModalValue::kNone)
            m.modalResult = result;
    }

    // Stands in for the modal loop: by the type of the window it records what is shown, runs the
    // matching callback, then answers and returns. A window of another type is left without an
    // answer.
    static void Run(Script& s, NControl& m)
    {
        // A message is recorded before its callback runs, so the callback already finds its own
        // text in the Script.
        if (auto* box = dynamic_cast<NMessageWindow*>(&m))
        {
            (box->kind == NMessageWindow::kError ? s.errors : s.infos).push_back(PlainText(box->content));
            // Called with the error still open, which lets a test change the store at the moment
            // the handler is waiting for the user.
            if (box->kind == NMessageWindow::kError && s.whileShowingError)
                s.whileShowingError();
            // A message box has just one outcome here, so it ends with kOk whatever its kind.
            End(*box, NModalValue::kOk);
            return;
        }
        if (auto* question = dynamic_cast<NMessageDialogWindow*>(&m))
        {
            ++s.questions;
            s.questionText = PlainText(question->info->content);
            // The button list describes the latest question only, while the count of questions
            // keeps growing.
            s.buttons.clear();
            for (int i = 0; i < question->GetButtonCount(); ++i)
            {
                // The comma goes in front of each caption but the first, so three buttons give
                // "Add,Replace,Cancel".
                s.buttons += (i > 0 ? "," : "") + PlainText(question->GetButton(i)->content);
                // The focus has to be read before the question is answered, since clicking or
                // closing may move it.
                if (question->focusedControl == question->GetButton(i))
                    s.defaultButton = i;
            }
            // All that the question shows is recorded by now and nothing is answered yet, so a
            // store written in this callback falls between the reading of the import file and the
            // user's decision.
            if (s.whileAsking)
                s.whileAsking();
            // Answer 0 leaves by Close, and no button's value is put in as the result; the handler
            // has to treat that like a cancel.
            if (s.answer == 0)
                question->Close();
            else
            {
                // Answers count from 1 and buttons from 0: answer 3 presses button 2, Cancel. An
                // answer above the number of buttons is not checked for.
                NButton* const button = question->GetButton(s.answer - 1);
                // Goes through the button's own click, so whatever it does on a click happens as
                // for a user. When that leaves no result on the question, the button's modal value
                // is put in by hand.
                button->Click(NVector2DT<int>(1, 1));
                if (question->modalResult == NModalValue::kNone)
                    question->modalResult = button->modalValue;
            }
            return;
        }
        // Shared by both kinds of dialog and placed before their branches, so the callback runs
        // ahead of every answer, also ahead of a cancel.
        if (s.whileChoosing &&
            (dynamic_cast<NFileDialog*>(&m) != nullptr || dynamic_cast<NDirectoryDialog*>(&m) != nullptr))
            s.whileChoosing();
        if (auto* d = dynamic_cast<NFileDialog*>(&m))
        {
            ++s.fileDialogs;
            s.saveMode = d->IsSaveMode();
            s.dialogId = Utf8(d->id);
            s.dialogTitle = Utf8(d->GetCaptionText());
            // The information field is looked for as the first control of the dialog's custom
            // panel. With an empty panel, or another type of control there, field is null and
            // infoCaption stays empty.
            auto* const field = d->customPanel->GetSubControlCount() > 0
                                    ? dynamic_cast<NEdit*>(d->customPanel->GetSubControl(0))
                                    : nullptr;
            if (field != nullptr)
            {
                // Packs four properties into one string as id:caption:caption type:minimal height,
                // so that a single comparison such as "Info:Add text to information:1:100" covers
                // them.
                s.infoCaption = Utf8(field->id) + ":" + Utf8(field->GetCaptionText()) + ":" +
                                std::to_string(int(field->captionType)) + ":" +
                                std::to_string(field->minimalClientSize.y);
                // Typed even when the dialog is cancelled next, so a test can check that text
                // entered before a cancel has no effect.
                field->SetText(Text(s.info));
            }
            // Checked only after the title, id and field were recorded, so a cancelled dialog
            // still counts as shown.
            if (s.file.empty())
            {
                End(*d, NModalValue::kCancel);
                return;
            }
            d->SetSubPath(Text(s.folder), 1);
            // Saving types the name into the edit field as a user would, while opening picks it as
            // a file of the folder. An export named "out" ends up as "out.npresets", so export
            // tests give the name without its extension and import tests give it in full.
            if (s.saveMode)
                d->fileNameEdit->SetText(Text(s.file));
            else
                d->SetFileName(Text(s.file), 1);
            d->EndModal(NModalValue::kOk);
            // The same fallback as in End: a result the dialog set itself is kept, and only kNone
            // becomes kOk.
            if (d->modalResult == NModalValue::kNone)
                d->modalResult = NModalValue::kOk;
            return;
        }
        if (auto* d = dynamic_cast<NDirectoryDialog*>(&m))
        {
            ++s.folderDialogs;
            s.dialogId = Utf8(d->id);
            s.dialogTitle = Utf8(d->GetCaptionText());
            if (s.chosenFolder.empty())
            {
                End(*d, NModalValue::kCancel);
                return;
            }
            // Selecting a path can queue events. They are run before the dialog ends, so that the
            // dialog has taken in the selection when the handler asks for it.
            d->tree->SetSelectedPath(Text(s.chosenFolder), 1);
            NEventProcessor::Global.ExecuteEvents();
            End(*d, NModalValue::kOk);
        }
    }

    // Opens the window over the store and selects the folder of that path ("" the root) in
    // the tree built from the store.
    NPresetManager::NPresetWindow* OpenAt(std::vector<std::string> const& path)
    {
        // Each failure on the way returns null, and the callers stop on that with ASSERT_NE.
        NPresetManager::NPresetWindow* const w = Open();
        if (w == nullptr)
            return nullptr;
        // A window that came up without its tree control gets one here, since the handlers take
        // their folder from the tree's selection. It has to exist before ReloadTree and before the
        // selection below.
        if (w->Tree == nullptr)
            w->Tree = new NPresetManager::NPresetTreeControl(*w, NStringT<60>("tree"), w);
        if (w->TreeRoot == nullptr)
            w->ReloadTree();
        // Walks down one level for each name: {"Bass", "Sub"} goes from the root to Bass and then
        // to Sub, and an empty path leaves node at the root.
        NPresetTree* node = w->TreeRoot;
        for (std::string const& name : path)
        {
            // The loop below does not stop at a match, so among children of the same name the last
            // one is taken.
            NPresetTree* next = nullptr;
            for (NPresetTree* c : node->children)
                if (Utf8(c->name) == name)
                    next = c;
            // ASSERT_NE cannot be used in a function that returns a value, so the failure is
            // recorded here and the null returned below makes the caller stop.
            EXPECT_NE(next, nullptr) << name;
            if (next == nullptr)
                return nullptr;
            node = next;
        }
        // Sets the selection directly rather than through a click; the handlers read this field to
        // learn which folder to work on.
        w->Tree->selectedItem = node;
        return w;
    }

    // Presets by name (with their information after a colon when they have one) and folders
    // as Name{...}, as zn-doc reads them from a file, through Python's XML reader.
    static std::string FileOutline(std::string const& path)
    {
        // Going through zn-doc lets one function read compressed files, plain binary documents and
        // the store alike, as all of them come out as text XML.
        tooltest::ToolResult const dump = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", path});
        EXPECT_EQ(dump.status, 0) << dump.output;
        tooltest::TempFolder folder("zn_exchange_dump");
        tooltest::WriteText(folder.File("dump.xml"), dump.output);
        // The result is the root's tag and then its contents, such as "Directory Deep:bright
        // Sub{Low}"; the root's own name is left out. An empty folder reads as Pad{}, and an
        // unexpected item as <tag>, so junk that slipped through shows up in a comparison. A
        // folder without a name makes the script fail, which the status check below reports.
        tooltest::ToolResult const read = tooltest::RunPython(
            "import sys, xml.etree.ElementTree as ET\n"
            "def outline(e):\n"
            "    out = []\n"
            "    for c in e:\n"
            "        if c.tag == 'Directory':\n"
            "            out.append(c.get('Name') + '{' + outline(c) + '}')\n"
            "        elif c.tag == 'preset':\n"
            "            out.append(c.get('name', '-') + (':' + c.get('info') if 'info' in c.attrib "
            "else ''))\n"
            "        else:\n"
            "            out.append('<' + c.tag + '>')\n"
            "    return ' '.join(out)\n"
            "root = ET.parse(sys.argv[1]).getroot()\n"
            "print(root.tag + ' ' + outline(root))\n",
            {folder.File("dump.xml")});
        EXPECT_EQ(read.status, 0) << dump.output;
        // Cuts the newline that Python's print adds, so that outlines compare equal to plain
        // literals.
        return read.output.empty() ? read.output : read.output.substr(0, read.output.size() - 1);
    }
    // Reads the file on disk and not the tree in memory; for that the tests use
    // presettreetest::Outline on manager.Root. The path is asked for on each call, so it follows a
    // change of base.
    std::string StoreOutline() const { return FileOutline(Store()); }

    // A folder file made from text XML by zn-doc, compressed as the export writes it.
    std::string FolderFile(std::string const& name, std::string const& xml) const
    {
        // The text source sits beside the target, so a name such as "sub/b.npresets" needs its
        // folder to exist beforehand.
        std::string const source = files.File(name + ".xml");
        // The XML declaration is added here, so callers pass the root element alone.
        tooltest::WriteText(source, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml + "\n");
        std::string const target = files.File(name);
        tooltest::ToolResult const r = tooltest::CaptureTool({ZN_DOC_TOOL, "convert", source, target, "--to", "nbx-z"});
        EXPECT_EQ(r.status, 0) << r.output;
        // The source must not stay behind: some tests import everything in this folder, and they
        // should meet only the files they made on purpose.
        std::filesystem::remove(source);
        return target;
    }

    // Calls a handler of the window directly, with no button involved. The modal windows it opens
    // are answered by the installed script before the call returns.
    void Click(void (NPresetManager::NPresetWindow::*handler)(NOnNotifyParams&), NPresetManager::NPresetWindow& w)
    {
        NOnNotifyParams params(&w, 0);
        (w.*handler)(params);
        // What the handler left in the event queue is carried out here, so the checks after Click
        // see the final state.
        NEventProcessor::Global.ExecuteEvents();
    }

    // Under the home folder, which the file windows offer as a place of their root "/".
    tooltest::TempFolder files{"zn_exchange", std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/tmp"};
};

// head, then size spaces, then tail, deflated by Python's zlib into path.
void WriteBomb(std::string const& path, std::string const& head, long long size, std::string const& tail)
{
    // The blanks are made inside Python, since only their number is passed; a run of many
    // megabytes would not fit on a command line. The tail closes the document after them, so it
    // stays well formed.
    tooltest::ToolResult const r = tooltest::RunPython(
        "import sys, zlib\n"
        "head, size, tail, out = sys.argv[1:]\n"
        "open(out, 'wb').write(zlib.compress(head.encode() + b' ' * int(size) + tail.encode(), 9))\n",
        {head, std::to_string(size), tail, path});
    EXPECT_EQ(r.status, 0) << r.output;
}

// Three presets on three levels: Top in the root, Deep in Bass and Low in Bass/Sub. Only Deep has
// information, which shows in outlines as Deep:bright.
char const kSource[] = "<Directory Name=\"Bass\"><preset name=\"Deep\" v=\"d\" info=\"bright\"/>"
                       "<Directory Name=\"Sub\"><preset name=\"Low\" v=\"l\"/></Directory></Directory>"
                       "<preset name=\"Top\" v=\"t\"/>";

// Runs the export for a folder, a nested folder and the root. A folder is written with a Directory
// root that holds its contents, the root with the store's own Windowpresets tag.
TEST_F(ExchangeTest, ExportWritesTheFolderOrTheWholeStoreAsACompressedDocument)
{
    struct Case
    {
        std::vector<std::string> folder;
        char const* outline;
    } const cases[] = {
        {{"Bass"}, "Directory Deep:bright Sub{Low}"},
        {{"Bass", "Sub"}, "Directory Low"},
        {{}, "Windowpresets Bass{Deep:bright Sub{Low}} Top"},
    };
    WriteStore(kSource);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.outline);
        NPresetManager::NPresetWindow* const w = OpenAt(c.folder);
        ASSERT_NE(w, nullptr);
        // Taken after the window is open, so the comparison at the end of the round covers only
        // what the export does.
        std::string const before = Md5();
        Script s;
        s.folder = files.path;
        // Given without an extension, while the file is looked for below as out.npresets: this
        // also checks that the extension is added.
        s.file = "out";
        Answer(s);
        Click(&NPresetManager::NPresetWindow::OnExportDirectory, *w);
        EXPECT_EQ(s.fileDialogs, 1);
        EXPECT_TRUE(s.saveMode);
        EXPECT_EQ(s.dialogId, "File_ExportPresets");
        EXPECT_EQ(s.dialogTitle, "Export a preset directory");
        // The streamed errors[0] is evaluated only when the expectation fails, that is when the
        // list has an entry; with an empty list it is not touched.
        EXPECT_TRUE(s.errors.empty()) << s.errors[0];

        // Python's zlib inflates the file to a plain binary document, which zn-doc reads.
        std::string const exported = files.File("out.npresets"), body = files.File("body.nbx");
        // Inflating with an independent zlib shows that the file is an ordinary zlib stream and
        // not merely something zn-doc can read back. The script prints the first two bytes of the
        // file and the first four of the inflated body.
        tooltest::ToolResult const inflate = tooltest::RunPython("import sys, zlib\n"
                                                                 "data = open(sys.argv[1], 'rb').read()\n"
                                                                 "body = zlib.decompress(data)\n"
                                                                 "open(sys.argv[2], 'wb').write(body)\n"
                                                                 "print(data[:2].hex(), body[:4].hex())\n",
                                                                 {exported, body});
        ASSERT_EQ(inflate.status, 0) << inflate.output;
        EXPECT_EQ(inflate.output, "78da 004e4258\n");
        // The outline is taken from the inflated body, so the check rests on Python's inflating
        // and not on that of zn-doc.
        std::string outline = FileOutline(body);
        if (!c.folder.empty())
        {
            // The root is the folder item itself, with its name.
            EXPECT_NE(outline.find("Directory "), std::string::npos);
            // FileOutline leaves out the root's name, so for an exported folder it is looked up in
            // the dump: the last part of the path, Sub for {"Bass", "Sub"}.
            tooltest::ToolResult const name = tooltest::CaptureTool({ZN_DOC_TOOL, "dump", body});
            EXPECT_NE(name.output.find("Name=\"" + c.folder.back() + "\""), std::string::npos) << name.output;
        }
        EXPECT_EQ(outline, c.outline);
        EXPECT_EQ(Md5(), before) << "exporting does not touch the store";
        // The next round opens its own window for another folder, so this one goes first.
        NPresetStore::Instance().DestroyWindow(manager);
        // Without this a round whose export wrote nothing could pass its first checks on the file
        // of the round before.
        std::filesystem::remove(exported);
    }
}

// Imports one file under different answers and information texts. The root of the file is only a
// container: its name Elsewhere appears in no result, and its contents go straight into the
// selected folder.
TEST_F(ExchangeTest, ImportAddsOrReplacesWithTheCountsAndPrefixesTheInformation)
{
    // The typed text is put in front of each information without a separator and the result is
    // trimmed. "Author: X" before "bright" gives "Author: Xbright"; "  Note " before "bright"
    // gives "Note bright", and before no information just "Note". Adding keeps the Deep already in
    // Bass beside the imported one, while replacing drops it.
    struct Case
    {
        char const* what;
        std::vector<std::string> folder;
        int answer;
        char const* info;
        char const* message;
        char const* outline;
    } const cases[] = {
        {"add beside a preset of the same name",
         {"Bass"},
         1,
         "",
         "3 new presets have been added.",
         "Windowpresets Old Bass{Deep Deep:bright Wide Sub{Low}}"},
        {"replace the folder's contents",
         {"Bass"},
         2,
         "",
         "The contents have been replaced with 3 new presets.",
         "Windowpresets Old Bass{Deep:bright Wide Sub{Low}}"},
        {"replace the whole store from the root",
         {},
         2,
         "",
         "The contents have been replaced with 3 new presets.",
         "Windowpresets Deep:bright Wide Sub{Low}"},
        {"an author line before every information",
         {"Bass"},
         1,
         "Author: X",
         "3 new presets have been added.",
         "Windowpresets Old Bass{Deep Deep:Author: Xbright Wide:Author: X Sub{Low:Author: X}}"},
        {"white space around the result goes",
         {"Bass"},
         2,
         "  Note ",
         "The contents have been replaced with 3 new presets.",
         "Windowpresets Old Bass{Deep:Note bright Wide:Note Sub{Low:Note}}"},
    };
    // The count in the messages covers presets at every level and no folders: Deep, Wide and the
    // nested Low make 3.
    std::string const file = FolderFile("in.npresets", "<Directory Name=\"Elsewhere\"><preset name=\"Deep\" v=\"d\" "
                                                       "info=\"bright\"/><preset name=\"Wide\" v=\"w\"/><Directory "
                                                       "Name=\"Sub\"><preset name=\"Low\" v=\"l\"/></Directory>"
                                                       "</Directory>");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every round changes the store, so it is written anew before the window opens.
        WriteStore(
            "<preset name=\"Old\" v=\"o\"/><Directory Name=\"Bass\"><preset name=\"Deep\" v=\"x\"/></Directory>");
        NPresetManager::NPresetWindow* const w = OpenAt(c.folder);
        ASSERT_NE(w, nullptr);
        Script s;
        s.folder = files.path;
        s.file = "in.npresets";
        s.info = c.info;
        s.answer = c.answer;
        Answer(s);
        Click(&NPresetManager::NPresetWindow::OnImportDirectory, *w);
        EXPECT_EQ(s.fileDialogs, 1);
        EXPECT_FALSE(s.saveMode);
        EXPECT_EQ(s.dialogId, "File_ExportPresets");
        EXPECT_EQ(s.dialogTitle, "Import a preset directory");
        EXPECT_EQ(s.infoCaption, "Info:Add text to information:1:100") << "small caption, 100 high";
        EXPECT_EQ(s.questions, 1);
        EXPECT_EQ(s.questionText, "Do you want to replace the contents of the selected folder or add the imported "
                                  "presets next to existing presets?");
        EXPECT_EQ(s.buttons, "Add,Replace,Cancel");
        EXPECT_EQ(s.defaultButton, 2) << "Cancel has the focus";
        EXPECT_TRUE(s.errors.empty()) << s.errors[0];
        // Comparing the whole list also makes sure that exactly one message was shown.
        EXPECT_EQ(s.infos, std::vector<std::string>{c.message});
        EXPECT_EQ(StoreOutline(), c.outline);
        NPresetStore::Instance().DestroyWindow(manager);
    }
}

// Takes a store through both handlers: the root of one store is exported, then added to a folder
// of another.
TEST_F(ExchangeTest, AnExportedFolderImportsIntoAnotherStore)
{
    WriteStore(kSource);
    NPresetManager::NPresetWindow* w = OpenAt({});
    ASSERT_NE(w, nullptr);
    Script out;
    out.folder = files.path;
    out.file = "all";
    Answer(out);
    Click(&NPresetManager::NPresetWindow::OnExportDirectory, *w);
    // The first window has to go before base changes, as it belongs to the store that is left
    // behind.
    NPresetStore::Instance().DestroyWindow(manager);

    // From here on Store and WriteStore mean another store file, whose root tag is Otherpresets.
    base = "Other";
    WriteStore("<Directory Name=\"Here\"><preset name=\"Mine\" v=\"m\"/></Directory>");
    w = OpenAt({"Here"});
    ASSERT_NE(w, nullptr);
    Script in;
    in.folder = files.path;
    in.file = "all.npresets";
    in.answer = 1;
    Answer(in);
    Click(&NPresetManager::NPresetWindow::OnImportDirectory, *w);
    EXPECT_EQ(in.infos, std::vector<std::string>{"3 new presets have been added."});
    // Top follows Bass in kSource and in the exported file but comes before it here: the import
    // puts the presets of the file's root ahead of its folders, and both after the existing Mine.
    EXPECT_EQ(StoreOutline(), "Otherpresets Here{Mine Top Bass{Deep:bright Sub{Low}}}");
}

// Leaves the import at each point where a user can back out. File and store are written once for
// all rounds, since no round may change either.
TEST_F(ExchangeTest, CancellingOrClosingAnyStepChangesAndSavesNothing)
{
    struct Case
    {
        // The number of questions tells the exits apart: a cancelled file dialog must not lead to
        // the question, the other two exits pass through it once.
        char const* what;
        char const* file;
        int answer;
        int questions;
    } const cases[] = {
        {"file dialog cancelled", "", 1, 0},
        {"question answered Cancel", "in.npresets", 3, 1},
        {"question closed", "in.npresets", 0, 1},
    };
    FolderFile("in.npresets", "<x><preset name=\"New\" v=\"n\"/></x>");
    WriteStore("<preset name=\"Old\" v=\"o\"/>");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        NPresetManager::NPresetWindow* const w = OpenAt({});
        ASSERT_NE(w, nullptr);
        std::string const before = Md5();
        Script s;
        s.folder = files.path;
        s.file = c.file;
        s.answer = c.answer;
        // Text is typed in every round, so a prefix applied before the user confirmed would show.
        s.info = "Author: X";
        Answer(s);
        Click(&NPresetManager::NPresetWindow::OnImportDirectory, *w);
        EXPECT_EQ(s.questions, c.questions);
        EXPECT_TRUE(s.infos.empty());
        EXPECT_TRUE(s.errors.empty());
        EXPECT_EQ(Md5(), before);
        EXPECT_EQ(presettreetest::Outline(manager.Root), "Old") << "nothing changed in memory either";
        NPresetStore::Instance().DestroyWindow(manager);
    }
}

// Feeds the import broken, foreign and partly usable files. A refused file must be reported once,
// before any question, and leave the store untouched; a usable one loses its bad items and keeps
// the rest.
TEST_F(ExchangeTest, FilesThatAreNoFolderFilesAreRefusedAndJunkIsLeftOut)
{
    struct Case
    {
        char const* what;
        std::string bytes; // a folder file's text XML, or raw bytes when raw
        bool raw;
        char const* error; // "" accepted; "*" any error
        char const* outline;
    };
    // A valid folder file, then the same cut short and with its middle damaged.
    std::string const valid = tooltest::ReadText(FolderFile(
        "valid.npresets", "<x><preset name=\"New\" v=\"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\"/></x>"));
    // Flips six bytes from a third of the way in, which leaves the start of the file intact, so
    // the damage is met in the compressed data and not at the first bytes. XOR with a value other
    // than zero changes every byte it touches.
    std::string damaged = valid;
    for (size_t i = damaged.size() / 3; i < damaged.size() / 3 + 6 && i < damaged.size(); ++i)
        damaged[i] = char(damaged[i] ^ 0x5A);
    // A valid folder document of 80 MiB, most of it blanks: it deflates to well under a
    // megabyte, and inflates beyond what any folder file holds.
    std::string const bombHead = "<?xml version=\"1.0\"?><x><preset name=\"Big\" v=\"b\"/>";
    // 80 << 20 is 83,886,080 blanks. The document holds a valid preset, so a refusal cannot come
    // from a lack of presets.
    WriteBomb(files.File("bomb"), bombHead, 80LL << 20, "</x>");
    std::string const bomb = tooltest::ReadText(files.File("bomb"));
    // Makes sure the file itself is small, below 1,048,576 bytes, so that its inflated size is
    // what gets it refused and not its size on disk.
    EXPECT_LT(bomb.size(), 1u << 20);
    // A folder that is left out takes its contents with it, hence no Lost in any outline. Both
    // accepted cases end with just A in the root and B in D, which is why one message with a count
    // of 2 serves for them below.
    std::vector<Case> const cases = {
        {"only junk items", "<x><junk a=\"1\"/><other/></x>", false, "Invalid file contents.", "Windowpresets Old"},
        {"a folder without a name", "<x><Directory><preset name=\"A\"/></Directory></x>", false,
         "Invalid file contents.", "Windowpresets Old"},
        {"an empty root", "<x/>", false, "Invalid file contents.", "Windowpresets Old"},
        {"junk and nameless folders are left out at every level",
         "<x><junk/><preset name=\"A\" v=\"a\"/><Directory><preset name=\"Lost\"/></Directory>"
         "<Directory Name=\"D\"><junk/><Directory><preset name=\"Lost\"/></Directory><preset name=\"B\" v=\"b\"/>"
         "</Directory></x>",
         false, "", "Windowpresets Old A D{B}"},
        {"names that break path IDs or are empty are left out at every level",
         "<x><preset name=\"A~B\" v=\"t\"/><Directory Name=\"\"><preset name=\"Lost\"/></Directory>"
         "<Directory Name=\"F~G\"><preset name=\"Lost\"/></Directory><preset name=\"A\" v=\"a\"/>"
         "<Directory Name=\"D\"><preset name=\"~\" v=\"t\"/><Directory Name=\"~\"/><preset name=\"B\" v=\"b\"/>"
         "</Directory></x>",
         false, "", "Windowpresets Old A D{B}"},
        {"only names that break path IDs", "<x><preset name=\"A~\" v=\"t\"/><Directory Name=\"~\"/></x>", false,
         "Invalid file contents.", "Windowpresets Old"},
        {"cut short", valid.substr(0, valid.size() / 2), true, "*", "Windowpresets Old"},
        {"damaged in the middle", damaged, true, "*", "Windowpresets Old"},
        {"not a document", "hello", true, "*", "Windowpresets Old"},
        {"empty", "", true, "*", "Windowpresets Old"},
        {"inflates beyond the bound", bomb, true, "Invalid file contents.", "Windowpresets Old"},
        // A store keeps attribute names as ASCII: stored, this one would come back as another.
        {"an attribute name that is not plain ASCII",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><x><preset name=\"A\" v=\"a\"/>"
         "<Directory Name=\"D\"><preset n\xC3\xA4me=\"B\" v=\"b\"/></Directory></x>",
         true, "Invalid file contents.", "Windowpresets Old"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore("<preset name=\"Old\" v=\"o\"/>");
        // Raw cases are written byte for byte, since they are already compressed, damaged or meant
        // to be something other than a folder file; the others go through zn-doc.
        if (c.raw)
            tooltest::WriteText(files.File("in.npresets"), c.bytes);
        else
            FolderFile("in.npresets", c.bytes);
        NPresetManager::NPresetWindow* const w = OpenAt({});
        ASSERT_NE(w, nullptr);
        std::string const before = Md5();
        Script s;
        s.folder = files.path;
        s.file = "in.npresets";
        s.answer = 1;
        Answer(s);
        Click(&NPresetManager::NPresetWindow::OnImportDirectory, *w);
        // An empty error text marks a case that has to be accepted.
        if (*c.error == 0)
        {
            EXPECT_TRUE(s.errors.empty()) << s.errors[0];
            EXPECT_EQ(s.questions, 1);
            EXPECT_EQ(s.infos, std::vector<std::string>{"2 new presets have been added."});
        }
        else
        {
            // Has to be an ASSERT, because errors[0] is read next and would not exist in an empty
            // list.
            ASSERT_EQ(s.errors.size(), 1u);
            if (*c.error != '*')
            {
                EXPECT_EQ(s.errors[0], c.error);
            }
            EXPECT_EQ(s.questions, 0) << "refused before asking";
            EXPECT_TRUE(s.infos.empty());
            EXPECT_EQ(Md5(), before);
        }
        // Checked for both outcomes: a refused import still has to leave a store that can be read.
        EXPECT_EQ(StoreOutline(), c.outline);
        NPresetStore::Instance().DestroyWindow(manager);
    }
}

// An item that names an attribute twice says two things at once: the store keeps the first,
// which is what every lookup of the item reads, so the file reads back as the tree shows it.
TEST_F(ExchangeTest, AnAttributeGivenTwiceInAnImportedFileKeepsOnlyItsFirst)
{
    WriteStore("<preset name=\"Old\" v=\"o\"/>");
    // Both a preset and a folder carry the double attribute, with different first and second
    // values, so the outline and the dump show which one was kept.
    FolderFile("in.npresets", "<x><preset name=\"A\" name=\"Z\" v=\"a\"/>"
                              "<Directory Name=\"D\" Name=\"E\"><preset name=\"B\" v=\"b\"/></Directory></x>");
    NPresetManager::NPresetWindow* const w = OpenAt({});
    ASSERT_NE(w, nullptr);
    Script s;
    s.folder = files.path;
    s.file = "in.npresets";
    s.answer = 1;
    Answer(s);
    Click(&NPresetManager::NPresetWindow::OnImportDirectory, *w);
    EXPECT_TRUE(s.errors.empty()) << s.errors[0];
    // Python's XML parser rejects an element with a repeated attribute, so a readable outline
    // already shows that each name was stored once.
    EXPECT_EQ(StoreOutline(), "Windowpresets Old A D{B}");
    // Looks for the second values in the stored file itself, as the outline would not show an
    // attribute beside the ones it reads.
    std::string const dump = Dump();
    EXPECT_EQ(dump.find("Name=\"E\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("name=\"Z\""), std::string::npos) << dump;
    NPresetStore::Instance().DestroyWindow(manager);
}

TEST_F(ExchangeTest, AFileLargerThanAnyFolderFileIsRefusedUnread)
{
    WriteStore("<preset name=\"Old\" v=\"o\"/>");
    // Sparse: its size is what counts, nothing of it is read.
    tooltest::WriteText(files.File("in.npresets"), "<x><preset name=\"A\"/></x>");
    // Extends the file to 269,484,032 bytes; the added part reads as zeros.
    std::filesystem::resize_file(files.File("in.npresets"), 257ull * 1024 * 1024);
    NPresetManager::NPresetWindow* const w = OpenAt({});
    ASSERT_NE(w, nullptr);
    std::string const before = Md5();
    Script s;
    s.folder = files.path;
    s.file = "in.npresets";
    s.answer = 1;
    Answer(s);
    Click(&NPresetManager::NPresetWindow::OnImportDirectory, *w);
    // One error and no question: the size is checked before the user is asked anything.
    EXPECT_EQ(s.errors, std::vector<std::string>{"Invalid file contents."});
    EXPECT_EQ(s.questions, 0);
    EXPECT_EQ(Md5(), before);
}

// Covers a conflict that arises after the file was accepted: the store changes on disk while the
// question is open, so the save that follows the answer must not overwrite it.
TEST_F(ExchangeTest, AnImportWhoseSaveIsRefusedLeavesTheOtherInstancesStore)
{
    FolderFile("in.npresets", "<x><preset name=\"New\" v=\"n\"/></x>");
    WriteStore("<preset name=\"Old\" v=\"o\"/>");
    NPresetManager::NPresetWindow* const w = OpenAt({});
    ASSERT_NE(w, nullptr);
    Script s;
    s.folder = files.path;
    s.file = "in.npresets";
    // Replace is the harsher answer, as going through with it would drop everything the other
    // instance saved.
    s.answer = 2;
    // Another instance rewrites the store while the question is shown.
    s.whileAsking = [this] { WriteStore("<preset name=\"Theirs\" v=\"t\"/><preset name=\"More\" v=\"m\"/>"); };
    Answer(s);
    Click(&NPresetManager::NPresetWindow::OnImportDirectory, *w);
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find("has been changed by another instance"), std::string::npos) << s.errors[0];
    EXPECT_TRUE(s.infos.empty()) << "no success is reported";
    EXPECT_EQ(StoreOutline(), "Windowpresets Theirs More");
    // Neither Old nor the imported New is left in memory, so a later save cannot bring them into
    // the other instance's store.
    EXPECT_EQ(presettreetest::Outline(manager.Root), "Theirs More") << "the store was read again";
}

// An import whose save is refused reads the store again; when what another instance saved holds
// a folder the tree cannot show, that is shown too, and the window keeps the bare root
// selected instead of the handler raising.
TEST_F(ExchangeTest, AStoreReadAgainAfterAFailedImportThatTheTreeCannotShowIsReported)
{
    struct Case
    {
        char const* what;
        void (NPresetManager::NPresetWindow::*handler)(NOnNotifyParams&);
    } const cases[] = {
        {"import", &NPresetManager::NPresetWindow::OnImportDirectory},
        {"import all", &NPresetManager::NPresetWindow::OnImportDirectoryAll},
    };
    FolderFile("in.npresets", "<x><preset name=\"New\" v=\"n\"/></x>");
    // A folder without a Name: the store can hold and load it, but building the tree needs the
    // attribute and fails.
    char const theirs[] = "<Directory><preset name=\"Theirs\" v=\"t\"/></Directory>";
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore("<Directory Name=\"Bass\"><preset name=\"Mine\" v=\"m\"/></Directory>");
        NPresetManager::NPresetWindow* const w = OpenAt({"Bass"});
        ASSERT_NE(w, nullptr);
        Script s;
        s.folder = files.path;
        s.file = "in.npresets";
        // Both dialogs get an answer, as the two handlers use different ones: the single import
        // takes folder and file, the import of all files takes chosenFolder. With either one
        // in.npresets is found.
        s.chosenFolder = files.path;
        s.answer = 1;
        // Another instance saves while the file or folder is chosen.
        s.whileChoosing = [&] { WriteStore(theirs); };
        Answer(s);
        // The failure to build the tree has to end up as a shown message; an exception leaving the
        // handler would fail the test here.
        EXPECT_NO_THROW(Click(c.handler, *w));
        // The order matters: first the refused save, then the tree that could not be built from
        // the store read afterwards.
        ASSERT_EQ(s.errors.size(), 2u);
        EXPECT_NE(s.errors[0].find("has been changed by another instance"), std::string::npos) << s.errors[0];
        EXPECT_EQ(s.errors[1], "Could not find required attribute (Name).");
        EXPECT_TRUE(s.infos.empty()) << "no success is reported";
        // The nameless folder is in memory with an empty name in front of its brace, although the
        // tree does not show it.
        EXPECT_EQ(presettreetest::Outline(manager.Root), "{Theirs}") << "the store was read again";
        ASSERT_NE(w->TreeRoot, nullptr);
        // The nodes for the former Bass must be gone, because the items they stood for were
        // replaced when the store was read again.
        EXPECT_EQ(w->TreeRoot->children.GetCount(), 0) << "no node outlives its item";
        EXPECT_EQ(w->Tree->root, w->TreeRoot);
        EXPECT_EQ(w->Tree->selectedItem, w->TreeRoot);
        NPresetStore::Instance().DestroyWindow(manager);
    }
}

TEST_F(ExchangeTest, AfterTheStoreWasReadAgainTheImportGoesToTheFolderOfThatName)
{
    struct Case
    {
        char const* what;
        // Pad stands ahead of Bass in the new store, so Bass moves from the first place to the
        // second: an import that went by position would end up in Pad.
        char const* theirs;
        char const* error;
        char const* outline;
    } const cases[] = {
        {"the folder is still there",
         "<Directory Name=\"Pad\"/><Directory Name=\"Bass\"><preset name=\"Theirs\" v=\"t\"/>"
         "</Directory>",
         "", "Windowpresets Pad{} Bass{Theirs New}"},
        {"the folder is gone", "<Directory Name=\"Pad\"/>",
         "The selected folder has been changed by another instance; please repeat the operation.",
         "Windowpresets Pad{}"},
    };
    FolderFile("in.npresets", "<x><preset name=\"New\" v=\"n\"/></x>");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteStore("<Directory Name=\"Bass\"><preset name=\"Mine\" v=\"m\"/></Directory>");
        // The selection is made while the first store is loaded and is not renewed, so the handler
        // starts from a node of the old tree.
        NPresetManager::NPresetWindow* const w = OpenAt({"Bass"});
        ASSERT_NE(w, nullptr);
        // Another instance saves; the next operation of the manager reads its store, and every
        // item the window's nodes pointed to is gone.
        WriteStore(c.theirs);
        manager.LoadXML();
        // Pad exists only in the other instance's store, so finding it proves that the manager has
        // replaced its items before the handler runs.
        ASSERT_EQ(presettreetest::Child(manager.Root, "Name", "Pad") != nullptr, true);
        // Taken after the other instance's save, so that save does not count as a change made by
        // the import.
        std::string const before = Md5();
        Script s;
        s.folder = files.path;
        s.file = "in.npresets";
        s.answer = 1;
        Answer(s);
        Click(&NPresetManager::NPresetWindow::OnImportDirectory, *w);
        if (*c.error == 0)
        {
            EXPECT_TRUE(s.errors.empty()) << s.errors[0];
            EXPECT_EQ(s.infos, std::vector<std::string>{"1 new presets have been added."});
        }
        else
        {
            // When no folder of that name is left, the import must give up with this message
            // rather than fall back to the root.
            EXPECT_EQ(s.errors, std::vector<std::string>{c.error});
            EXPECT_EQ(Md5(), before);
        }
        EXPECT_EQ(StoreOutline(), c.outline);
        NPresetStore::Instance().DestroyWindow(manager);
    }
}

// Lets one run meet a good file, a file in a subfolder, a file with nothing usable and one with
// another extension.
TEST_F(ExchangeTest, ImportAllFilesFilesFoldersUnderTheirCategories)
{
    FolderFile("a.npresets", "<x><Directory Name=\"Deep Bass\"><preset name=\"One\" v=\"1\"/></Directory></x>");
    // Has to exist before FolderFile writes into it, and shows that the import looks into
    // subfolders too.
    std::filesystem::create_directories(files.path + "/sub");
    FolderFile("sub/b.npresets", "<x><Directory Name=\"Bass Lines\"><preset name=\"Two\" v=\"2\"/></Directory>"
                                 "<preset name=\"Loose\" v=\"3\"/></x>");
    FolderFile("sub/c.npresets", "<x><junk/></x>");
    FolderFile("other.txt", "<x><preset name=\"Ignored\" v=\"4\"/></x>");
    WriteStore("<preset name=\"Old\" v=\"o\"/><Directory Name=\"Keep\"/>");
    NPresetManager::NPresetWindow* const w = OpenAt({});
    ASSERT_NE(w, nullptr);
    Script s;
    // No answer is set: if the import asked its question, the script would close it and the
    // expected message would not come.
    s.chosenFolder = files.path;
    Answer(s);
    Click(&NPresetManager::NPresetWindow::OnImportDirectoryAll, *w);
    EXPECT_EQ(s.folderDialogs, 1);
    EXPECT_EQ(s.dialogId, "Directory_ImportAllFiles");
    EXPECT_EQ(s.dialogTitle, "Import all files from a directory");
    EXPECT_EQ(s.errors, std::vector<std::string>{"Invalid file contents."}) << "the junk file, and the loop went on";
    // One, Two and Loose; the preset in other.txt does not count, because that file is not read.
    EXPECT_EQ(s.infos, std::vector<std::string>{"3 new presets have been added."});
    // The folders Deep Bass and Bass Lines do not keep their names: the presets of both are
    // gathered in one new folder Bass. Loose has no folder in its file and goes straight into the
    // selected root.
    EXPECT_EQ(StoreOutline(), "Windowpresets Old Keep{} Bass{One Two} Loose");
}

// Pins the order of the import of all files: errors found on the way are held back until the
// result is saved, since showing one lets other code run and change the store.
TEST_F(ExchangeTest, ImportAllShowsAFilesErrorOnlyOnceTheResultIsStored)
{
    // The bad file is named to sort first, and still its error must wait for the good one.
    FolderFile("a.npresets", "<x><junk/></x>");
    FolderFile("b.npresets", "<x><Directory Name=\"Pad\"><preset name=\"New\" v=\"n\"/></Directory></x>");
    WriteStore("<Directory Name=\"Bass\"><preset name=\"Mine\" v=\"m\"/></Directory>");
    NPresetManager::NPresetWindow* const w = OpenAt({"Bass"});
    ASSERT_NE(w, nullptr);
    Script s;
    s.chosenFolder = files.path;
    std::string atError;
    // While the error is shown another instance saves, and the store is read again: the
    // import's folder item is gone by then.
    s.whileShowingError = [&] {
        // The outline is taken before the store is overwritten, so it shows what the import had
        // saved by the time of the error.
        atError = StoreOutline();
        WriteStore("<Directory Name=\"Theirs\"/>");
        manager.LoadXML();
    };
    Answer(s);
    Click(&NPresetManager::NPresetWindow::OnImportDirectoryAll, *w);
    EXPECT_EQ(s.errors, std::vector<std::string>{"Invalid file contents."});
    // New is already in the file when the error appears, inside the folder Pad below the selected
    // Bass.
    EXPECT_EQ(atError, "Windowpresets Bass{Mine Pad{New}}");
    // The count still tells what the import stored, although the store has been replaced since.
    EXPECT_EQ(s.infos, std::vector<std::string>{"1 new presets have been added."});
    // Nothing may be written after the error was shown; a late save would bring back Bass or
    // overwrite Theirs.
    EXPECT_EQ(StoreOutline(), "Windowpresets Theirs{}");
    EXPECT_EQ(presettreetest::Outline(manager.Root), "Theirs{}");
}

TEST_F(ExchangeTest, ImportAllWithTheFolderDialogCancelledStillSavesAndRebuilds)
{
    WriteStore("<preset name=\"Old\" v=\"o\"/>");
    NPresetManager::NPresetWindow* const w = OpenAt({});
    ASSERT_NE(w, nullptr);
    // Changed in memory only: the save puts it into the file, the rebuild into the tree.
    auto* const added = new NXmlItem;
    // The folder is built by hand and hung under the root without a save, so that file and tree do
    // not know it yet. The parent link is set here along with the entry in the root's children.
    added->name = NStringT<60>("Directory");
    added->SetAttribute("Name", NVariant(NStringT<60>("Unsaved")));
    added->parent = &manager.Root;
    manager.Root.children.Append(added);
    Script s;
    // The Script has no folder chosen, so Run cancels the folder dialog.
    Answer(s);
    Click(&NPresetManager::NPresetWindow::OnImportDirectoryAll, *w);
    EXPECT_EQ(s.folderDialogs, 1);
    EXPECT_TRUE(s.errors.empty());
    EXPECT_TRUE(s.infos.empty());
    EXPECT_EQ(StoreOutline(), "Windowpresets Old Unsaved{}");
    ASSERT_NE(w->TreeRoot, nullptr);
    std::vector<std::string> nodes;
    // Collects the folder nodes below the root. The preset Old is in the store but gets no node
    // here, so Unsaved is the only name expected.
    for (NPresetTree* c : w->TreeRoot->children)
        nodes.push_back(Utf8(c->name));
    EXPECT_EQ(nodes, std::vector<std::string>{"Unsaved"});
    EXPECT_EQ(w->Tree->selectedItem, w->TreeRoot);
}

// Without a selection the handlers have no folder to work on, so they must return before any
// window appears.
TEST_F(ExchangeTest, WithNoFolderSelectedNoHandlerOpensADialog)
{
    WriteStore(kSource);
    NPresetManager::NPresetWindow* const w = OpenAt({});
    ASSERT_NE(w, nullptr);
    // Done after OpenAt, which always leaves a folder selected.
    w->Tree->selectedItem = nullptr;
    std::string const before = Md5();
    int modal = 0;
    // Replaces the scripted answers with a plain counter. A window that does appear is cancelled,
    // so the handler can return and the count reports it.
    wm.system.modalBody = [&](NControl& m) {
        ++modal;
        m.EndModal(NModalValue::kCancel);
    };
    // The three handlers have the same signature, so one loop can pass each of them to Click.
    for (auto handler :
         {&NPresetManager::NPresetWindow::OnExportDirectory, &NPresetManager::NPresetWindow::OnImportDirectory,
          &NPresetManager::NPresetWindow::OnImportDirectoryAll})
        Click(handler, *w);
    EXPECT_EQ(modal, 0);
    EXPECT_EQ(Md5(), before);
}
} // namespace presetexchangetest
