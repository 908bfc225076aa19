#include <gtest/gtest.h>
#include <zlib.h>

#include "ZnEmbedLarge.h"

namespace
{
// The pattern written by zn_embed_pattern; its length, CRC-32 and sample
// bytes were computed independently with Python's zlib.
TEST(ZnEmbedFile, MegabytesArriveWhole)
{
    ASSERT_EQ(ZnEmbedLargeSize, 3145745);
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32_z(crc, ZnEmbedLarge, size_t(ZnEmbedLargeSize));
    EXPECT_EQ(crc, 0x3243ec1aUL);
    EXPECT_EQ(ZnEmbedLarge[0], 120);
    EXPECT_EQ(ZnEmbedLarge[3], 156);
    EXPECT_EQ(ZnEmbedLarge[1 << 20], 187);
    EXPECT_EQ(ZnEmbedLarge[ZnEmbedLargeSize - 4], 8);
    EXPECT_EQ(ZnEmbedLarge[ZnEmbedLargeSize - 1], 31);
}
} // namespace
