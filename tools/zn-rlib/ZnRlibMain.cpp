// zn-rlib: builds, lists and extracts resource libraries of both kinds. The
// formats belong to NResourceLibrary and NLargeResourceLibrary; this only
// maps the command line onto them.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/core/NBuffer.h"
#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "system/files/NFile.h"
#include "base/paths/NPathFormat.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"
#include "system/resource_libraries/NLargeResourceLibraryLoader.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "base/streams/NFileStream.h"
#include "base/streams/NMemoryStream.h"
#include "base/streams/NZLibStream.h"

namespace
{
char const kUsage[] =
    "usage: zn-rlib build OUT FILE... --kind small|large [--base DIR] [--compress] [--flags N] [--ids]\n"
    "                [--root DOC] [--alias NAME=FILE]...\n"
    "       zn-rlib list LIB --kind small|large\n"
    "       zn-rlib extract LIB DIR --kind small|large\n"
    "FILE names are relative to --base (default: the current folder) and become the\n"
    "identifiers (small) or \"path\" attributes (large). --compress stores small-library\n"
    "resources zlib-compressed. --flags is the large library's flag set, 0 to 31:\n"
    "1 compress files, 2 compress definition, 4 bzip2, 8 no thread pool, 16 scramble.\n"
    "--ids lists a large library's files as resources named by their path, for the\n"
    "resource mapper, instead of as plain \"file\" items.\n"
    "--root (small) makes the document DOC (text or binary XML) the library's root item:\n"
    "its name, attributes and children; it may not have a \"resources\" child of its own.\n"
    "--alias (small) adds the resource NAME over the same stored bytes as FILE.\n";

// Returns 2 for a wrong command line; errors during the work itself are caught in main and give 1.
// The usage goes to stderr here, and to stdout only when help is asked for.
int Usage(std::string const& problem)
{
    std::fprintf(stderr, "zn-rlib: %s\n%s", problem.c_str(), kUsage);
    return 2;
}

// Command-line bytes are UTF-8, as the paths handed back to the system are.
NStringT<60> FromArgument(std::string const& argument)
{
    NBuffer bytes;
    // Attach wants a pointer to non-const, hence the cast; the bytes are only meant to be read.
    // Their length goes along, so no terminating zero is needed.
    bytes.Attach(const_cast<char*>(argument.data()), static_cast<long long>(argument.size()));
    NStringT<60> text;
    text.SetUTF8(bytes);
    return text;
}

// The way back from FromArgument, used for output and for names that are checked byte by byte.
std::string Narrow(NStringT<60> const& text)
{
    NBuffer bytes = text.GetUTF8(0);
    return std::string(reinterpret_cast<char const*>(bytes.data), size_t(bytes.size));
}

// Leaves by an exception from any depth; main prints the message and returns 1. Streams and
// libraries held as locals are released on the way.
[[noreturn]] void Fail(std::string const& message)
{
    throw NException(NStringT<60>(), FromArgument(message), 0);
}

NSet<unsigned char> const kRead(NFileStream::ModeRead);
// Used for everything this tool writes, the libraries as well as the extracted files.
NSet<unsigned char> const kCreate(NFileStream::ModeWrite | NFileStream::ModeCreate);

// Names come from untrusted libraries: nothing may land outside DIR.
void CheckRelative(std::string const& name)
{
    // The first character alone rules out a path from the root, in either slash style, and a home
    // folder.
    bool bad = name.empty() || name[0] == '/' || name[0] == '\\' || name[0] == '~';
    size_t start = 0;
    // Looks at each part between separators, and both slashes count on every platform. "a/../b"
    // fails at its second part and "a//b" at its empty one. The "<=" matters for "a/": the start
    // reaches the length, the last part is empty and the name is refused.
    while (!bad && start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        bad = part.empty() || part == "." || part == "..";
        start = end + 1;
    }
    if (bad)
        Fail("refusing to extract \"" + name + "\": not a plain relative name");
}

void WriteFile(NStringT<60> const& folder, std::string const& name, NStream& bytes)
{
    // Must stay ahead of everything else here, so that a refused name creates neither a folder nor
    // a file.
    CheckRelative(name);
    const NStringT<60> path = NPathFormat<0>::AppendPath(folder, FromArgument(name));
    // Names may contain folders: "img/a.png" needs DIR/img before the file can be opened.
    NFile::CreatePath(NPathFormat<0>::ExtractPath(path));
    NFileStream file(path, kCreate);
    // The huge limit means "until the source ends"; ExtractLarge checks afterwards how much that
    // was.
    bytes.CopyTo(file, INT64_MAX);
    file.Close();
}

// ---- small libraries ----

struct Alias
{
    // The new identifier, the part before the first "=".
    std::string name;
    // Must equal one of the FILE arguments exactly, case included, though the lookup of names
    // ignores case.
    std::string target;
};

// The document's name, attributes and children become the library's root item;
// the resource list is added after them.
void TakeRoot(NResourceLibrary& library, std::string const& path)
{
    NXmlItem document;
    document.Load(FromArgument(path));
    // BuildSmall next asks the library for an item of this name and fills it with its own entries.
    // One brought along by the document would get mixed up with them.
    if (document.GetExistingSubItem(NResourceLibrary::RootName) != nullptr)
        Fail("\"" + path + "\" has a \"" + Narrow(NResourceLibrary::RootName) + "\" item of its own");
    library.name = document.name;
    library += document;
}

// Adds one entry that points into the shared data block. The bytes themselves are not touched,
// which is why an alias can reuse the offset and size of another entry.
NXmlItem* AddResource(NXmlItem* resources, std::string const& name, int32_t offset, int32_t size, bool compress)
{
    auto* const item = new NXmlItem;
    item->name = NResourceLibrary::ItemName;
    // The tree is linked by hand in both directions, the parent here and the child on the next
    // line; both are needed.
    item->parent = resources;
    resources->children.Append(item);
    item->SetAttribute(NStringAndHashT<24>(NResourceLibrary::AttributeID), NVariant(FromArgument(name)));
    item->SetAttribute(NStringAndHashT<24>(NResourceLibrary::AttributeOffset), NVariant(offset));
    item->SetAttribute(NStringAndHashT<24>(NResourceLibrary::AttributeSize), NVariant(size));
    // Only compressed entries carry this attribute; a stored one has none at all.
    if (compress)
        item->SetAttribute(NStringAndHashT<24>(NResourceLibrary::AttributeCompressed), NVariant(int32_t(1)));
    return item;
}

// Appends all files to one block in memory and records where each one lies. Stored files of 100
// and 40 bytes get offset 0, size 100 and offset 100, size 40; an alias of the second one gets 100
// and 40 again.
int BuildSmall(std::string const& out, std::vector<std::string> const& files, std::string const& base, bool compress,
               std::string const& root, std::vector<Alias> const& aliases)
{
    NResourceLibrary library;
    if (!root.empty())
        TakeRoot(library, root);
    // Points into the library and is filled as the files are read, so the library must stay in
    // place until it is saved.
    NXmlItem* const resources = library.GetSubItem(NResourceLibrary::RootName);
    NMemoryStream data;
    struct Stored
    {
        std::string name;
        int32_t offset, size;
    };
    std::vector<Stored> stored;
    for (std::string const& name : files)
    {
        NFileStream source(NPathFormat<0>::AppendPath(FromArgument(base), FromArgument(name)), kRead);
        // Taken before the copy: the end of the previous file is the start of this one.
        const long long offset = data.GetPosition();
        if (compress)
        {
            // A new stream for each file, so each resource can be unpacked without the ones before
            // it.
            NZLibStream zlib;
            zlib.Reset(&data, 1, 100);
            source.CopyTo(zlib, INT64_MAX);
            // The compressor holds back output until it is told to finish. Without this the tail
            // of the resource would be missing and the size measured below too small.
            zlib.Finalize();
        }
        else
            source.CopyTo(data, INT64_MAX);
        // Has to come before the casts to int32_t on the next line. Once the end of the data fits,
        // the offset and size of this file fit as well. With --compress it is the compressed bytes
        // that count.
        if (data.GetSize() > INT32_MAX)
            Fail("small libraries hold at most 2 GiB; use --kind large");
        stored.push_back({name, int32_t(offset), int32_t(data.GetPosition() - offset)});
        AddResource(resources, name, stored.back().offset, stored.back().size, compress);
    }
    // An alias is a second entry over the same bytes, so both names cost one copy.
    for (Alias const& alias : aliases)
    {
        // The search runs over the files only, so an alias cannot point to another alias.
        auto const target =
            std::find_if(stored.begin(), stored.end(), [&](Stored const& s) { return s.name == alias.target; });
        if (target == stored.end())
            Fail("--alias " + alias.name + "=" + alias.target + ": \"" + alias.target + "\" is not one of the files");
        // Lookups ignore case and take the first entry of a name, so a second one would
        // never be found.
        auto const same = [&](std::string const& name) {
            return NStringT<60>::CompareStrings(FromArgument(name), 0, FromArgument(alias.name), 0, INT_MAX) == 0;
        };
        // An alias always matches itself once in the second count, so only more than one is a
        // clash: "Logo=a.png" with "logo=b.png" counts 2 and fails.
        if (std::any_of(stored.begin(), stored.end(), [&](Stored const& s) { return same(s.name); }) ||
            std::count_if(aliases.begin(), aliases.end(), [&](Alias const& a) { return same(a.name); }) > 1)
            Fail("--alias " + alias.name + "=" + alias.target + ": \"" + alias.name + "\" names another resource");
        // The compress flag is the same for the whole library, so it also describes the bytes the
        // alias shares.
        AddResource(resources, alias.name, target->offset, target->size, compress);
    }
    library.SetData(data.GetData(), data.GetSize());
    // The library is put together in memory and OUT is opened only afterwards, so a missing input
    // or a bad alias ends the build before OUT is touched.
    NMemoryStream blob;
    library.Save(blob);
    NFileStream file(FromArgument(out), kCreate);
    file.Write(blob.GetData(), blob.GetSize());
    file.Close();
    return 0;
}

// Prints one line per entry, with tabs between the columns. An alias was written as an ordinary
// entry, so nothing marks it as one.
int ListSmall(std::string const& in)
{
    NResourceLibrary library;
    library.Load(FromArgument(in));
    for (int i = 0; i < library.GetItemCount(); ++i)
    {
        NResourceLibrary::Item& item = library.GetItem(i);
        std::printf("%s\t%lld\t%s\n", Narrow(item.GetIdentifier()).c_str(), item.GetStoredSize(),
                    item.IsCompressed() ? "compressed" : "stored");
    }
    return 0;
}

// Entries are written one after another, and WriteFile checks each name as its turn comes. A
// refused name ends the run, but the files before it stay in the folder.
int ExtractSmall(std::string const& in, std::string const& folder)
{
    NResourceLibrary library;
    library.Load(FromArgument(in));
    for (int i = 0; i < library.GetItemCount(); ++i)
    {
        NResourceLibrary::Item& item = library.GetItem(i);
        // The stream is new for each entry and is released before the next one is opened.
        std::unique_ptr<NStream> stream(item.CreateStream());
        WriteFile(FromArgument(folder), Narrow(item.GetIdentifier()), *stream);
    }
    return 0;
}

// ---- large libraries ----

// Resource items ("resourcefile" under "resources", with "id" and "path") are
// the files of a library that a resource mapper opens.
class ResourceItemResolver : public NLargeResourceLibrary::NItemResolver
{
public:
    NStream* IsFile(NStringT<60> const& folder, NXmlItem& item) override
    {
        // Null says that this item is not a file. The name has to match the one DefineResources
        // gives its items, otherwise their contents would not be found.
        if (!NXmlItem::NamesMatch(item.name, NStringT<60>("resourcefile")))
            return nullptr;
        // The caller receives a newly allocated, opened stream. The path is relative to the folder
        // passed in, just as the build command takes its FILE names.
        return new NFileStream(
            NPathFormat<0>::AppendPath(
                folder,
                item.GetExistingAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributePath)).GetString()),
            kRead);
    }
};

