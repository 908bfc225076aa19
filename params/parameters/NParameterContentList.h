#pragma once

#include "params/parameters/NParameterEnum.h"
#include "params/values/NValueContentAndStringListT.h"

// A list parameter whose entries show as content items; it stores and
// parses by the entries' names like every list parameter.
class NParameterContentList : public NParameterEnumBaseT<NValueContentAndStringListT<NValueStaticStringList> >
{
public:
    using NParameterEnumBaseT::NParameterEnumBaseT;
    ~NParameterContentList() override = default;
};
