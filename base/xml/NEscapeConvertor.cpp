/*
 * Escapes and unescapes XML entities in one pass each. Escaping searches entries directly, or goes
 * through an NCharReplacer once InitializeEncoder has built one; both ways give the same text.
 * Results are gathered in a BlockAppender and not scanned again, so characters produced by a
 * replacement are not replaced themselves. Texts with nothing to replace come back as they are,
 * except on the encoder path, which rebuilds them.
 */
#include "base/xml/NEscapeConvertor.h"

#include <cstring>

namespace {

// Ampersand first: an entity produced later is never escaped again.
constexpr NEscapeConvertor::Entry kEntities[6] = {
    {'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {'\n', "#10"},
};

// Applied to both sides of the name comparison, so &AMP; matches amp. Diacritics go first, so that
// an accented capital can still reach the lower-case step.
NChar FoldForEntity(NChar c) noexcept
{
    c = c.GetWithoutDiacritics();
    if (c >= 'A' && c <= 'Z')
        c = NChar(uint16_t(c + 32));
    return c;
}

// Output gathered in a fixed local block and appended to the result each
// time the block fills, so long texts cost one resize per block.
class BlockAppender
{
public:
    // The target must outlive this object, and the user must call Flush at the end: nothing else
    // writes the last block.
    explicit BlockAppender(NStringT<60>& target_) noexcept : target(target_) {}
    void Put(NChar c)
    {
        if (used == kSize)
            Flush();
        block[used++] = c;
    }
    template <int M>
    void Put(NStringT<M> const& text)
    {
        int const length = text.GetLength();
        for (int i = 0; i < length; ++i)
            Put(text.GetCharacter(i));
    }
    void Flush()
    {
        if (used == 0)
            return;
        int const old = target.GetLength();
        target.PrepareToModifyAndResize(old + used);
        // Fetched after the resize, which may have moved the storage.
        NChar* units = target.GetUnits();
        std::memcpy(units + old, block, sizeof(NChar) * size_t(used));
        units[old + used] = 0;
        target.SetLength(old + used);
        used = 0;
    }

private:
    static constexpr int kSize = 1024;
    NStringT<60>& target;
    NChar block[kSize];
    int used = 0;
};

} // namespace

NCharReplacer::NCharReplacer() noexcept
{
    std::memset(replaceFlags, 0, sizeof(replaceFlags));
}

NStringT<60> NCharReplacer::Replace(NStringT<60> const& text) const
{
    NStringT<60> result;
    BlockAppender out(result);
    int const length = text.GetLength();
    for (int i = 0; i < length; ++i)
    {
        NChar const c = text.GetCharacter(i);
        // The range test comes first, as both tables have 256 entries.
        if (c < 256 && replaceFlags[c] != 0)
            out.Put(replacements[c]);
        else
            out.Put(c);
    }
    out.Flush();
    return result;
}

NEscapeConvertor::Entry const* NEscapeConvertor::GetTable() noexcept
{
    return kEntities;
}

NEscapeConvertor::NEscapeConvertor() noexcept : count(6), entries(kEntities), encoder(nullptr)
{
}

NEscapeConvertor::~NEscapeConvertor()
{
    delete encoder;
}

void NEscapeConvertor::InitializeEncoder()
{
    // The pointer is cleared before the allocation: were new to throw, a stale one would be
    // deleted again by the destructor.
    delete encoder;
    encoder = nullptr;
    NCharReplacer* built = new NCharReplacer();
    for (int i = 0; i < count; ++i)
    {
        // Where char is signed, a code above 127 would index below 0 without this cast.
        unsigned char const c = static_cast<unsigned char>(entries[i].character);
        built->replaceFlags[c] = 1;
        NStringT<60> entity("&");
        entity << NStringT<60>(entries[i].name) << NStringT<60>(";");
        built->replacements[c] = entity;
    }
    encoder = built;
}

NStringT<60> NEscapeConvertor::ConvertSpecialChars(NStringT<60> text) const
{
    if (encoder != nullptr)
        return encoder->Replace(text);

    int const length = text.GetLength();
    int first = 0;
    auto entryOf = [this](NChar c) -> int {
        for (int e = 0; e < count; ++e)
            if (c == NChar(uint16_t(static_cast<unsigned char>(entries[e].character))))
                return e;
        return -1;
    };
    while (first < length && entryOf(text.GetCharacter(first)) < 0)
        ++first;
    if (first == length)
        return text; // nothing to escape: keeps sharing the storage

    // One pass per character gives the same text as replacing entry by entry,
    // because the ampersand comes first in the table.
    NStringT<60> result;
    BlockAppender out(result);
    for (int i = 0; i < length; ++i)
    {
        NChar const c = text.GetCharacter(i);
        int const e = entryOf(c);
        if (e < 0)
        {
            out.Put(c);
            continue;
        }
        // "a<b" becomes "a&lt;b", and an ampersand is escaped even where it starts an entity:
        // "&lt;" becomes "&amp;lt;".
        out.Put(NChar('&'));
        for (char const* p = entries[e].name; *p != 0; ++p)
            out.Put(NChar(uint16_t(static_cast<unsigned char>(*p))));
        out.Put(NChar(';'));
    }
    out.Flush();
    return result;
}

NStringT<60> NEscapeConvertor::ConvertEscapeSequencies(NStringT<60> text) const
{
    int const length = text.GetLength();
    int i = 0;
    while (i < length && text.GetCharacter(i) != '&')
        ++i;
    if (i == length)
        return text;

    NStringT<60> result;
    BlockAppender out(result);
    for (int k = 0; k < i; ++k)
        out.Put(text.GetCharacter(k));
    while (i < length)
    {
        NChar const c = text.GetCharacter(i);
        if (c != '&')
        {
            out.Put(c);
            ++i;
            continue;
        }
        int matched = -1;
        int nameLength = 0;
        for (int e = 0; e < count && matched < 0; ++e)
        {
            char const* name = entries[e].name;
            int const n = int(std::strlen(name));
            // The name must fit in the units after the ampersand, so the comparison cannot read
            // past the end.
            if (n > length - i - 1)
                continue;
            int k = 0;
            while (k < n && FoldForEntity(text.GetCharacter(i + 1 + k)) ==
                                FoldForEntity(NChar(uint16_t(static_cast<unsigned char>(name[k])))))
                ++k;
            if (k == n)
            {
                matched = e;
                nameLength = n;
            }
        }
        if (matched < 0)
        {
            // Only the ampersand is copied here; the characters after it are handled in later
            // rounds like any others.
            out.Put(c);
            ++i;
            continue;
        }
        // The character after the name goes too, whatever it is ("&ampx" gives "&").
        out.Put(NChar(uint16_t(static_cast<unsigned char>(entries[matched].character))));
        // Skips ampersand, name and one more character: "&lt;b" goes on at 0 + 2 + 2 = 4, the b.
        // After "&amp" at the very end i becomes 5 with length 4, so the loop must test for less,
        // not for equality.
        i += nameLength + 2;
    }
    out.Flush();
    return result;
}

NStringT<60> NEscapeConvertor::ConvertToXML(NStringT<60> text)
{
    // C++ initialises a local static once even when threads race, and being const and without an
    // encoder it does not change afterwards.
    static NEscapeConvertor const shared;
    return shared.ConvertSpecialChars(text);
}
