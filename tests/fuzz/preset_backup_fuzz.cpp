// libFuzzer target: arbitrary bytes restored as a preset backup into a temporary data folder
// that holds two stores (one of them not a store at all), a folder and a symbolic link out of
// it. With the first byte even the rest is the backup file as it stands; with it odd the rest is
// a list of items "path\0content\0..." that the library's own writer makes into a sound library,
// so that the paths and contents reach the restore past the library's checks. Only NException
// may stop a restore; afterwards nothing outside the data folder has changed, no temporary file
// is left, every new file is a ".presets" file, and the report counts no more than it lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/streams/NFileStream.h"
#include "base/xml/NXmlItem.h"
#include "gui/presets/NPresetBackup.h"
#include "gui/presets/NPresetStore.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"

namespace
{
namespace fs = std::filesystem;

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

std::string Utf8Path(fs::path const& path)
{
    return path.string();
}

NStringT<60> Text(std::string const& text)
{
    NBuffer bytes;
    bytes.Attach(const_cast<char*>(text.data()), static_cast<long long>(text.size()));
    NStringT<60> result;
    result.SetUTF8(bytes);
    return result;
}

void Put(fs::path const& path, std::string const& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Get(fs::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry below folder, links not followed, as relative paths.
std::set<std::string> Entries(fs::path const& folder)
{
    std::set<std::string> entries;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.insert(fs::relative(it->path(), folder).string());
    return entries;
}

bool EndsWithStore(std::string const& name)
{
    std::string const ending = ".presets";
    if (name.size() < ending.size())
        return false;
    std::string tail = name.substr(name.size() - ending.size());
    for (char& c : tail)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ending;
}

struct Fixture
{
    fs::path work, data, outside, sources, backup;
    std::set<std::string> initial;

    Fixture()
    {
        char folder[] = "/tmp/zn_fuzz_preset_backup_XXXXXX";
        Check(::mkdtemp(folder) != nullptr);
        work = folder;
        data = work / "data";
        outside = work / "outside";
        sources = work / "sources";
        backup = work / "in.presetbackup";
        NPresetStore::Register();
    }

    void Reset()
    {
        std::error_code error;
        fs::remove_all(data, error);
        fs::remove_all(sources, error);
        fs::remove(backup, error);
        Put(outside / "x.presets", "outside");
        Put(data / "S.presets", "<Spresets><preset name=\"P\" v=\"old\"/><Directory Name=\"D\"/></Spresets>");
        Put(data / "Bad.presets", "not a store");
        fs::create_directories(data / "sub");
        fs::create_directory_symlink(outside, data / "link");
        initial = Entries(data);
    }

    // The library's own writer over items "path\0content\0".
    void WriteLibrary(uint8_t const* bytes, size_t size)
    {
        std::vector<std::string> fields;
        std::string field;
        for (size_t i = 0; i < size; ++i)
        {
            if (bytes[i] == 0)
            {
                fields.push_back(field);
                field.clear();
            }
            else
                field += char(bytes[i]);
        }
        fields.push_back(field);
        NXmlItem definition;
        definition.name = NStringT<60>(NPresetBackup::RootName);
        fs::create_directories(sources);
        for (size_t i = 0; i + 1 < fields.size() && i < 64; i += 2)
        {
            std::string const source = "s" + std::to_string(i);
            Put(sources / source, fields[i + 1]);
            auto* const item = new NXmlItem;
            item->name = NLargeResourceLibrary::FileItemName;
            item->parent = &definition;
            definition.children.Append(item);
            item->SetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributePath), NVariant(Text(fields[i])));
            item->SetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributeSourcePath), NVariant(Text(source)));
        }
        NFileStream out(Text(Utf8Path(backup)), NSet<unsigned char>(NFileStream::ModeWrite | NFileStream::ModeCreate));
        NLargeResourceLibrary::NItemResolver resolver;
        NLargeResourceLibrary::Compile(Text(Utf8Path(sources)), definition, out, resolver,
                                       NLargeResourceLibrary::kCompressFiles |
                                           NLargeResourceLibrary::kCompressDefinition |
                                           NLargeResourceLibrary::kNoThreadPool);
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static Fixture fixture;
    fixture.Reset();
    if (size > 0 && (data[0] & 1) != 0)
    {
        try
        {
            fixture.WriteLibrary(data + 1, size - 1);
        }
        catch (NException const&)
        {
            return 0;
        }
    }
    else
        Put(fixture.backup,
            std::string(reinterpret_cast<char const*>(data) + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0));

    try
    {
        NPresetBackup::Report const report =
            NPresetBackup::Restore(Text(Utf8Path(fixture.backup)), Text(Utf8Path(fixture.data)));
        Check(report.written >= 0 && report.written <= report.processed.GetCount());
    }
    catch (NException const&)
    {
    }

    // Outside the data folder: the link's target as it was, nothing new beside the fixture.
    Check(Entries(fixture.outside) == std::set<std::string>{"x.presets"});
    Check(Get(fixture.outside / "x.presets") == "outside");
    for (fs::directory_iterator it(fixture.work), end; it != end; ++it)
    {
        std::string const name = it->path().filename().string();
        Check(name == "data" || name == "outside" || name == "sources" || name == "in.presetbackup");
    }
    // Inside: only stores and the folders they are in were added; no link was made or replaced.
    Check(fs::is_symlink(fixture.data / "link"));
    for (std::string const& entry : Entries(fixture.data))
    {
        if (fixture.initial.count(entry) != 0)
            continue;
        fs::path const path = fixture.data / entry;
        Check(!fs::is_symlink(path));
        // A temporary file of a save (".name.pid-n.tmp") left behind would fail here too.
        Check(fs::is_directory(path) || EndsWithStore(path.filename().string()));
    }
    return 0;
}
