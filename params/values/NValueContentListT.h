#pragma once

#include <cmath>

#include "params/values/NContent.h"
#include "params/values/NValueList.h"

// A list value whose entries are contents held elsewhere (L points at an
// owned list of NContent, which outlives the value). The current index
// selects an entry; texts and ratios map to entries. One thread at a time;
// texts may allocate.
template <class L, class I>
class NValueContentListT : public NValueListBaseT<I>
{
public:
    NValueContentListT(L contentList, int entryCount, NTypeStorage<I, I> const& storage)
        : NValueListBaseT<I>(entryCount, storage), contents(contentList)
    {
    }
    ~NValueContentListT() override = default;

    // The text of the current entry; empty without entries.
    NStringT<60> GetText_() const override { return GetContent().GetText(); }
    NContent GetContent() const override { return Entry(int(*this->value)); }
    bool ShowsPlainText() const override { return false; }
    // Selects the first entry whose text equals the text; false when none
    // does or the index stays.
    bool SetText_(NStringT<60> const& text) override
    {
        int const k = Find(text);
        if (k < 0)
            return false;
        this->changed = true;
        if (int(*this->value) == k)
            return false;
        *this->value = I(k);
        return true;
    }
    NStringT<60> GetRatioText(double ratio) const override { return GetRatioContent(ratio).GetText(); }
    // Entry round(n r - 1/2), halves to even, limited to the entries.
    NContent GetRatioContent(double ratio) const override
    {
        int const n = Count();
        double k = std::nearbyint(double(n) * ratio - 0.5);
        k = k > double(n - 1) ? double(n - 1) : k;
        k = k < 0.0 || std::isnan(k) ? 0.0 : k;
        return Entry(int(k));
    }
    // Index of the first equal entry over n - 1; 0 for none or no entries.
    double ParseRatioText(NStringT<60> const& text) const override
    {
        int const n = Count();
        int const k = Find(text);
        if (k < 0 || n < 2)
            return 0.0;
        return double(k) / double(n - 1);
    }
    NContent GetAvailableValueContent(int index) const override { return Entry(index); }

    L contents;

private:
    int Count() const
    {
        int const n = contents == nullptr ? 0 : contents->GetCount();
        return n < this->count ? n : this->count;
    }
    NContent Entry(int k) const
    {
        if (k < 0 || k >= Count())
            return NContent();
        return *(*contents)[k];
    }
    int Find(NStringT<60> const& text) const
    {
        for (int k = 0; k < Count(); ++k)
        {
            NStringT<60> const& t = (*contents)[k]->GetText();
            bool same = t.GetLength() == text.GetLength();
            for (int i = 0; same && i < t.GetLength(); ++i)
                same = t[i] == text[i];
            if (same)
                return k;
        }
        return -1;
    }
};
