// libFuzzer target: arbitrary bytes as an image file loaded by name; the first byte
// chooses the extension, so every reader and the TGA fallback see every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <unistd.h>

#include "base/core/NException.h"
#include "tests/fuzz/image_fuzz_limits.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size < 1 || imagefuzz::HasHugeJpegFrame(data, size))
        return 0;
    static char const* const extensions[] = {"png", "PNG", "nimg", "jpg", "jpeg", "tga", "bin", ""};
    std::string path = "/tmp/zn_fuzz_bitmap_load_" + std::to_string(::getpid());
    char const* const extension = extensions[data[0] % 8];
    if (*extension != 0)
        path += std::string(".") + extension;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    NBitmap bitmap;
    bool loaded = true;
    try
    {
        NStringT<60> name;
        name.AppendString(path.c_str(), int(path.size()));
        bitmap.Load(name);
    }
    catch (NException&)
    {
        loaded = false;
    }
    catch (std::bad_alloc&)
    {
        loaded = false;
    }
    std::remove(path.c_str());
    if (loaded)
        imagefuzz::UseWhole(bitmap);
    return 0;
}