void DefineResources(NXmlItem& definition, std::vector<std::string> const& files)
{
    NXmlItem* const resources = definition.GetSubItem(NResourceLibrary::RootName);
    for (std::string const& name : files)
    {
        auto* const item = new NXmlItem;
        item->name = NStringT<60>("resourcefile");
        item->parent = resources;
        resources->children.Append(item);
        // The same text serves twice: as the id by which the resource is asked for, and as the
        // path from which its bytes are read and under which it is extracted.
        item->SetAttribute(NStringAndHashT<24>(NResourceLibrary::AttributeID), NVariant(FromArgument(name)));
        item->SetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributePath), NVariant(FromArgument(name)));
    }
}

int BuildLarge(std::string const& out, std::vector<std::string> const& files, std::string const& base, int flags,
               bool ids)
{
    NXmlItem definition;
    NStringList paths;
    // Kept in the order of the arguments, so that an index into paths also finds the name in files
    // for the message below.
    for (std::string const& name : files)
        paths.Add(FromArgument(name));
    // Folders are not entered; say so rather than store an empty "dir" item.
    for (int i = 0; i < paths.GetCount(); ++i)
    {
        // The folder test needs the full path, while the message shows the name as it was typed.
        const NStringT<60> full = NPathFormat<0>::AppendPath(FromArgument(base), paths[i]);
        if (NFile::IsDirectory(full))
            Fail("\"" + files[size_t(i)] + "\" is a folder; list its files");
    }
    // Opened only after each path has passed the folder test, so a refused list does not touch
    // OUT.
    NFileStream file(FromArgument(out), kCreate);
    if (ids)
    {
        // These items have their own name, so they need the resolver that knows it. The other
        // branch lets the library describe the files itself and uses its stock resolver.
        DefineResources(definition, files);
        ResourceItemResolver resolver;
        NLargeResourceLibrary::Compile(FromArgument(base), definition, file, resolver, flags);
    }
    else
    {
        NLargeResourceLibrary::CreateDefinitionFromPath(paths, definition);
        NLargeResourceLibrary::NItemResolver resolver;
        NLargeResourceLibrary::Compile(FromArgument(base), definition, file, resolver, flags);
    }
    file.Close();
    return 0;
}

