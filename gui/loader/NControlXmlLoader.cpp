/*
 * Maps element names and value type names to creators, and runs those creators to build a layout's
 * controls and values. The constructor fills two hash tables, one per kind of name, through
 * AddCreator and AddValueCreator; a lookup hashes the name to a bucket and searches it by halves.
 * BuildChild is re-entered from the layout creators for nested elements, so one depth count shared
 * by all calls caps the recursion. HashName and CompareNames work as a pair: a name is found only
 * in the bucket its hash picks.
 */
#include "gui/loader/NControlXmlLoader.h"

#include <climits>

#include "base/core/NException.h"
#include "gui/loader/NVocabulary.h"

namespace
{
template <class L>
int FindIn(L const& bucket, NStringT<60> const& name)
{
    // An empty bucket is answered here, since the upper bound below would be -1.
    if (bucket.GetCount() == 0)
        return -1;
    auto const cmp = [](auto const& slot, NStringT<60> const& key) {
        return NControlXmlLoader::CompareNames(slot->name, key);
    };
    return NAlgorithms::BinarySearch<1>(bucket, 0, bucket.GetCount() - 1, cmp, name);
}

template <class L, class C>
bool InsertInto(L& bucket, std::unique_ptr<C> creator)
{
    // A refused creator is deleted on return, because the unique_ptr still holds it.
    if (FindIn(bucket, creator->name) >= 0)
        return false;
    auto const cmp = [](C* const& a, C* const& b) { return NControlXmlLoader::CompareNames(a->name, b->name); };
    bucket.InsertSorted(creator.get(), cmp);
    // The bucket owns the creator now; without the release it would be deleted twice.
    creator.release();
    return true;
}

// Counts one level of nesting while it lives.
class DepthGuard
{
public:
    explicit DepthGuard(int& depth_) : depth(depth_)
    {
        // Checked before the count goes up, because a throwing constructor runs no destructor to
        // take it down again. Depths 0 to 255 pass; a 257th nested call throws.
        if (depth >= NControlXmlLoader::kMaxDepth)
            throw NException(NStringT<60>(), NStringT<60>("Invalid file contents."), 256);
        ++depth;
    }
    DepthGuard(DepthGuard const&) = delete;
    DepthGuard& operator=(DepthGuard const&) = delete;
    ~DepthGuard() { --depth; }

private:
    int& depth;
};
} // namespace

NControlXmlLoader::NControlXmlLoader()
{
    NRegisterLayoutVocabulary(*this);
    NRegisterNumberValueTypes(*this);
    NRegisterEnumValueTypes(*this);
}

NControlXmlLoader::~NControlXmlLoader()
{
    DeleteCreators();
}

void NControlXmlLoader::DeleteCreators() noexcept
{
    for (ValueCreatorBucket& bucket : valueTable)
        bucket.Clear();
    valueCount = 0;
    for (CreatorBucket& bucket : controlTable)
        bucket.Clear();
    controlCount = 0;
}

uint32_t NControlXmlLoader::HashName(NStringT<60> const& name) noexcept
{
    uint32_t h = 0;
    int const n = name.GetLength();
    for (int i = 0; i < n; ++i)
    {
        uint32_t c = uint32_t(uint16_t(name[i]));
        // Only ASCII capitals are folded, so "Grid" and "grid" share a bucket.
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
        h += c;
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    return h;
}

int NControlXmlLoader::CompareNames(NStringT<60> const& a, NStringT<60> const& b)
{
    return NStringT<60>::CompareStrings(a, 0, b, 0, INT_MAX);
}

bool NControlXmlLoader::AddCreator(std::unique_ptr<Creator> creator)
{
    // The bucket count is a power of two, so the mask keeps the low bits: hash 71 gives bucket 7.
    CreatorBucket& bucket = controlTable[HashName(creator->name) & (kControlBuckets - 1)];
    // Written before the move, while creator is still valid. A refused name leaves the count
    // alone, so the numbers have no gaps.
    creator->registration = controlCount;
    if (!InsertInto(bucket, std::move(creator)))
        return false;
    ++controlCount;
    return true;
}

bool NControlXmlLoader::AddValueCreator(std::unique_ptr<ValueCreator> creator)
{
    ValueCreatorBucket& bucket = valueTable[HashName(creator->name) & (kValueBuckets - 1)];
    creator->registration = valueCount;
    if (!InsertInto(bucket, std::move(creator)))
        return false;
    ++valueCount;
    return true;
}

NControlXmlLoader::Creator* NControlXmlLoader::FindCreator(NStringT<60> const& name) const
{
    CreatorBucket const& bucket = controlTable[HashName(name) & (kControlBuckets - 1)];
    int const i = FindIn(bucket, name);
    return i >= 0 ? bucket[i] : nullptr;
}

NControlXmlLoader::ValueCreator* NControlXmlLoader::FindValueCreator(NStringT<60> const& name) const
{
    ValueCreatorBucket const& bucket = valueTable[HashName(name) & (kValueBuckets - 1)];
    int const i = FindIn(bucket, name);
    return i >= 0 ? bucket[i] : nullptr;
}

NControlXmlLoader::Creator* NControlXmlLoader::GetCreator(NXmlItem& item) const
{
    return FindCreator(item.name);
}

bool NControlXmlLoader::BuildChild(NControl& parent, NXmlItem& item, char insideLayout)
{
    Creator* const creator = GetCreator(item);
    if (creator == nullptr)
        return false;
    // Each level costs stack in the readers; a hostile document could nest without end.
    DepthGuard const guard(depth);
    creator->Create(parent, item, insideLayout);
    return true;
}

NValue* NControlXmlLoader::CreateValue(NXmlItem& item)
{
    static NStringAndHashT<24> const kType("type");
    NStringT<60> const type = item.GetExistingAttribute(kType).GetString();
    ValueCreator* const creator = FindValueCreator(type);
    return creator != nullptr ? creator->Create(item) : nullptr;
}

void NRegisterControlXmlLoader(NGlobals& globals)
{
    // Only stores the factory; the loader and its vocabulary are built when it is called.
    globals.controlXmlLoaderFactory = []() -> NGlobalsOwned* { return new NControlXmlLoader(); };
}
