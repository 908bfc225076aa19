#include "base/streams/NFileMapping.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/streams/NStreamErrors.h"

NFileMapping::~NFileMapping()
{
    Clear();
}

void NFileMapping::Unmap() noexcept
{
    if (address != nullptr)
        ::munmap(const_cast<unsigned char*>(address), size_t(size));
    address = nullptr;
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    size = 0;
    position = 0;
}

void NFileMapping::Clear() noexcept
{
    Unmap();
    name = NStringT<60>();
}

void NFileMapping::Open(NStringT<60> const& path)
{
    Unmap();
    name = path;
    NBuffer systemPath = path.GetUTF8(1);
    descriptor = ::open(reinterpret_cast<char const*>(systemPath.data), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        NThrowStreamError("Could not open file ", path, " for mapping.", 0);
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
    {
        Unmap();
        NThrowStreamError("Could not retrieve size of file ", path, " for mapping.", 0);
    }
    void* mapped = info.st_size > 0
                       ? ::mmap(nullptr, size_t(info.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0)
                       : MAP_FAILED;
    if (mapped == MAP_FAILED)
    {
        Unmap();
        NThrowStreamError("Could not map file ", path, " to memory.", 0);
    }
    address = static_cast<unsigned char const*>(mapped);
    size = info.st_size;
    position = 0;
}

long long NFileMapping::Read(void* data, long long count)
{
    const long long n = ReadFromBytes(address, size, position, data, count);
    position += n;
    return n;
}

void NFileMapping::Seek(long long offset, SeekOrigin origin)
{
    position = ClampedSeekTarget(offset, origin, position, size);
}
