// libFuzzer target: large resource libraries. Inputs with the top bit of the
// first byte clear are loaded as they are (the tail and its checks); the
// others are laid out as [flags][definition length, 2 bytes][files][plain
// definition] and given a correct tail here, so that the fuzzer gets past the
// digest and reaches the file places and the decompressors.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/core/NException.h"
#include "base/xml/NXmlItem.h"
#include "system/resource_libraries/NLargeResourceLibrary.h"
#include "system/resource_libraries/NLargeResourceLibraryLoader.h"
#include "base/streams/NHashStream.h"
#include "base/streams/NMemoryStream.h"

namespace
{
void Drain(NStream& stream)
{
    unsigned char chunk[4096];
    while (stream.Read(chunk, sizeof(chunk)) > 0)
    {
    }
}

std::vector<unsigned char> WithTail(uint8_t const* data, size_t size)
{
    const int32_t flags = data[0] & 0x1D;  // the definition stays plain
    size_t definitionSize = size >= 3 ? size_t(data[1] | (data[2] << 8)) : 0;
    const size_t rest = size >= 3 ? size - 3 : 0;
    if (definitionSize > rest)
        definitionSize = rest;
    std::vector<unsigned char> bytes(data + (size - rest), data + size);
    NMD5Stream md5;
    md5.Write(bytes.data() + (rest - definitionSize), (long long)definitionSize);
    md5.Finalize();
    unsigned char digest[16];
    md5.GetHash(digest);
    bytes.insert(bytes.end(), digest, digest + 16);
    const int64_t d = int64_t(definitionSize);
    for (int i = 0; i < 8; ++i)
        bytes.push_back((unsigned char)(uint64_t(d) >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        bytes.push_back((unsigned char)(uint32_t(flags) >> (8 * i)));
    return bytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::vector<unsigned char> bytes =
        (size > 0 && (data[0] & 0x80) != 0) ? WithTail(data, size) : std::vector<unsigned char>(data, data + size);
    NMemoryStream source;
    source.Attach(bytes.data(), (long long)bytes.size());
    NLargeResourceLibrary library;
    try
    {
        library.Load(source);
    }
    catch (NException&)
    {
        return 0;
    }
    NXmlItem::IteratorRecursive walk(library);
    ++walk;
    while (++walk)
    {
        try
        {
            std::unique_ptr<NLargeResourceLibraryLoader> loader(library.GetFile(*walk.GetCurrent()));
            Drain(loader->GetWindow());
        }
        catch (NException&)
        {
        }
    }
    NLargeResourceLibrary::NResourceMapper mapper;
    mapper.Open(library);
    NXmlItem* const resources = library.GetExistingSubItem("resources");
    for (NXmlItem* item = resources != nullptr ? resources->children.first : nullptr; item != nullptr;
         item = item->next)
    {
        try
        {
            Drain(mapper.Get(item->GetAttribute("id", "")));
        }
        catch (NException&)
        {
        }
    }
    return 0;
}
