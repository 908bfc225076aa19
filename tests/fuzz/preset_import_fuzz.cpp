// libFuzzer target: arbitrary bytes imported as a preset folder file through the preset
// window's import, into a fixed store. The first byte picks the answer ("Add" or "Replace"),
// the folder (the root or a sub-folder) and whether a text goes before every information; the
// rest is the file. The dialogs are answered by a script over the scripted window system. An
// import either is refused with an error and leaves the store file byte for byte as it was, or
// succeeds and leaves a store that reads back as the tree in memory and holds nothing but
// presets and named folders.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NException.h"
#include "base/events/NEventProcessor.h"
#include "base/xml/NXmlItem.h"
#include "gui/basics/NButton.h"
#include "gui/basics/NControlContent.h"
#include "gui/lists/NFileDialog.h"
#include "gui/menus/NMessageDialogWindow.h"
#include "gui/menus/NMessageWindows.h"
#include "gui/presets/NPresetStore.h"
#include "gui/presets/NPresetStoreItems.h"
#include "gui/presets/NPresetTreeControl.h"
#include "gui/presets/NPresetWindow.h"
#include "gui/styles/NWindowsModule.h"
#include "gui/widgets/NEdit.h"
#include "system/presets/NPresetManager.h"
#include "tests/gui/core/NScriptedWindowSystem.h"
#include "tests/gui/styles/NAppWindow.h"
#include "tests/support/NStringTestUtil.h"