// Every item that records where its bytes lie, in document order.
template <class Visit>
void ForEachFile(NLargeResourceLibrary& library, Visit visit)
{
    // Having a start position is the only test, so plain file items and resource items are both
    // found without looking at their names.
    const NStringAndHashT<24> startKey(NLargeResourceLibrary::AttributeFileStart);
    NXmlItem::IteratorRecursive walk(library);
    // Whatever this first step reaches is passed over; only items reached by the steps in the loop
    // are tested.
    ++walk;
    while (++walk)
        if (walk->HasAttribute(startKey))
            visit(*walk.GetCurrent());
}

// An item without a path gives an empty name. Listing prints it as an empty column, and extraction
// refuses it in CheckRelative.
std::string PathOf(NXmlItem& item)
{
    return Narrow(item.GetAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributePath), NStringT<60>()));
}

int ListLarge(std::string const& in)
{
    NLargeResourceLibrary library;
    library.Load(FromArgument(in));
    // Comes first, ahead of the files, and shows the whole flag set as one number: 17 means 1 and
    // 16 together.
    std::printf("flags\t%d\n", int(library.GetFlags()));
    ForEachFile(library, [](NXmlItem& item) {
        // The columns are path, start and size. The casts make the values fit %lld whatever
        // integer type GetInt64 returns.
        std::printf("%s\t%lld\t%lld\n", PathOf(item).c_str(),
                    (long long)item.GetExistingAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributeFileStart))
                        .GetInt64(),
                    (long long)item.GetExistingAttribute(NStringAndHashT<24>(NLargeResourceLibrary::AttributeFileSize))
                        .GetInt64());
    });
    return 0;
}

