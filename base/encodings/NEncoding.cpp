/*
 * Maps an encoding name to a shared static codec object, and holds the base-class defaults and the
 * codec that treats each byte as one unit. GetCodec tries the empty name and the Unicode names
 * first; other names go to a registry of code-page names, filled from EncodingTables on the first
 * such lookup. That registry and the reverse maps of the code pages share one build lock. Clear
 * marks both as unbuilt, so the next use fills them again.
 */
#include "base/encodings/NEncoding.h"

#include <vector>

#include "base/encodings/NEncodingPrivate.h"
#include "base/strings/NStringFormatter.h"

namespace NEncoding {

namespace Detail {

std::mutex& BuildLock() noexcept
{
    static std::mutex lock;
    return lock;
}

} // namespace Detail

namespace {

constexpr int kWholeText = 2147483647;

bool IsName(NStringT<60> const& name, char const* candidate)
{
    return NStringT<60>::CompareStrings(name, 0, NStringT<60>(candidate), 0, kWholeText) == 0;
}

// The same hash as the names of XML attributes.
uint32_t HashName(NStringT<60> const& name)
{
    return NStringAndHashT<24>::ComputeHash(name);
}

// Code-page names to their codecs: 32 fixed buckets, each sorted by the
// comparison that ignores case and diacritics.
struct NameRegistry
{
    struct Entry
    {
        NStringT<60> name;
        TableCodec* codec;
    };
    // Works as a bit mask only while the bucket count is a power of two.
    static constexpr uint32_t kMask = 31;

    std::vector<Entry> buckets[kMask + 1];
    std::atomic<bool> isRegistered{false};

    static int Compare(NStringT<60> const& a, NStringT<60> const& b)
    {
        return NStringT<60>::CompareStrings(a, 0, b, 0, kWholeText);
    }

    // Runs under the build lock, with empty buckets. Each name of a page gets its own entry
    // pointing at the codec with the page's index, so all aliases share one codec. Inserting at
    // the upper bound keeps the bucket sorted, which Find depends on.
    void Register()
    {
        for (int t = 0; t < EncodingTableCount; ++t)
        {
            for (char const* const* name = EncodingTables[t].names; *name != nullptr; ++name)
            {
                Entry entry{NStringT<60>(*name), &TableCodecs[t]};
                std::vector<Entry>& bucket = buckets[HashName(entry.name) & kMask];
                auto at = std::upper_bound(bucket.begin(), bucket.end(), entry, [](Entry const& a, Entry const& b) {
                    return Compare(a.name, b.name) < 0;
                });
                bucket.insert(at, std::move(entry));
            }
        }
    }

    // Binary search in the one bucket the hash selects, with the same Compare that sorted it.
    // Takes no lock: the buckets stay unchanged from the moment isRegistered is set until Clear.
    // Null when the name is unknown.
    TableCodec* Find(NStringT<60> const& name) const
    {
        std::vector<Entry> const& bucket = buckets[HashName(name) & kMask];
        int low = 0;
        int high = int(bucket.size()) - 1;
        while (low <= high)
        {
            int const middle = (low + high) / 2;
            int const order = Compare(bucket[size_t(middle)].name, name);
            if (order == 0)
                return bucket[size_t(middle)].codec;
            if (order < 0)
                low = middle + 1;
            else
                high = middle - 1;
        }
        return nullptr;
    }

    // The caller holds the build lock. Emptying the buckets keeps the next Register from adding
    // every name a second time.
    void Clear()
    {
        for (auto& bucket : buckets)
            bucket.clear();
        isRegistered.store(false, std::memory_order_release);
    }
};

NameRegistry& Registry()
{
    static NameRegistry registry;
    return registry;
}

} // namespace

// ------------------------------------------------------------------- base

void Codec::ReadHeader(NStream&) {}

void Codec::WriteHeader(NStream&) {}

// The line feed joins a copy of the text before encoding, so the codec gives it its own form: one
// byte 0A in ASCII, 0A 00 in UTF-16.
void Codec::WriteLine(NStreamWriter& writer, NStringT<60> const& text)
{
    NStringT<60> line(text);
    NChar const lineFeed = 10;
    Detail::AppendUnits(line, &lineFeed, 1);
    WriteText(writer, line);
}

// ------------------------------------------------------------------- ASCII

NStringT<60> ASCIICodec::GetName() const
{
    return NStringT<60>("ascii");
}

// Widens bytes without a range check, so 0xE9 becomes U+00E9.
NStringT<60> ASCIICodec::Decode(NBuffer const& bytes)
{
    int const length = Detail::TerminatedLength(bytes);
    return Detail::MakeString(length, [&bytes, length](NChar* units) {
        for (int i = 0; i < length; ++i)
            units[i] = NChar(bytes.data[i]);
    });
}

NBuffer ASCIICodec::Encode(NStringT<60> const& text, char zeroTerminate)
{
    return text.CreateASCII(zeroTerminate);
}

bool ASCIICodec::ReadLine(NStreamReader& reader, NStringT<60>& line)
{
    return Detail::ReadLineFrame(reader, line, [](NStreamReader& r, auto&& sink) { sink(Detail::NextByte(r)); });
}

// Keeps the low byte of each unit: U+0141 is written as 0x41.
void ASCIICodec::WriteText(NStreamWriter& writer, NStringT<60> const& text)
{
    Detail::ForEachUnit(text, [&writer](uint16_t unit) { Detail::PutByte(writer, uint8_t(unit & 0xFF)); });
}

// ----------------------------------------------------------------- registry

ASCIICodec& GetASCIICodec() noexcept
{
    static ASCIICodec codec;
    return codec;
}

UTF8Codec& GetUTF8Codec() noexcept
{
    static UTF8Codec codec;
    return codec;
}

UTF16Codec& GetUTF16Codec() noexcept
{
    static UTF16Codec codec;
    return codec;
}

Codec* GetCodec(NStringT<60> const& name)
{
    if (name.GetLength() == 0)
        return &GetASCIICodec();
    if (IsName(name, "utf8") || IsName(name, "utf-8"))
        return &GetUTF8Codec();
    if (IsName(name, "utf16") || IsName(name, "utf-16"))
        return &GetUTF16Codec();

    NameRegistry& registry = Registry();
    // Double-checked: the acquire load pairs with the release store below, so a thread that sees
    // true also sees the filled buckets. The second test may be relaxed because the lock already
    // orders it; it stops a thread that waited here from registering again.
    if (!registry.isRegistered.load(std::memory_order_acquire))
    {
        std::lock_guard<std::mutex> guard(Detail::BuildLock());
        if (!registry.isRegistered.load(std::memory_order_relaxed))
        {
            registry.Register();
            registry.isRegistered.store(true, std::memory_order_release);
        }
    }
    if (TableCodec* codec = registry.Find(name))
        return codec;
    throw NException(NStringT<60>(), NStringT<60>::Format("No codec found for encoding {0}.").arg(name), 0);
}

// Takes the lock itself, since NameRegistry::Clear does not. For the reverse maps resetting the
// flag is enough, because a rebuild overwrites every bucket start and item.
void Clear()
{
    std::lock_guard<std::mutex> guard(Detail::BuildLock());
    Registry().Clear();
    for (EncodingTable& table : EncodingTables)
        table.reverse.isBuilt.store(false, std::memory_order_release);
}

} // namespace NEncoding
