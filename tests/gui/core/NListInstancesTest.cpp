// A paragraph's words are duplicated with the list: tight capacity, no shared word;
// caption buttons sort stably by their order key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/core/NCaptionButton.h"
#include "gui/core/NSTML.h"

namespace
{
// Gives word i the text "w" followed by i and the alpha 100 + i, so every word can be told from
// its neighbours. The uint8_t cast keeps alpha distinct only while 100 + i stays below 256; the
// cases here use at most 5 words.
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
    // The capacity expected of the copy is the smallest power of two that holds count: 3 gives 4
    // and 5 gives 8, while 0 stays 0 with no storage at all.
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
        EXPECT_EQ(copy.data, nullptr);
    }
    for (int i = 0; i < copy.GetCount(); ++i)
    {
        // The list holds pointers, so unequal elements mean separate word objects; the next two
        // checks then compare their contents.
        EXPECT_NE(copy[i], source[i]);
        EXPECT_EQ(copy[i]->alpha, source[i]->alpha);
        EXPECT_EQ(copy[i]->text.GetLength(), source[i]->text.GetLength());
    }
    if (copy.GetCount() > 0)
    {
        // Writing through the copy and reading the source would expose shared text as well as a
        // shared word. The source's first word must still be "w0" with alpha 100.
        copy[0]->text = NStringT<60>("changed");
        copy[0]->alpha = 1;
        EXPECT_EQ(source[0]->text.GetCharacter(0), NChar('w'));
        EXPECT_EQ(source[0]->alpha, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Paragraphs, NSTMLWordListCopy,
                         ::testing::Values(WordCopyCase{3, 4}, WordCopyCase{2, 2}, WordCopyCase{1, 1},
                                           WordCopyCase{5, 8}, WordCopyCase{0, 0}));

// Caption buttons sorted by their order key keep the order of equal keys, also past
// the size at which the merge's scratch area moves to the heap.
TEST(NCaptionButtonSort, MergeSortByOrderIsStable)
{
    for (int n : {5, 25599, 25600, 30000})
    {
        NList<NCaptionButton, 0> buttons;
        buttons.AllocateUp(n);
        for (int i = 0; i < n; ++i)
        {
            NCaptionButton* b = new NCaptionButton;
            // The keys cycle through -1, 0, 1 as i grows, so each key repeats many times at the
            // larger sizes.
            b->order = int8_t((i * 7) % 3 - 1);
            buttons.Add(b);
        }
        // Taken before sorting, because MergeSort reorders the list in place.
        std::vector<NCaptionButton*> before(buttons.begin(), buttons.end());
        buttons.MergeSort(NList<NCaptionButton, 0>::ComparatorUserFunction{
            [](NCaptionButton* const& a, NCaptionButton* const& b) { return int(a->order) - int(b->order); }});
        std::vector<NCaptionButton*> expected = before;
        std::stable_sort(expected.begin(), expected.end(),
                         [](NCaptionButton* a, NCaptionButton* b) { return a->order < b->order; });
        // Compares pointers rather than keys, so two buttons with equal order that changed places
        // fail the test.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), buttons.begin())) << n;
    }
}