namespace
{
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

char const kStore[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Fuzzpresets>"
                      "<preset name=\"Init\" v=\"1\"/>"
                      "<preset name=\"Warm\" info=\"soft\" Favourite=\"1\" v=\"2\"><Osc Wave=\"3\"/></preset>"
                      "<Directory Name=\"Bass\"><preset name=\"Sub\" v=\"3\"/>"
                      "<Directory Name=\"Deep\"><preset name=\"Low\" v=\"4\"/></Directory></Directory>"
                      "</Fuzzpresets>\n";

class FuzzOwner : public NPresetBase
{
public:
    bool LoadPreset(NXmlItem&, NControl*) override { return true; }
};

std::string ReadBytes(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(std::string const& path, void const* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<char const*>(data), static_cast<std::streamsize>(size));
    Check(out.good());
}

// Data folders and a home of this process only; the file windows offer the home as a place of
// their root, so the imported file lies below it.
struct Places
{
    std::string store, files;
};

Places const& Setup()
{
    static Places const places = [] {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/zn_fuzz_import_XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        std::string const user = pattern + "/user", shared = pattern + "/shared", home = pattern + "/home";
        Check(::mkdir(user.c_str(), 0700) == 0 && ::mkdir(shared.c_str(), 0700) == 0 &&
              ::mkdir(home.c_str(), 0700) == 0 && ::mkdir((home + "/in").c_str(), 0700) == 0);
        ::setenv("TESSARYN_USER_DATA", user.c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", shared.c_str(), 1);
        ::setenv("HOME", home.c_str(), 1);
        NPresetStore::Register();
        return Places{user + "/Fuzz.presets", home + "/in"};
    }();
    return places;
}

struct Answers
{
    std::string folder;
    int answer = 1;
    bool author = false;
    int errors = 0, infos = 0, questions = 0;
};

void End(NControl& m, NModalValue::Enum result)
{
    m.EndModal(result);
    if (m.modalResult == NModalValue::kNone)
        m.modalResult = result;
}

void Run(Answers& a, NControl& m)
{
    if (auto* box = dynamic_cast<NMessageWindow*>(&m))
    {
        ++(box->kind == NMessageWindow::kError ? a.errors : a.infos);
        End(*box, NModalValue::kOk);
        return;
    }
    if (auto* question = dynamic_cast<NMessageDialogWindow*>(&m))
    {
        ++a.questions;
        NButton* const button = question->GetButton(a.answer - 1);
        button->Click(NVector2DT<int>(1, 1));
        if (question->modalResult == NModalValue::kNone)
            question->modalResult = button->modalValue;
        return;
    }
    if (auto* d = dynamic_cast<NFileDialog*>(&m))
    {
        if (a.author && d->customPanel->GetSubControlCount() > 0)
            if (auto* field = dynamic_cast<NEdit*>(d->customPanel->GetSubControl(0)))
                field->SetText(NStringT<60>("Author: X"));
        d->SetSubPath(Text(a.folder), 1);
        d->SetFileName(NStringT<60>("in.npresets"), 1);
        End(*d, NModalValue::kOk);
        return;
    }
    End(m, NModalValue::kCancel);
}

// Nothing but presets and named folders outside the presets' own content.
bool HoldsOnlyStoreItems(NXmlItem& folder)
{
    for (NXmlItem* c = folder.children.first; c != nullptr; c = c->next)
    {
        if (NPresetIsNamed(*c, "preset"))
            continue;
        if (!NPresetIsNamed(*c, "Directory") || !c->HasAttribute("Name") || !HoldsOnlyStoreItems(*c))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    Places const& places = Setup();
    if (size == 0)
        return 0;
    uint8_t const control = data[0];
    WriteBytes(places.files + "/in.npresets", data + 1, size - 1);
    WriteBytes(places.store, kStore, sizeof kStore - 1);

    guitest::ScriptedWindowManager wm(false);
    NWindowsModule module;
    std::unique_ptr<NControl> window = apptest::MakeAppWindow(module);
    FuzzOwner owner;
    {
        NPresetManager manager;
        manager.Initialize(owner, NStringT<60>("Fuzz"), window.get(), Text(places.store));
        manager.ShowPresetWindow(*window, 0);
        NEventProcessor::Global.ExecuteEvents();
        NPresetManager::NPresetWindow* const w = manager.Window;
        Check(w != nullptr);
        if (w->Tree == nullptr)
            w->Tree = new NPresetManager::NPresetTreeControl(*w, NStringT<60>("tree"), w);
        if (w->Tree->root == nullptr)
        {
            auto* const root = new NPresetManager::NPresetTree();
            root->item = &manager.Root;
            w->Tree->SetRoot(root);
            w->TreeRoot = root;
        }
        NPresetManager::NPresetTree* node = w->Tree->root;
        if ((control & 2) != 0)
        {
            NPresetManager::NPresetTree* bass = nullptr;
            for (NPresetManager::NPresetTree* c : node->children)
                if (NStringT<60>::CompareStringsCS(c->name, 0, NStringT<60>("Bass"), 0, 0x7fffffff) == 0)
                    bass = c;
            if (bass == nullptr)
            {
                bass = new NPresetManager::NPresetTree();
                bass->name = NStringT<60>("Bass");
                for (NXmlItem* c = manager.Root.children.first; c != nullptr; c = c->next)
                    if (NPresetIsNamed(*c, "Directory"))
                        bass->item = c;
                node->AddChild(bass);
            }
            node = bass;
        }
        w->Tree->selectedItem = node;
        std::string const before = ReadBytes(places.store);

        Answers a;
        a.folder = places.files;
        a.answer = (control & 1) != 0 ? 2 : 1;
        a.author = (control & 4) != 0;
        wm.system.modalBody = [&a](NControl& m) { Run(a, m); };
        NOnNotifyParams params(w, 0);
        w->OnImportDirectory(params);
        NEventProcessor::Global.ExecuteEvents();
        wm.system.modalBody = nullptr;

        // Either refused (one error, nothing asked or nothing written) or told once.
        Check(a.errors + a.infos == 1);
        NXmlItem reread;
        reread.Load(Text(places.store));
        if (a.errors != 0)
            Check(ReadBytes(places.store) == before);
        else
        {
            Check(a.questions == 1);
            Check(HoldsOnlyStoreItems(reread));
            Check(reread.CompareTheEntireXML(manager.Root) == 0);
        }
        NPresetStore::Instance().DestroyWindow(manager);
    }
    window.reset();
    NEventProcessor::Global.ExecuteEvents();
    return 0;
}
