#include <algorithm>

#include "base/core/NHashMapBaseT.h"
#include "base/strings/NStringList.h"
#include "params/parameters/NParameter.h"
#include "plugin/core/NAudioPluginBase.h"

namespace
{
// One whole word in common (case-insensitive) scores (128 * 1)^2; anything
// less is a shared prefix only, too weak to stand for a parameter.
constexpr int kMinimumSimilarity = 16384;

bool SameText(NStringT<60> const& a, NStringT<60> const& b)
{
    return a.GetLength() == b.GetLength() && NStringT<60>::CompareStrings(a, 0, b, 0, a.GetLength()) == 0;
}

// Words of an identifier: runs between blanks, without the " - " joints of sections.
NStringList WordsOf(NStringT<60> const& id)
{
    NStringList parts;
    id.SplitT(NStringT<60>::CutOffClassificators::Whitespace(), parts, NStringT<60>());
    NStringList words;
    for (NStringT<60> const& w : parts)
    {
        if (w.IsEmpty() || (w.GetLength() == 1 && w[0] == '-'))
            continue;
        words.Add(w);
    }
    return words;
}

// An entry without an ID ("~") shows its name in place of one. Stored graphs
// reach such entries by that name (a module's "Enabled"), but a real ID comes
// first: the rotary's "Fast" container must not answer for the "Fast" switch.
// Lookups take the entries with an ID in a first pass, the others in a second.
constexpr int kLookupPasses = 2;

bool InPass(NAudioPluginBase::NAutomationEntry const& entry, int pass)
{
    return entry.parameter->HasID() == (pass == 0);
}

void NoteReplacement(NStringT<60>& log, NStringT<60> const& from, NStringT<60> const& to)
{
    log << "Parameter \"" << from << "\" was replaced by \"" << to << "\".\n";
}
} // namespace

namespace
{
// Map key: letter case and diacritics folded away, as SameText ignores them.
NStringT<60> LookupKey(NStringT<60> const& id)
{
    NStringT<60> key(id);
    key.RemoveDiacritics();
    key.LowerCase();
    return key;
}
} // namespace

int NAudioPluginBase::GetParameterByIDIfExists(NStringT<60> const& id) const
{
    if (!lookupValid)
    {
        lookup.clear();
        lookup.reserve(size_t(entries.GetCount()));
        // Within a pass the first registration of an identifier wins, as the
        // scan does: the stable sort keeps that order among equal hashes.
        for (int pass = 0; pass < kLookupPasses; ++pass)
        {
            for (int i = 0; i < entries.GetCount(); ++i)
            {
                if (InPass(*entries[i], pass))
                    lookup.push_back(NLookupSlot{NHashMapHash(LookupKey(entries[i]->GetIdentifier())), i});
            }
        }
        std::stable_sort(lookup.begin(), lookup.end(),
                         [](NLookupSlot const& a, NLookupSlot const& b) { return a.hash < b.hash; });
        lookupValid = true;
    }
    NStringT<60> const key = LookupKey(id);
    uint32_t const hash = NHashMapHash(key);
    auto it = std::lower_bound(lookup.begin(), lookup.end(), hash,
                               [](NLookupSlot const& s, uint32_t h) { return s.hash < h; });
    for (; it != lookup.end() && it->hash == hash; ++it)
    {
        if (NHashMapCompare(LookupKey(entries[it->index]->GetIdentifier()), key) == 0)
            return it->index;
    }
    return -1;
}

int NAudioPluginBase::FindParameterByIDLinear(NStringT<60> const& id) const
{
    for (int pass = 0; pass < kLookupPasses; ++pass)
    {
        for (int i = 0; i < entries.GetCount(); ++i)
        {
            if (InPass(*entries[i], pass) && SameText(entries[i]->GetIdentifier(), id))
                return i;
        }
    }
    return -1;
}

int NAudioPluginBase::GetParameterByID(NStringT<60> id, NStringT<60>* found)
{
    int index = GetParameterByIDIfExists(id);
    if (index >= 0)
    {
        if (found != nullptr)
            *found = entries[index]->GetIdentifier();
        return index;
    }
    NStringT<60> rewritten(id);
    if (GetBCParameterID(rewritten))
    {
        index = GetParameterByIDIfExists(rewritten);
        if (index >= 0)
        {
            NStringT<60> const used = entries[index]->GetIdentifier();
            NoteReplacement(shared->parameterReplacementLog, id, used);
            if (found != nullptr)
                *found = used;
            return index;
        }
    }
    NStringList const wanted = WordsOf(id);
    if (wanted.GetCount() == 0)
        return -1;
    int best = -1;
    int bestScore = kMinimumSimilarity - 1;
    for (int i = 0; i < entries.GetCount(); ++i)
    {
        int const score = wanted.GetSimilarity_Words(WordsOf(entries[i]->GetIdentifier()));
        // Ties go to the earlier entry: host-facing ones come first.
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    if (best < 0)
        return -1;
    NStringT<60> const used = entries[best]->GetIdentifier();
    NoteReplacement(shared->parameterReplacementLog, id, used);
    if (found != nullptr)
        *found = used;
    return best;
}
