/*
 * Reduces the caller's flag and the file mode to 0 or 1.
 */
#include "base/core/NFileDescriptor.h"

#include <sys/stat.h>

void NFileDescriptor::Initialize(char directory, struct stat const& info) noexcept
{
    isDirectory = (directory != 0 || S_ISDIR(info.st_mode)) ? 1 : 0;
}
