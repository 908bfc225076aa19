// zn-embed: writes the bytes of a file as a C++ source and header pair, so a
// target can carry a resource without reading it at run time:
//   extern unsigned char const <symbol>[];
//   extern long long const <symbol>Size;
// The bytes go out as string-literal escapes: compilers read a literal of
// megabytes far faster than a brace list of as many numbers. Each output is
// written to a temporary beside it and renamed over the target only when
// complete, so an interrupted build never leaves half a file behind.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
char const kUsage[] = "usage: zn-embed INPUT SOURCE HEADER SYMBOL\n"
                      "Writes the bytes of INPUT (not empty) to SOURCE as the array SYMBOL and its\n"
                      "length SYMBOLSize, declared in HEADER. SYMBOL is a C++ identifier.\n";

constexpr size_t kReadChunk = 1 << 20;
constexpr int kBytesPerLine = 32;

int Usage(char const* problem)
{
    std::fprintf(stderr, "zn-embed: %s\n%s", problem, kUsage);
    return 2;
}

bool IsIdentifier(std::string const& text)
{
    if (text.empty() || (text[0] >= '0' && text[0] <= '9'))
        return false;
    for (char c : text)
    {
        bool const ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::string BaseName(std::string const& path)
{
    size_t const slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// An output file that only takes the place of its target on Commit.
class NAtomicOutput
{
public:
    explicit NAtomicOutput(std::string target) : mTarget(std::move(target)), mTemporary(mTarget + ".tmp") {}
    ~NAtomicOutput()
    {
        if (mFile)
            std::fclose(mFile);
        if (!mCommitted)
            std::remove(mTemporary.c_str());
    }
    NAtomicOutput(NAtomicOutput const&) = delete;
    NAtomicOutput& operator=(NAtomicOutput const&) = delete;

    bool Open()
    {
        mFile = std::fopen(mTemporary.c_str(), "wb");
        return Check(mFile != nullptr, "cannot create");
    }
    bool Write(char const* data, size_t size)
    {
        return Check(std::fwrite(data, 1, size, mFile) == size, "cannot write");
    }
    bool Write(std::string const& text) { return Write(text.data(), text.size()); }
    bool Commit()
    {
        std::FILE* const file = mFile;
        mFile = nullptr;
        if (!Check(std::fclose(file) == 0, "cannot write"))
            return false;
        if (!Check(std::rename(mTemporary.c_str(), mTarget.c_str()) == 0, "cannot replace"))
            return false;
        mCommitted = true;
        return true;
    }

private:
    bool Check(bool ok, char const* what)
    {
        if (!ok)
            std::fprintf(stderr, "zn-embed: %s %s: %s\n", what, mTarget.c_str(), std::strerror(errno));
        return ok;
    }

    std::string mTarget;
    std::string mTemporary;
    std::FILE* mFile = nullptr;
    bool mCommitted = false;
};

// One line of the literal per kBytesPerLine bytes: `    "\x12\x34..."`.
// A byte goes out as a fixed four-character escape, looked up, never formatted.
void AppendLiteralLines(unsigned char const* bytes, size_t count, std::string& out)
{
    static char const kDigits[] = "0123456789abcdef";
    for (size_t at = 0; at < count; at += kBytesPerLine)
    {
        size_t const end = count - at < size_t(kBytesPerLine) ? count : at + kBytesPerLine;
        out += "    \"";
        for (size_t i = at; i < end; ++i)
        {
            char const escape[4] = {'\\', 'x', kDigits[bytes[i] >> 4], kDigits[bytes[i] & 15]};
            out.append(escape, 4);
        }
        out += "\"\n";
    }
}

int Run(std::string const& input, std::string const& source, std::string const& header, std::string const& symbol)
{
    std::FILE* const in = std::fopen(input.c_str(), "rb");
    if (!in)
    {
        std::fprintf(stderr, "zn-embed: cannot open %s: %s\n", input.c_str(), std::strerror(errno));
        return 1;
    }
    struct Closer
    {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{in};

    NAtomicOutput cpp(source);
    if (!cpp.Open())
        return 1;
    // The literal's own terminating zero makes the array one longer than the file.
    std::string text = "// Generated at build time by zn-embed; do not edit.\n#include \"" + BaseName(header) +
                       "\"\n\nunsigned char const " + symbol + "[] =\n";
    if (!cpp.Write(text))
        return 1;

    std::vector<unsigned char> chunk(kReadChunk);
    long long total = 0;
    for (;;)
    {
        size_t const got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got == 0)
        {
            if (std::ferror(in))
            {
                std::fprintf(stderr, "zn-embed: cannot read %s\n", input.c_str());
                return 1;
            }
            break;
        }
        total += (long long)got;
        text.clear();
        AppendLiteralLines(chunk.data(), got, text);
        if (!cpp.Write(text))
            return 1;
    }
    if (total == 0)
    {
        std::fprintf(stderr, "zn-embed: %s is empty\n", input.c_str());
        return 1;
    }
    text = ";\nlong long const " + symbol + "Size = " + std::to_string(total) + ";\n";
    if (!cpp.Write(text))
        return 1;

    NAtomicOutput h(header);
    if (!h.Open())
        return 1;
    text = "// Generated at build time by zn-embed; do not edit.\n#pragma once\n\nextern unsigned char const " +
           symbol + "[];\nextern long long const " + symbol + "Size;\n";
    if (!h.Write(text))
        return 1;
    return cpp.Commit() && h.Commit() ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
        return Usage("expected four arguments");
    for (int i = 1; i < 4; ++i)
    {
        if (argv[i][0] == '\0')
            return Usage("a path is empty");
    }
    if (!IsIdentifier(argv[4]))
        return Usage("SYMBOL is not a C++ identifier");
    return Run(argv[1], argv[2], argv[3], argv[4]);
}
