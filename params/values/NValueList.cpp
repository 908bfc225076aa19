/*
 * Keeps a selected index for a list of count entries and converts it to and from ratios, texts and
 * steps. The index is reached through the value pointer, which targets either the object's own
 * slot or the owner's variable, so the methods need no second path for bound storage. Stepping,
 * ratio setting and the default write the index first and let EnsureRange pull it back into the
 * list. The table-backed template adds texts: setting or parsing by text searches the table with
 * FindEntry, while showing text goes from index to entry.
 */
#include "params/values/NValueList.h"

#include <cmath>

#include "params/values/NContent.h"

namespace
{
constexpr char kValueContentFlags = 24;
}

// A negative count is stored as 0, so later tests meet a single kind of empty list. The starting
// index is taken as it comes; no range check runs here.
template <class I>
NValueListBaseT<I>::NValueListBaseT(int entryCount, NTypeStorage<I, I> const& storage)
    : count(entryCount < 0 ? 0 : entryCount), value(&ownIndex), changed(storage.isSet), ownIndex()
{
    discrete = 1;
    if (storage.IsBound())
        value = storage.pointer;
    else if (storage.isSet)
        ownIndex = storage.value;
}

template <class I>
void NValueListBaseT<I>::SetDefault()
{
    // Raised up front, because EnsureRange sets the flag only when it has to correct the index.
    changed = true;
    *value = I(defaultIndex);
    EnsureRange();
}

template <class I>
bool NValueListBaseT<I>::IsDefault() const
{
    return *value == I(defaultIndex);
}

template <class I>
void NValueListBaseT<I>::EnsureRange()
{
    // Works on a copy and writes back only on a difference, so an index already in range leaves
    // the variable and the flag untouched. With count 3, 5 becomes 2 and -1 becomes 0.
    I corrected = *value;
    if (count <= 0 || corrected < I(0))
        corrected = I(0);
    else if (corrected >= I(count))
        corrected = I(count - 1);
    if (corrected != *value)
    {
        *value = corrected;
        changed = true;
    }
}

template <class I>
bool NValueListBaseT<I>::UpDown(int delta, int)
{
    I const before = *value;
    // The flag goes up even if the index stays put; the result alone tells whether it moved. On
    // the last of 3 entries, a delta of 1 writes 3, the clamp restores 2 and the result is false.
    changed = true;
    if (delta != 0)
        *value = I(*value + delta);
    EnsureRange();
    return *value != before;
}

template <class I>
bool NValueListBaseT<I>::Increase(int amount)
{
    I const before = *value;
    int const magnitude = amount < 0 ? -amount : amount;
    // Integer division drops the remainder: 120 moves 30 entries, 7 moves one.
    int const step = magnitude < 4 ? 1 : magnitude / 4;
    changed = true;
    if (amount != 0)
        *value = I(*value + (amount < 0 ? -step : step));
    EnsureRange();
    return *value != before;
}

template <class I>
int NValueListBaseT<I>::IndexOfRatio(double ratio) const
{
    if (count <= 0)
        return 0;
    // Subtracting 0.5 gives the entries equal shares of the ratio range. With count 4, ratio 0.3
    // gives 0.7 and selects entry 1; ratio 1.0 gives 3.5, which rounds to 4 and is capped to 3
    // below.
    double x = std::nearbyint(double(count) * ratio - 0.5);
    // Also catches NaN before the integer conversion.
    if (!(x >= 0.0))
        x = 0.0;
    if (x > double(count - 1))
        x = double(count - 1);
    return int(x);
}

template <class I>
double NValueListBaseT<I>::RatioOfIndex(int index) const
{
    // A one-entry list has no ratio of its own; 0 matches the menu rule.
    if (count < 2)
        return 0.0;
    // Dividing by count - 1 puts the last entry at exactly 1.0. With count 5, entry 1 gives 0.25,
    // and IndexOfRatio leads back: 0.25 * 5 - 0.5 = 0.75, rounded to 1.
    return double(index) / double(count - 1);
}

template <class I>
double NValueListBaseT<I>::GetRatio() const
{
    if (count < 2)
        return 0.0;
    int index = int(*value);
    // Clamps a local copy: the method is const, and a bound variable can be written by its owner
    // between two calls.
    index = index < 0 ? 0 : (index > count - 1 ? count - 1 : index);
    return RatioOfIndex(index);
}

template <class I>
bool NValueListBaseT<I>::SetRatio(double ratio)
{
    I const before = *value;
    *value = I(IndexOfRatio(ratio));
    changed = true;
    EnsureRange();
    return *value != before;
}

template <class I>
int NValueListBaseT<I>::GetAvailableValueCount() const
{
    return count;
}

template <class I>
bool NValueListBaseT<I>::SetAvailableValue(int index)
{
    changed = true;
    bool const differs = *value != I(index);
    *value = I(index);
    return differs;
}

// Keeps the address of the owner's variable, so a table put there later is used from the next
// lookup on. The variable has to outlive the list.
template <class E, class Table, class I>
NValueList<E, Table, I>::NValueList(Table const* tableVariable, int entryCount, NTypeStorage<I, I> const& storage)
    : NValueListBaseT<I>(entryCount, storage), fixedTable(), table(tableVariable)
{
}

// Pointing table at the member copy lets GetEntryText follow one pointer in both cases. The
// deleted copy operations of the base keep this pointer from ending up in another object.
template <class E, class Table, class I>
NValueList<E, Table, I>::NValueList(Table fixed, int entryCount, NTypeStorage<I, I> const& storage)
    : NValueListBaseT<I>(entryCount, storage), fixedTable(fixed), table(&fixedTable)
{
}

template <class E, class Table, class I>
NStringT<60> NValueList<E, Table, I>::GetEntryText(int index) const
{
    return NStringT<60>(static_cast<char const*>((*table)[index]));
}

template <class E, class Table, class I>
int NValueList<E, Table, I>::FindEntry(NStringT<60> const& text) const
{
    for (int i = 0; i < this->count; ++i)
    {
        if (NStringT<60>::CompareStrings(GetEntryText(i), 0, text, 0, 2147483647) == 0)
            return i;
    }
    return -1;
}

template <class E, class Table, class I>
NStringT<60> NValueList<E, Table, I>::GetText_() const
{
    if (this->count <= 0)
        return NStringT<60>();
    return GetEntryText(int(*this->value));
}

template <class E, class Table, class I>
bool NValueList<E, Table, I>::SetText_(NStringT<60> const& text)
{
    // The search comes before any write, so an unknown text leaves index and flag as they were.
    // False is also the answer when the text names the entry already selected, but then the flag
    // is raised.
    int const found = FindEntry(text);
    if (found < 0)
        return false;
    I const before = *this->value;
    *this->value = I(found);
    this->changed = true;
    return *this->value != before;
}

template <class E, class Table, class I>
NStringT<60> NValueList<E, Table, I>::GetRatioText(double ratio) const
{
    if (this->count <= 0)
        return NStringT<60>();
    return GetEntryText(this->IndexOfRatio(ratio));
}

template <class E, class Table, class I>
double NValueList<E, Table, I>::ParseRatioText(NStringT<60> const& text) const
{
    int const found = FindEntry(text);
    return found < 0 ? 0.0 : this->RatioOfIndex(found);
}

template <class E, class Table, class I>
NContent NValueList<E, Table, I>::GetAvailableValueContent(int index) const
{
    return NContent(GetEntryText(index), NSet<char>(kValueContentFlags));
}

template class NValueListBaseT<int>;
template class NValueList<char const*, char const* const*, int>;
