#pragma once

template <class L>
void NEnvelopeT<L>::GetSmoothWidthExtremes(int index, double& leftExtent, double& rightExtent) const noexcept
{
    NEnvelopeItem const& p = Point(index);
    const int count = GetCount();
    const bool hasPrevious = index > 0, hasNext = index + 1 < count;
    if (!(p.flags & NEnvelopeItem::kProportional))
    {
        leftExtent = hasPrevious ? (Point(index - 1).x + p.x) / 2.0 : 0.0;
        rightExtent = hasNext ? (p.x + Point(index + 1).x) / 2.0 : 0.0;
        if (!hasPrevious)
            leftExtent = 2.0 * p.x - rightExtent;
        if (!hasNext)
            rightExtent = 2.0 * p.x - leftExtent;
        return;
    }
    double g = 1.7e308;
    if (hasPrevious)
        g = (p.x - Point(index - 1).x) / 2.0;
    if (hasNext)
    {
        const double gr = (Point(index + 1).x - p.x) / 2.0;
        if (!hasPrevious || gr < g)
            g = gr;
    }
    leftExtent = p.x - g;
    rightExtent = p.x + g;
}

template <class L>
void NEnvelopeT<L>::GetSmoothWidthPosition(int index, double& left, double& right) const noexcept
{
    NEnvelopeItem const& p = Point(index);
    const int count = GetCount();
    const double w1 = p.SmoothX1;
    const double w2 = (p.flags & NEnvelopeItem::kLockSides) ? p.SmoothX1 : p.SmoothX2;
    const bool hasPrevious = index > 0, hasNext = index + 1 < count;
    if (!(p.flags & NEnvelopeItem::kProportional))
    {
        double mL = hasPrevious ? (Point(index - 1).x + p.x) / 2.0 : 0.0;
        double mR = hasNext ? (p.x + Point(index + 1).x) / 2.0 : 0.0;
        if (!hasPrevious)
            mL = 2.0 * p.x - mR;
        if (!hasNext)
            mR = 2.0 * p.x - mL;
        left = p.x + (mL - p.x) * w1;
        right = p.x + (mR - p.x) * w2;
        return;
    }
    double g = 1.7e308;
    if (hasPrevious)
        g = (p.x - Point(index - 1).x) / 2.0;
    if (hasNext)
    {
        const double gr = (Point(index + 1).x - p.x) / 2.0;
        if (!hasPrevious || gr < g)
            g = gr;
    }
    left = p.x - g * w1;
    right = p.x + g * w2;
}
