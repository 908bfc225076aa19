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

// Whether WordsOf(id) finds any word, without making the lists: a run of
// units above blank other than a lone "-".
bool HasWords(NStringT<60> const& id)
{
    int const n = id.GetLength();
    for (int i = 0; i < n;)
    {
        if (id[i] <= 0x20)
        {
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < n && id[end] > 0x20)
            ++end;
        if (end - i != 1 || id[i] != '-')
            return true;
        i = end;
    }
    return false;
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
// A unit as the case- and diacritics-insensitive comparison sees it: its
// base letter, A-Z in lower case.
inline uint32_t Folded(uint32_t unit) noexcept
{
    uint32_t const base = NChar(static_cast<uint16_t>(unit)).GetWithoutDiacritics().value;
    return (base >= 'A' && base <= 'Z') ? base + 32 : base;
}

// Text read unit by unit, 0 at and past its end.
class NTextView
{
public:
    explicit NTextView(NStringT<60> const& text_) noexcept : text(text_) {}
    int GetLength() const noexcept { return text.GetLength(); }
    uint32_t At(int i) const noexcept { return i < text.GetLength() ? uint32_t(text.GetCharacter(i)) : 0u; }

private:
    NStringT<60> const& text;
};

// An entry's identifier read in place, as AppendSectionName joins it: the
// section, the " - " it does not end in already, the parameter's ID or name.
// Lookups run over every entry, so nothing is joined or allocated.
class NIdentifierView
{
public:
    explicit NIdentifierView(NAudioPluginBase::NAutomationEntry const& entry)
        : section(entry.GetSection()), tail(entry.GetIdentifierTail())
    {
        int const n = section.GetLength();
        bool const endsWithDash = n >= 2 && section[n - 2] == '-' && section[n - 1] == ' ';
        joint = (n > 0 && !tail.IsEmpty() && !endsWithDash) ? 3 : 0;
        length = n + joint + tail.GetLength();
    }
    int GetLength() const noexcept { return length; }
    uint32_t At(int i) const noexcept
    {
        int const n = section.GetLength();
        if (i < n)
            return section.GetCharacter(i);
        i -= n;
        if (i < joint)
            return uint32_t(static_cast<unsigned char>(" - "[i]));
        i -= joint;
        return i < tail.GetLength() ? uint32_t(tail.GetCharacter(i)) : 0u;
    }

private:
    NStringT<4> const& section;
    NStringT<60> const tail;
    int joint = 0;
    int length = 0;
};

// The map's hash: NHashMapHash of the text with its diacritics removed and
// folded to lower case, without making that text.
template <class Text>
uint32_t FoldedHash(Text const& text) noexcept
{
    return NStringAndHashT<24>::HashUnits(text.GetLength(), [&](int i) { return Folded(text.At(i)); });
}

// NHashMapCompare(a's key, b's key) == 0 with the keys never made: the
// comparison folds the already folded units once more and ends at a's first
// zero unit.
template <class A, class B>
bool SameKey(A const& a, B const& b) noexcept
{
    for (int i = 0;; ++i)
    {
        uint32_t const ka = Folded(a.At(i));
        uint32_t const kb = Folded(b.At(i));
        if (Folded(ka) != Folded(kb))
            return false;
        if (ka == 0)
            return true;
    }
}

// SameText(a, b) in place: equal lengths, then the units folded once up to
// that length or a's first zero unit.
template <class A, class B>
bool SameFoldedText(A const& a, B const& b) noexcept
{
    int const length = a.GetLength();
    if (length != b.GetLength())
        return false;
    for (int i = 0; i < length; ++i)
    {
        uint32_t const ua = a.At(i);
        if (Folded(ua) != Folded(b.At(i)))
            return false;
        if (ua == 0)
            return true;
    }
    return true;
}

// Unit for unit, case and diacritics kept.
template <class A, class B>
bool SameUnits(A const& a, B const& b) noexcept
{
    int const length = a.GetLength();
    if (length != b.GetLength())
        return false;
    for (int i = 0; i < length; ++i)
    {
        if (a.At(i) != b.At(i))
            return false;
    }
    return true;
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
                    lookup.push_back(NLookupSlot{FoldedHash(NIdentifierView(*entries[i])), i});
            }
        }
        std::stable_sort(lookup.begin(), lookup.end(),
                         [](NLookupSlot const& a, NLookupSlot const& b) { return a.hash < b.hash; });
        lookupValid = true;
    }
    NTextView const wanted(id);
    uint32_t const hash = FoldedHash(wanted);
    auto it = std::lower_bound(lookup.begin(), lookup.end(), hash,
                               [](NLookupSlot const& s, uint32_t h) { return s.hash < h; });
    for (; it != lookup.end() && it->hash == hash; ++it)
    {
        if (SameKey(NIdentifierView(*entries[it->index]), wanted))
            return it->index;
    }
    return -1;
}

int NAudioPluginBase::FindParameterByIDLinear(NStringT<60> const& id) const
{
    NTextView const wanted(id);
    for (int pass = 0; pass < kLookupPasses; ++pass)
    {
        for (int i = 0; i < entries.GetCount(); ++i)
        {
            if (InPass(*entries[i], pass) && SameFoldedText(NIdentifierView(*entries[i]), wanted))
                return i;
        }
    }
    return -1;
}

NStringT<60> NAudioPluginBase::IdentifierFound(int index, NStringT<60> const& id) const
{
    // The searched text, when it is the identifier unit for unit, is shared
    // instead of joined again. A literal is not: its bytes may not outlive
    // the call.
    if (id.GetStorageKind() != NStringT<60>::kLiteral && SameUnits(NIdentifierView(*entries[index]), NTextView(id)))
        return id;
    return entries[index]->GetIdentifier();
}

int NAudioPluginBase::GetParameterByID(NStringT<60> id, NStringT<60>* found)
{
    int index = GetParameterByIDIfExists(id);
    if (index >= 0)
    {
        if (found != nullptr)
            *found = IdentifierFound(index, id);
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
    // Texts of blanks and joints only name nothing; they skip the word lists.
    if (!HasWords(id))
        return -1;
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
