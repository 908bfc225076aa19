#pragma once

#include "base/core/NListT.h"
#include "base/strings/NString.h"
#include "base/strings/NStringList.h"

// What directory listings and file lists accept to decide which files to show.
class NFileFilterBase
{
public:
    virtual ~NFileFilterBase() = default;
    // Whether a file of that name passes.
    virtual bool Is(NStringT<60> const& name) const = 0;
};

// A description and its extensions (without dots), sorted case- and
// diacritics-insensitively. No extensions: every file is of this type.
class NFileType
{
public:
    // One thread; allocates. Splits the extension text at ';' ("wav;aif"),
    // keeping empty parts, and sorts it; nothing else is trimmed.
    NFileType(NStringT<60> const& description, NStringT<60> const& extensionText);

    // One thread; no allocation. Exact search in the sorted extensions.
    bool Accepts(NStringT<60> const& extension) const;

    NStringT<60> description;
    NStringList extensions;
};

// An ordered list of file types; a name passes when some type accepts its
// extension. One thread at a time.
class NFileFilter : public NFileFilterBase
{
public:
    NFileFilter() = default;
    // One thread; allocates. One type with an empty description.
    explicit NFileFilter(NStringT<60> const& extensionText);
    ~NFileFilter() override = default;

    // One thread; allocates. Appends a type.
    void Add(NStringT<60> const& description, NStringT<60> const& extensionText);
    // One thread; no allocation. The first type that accepts the extension
    // (given without dot), or null.
    NFileType const* GetByExtension(NStringT<60> const& extension) const;
    // One thread; allocates the extension text. Whether a file name or path passes.
    bool Is(NStringT<60> const& name) const override;

    NListT<NFileType, NItemType::Owned, 0, 0> types;

    // One file type each ("Audio files", "Image files", "Text files") with
    // the masks of NFile. Built at load, read-only afterwards: any thread may
    // read them.
    static NFileFilter const Audio;
    static NFileFilter const Images;
    static NFileFilter const Text;
};
