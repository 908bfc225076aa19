#pragma once

#include "base/strings/NString.h"

class NXmlStore;

// The base of objects that save themselves as one text attribute named by
// their name field (value types and small settings). Store is symmetric: it
// writes when the store is saving and reads when it is loading.
// One thread at a time.
class NStorable
{
public:
    NStorable() = default;
    explicit NStorable(NStringT<60> const& attributeName) : name(attributeName) {}
    NStorable(NStorable const&) = default;
    NStorable& operator=(NStorable const&) = default;
    virtual ~NStorable() = default;

    // The value as text; the base has none. May allocate.
    virtual NStringT<60> GetString() const { return NStringT<60>(); }
    // Sets the value from text; the base ignores it.
    virtual void ParseString(NStringT<60> const&) {}
    // Resets the value to its default.
    virtual void SetDefault() = 0;
    // Whether the value equals its default; a default value is not written.
    virtual bool IsDefault() const { return false; }
    // Saving: writes GetString() unless IsDefault(). Loading: ParseString of
    // the attribute's text, or SetDefault() when it is missing. May allocate.
    virtual void Store(NXmlStore& store);

    // Every parameter's value holds one, nearly always a literal ("value"):
    // the narrow form keeps the literal pointer and leaves no inline room.
    NStringT<4> name;
};
