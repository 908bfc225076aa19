#pragma once

#include "base/core/NItemType.h"
#include "base/core/NListT.h"

// An ordered ring of points (the last joins the first). The first 32 points live inside
// the object; more move to the heap, and shrinking to 32 or fewer moves them back.
// Not synchronised: the owner guards it.
template <class Point>
class NPolygonT : public NListT<Point, NItemType::Value, 0, 32>
{
    using Base = NListT<Point, NItemType::Value, 0, 32>;

public:
    NPolygonT() noexcept = default;

    // n points: storage freed at 0, inside the object up to 32, on the heap beyond.
    // New points are the origin.
    void SetCount(int n)
    {
        if (n < 0)
            n = 0;
        if (n < this->count)
        {
            this->DeleteAllFrom(n);
            return;
        }
        this->AllocateUp(n);
        while (this->count < n)
            new (static_cast<void*>(this->data + this->count++)) Point();
    }
};
