// A paragraph's words are duplicated with the list: tight capacity, no shared word.
#include <gtest/gtest.h>

#include <string>

#include "gui/core/NSTML.h"

namespace
{
// Word lists of zero to five entries are built here, copied with NList's copy constructor and
// compared word by word with their source. Text and alpha both depend on the index, so a word
// copied into the wrong place is noticed.
NList<NSTMLWord, 0> Words(int n)
{
    NList<NSTMLWord, 0> words;
    for (int i = 0; i < n; ++i)
    {
        NSTMLWord* w = new NSTMLWord;
        std::string const t = "w" + std::to_string(i);
        w->text.AppendString(t.c_str(), int(t.size()));
        w->alpha = uint8_t(100 + i);
        words.Add(w);
    }
    return words;
}
} // namespace

struct WordCopyCase
{
    int count;
    // The smallest power of two that holds count, or 0 for an empty list: 3 words need 4, 5 need
    // 8.
    int capacity;
};

class NSTMLWordListCopy : public ::testing::TestWithParam<WordCopyCase>
{
};

TEST_P(NSTMLWordListCopy, CopyHasTightCapacityAndItsOwnWords)
{
    NList<NSTMLWord, 0> const source = Words(GetParam().count);
    NList<NSTMLWord, 0> copy(source);
    EXPECT_EQ(copy.GetCount(), GetParam().count);
    EXPECT_EQ(copy.GetCapacity(), GetParam().capacity);
    if (GetParam().count == 0)
    {
        // Copying an empty list must not allocate.
        EXPECT_EQ(copy.data, nullptr);
    }
    for (int i = 0; i < copy.GetCount(); ++i)
    {
        EXPECT_NE(copy[i], source[i]);
        EXPECT_EQ(copy[i]->alpha, source[i]->alpha);
        EXPECT_EQ(copy[i]->text.GetLength(), source[i]->text.GetLength());
    }
    if (copy.GetCount() > 0)
    {
        copy[0]->text = NStringT<60>("changed");
        copy[0]->alpha = 1;
        // The source still starts with the w of "w0" and keeps alpha 100 + 0.
        EXPECT_EQ(source[0]->text.GetCharacter(0), NChar('w'));
        EXPECT_EQ(source[0]->alpha, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, NSTMLWordListCopy,
                         ::testing::Values(WordCopyCase{3, 4}, WordCopyCase{2, 2}, WordCopyCase{1, 1},
                                           WordCopyCase{5, 8}, WordCopyCase{0, 0}));
