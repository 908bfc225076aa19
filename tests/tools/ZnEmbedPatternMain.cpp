// Writes a deterministic byte pattern of a given length, for the large-file
// embedding test: the top byte of each step of a 64-bit LCG (Knuth's MMIX
// constants), so an independent checker can regenerate it.
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: zn_embed_pattern OUT LENGTH\n");
        return 2;
    }
    long long const length = std::atoll(argv[2]);
    std::vector<unsigned char> bytes(size_t(length > 0 ? length : 0));
    unsigned long long state = 0x2545F4914F6CDD1DULL;
    for (unsigned char& b : bytes)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        b = (unsigned char)(state >> 56);
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0)
    {
        std::fprintf(stderr, "zn_embed_pattern: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