int ExtractLarge(std::string const& in, std::string const& folder)
{
    NLargeResourceLibrary library;
    library.Load(FromArgument(in));
    ForEachFile(library, [&](NXmlItem& item) {
        std::unique_ptr<NLargeResourceLibraryLoader> loader(library.GetFile(item));
        // Read before the copy, so that it can be compared with what really came out.
        const long long expected = loader->GetFileSize();
        WriteFile(FromArgument(folder), PathOf(item), loader->GetWindow());
        // A copy that runs out of data early just stops, without an error. The position after it
        // tells the difference: with 1000 bytes recorded and 600 delivered it stands at 600, and
        // the run fails.
        if (loader->GetWindow().GetPosition() != expected)
            Fail("\"" + PathOf(item) + "\" is shorter than its recorded size");
    });
    return 0;
}
} // namespace

// Reads all arguments first, then refuses combinations that make no sense, and only then touches
// files. The work runs inside one try block, so a Fail anywhere below ends here with exit code 1.
int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage("no command given");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help")
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::vector<std::string> positional;
    std::string kind;
    std::string base = ".";
    bool compress = false;
    bool ids = false;
    // Kept apart from the value because 0 is a valid flag set: "--flags 0" for a small library is
    // still refused.
    bool hasFlags = false;
    int flags = 0;
    std::string root;
    std::vector<Alias> aliases;
    for (int i = 2; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // Takes the following argument and moves i past it, so the loop does not see it again.
        // False means that the command line ended.
        auto value = [&](std::string& target) {
            if (i + 1 >= argc)
                return false;
            target = argv[++i];
            return true;
        };
        if (argument == "--kind")
        {
            if (!value(kind))
                return Usage("--kind needs small or large");
        }
        else if (argument == "--base")
        {
            if (!value(base))
                return Usage("--base needs a folder");
        }
        else if (argument == "--compress")
            compress = true;
        else if (argument == "--root")
        {
            // An empty name is refused because an empty root later stands for "no --root given".
            if (!value(root) || root.empty())
                return Usage("--root needs a document");
        }
        else if (argument == "--alias")
        {
            std::string text;
            if (!value(text))
                return Usage("--alias needs NAME=FILE");
            const size_t equals = text.find('=');
            // The first "=" separates the two, so "a=b=c" is the name "a" for the file "b=c".
            // "=x", "x" and "x=" are all refused, which leaves neither part empty.
            if (equals == 0 || equals == std::string::npos || equals + 1 == text.size())
                return Usage("--alias needs NAME=FILE");
            aliases.push_back({text.substr(0, equals), text.substr(equals + 1)});
        }
        else if (argument == "--ids")
            ids = true;
        else if (argument == "--flags")
        {
            std::string text;
            if (!value(text))
                return Usage("--flags needs a number");
            char* end = nullptr;
            // Base 0 accepts the C spellings too: "31", "0x1f" and "037" are the same set. The end
            // pointer catches trailing characters, as in "3x".
            const long parsed = std::strtol(text.c_str(), &end, 0);
            if (text.empty() || *end != 0 || parsed < 0 || parsed > 31)
                return Usage("--flags must be a number from 0 to 31");
            flags = int(parsed);
            hasFlags = true;
        }
        else if (argument.starts_with("--"))
            return Usage("unknown option " + argument);
        else
            positional.push_back(argument);
    }
    // Needed for every command; the kind is not worked out from the library itself.
    if (kind != "small" && kind != "large")
        return Usage("--kind small or --kind large is required");
    const bool large = kind == "large";
    // An option that would have no effect is an error here, not something to pass over silently.
    // The same goes for the three checks that follow.
    if (compress && (large || command != "build"))
        return Usage("--compress is for building small libraries");
    if (hasFlags && (!large || command != "build"))
        return Usage("--flags is for building large libraries");
    if (ids && (!large || command != "build"))
        return Usage("--ids is for building large libraries");
    if ((!root.empty() || !aliases.empty()) && (large || command != "build"))
        return Usage("--root and --alias are for building small libraries");
    try
    {
        if (command == "build")
        {
            if (positional.size() < 2)
                return Usage("build takes OUT and at least one FILE");
            // The first name is the output and the rest are inputs: "out.lib a.png b.png" builds
            // out.lib from two files.
            const std::vector<std::string> files(positional.begin() + 1, positional.end());
            return large ? BuildLarge(positional[0], files, base, flags, ids)
                         : BuildSmall(positional[0], files, base, compress, root, aliases);
        }
        if (command == "list")
        {
            if (positional.size() != 1)
                return Usage("list takes LIB");
            return large ? ListLarge(positional[0]) : ListSmall(positional[0]);
        }
        if (command == "extract")
        {
            if (positional.size() != 2)
                return Usage("extract takes LIB and DIR");
            return large ? ExtractLarge(positional[0], positional[1]) : ExtractSmall(positional[0], positional[1]);
        }
        // Reached only with a valid --kind, so a mistyped command without one is told about the
        // kind first.
        return Usage("unknown command \"" + command + "\"");
    }
    catch (NException const& error)
    {
        // Messages made by Fail come back to UTF-8 here, the same bytes that went in through
        // FromArgument.
        std::fprintf(stderr, "zn-rlib: %s\n", Narrow(error.message).c_str());
        return 1;
    }
    catch (std::exception const& error)
    {
        // Failures of the standard library, such as running out of memory, end with the same exit
        // code.
        std::fprintf(stderr, "zn-rlib: %s\n", error.what());
        return 1;
    }
}
