#include "gui/core/NDocumentationContext.h"

bool NDocumentationContext::AddWindowID(NStringT<60> const& id)
{
    int low = 0;
    int high = windowIDs.GetCount() - 1;
    while (low <= high)
    {
        int const middle = low + (high - low) / 2;
        int const order = NStringT<60>::CompareStrings(windowIDs[middle], 0, id, 0, 0x7FFFFFFF);
        if (order == 0)
            return true;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    windowIDs.Insert(low, id);
    return false;
}
