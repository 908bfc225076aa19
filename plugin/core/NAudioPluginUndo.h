#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "base/streams/NMemoryStream.h"
#include "plugin/core/NUndoHistory.h"

// One undo step: the whole state after the change (plain binary XML), when
// it last changed and the parameters it holds.
struct NUndoStep
{
    std::unique_ptr<NMemoryStream> state = std::make_unique<NMemoryStream>();
    int64_t time = 0;
    std::vector<int32_t> parameters;

    bool Holds(int index) const { return std::find(parameters.begin(), parameters.end(), index) != parameters.end(); }
};
