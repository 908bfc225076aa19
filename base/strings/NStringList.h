#pragma once

#include "base/core/NListT.h"
#include "base/strings/NString.h"

// An ordered list of texts held in place. Joining, sorting and lookup are
// added with the rest of the string collections; splitting needs only Add.
// Not synchronised: one thread at a time.
class NStringList : public NListT<NStringT<60>, NItemType::Object, 0, 0>
{
public:
    using Type = NStringT<60>;
};
