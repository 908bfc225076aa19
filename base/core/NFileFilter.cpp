/*
 * Decides whether a file name passes by looking up its extension in each type's sorted list, in
 * the order the types were added.
 */
#include "base/core/NFileFilter.h"

#include "base/paths/NPathFormat.h"

namespace
{
struct CompareExtensions
{
    int operator()(NStringT<60> const& a, NStringT<60> const& b) const
    {
        return NStringT<60>::CompareStrings(a, 0, b, 0, 0x7fffffff);
    }
};
} // namespace

NFileType::NFileType(NStringT<60> const& description_, NStringT<60> const& extensionText)
    : description(description_)
{
    if (extensionText.IsEmpty())
        return;
    extensionText.SplitT(NStringT<60>::CutOffClassificators::SpecificCharacter(NChar(';')), extensions,
                         NStringT<60>());
    // Accepts bisects this list, so it must stay sorted: "wav;aif" becomes aif, wav, and a search
    // for wav probes index 0, then matches at 1.
    extensions.MergeSort(CompareExtensions());
}

bool NFileType::Accepts(NStringT<60> const& extension) const
{
    // A type without extensions takes every file, so types added after it are never reached by
    // GetByExtension.
    if (extensions.GetCount() == 0)
        return true;
    return NAlgorithms::BinarySearch<1>(extensions, 0, extensions.GetCount() - 1,
                                        NStringList::KeyComparatorMethod<NStringT<60>>(), extension) >= 0;
}

NFileFilter::NFileFilter(NStringT<60> const& extensionText)
{
    Add(NStringT<60>(), extensionText);
}

void NFileFilter::Add(NStringT<60> const& description, NStringT<60> const& extensionText)
{
    NFileType* type = new NFileType(description, extensionText);
    // The list owns the type only once Add succeeds; if growing the list throws, the object must
    // be deleted here or it leaks.
    try
    {
        types.Add(type);
    }
    catch (...)
    {
        delete type;
        throw;
    }
}

NFileType const* NFileFilter::GetByExtension(NStringT<60> const& extension) const
{
    for (NFileType const* type : types)
    {
        if (type->Accepts(extension))
            return type;
    }
    return nullptr;
}

bool NFileFilter::Is(NStringT<60> const& name) const
{
    return GetByExtension(NPathFormat<0>::ExtractExtension(name)) != nullptr;
}
