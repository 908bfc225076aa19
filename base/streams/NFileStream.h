#pragma once

#include <cstdint>
#include <cstdio>

#include "base/core/NSet.h"
#include "base/streams/NStream.h"

// Base of the file-like streams: holds the file name, keeps every default.
class NVirtualFileStream : public NStream
{
public:
    NVirtualFileStream() = default;
    ~NVirtualFileStream() override;

    NStringT<60> const& GetFileName() const noexcept { return fileName; }

protected:
    NStringT<60> fileName;
};

// The file stream of the whole system. Mode flags: bit 0 read, bit 1 write,
// bit 2 create (an existing file is deleted and a new, empty one made).
// Every operation but Open, Close and IsOpen raises "File stream is not
// initialized." (258) while closed. Main thread or workers: does file I/O.
class NFileStream : public NVirtualFileStream
{
public:
    enum : unsigned char { ModeRead = 1, ModeWrite = 2, ModeCreate = 4 };

    NFileStream() = default;
    // Raises as Open does.
    NFileStream(NStringT<60> const& path, NSet<unsigned char> mode);
    ~NFileStream() override;

    // Closes an open file first. An empty path reopens the current name; others
    // are normalised first. Raises with code 257 and the name on failure.
    void Open(NStringT<60> const& path, NSet<unsigned char> mode);
    void Close() noexcept;

    long long Read(void* data, long long count) override;
    void Write(void const* data, long long count) override;
    // Origins other than 1 and 2 count from the start.
    void Seek(long long offset, SeekOrigin origin) override;
    long long GetPosition() const override;
    long long GetSize() const override;
    // Makes the system write the file's data to the disk.
    void Flush() override;
    // Compares with the size the file had when it was opened.
    bool Eof() const override;
    // Cuts the file at the current position.
    void Truncate() override;
    bool IsOpen() const override { return isOpen != 0; }

private:
    void CheckOpen() const;

    int64_t sizeAtOpen = 0;
    int32_t descriptor = -1;
    char isOpen = 0;
};

// Stream over C library files. Reading and writing keep the NStream defaults;
// the console stream below provides them.
class NStdFileStream : public NVirtualFileStream
{
public:
    NStdFileStream() = default;
    // Closes the files it holds (the console stream forgets them instead).
    ~NStdFileStream() override;

    // Raises with code 0 for an empty name, 257 with the C library's error text
    // when the file cannot be opened or created.
    void Open(NStringT<60> const& path, NSet<unsigned char> mode);

    void Seek(long long offset, SeekOrigin origin) override;
    long long GetPosition() const override;
    void Flush() override;
    bool Eof() const override;
    long long GetSize() const override;
    // Cuts the file at the current position and reopens it for reading only.
    void Truncate() override;
    bool IsOpen() const override { return input != nullptr || output != nullptr; }

protected:
    void CheckOpen() const;
    void CloseFiles() noexcept;

    int64_t sizeAtOpen = 0;
    FILE* input = nullptr;
    FILE* output = nullptr;
};

// The module's console over the process's standard input and output (or the
// files its owner gives). It never closes them.
class NConsoleStream : public NStdFileStream
{
public:
    NConsoleStream(FILE* inputFile = stdin, FILE* outputFile = stdout) noexcept;
    ~NConsoleStream() override;

    void Write(void const* data, long long count) override;
    long long Read(void* data, long long count) override;
    // One line of input (fgets); 2 at the end of input, else 0 with the last
    // CR and LF replaced by terminators. A long line comes in chunks.
    int ReadLineToBuffer(char* buffer, long long bufferSize) override;
    // The text's 8-bit form.
    void WriteText(NStringT<60> const& text) override;
    // WriteText, then a single line feed.
    void WriteLine(NStringT<60> const& text) override;
};
