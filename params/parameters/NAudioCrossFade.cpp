/*
 * Hides the step where a control signal restarts by adding an offset that shrinks to zero, across
 * blocks if needed, while remembering the last two output samples for the next restart. Initialize
 * sets the length and factor that Process relies on.
 */
#include "params/parameters/NAudioCrossFade.h"

template <class T>
void NAudioCrossFade::Process(T* buffer, int count)
{
    if (count < 1)
        return;
    if (restart != 0)
    {
        restart = 0;
        // Extends the line through the last two samples. After 0.2 and 0.4 it predicts 0.6; a new
        // first sample of 0.2 gives a jump of 0.4, and over 4 samples the added offsets are 0.3,
        // 0.2, 0.1 and 0.
        double const predicted = 2.0 * double(last) - double(secondLast);
        double const jump = predicted - double(buffer[0]);
        double const step = -jump * factor;
        correctionStep = float(step);
        correction = float(jump + step);
        remaining = length;
    }
    if (remaining >= 1)
    {
        int const k = remaining < count ? remaining : count;
        for (int i = 0; i < k; ++i)
        {
            buffer[i] = T(double(buffer[i]) + double(correction));
            correction += correctionStep;
        }
        remaining -= k;
        if (remaining < 1)
        {
            correction = 0.0f;
            correctionStep = 0.0f;
        }
    }
    if (count >= 2)
    {
        secondLast = float(buffer[count - 2]);
        last = float(buffer[count - 1]);
    }
    else
    {
        secondLast = last;
        last = float(buffer[0]);
    }
}

template void NAudioCrossFade::Process<float>(float*, int);
template void NAudioCrossFade::Process<double>(double*, int);

void NAudioEffectCrossFade::Initialize(int count, double lengthInSamples)
{
    items.assign(std::size_t(count > 0 ? count : 0), NAudioCrossFade());
    // A length below one sample would make the factor infinite.
    bool const isUsable = lengthInSamples >= 1.0;
    for (NAudioCrossFade& item : items)
    {
        item.factor = isUsable ? 1.0 / lengthInSamples : 0.0;
        item.length = isUsable ? int32_t(lengthInSamples) : 0;
    }
}
