/*
 * Gives streams two ways to reach files, through POSIX descriptors and through C library FILE
 * handles, and builds the console stream on the second. Open drops what was held, opens the path
 * and then records the size, which Eof later compares with the current position. The name stays
 * stored, so an empty path can open the same file again, and Truncate on the FILE side relies on
 * this. CheckOpen guards the operations, turning use of a closed stream into an exception.
 */
#include "base/streams/NFileStream.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NBuffer.h"
#include "base/paths/NPathFormat.h"
#include "base/streams/NStreamErrors.h"

namespace
{
// The path as the system takes it: UTF-8 with a terminating zero.
struct SystemPath
{
    explicit SystemPath(NStringT<60> const& name) : bytes(name.GetUTF8(1)) {}
    // The pointer is good only while this object lives, so callers hold the object in a named
    // local across their system calls.
    char const* c_str() const { return reinterpret_cast<char const*>(bytes.data); }
    NBuffer bytes;
};
} // namespace

NVirtualFileStream::~NVirtualFileStream() = default;

// ---- NFileStream ----

NFileStream::NFileStream(NStringT<60> const& path, NSet<unsigned char> mode)
{
    Open(path, mode);
}

NFileStream::~NFileStream()
{
    Close();
}

void NFileStream::CheckOpen() const
{
    if (!isOpen)
        NThrowStreamError("File stream is not initialized.", 258);
}

void NFileStream::Open(NStringT<60> const& path, NSet<unsigned char> mode)
{
    // From here until the new descriptor is stored the stream counts as closed, so a failed open
    // leaves it closed and not on the old file.
    Close();
    if (!path.IsEmpty())
        fileName = NPathFormat<0>::GetCorrectPath(path);
    // Contains takes bit numbers: 0, 1 and 2 stand for ModeRead (1), ModeWrite (2) and ModeCreate
    // (4).
    const bool wantsRead = mode.Contains(0);
    const bool wantsWrite = mode.Contains(1);
    const bool wantsCreate = mode.Contains(2);

    // Stays -1 when there is no name at all, which leads to the same raise as a failed open.
    int fd = -1;
    if (!fileName.IsEmpty())
    {
        SystemPath systemPath(fileName);
        // Keeps the descriptor from being inherited by a program started through exec.
        int flags = O_CLOEXEC;
        if (wantsWrite)
            flags |= wantsRead ? O_RDWR : O_WRONLY;
        else
            flags |= O_RDONLY;
        if (wantsCreate)
        {
            // A new file, not the old one cut short: links and attributes of the old go with it.
            if (::unlink(systemPath.c_str()) != 0 && errno != ENOENT)
                fd = -1;
            else
            {
                // O_EXCL makes the open fail if the name has reappeared since the unlink, so
                // another file is not picked up by mistake. A signal may interrupt the call, hence
                // the retry on EINTR.
                do
                    fd = ::open(systemPath.c_str(), flags | O_CREAT | O_EXCL, 0666);
                while (fd < 0 && errno == EINTR);
            }
        }
        else
        {
            do
                fd = ::open(systemPath.c_str(), flags);
            while (fd < 0 && errno == EINTR);
            // Opening a directory for reading succeeds on POSIX systems, so the type has to be
            // checked on the open descriptor.
            struct stat info;
            if (fd >= 0 && (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)))
            {
                ::close(fd);
                fd = -1;
            }
        }
    }
    if (fd < 0)
    {
        if (wantsCreate)
            NThrowStreamError("File \"", fileName,
                              "\" could not be created. Make sure there is no write-protected file already existing.", 257);
        NThrowStreamError("File \"", fileName, "\" could not be opened. Make sure that it exists.", 257);
    }
    descriptor = fd;
    // Must be set before GetSize, which calls CheckOpen and would raise otherwise.
    isOpen = 1;
    sizeAtOpen = GetSize();
}

void NFileStream::Close() noexcept
{
    if (descriptor >= 0)
        ::close(descriptor);
    // Forgetting the number makes a second Close harmless; the system may since have given the
    // same number to another file.
    descriptor = -1;
    isOpen = 0;
}

long long NFileStream::Read(void* data, long long count)
{
    CheckOpen();
    auto* bytes = static_cast<unsigned char*>(data);
    long long total = 0;
    while (total < count)
    {
        // Asks for at most 1 GiB per call: a count of 2.5 GiB goes out as 1, 1 and 0.5 GiB if the
        // system delivers in full. Short reads just continue the loop, so a result below count
        // means the end of the file.
        const long long want = count - total < (1LL << 30) ? count - total : (1LL << 30);
        const ssize_t got = ::read(descriptor, bytes + total, size_t(want));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            NThrowStreamError("Error reading from file \"", fileName, "\".", 256);
        }
        if (got == 0)
            break;  // end of file
        total += got;
    }
    return total;
}

