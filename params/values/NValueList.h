#pragma once

#include "base/core/NTypeStorage.h"
#include "params/values/NValue.h"

// A choice among count entries: the selected index lives in the list's own
// slot or in a variable of the owner. Ratio r selects entry
// round_half_even(count * r - 0.5); entry i stands for i / (count - 1).
// One thread at a time; no allocation.
template <class I>
class NValueListBaseT : public NValue
{
public:
    NValueListBaseT(int entryCount, NTypeStorage<I, I> const& storage);
    NValueListBaseT(NValueListBaseT const&) = delete;
    NValueListBaseT& operator=(NValueListBaseT const&) = delete;
    ~NValueListBaseT() override = default;

    void SetDefault() override;
    bool IsDefault() const override;
    void EnsureRange() override;
    // The second argument is ignored.
    bool UpDown(int delta, int shift) override;
    // Wheel deltas below 4 move one entry, larger ones a quarter of the delta.
    bool Increase(int amount) override;
    // 0 for a list of fewer than two entries.
    double GetRatio() const override;
    bool SetRatio(double ratio) override;
    int GetAvailableValueCount() const override;
    // Selects entry i without clamping (callers pass 0 .. count - 1).
    bool SetAvailableValue(int index) override;

    // Entry index a ratio selects, clamped to 0 .. count - 1 (0 when empty).
    int IndexOfRatio(double ratio) const;
    // Ratio of entry i; 0 for a list of fewer than two entries.
    double RatioOfIndex(int index) const;
    I GetIndex() const { return *value; }

    int count;
    int defaultIndex = 0;
    I* value;
    bool changed;

private:
    I ownIndex;
};

// A list whose entry texts are a table of 8-bit C strings, not owned: either
// the owner's variable holding the table, or a fixed table given at
// construction. Entry texts are handed out unowned, without copying.
template <class E, class Table, class I>
class NValueList : public NValueListBaseT<I>
{
public:
    // Bound to the owner's variable that holds the table.
    NValueList(Table const* tableVariable, int entryCount, NTypeStorage<I, I> const& storage);
    // Over a table that never changes.
    NValueList(Table fixed, int entryCount, NTypeStorage<I, I> const& storage);

    // Empty text for an empty list.
    NStringT<60> GetText_() const override;
    // The first entry equal to the text, ignoring case and diacritics.
    bool SetText_(NStringT<60> const& text) override;
    NStringT<60> GetRatioText(double ratio) const override;
    // Ratio of the first equal entry; 0 when none is equal.
    double ParseRatioText(NStringT<60> const& text) const override;
    NContent GetAvailableValueContent(int index) const override;

    // Entry i (0 .. count - 1) as an unowned text.
    NStringT<60> GetEntryText(int index) const;
    // First entry equal to the text, or -1.
    int FindEntry(NStringT<60> const& text) const;

private:
    Table fixedTable;
    Table const* table;
};

using NValueListText = NValueList<char const*, char const* const*, int>;

// A list over a static table of texts.
class NValueStaticStringList : public NValueListText
{
public:
    NValueStaticStringList(char const* const* texts, int entryCount, NTypeStorage<int, int> const& storage)
        : NValueListText(texts, entryCount, storage)
    {
    }
    ~NValueStaticStringList() override = default;
};

extern template class NValueListBaseT<int>;
extern template class NValueList<char const*, char const* const*, int>;
