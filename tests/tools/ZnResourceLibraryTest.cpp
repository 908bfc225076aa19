/*
 * Opens a resource library from memory compiled into the test, checks that its data block lies
 * inside that memory, and compares each of its two items with the source file it was made from.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "ZnRlibSample.h"
#include "system/resource_libraries/NResourceLibrary.h"
#include "base/streams/NMemoryStream.h"
#include "tests/support/NTestData.h"

namespace
{
std::string ReadAll(NStream& stream)
{
    std::string all;
    char chunk[256];
    // A read may deliver less than a full chunk, so only the n bytes received are appended; zero
    // or a negative result ends the loop.
    for (long long n; (n = stream.Read(chunk, sizeof(chunk))) > 0;)
        all.append(chunk, size_t(n));
    return all;
}

std::string SourceFile(std::string const& name)
{
    std::string const path = zntest::SourcePath("tests/tools/data/rlib/" + name);
    std::ifstream file(path, std::ios::binary);
    // ASSERT_TRUE cannot be used in a function that returns a value.
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

TEST(ZnEmbedResourceLibrary, EmbeddedLibraryHoldsTheSourceFilesInPlace)
{
    NMemoryStream embedded;
    embedded.Attach(const_cast<unsigned char*>(ZnRlibSample), ZnRlibSampleSize);
    NResourceLibrary library;
    library.Load(embedded);
    ASSERT_EQ(library.GetItemCount(), 2);
    // Read in place: the data block is the embedded memory itself.
    EXPECT_GE(library.GetData().data, ZnRlibSample);
    // Equality is allowed because the block may end exactly where the array does.
    EXPECT_LE(library.GetData().data + library.GetData().size, ZnRlibSample + ZnRlibSampleSize);
    EXPECT_TRUE(library.Get("hello.txt").IsCompressed());
    EXPECT_EQ(ReadAll(library.Get("hello.txt").GetStream()), SourceFile("hello.txt"));
    EXPECT_EQ(ReadAll(library.Get("Nested/Settings.xml").GetStream()), SourceFile("nested/settings.xml"));
}
} // namespace
