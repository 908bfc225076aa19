#pragma once

#include <cstdint>

#include "base/strings/NString.h"

// Per-character replacement table behind fast escaping: one flag and one
// replacement text for each code 0-255. Read-only once built, so any number
// of threads may use one replacer at once.
class NCharReplacer
{
public:
    NCharReplacer() noexcept;

    // Any thread; allocates. The text with every flagged character replaced;
    // output is gathered 1024 units at a time.
    NStringT<60> Replace(NStringT<60> const& text) const;

    uint8_t replaceFlags[256];
    NStringT<60> replacements[256];
};

// The XML character entities: six fixed entries in a process-wide read-only
// table. Escaping and unescaping may run on any thread; InitializeEncoder and
// destruction belong to the convertor's owner.
class NEscapeConvertor
{
public:
    struct Entry
    {
        char character;
        char const* name;
    };

    // Any thread; no allocation.
    NEscapeConvertor() noexcept;
    ~NEscapeConvertor();
    NEscapeConvertor(NEscapeConvertor const&) = delete;
    NEscapeConvertor& operator=(NEscapeConvertor const&) = delete;

    // Owner's thread; allocates the per-character table (replacing an older one).
    void InitializeEncoder();

    // Any thread; allocates. Each table character replaced by its entity.
    NStringT<60> ConvertSpecialChars(NStringT<60> text) const;
    // Any thread; allocates. Known entities (name compared ignoring case and
    // diacritics) replaced by their characters; unknown ones stay.
    NStringT<60> ConvertEscapeSequencies(NStringT<60> text) const;
    // Any thread; allocates. ConvertSpecialChars through one shared convertor
    // without encoder.
    static NStringT<60> ConvertToXML(NStringT<60> text);

    // The shared table, in order: amp, lt, gt, apos, quot, #10.
    static Entry const* GetTable() noexcept;

    int32_t count = 6;
    Entry const* entries = nullptr;
    NCharReplacer* encoder = nullptr;
};
