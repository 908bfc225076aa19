#include "dsp/filters/NCrossoverLevel.h"

#include <cmath>

void NCrossoverLevel::Initialize(int bands, double const* splits, double s)
{
    bandCount = bands;
    steepness = std::fabs(s);
    lowerEdges.Clear();
    upperEdges.Clear();
    const double half = steepness > 0.0 ? 6.0 / steepness : 0.0;
    for (int j = 0; j + 1 < bands; ++j)
    {
        lowerEdges.Add(splits[j] + half);
        upperEdges.Add(splits[j] - half);
    }
}
