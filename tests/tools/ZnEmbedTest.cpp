/*
 * Loads one document twice, from the bytes compiled into the test and from its XML source, and
 * saves both with the same settings, so that they are compared by content and not by how each was
 * stored.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "ZnEmbedSample.h"
#include "base/core/NBuffer.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlItem.h"
#include "base/xml/NXmlWriter.h"
#include "base/streams/NMemoryStream.h"
#include "tests/support/NTestData.h"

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
    // Guards the two reads below; the pair 0x78 0xDA is the zlib header for the highest
    // compression level.
    ASSERT_GT(ZnEmbedSampleSize, 2);
    EXPECT_EQ(ZnEmbedSample[0], 0x78);
    EXPECT_EQ(ZnEmbedSample[1], 0xDA);

    NMemoryStream embedded;
    embedded.Attach(const_cast<unsigned char*>(ZnEmbedSample), ZnEmbedSampleSize);
    NXmlItem fromLibrary;
    fromLibrary.Load(embedded);

    const std::string path = zntest::SourcePath("tests/tools/data/EmbedSample.xml");
    ASSERT_TRUE(std::ifstream(path).good()) << "cannot read " << path;
    NXmlItem fromSource;
    fromSource.Load(NStringT<60>(const_cast<char*>(path.c_str())));

    EXPECT_EQ(Canonical(fromLibrary), Canonical(fromSource));
    ASSERT_TRUE(fromLibrary.HasSubItem(NStringT<60>("Text")));
    // In UTF-8 those five characters take seven bytes, so a length of 7 would mean that bytes were
    // counted as characters.
    EXPECT_EQ(fromLibrary.GetSubItem()->value.GetString().GetLength(), 5);  // "Grüße" came through as UTF-8
}
} // namespace
