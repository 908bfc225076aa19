#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZnEmbedSample.h"
#include "base/core/NBuffer.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlWriter.h"
#include "base/streams/NMemoryStream.h"

namespace
{
std::string Canonical(NXmlItem const& item)
{
    NMemoryStream out;
    item.SaveXML(out, 0, 1);
    return std::string(reinterpret_cast<char const*>(out.GetData()), size_t(out.GetSize()));
}

TEST(ZnEmbedDocument, EmbeddedBytesAreTheCompressedSource)
{
    ASSERT_GT(ZnEmbedSampleSize, 2);
    EXPECT_EQ(ZnEmbedSample[0], 0x78);
    EXPECT_EQ(ZnEmbedSample[1], 0xDA);

    NMemoryStream embedded;
    embedded.Attach(const_cast<unsigned char*>(ZnEmbedSample), ZnEmbedSampleSize);
    NXmlItem fromLibrary;
    fromLibrary.Load(embedded);

    char const* sourceDir = std::getenv("ZN_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr) << "ZN_SOURCE_DIR is not set";
    const std::string path = std::string(sourceDir) + "/tests/tools/data/EmbedSample.xml";
    NXmlItem fromSource;
    fromSource.Load(NStringT<60>(const_cast<char*>(path.c_str())));

    EXPECT_EQ(Canonical(fromLibrary), Canonical(fromSource));
    ASSERT_TRUE(fromLibrary.HasSubItem(NStringT<60>("Text")));
    EXPECT_EQ(fromLibrary.GetSubItem()->value.GetString().GetLength(), 5);  // "Grüße" came through as UTF-8
}
} // namespace