void NFileStream::Write(void const* data, long long count)
{
    CheckOpen();
    auto const* bytes = static_cast<unsigned char const*>(data);
    while (count > 0)
    {
        const long long want = count < (1LL << 30) ? count : (1LL << 30);
        const ssize_t done = ::write(descriptor, bytes, size_t(want));
        if (done < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure too; otherwise the loop could spin without progress.
        if (done <= 0)
            NThrowStreamError("Error writing to file \"", fileName, "\". Probably the disk is full.", 256);
        bytes += done;
        count -= done;
    }
}

void NFileStream::Seek(long long offset, SeekOrigin origin)
{
    CheckOpen();
    const int whence = origin == FromCurrent ? SEEK_CUR : (origin == FromEnd ? SEEK_END : SEEK_SET);
    // A target before the start of the file makes lseek fail and raises; one past the end of a
    // regular file is accepted.
    if (::lseek(descriptor, off_t(offset), whence) < 0)
        NThrowStreamError("Could not perform file seek.", 256);
}

long long NFileStream::GetPosition() const
{
    CheckOpen();
    // Moving by 0 from the current place reports the offset without changing it.
    const off_t position = ::lseek(descriptor, 0, SEEK_CUR);
    if (position < 0)
        NThrowStreamError("Could not perform file seek.", 256);
    return position;
}

long long NFileStream::GetSize() const
{
    CheckOpen();
    struct stat info;
    if (::fstat(descriptor, &info) != 0)
        NThrowStreamError("Error reading from file \"", fileName, "\".", 256);
    // Asked from the system at each call, so it follows writes made since opening, unlike
    // sizeAtOpen.
    return info.st_size;
}

void NFileStream::Flush()
{
    CheckOpen();
    // EINVAL and EROFS mean that the descriptor's target does not support syncing, as with a pipe,
    // and are not treated as lost data.
    if (::fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS)
        NThrowStreamError("Error writing to file \"", fileName, "\". Probably the disk is full.", 256);
}

bool NFileStream::Eof() const
{
    // With 100 bytes at opening this turns true at position 100. A newly created file had 0 bytes,
    // so it is true from the start.
    return GetPosition() >= sizeAtOpen;
}

void NFileStream::Truncate()
{
    const long long position = GetPosition();
    // ftruncate leaves the offset alone, so the position is the new end of the file.
    if (::ftruncate(descriptor, off_t(position)) != 0)
        NThrowStreamError("Error writing to file \"", fileName, "\". Probably the disk is full.", 256);
}

// ---- NStdFileStream ----

NStdFileStream::~NStdFileStream()
{
    CloseFiles();
}

void NStdFileStream::CloseFiles() noexcept
{
    // After Open both pointers name the same FILE, and closing one twice is undefined behaviour.
    if (output != nullptr && output != input)
        std::fclose(output);
    if (input != nullptr)
        std::fclose(input);
    input = nullptr;
    output = nullptr;
}

void NStdFileStream::CheckOpen() const
{
    if (input == nullptr && output == nullptr)
        NThrowStreamError("File stream is not initialized.", 258);
}

namespace
{
// Takes the error number by value, because building the message could change errno before strerror
// gets it.
[[noreturn]] void ThrowStdOpenError(NStringT<60> const& name, bool isCreating, int error)
{
    NStringT<60> message("File \"");
    message << name
            << NStringT<60>(isCreating ? "\" could not be created. Make sure there is no write-protected file already existing.\nError: \""
                                       : "\" could not be opened. Make sure that it exists.\nError: \"");
    message << NStringT<60>(std::strerror(error)) << NStringT<60>("\".");
    throw NException(NStringT<60>(), message, 257);
}
} // namespace

void NStdFileStream::Open(NStringT<60> const& path, NSet<unsigned char> mode)
{
    CloseFiles();
    if (!path.IsEmpty())
        fileName = path;
    if (fileName.IsEmpty())
        NThrowStreamError("Empty filename cannot be created. This is an internal error.", 0);
    const bool wantsRead = mode.Contains(0);
    const bool wantsWrite = mode.Contains(1);
    const bool wantsCreate = mode.Contains(2);

    // Paths reach the system as UTF-8 like every other path.
    SystemPath systemPath(fileName);
    char const* cMode = "";
    // Reading alone gives "rb", writing gives "r+b", which needs an existing file, and writing
    // with create gives "w+b". Create without write has no effect here. With neither read nor
    // write the mode stays empty and fopen is skipped.
    if (!wantsWrite)
        cMode = wantsRead ? "rb" : "";
    else if (wantsCreate)
    {
        std::remove(systemPath.c_str());
        cMode = "w+b";
    }
    else
        cMode = "r+b";
    // Cleared so that the skipped fopen leaves 0 behind, which is then reported as EINVAL and not
    // as some older error.
    errno = 0;
    FILE* file = cMode[0] != 0 ? std::fopen(systemPath.c_str(), cMode) : nullptr;
    if (file == nullptr)
        ThrowStdOpenError(fileName, wantsWrite && wantsCreate, errno != 0 ? errno : EINVAL);
    // One FILE serves both directions, so a Seek through input also moves the place of the next
    // write.
    input = file;
    output = file;
    sizeAtOpen = GetSize();
}

void NStdFileStream::Seek(long long offset, SeekOrigin origin)
{
    CheckOpen();
    // The origin goes to fseeko as a plain number, so the range is checked first and an unknown
    // value is reported as EINVAL without a call.
    if (origin < FromBeginning || origin > FromEnd || ::fseeko(input, off_t(offset), int(origin)) != 0)
    {
        const int error = origin < FromBeginning || origin > FromEnd ? EINVAL : errno;
        NStringT<60> message("Error performing seek \"");
        message << fileName << NStringT<60>("\", error \"") << NStringT<60>(std::strerror(error)) << NStringT<60>("\".");
        throw NException(NStringT<60>(), message, 256);
    }
}

long long NStdFileStream::GetPosition() const
{
    CheckOpen();
    return ::ftello(input);
}

void NStdFileStream::Flush()
{
    CheckOpen();
    // Hands the C library's buffer to the system; unlike NFileStream::Flush it does not wait for
    // the disk.
    if (output != nullptr)
        std::fflush(output);
}

bool NStdFileStream::Eof() const
{
    return GetPosition() >= sizeAtOpen;
}

long long NStdFileStream::GetSize() const
{
    CheckOpen();
    // Measures by seeking to the end and back, so the old place must be kept first. If the file
    // cannot seek, that place is returned instead.
    const off_t kept = ::ftello(input);
    if (::fseeko(input, 0, SEEK_END) != 0)
        return kept;
    const off_t end = ::ftello(input);
    ::fseeko(input, kept, SEEK_SET);
    return end;
}

void NStdFileStream::Truncate()
{
    CheckOpen();
    // The position must be read before CloseFiles drops the handles. Closing also writes out
    // buffered data, so the cut applies to the complete file.
    const long long position = GetPosition();
    CloseFiles();
    SystemPath systemPath(fileName);
    if (::truncate(systemPath.c_str(), off_t(position)) != 0)
        ThrowStdOpenError(fileName, false, errno);
    // The empty path selects the stored fileName.
    Open(NStringT<60>(), NSet<unsigned char>(NFileStream::ModeRead));
    Seek(position, FromBeginning);
}

// ---- NConsoleStream ----

NConsoleStream::NConsoleStream(FILE* inputFile, FILE* outputFile) noexcept
{
    input = inputFile;
    output = outputFile;
}

// Runs before the base destructor, whose CloseFiles then finds null pointers and closes nothing.
NConsoleStream::~NConsoleStream()
{
    // The standard files outlive the console.
    input = nullptr;
    output = nullptr;
}

void NConsoleStream::Write(void const* data, long long count)
{
    CheckOpen();
    auto const* bytes = static_cast<unsigned char const*>(data);
    for (long long i = 0; i < count; ++i)
        std::putc(bytes[i], output);
}

long long NConsoleStream::Read(void* data, long long count)
{
    CheckOpen();
    auto* bytes = static_cast<unsigned char*>(data);
    long long n = 0;
    while (n < count)
    {
        // Kept as int so that the byte 255 stays distinct from EOF.
        const int c = std::getc(input);
        if (c == EOF)
            break;
        bytes[n++] = static_cast<unsigned char>(c);
    }
    return n;
}

int NConsoleStream::ReadLineToBuffer(char* buffer, long long bufferSize)
{
    CheckOpen();
    if (bufferSize < 1)
        return 0;
    // fgets takes an int and stores at most size - 1 characters plus the terminator: "abcdef" with
    // size 4 arrives as "abc", then "def".
    const int size = bufferSize > INT_MAX ? INT_MAX : int(bufferSize);
    if (std::fgets(buffer, size, input) == nullptr)
    {
        buffer[0] = 0;
        return 2;
    }
    // For "abc\r\n" this cuts at index 3 and the search for LF then finds nothing; "abc\n" is cut
    // by the second step.
    if (char* cr = std::strrchr(buffer, '\r'))
        *cr = 0;
    if (char* lf = std::strrchr(buffer, '\n'))
        *lf = 0;
    return 0;
}

void NConsoleStream::WriteText(NStringT<60> const& text)
{
    CheckOpen();
    NBuffer bytes = text.CreateASCII(1);
    std::fputs(reinterpret_cast<char const*>(bytes.data), output);
}

void NConsoleStream::WriteLine(NStringT<60> const& text)
{
    WriteText(text);
    std::fputc('\n', output);
}
