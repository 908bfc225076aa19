// libFuzzer target: arbitrary bytes as a word list for random preset names. Every draw
// either gives a word or raises NException; a word never holds a line end or a zero.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/core/NException.h"
#include "base/core/NRandT.h"
#include "gui/presets/NPresetStore.h"
#include "system/presets/NPresetManager.h"

namespace
{
void Check(bool holds)
{
    if (!holds)
        std::abort();
}

std::string const& Folder()
{
    static std::string const folder = [] {
        std::string pattern =
            std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/zn_fuzz_wordlist_XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr);
        ::setenv("TESSARYN_USER_DATA", pattern.c_str(), 1);
        ::setenv("TESSARYN_SHARED_DATA", pattern.c_str(), 1);
        NPresetStore::Register();
        return pattern;
    }();
    return folder;
}

void WriteList(std::string const& path, uint8_t const* data, size_t size)
{
    FILE* const file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(size == 0 || std::fwrite(data, 1, size, file) == size);
    Check(std::fclose(file) == 0);
}

void CheckWord(NStringT<60> const& word)
{
    for (int i = 0; i < word.GetLength(); ++i)
    {
        NChar const c = word.GetCharacter(i);
        Check(c != 0 && c != 10 && c != 13);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const& folder = Folder();
    // The first bytes split the input: the rest before the split is list 1, after it list 2.
    size_t const split = size > 0 ? data[0] % size : 0;
    WriteList(folder + "/WORDLIST1.txt", data, size);
    WriteList(folder + "/WORDLIST2.txt", data + split, size - split);
    NRandT<NRandBase, unsigned int>::Global.SetSeed(size * 2654435761u);
    for (int i = 0; i < 64; ++i)
    {
        try
        {
            CheckWord(NPresetManager::ReadWordFromWordList(1 + (i & 1)));
        }
        catch (NException const&)
        {
            // An empty list, or one with no line at all (carriage returns only).
        }
        try
        {
            CheckWord(NPresetManager::GenerateRandomName());
        }
        catch (NException const&)
        {
        }
    }
    return 0;
}
