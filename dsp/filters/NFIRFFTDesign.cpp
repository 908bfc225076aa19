// Windowed-sinc design of the FIR filters and the linear-phase band splitter built from it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/filters/NFIRFFT.h"
#include "dsp/spectral/NTemp.h"

// ---- NFIR design ----

void NFIR<float>::InitializeLowPass(double cutoff, double sampleRate, int count, double transition, char windowed)
{
    // An odd count gives one exact middle tap: 512 becomes 513 with its centre at 256, and zero or
    // a negative count becomes 1.
    const int n = std::max(count, 0) | 1;
    SetTapCount(n);
    int L = n;
    if (transition > 0.0)
    {
        // 4.57 π: about 12.54 periods of the transition frequency.
        const int M = int(sampleRate * 180.0 / (transition * 14.357078426905355)) | 1;
        // Both lengths are odd, so the active part can sit exactly on the centre. At 48000 Hz a
        // transition of 2000 Hz gives 301 active taps out of 513.
        L = std::min(L, M);
    }
    designLength = L;
    std::fill_n(taps, n, 0.0f);
    const double w = 2.0 * cutoff / sampleRate;
    const int c = n / 2;
    // The limit of sin(πkw)/(πk) at k = 0 is w, so the centre is set apart from the loop, which
    // would divide by zero there.
    taps[c] = float(w);
    for (int k = 1; k <= L / 2; ++k)
    {
        const float v = float(std::sin(M_PI * k * w) / (M_PI * k));
        taps[c + k] = v;
        taps[c - k] = v;
    }
    if (windowed)
        ApplyWindowing(NSignalWindowType::kKaiser);
}

void NFIR<float>::ApplyWindowing(NSignalWindowType::Enum type)
{
    const int L = designLength;
    if (L < 1 || L > tapCount)
        return;
    window.Actualise(L, type, 0);
    // With 513 taps and 301 active ones the window starts at tap 106, so its middle falls on tap
    // 256.
    float* active = taps + (tapCount - L) / 2;
    for (int i = 0; i < L; ++i)
        active[i] *= window.values[size_t(i)];
}

void NFIR<float>::Invert()
{
    const int L = std::min(designLength, tapCount);
    if (tapCount < 1)
        return;
    float* active = taps + (tapCount - L) / 2;
    for (int i = 0; i < L; ++i)
        active[i] = -active[i];
    // Negated taps plus a unit impulse at the centre give the complement only while tapCount / 2
    // is the design's centre, so invert before extending the tap count.
    taps[tapCount / 2] += 1.0f;
}

void NFIR<float>::CopyDesign(NFIR const& other)
{
    if (this == &other)
        return;
    // Dropping to zero first keeps old taps from being carried into the new count.
    SetTapCount(0);
    SetTapCount(other.tapCount);
    if (other.tapCount > 0)
        std::memcpy(taps, other.taps, size_t(other.tapCount) * sizeof(float));
    designTaps = other.designTaps;
    designLength = other.designLength;
    window.values = other.window.values;
    window.type = other.window.type;
    window.size = other.window.size;
    window.sum = other.window.sum;
    window.sumOfSquares = other.window.sumOfSquares;
    window.parameter = other.window.parameter;
}

// ---- NFIRFFT spectral product ----

void NFIRFFT<float>::CopyFrom(NFIRFFT const& other)
{
    if (this == &other)
        return;
    CopyDesign(other);
    spectrum = other.spectrum;
    fftSize = other.fftSize;
    fft.SetSize(fftSize);
}

void NFIRFFT<float>::MultiplyFFTWithInverse(NFIR<float> const& other)
{
    const int F = fftSize;
    if (F < 2 || int(spectrum.size()) < F)
        return;
    NTemp scratch(F * int(sizeof(float)));
    float* c = scratch.Get<float>();
    std::fill_n(c, F, 0.0f);
    // Subtracting the other taps from a unit impulse at their centre builds the complement here,
    // padded with zeros to F, so the other filter stays a low-pass.
    const int n = std::min(other.tapCount, F);
    for (int i = 0; i < n; ++i)
        c[i] = -other.taps[i];
    if (other.tapCount / 2 < F)
        c[other.tapCount / 2] += 1.0f;
    fft.SetSize(F);
    fft.Forward(c);
    float* s = spectrum.data();
    // The first two packed values are separate real bins; from index 2 on, each pair is one
    // complex bin.
    s[0] *= c[0];
    s[1] *= c[1];
    for (int k = 2; k < F; k += 2)
    {
        const float a = s[k], b = s[k + 1];
        s[k] = a * c[k] - b * c[k + 1];
        s[k + 1] = a * c[k + 1] + b * c[k];
    }
}

// ---- NCrossoverFIRFFT windowed-sinc bands ----

namespace
{

// Extends to T taps and moves the centre from H / 2 to H: the first H taps move up by T / 4.
void CentreOnHalf(NFIRFFT<float>& filter, int T)
{
    // For T = 1024 the low-pass has its centre at 256. Moving it by 256 gives 512, the same delay
    // as a product of two such filters.
    const int H = T / 2, Q = T / 4;
    filter.SetTapCount(T);
    std::memmove(filter.taps + Q, filter.taps, size_t(H) * sizeof(float));
    std::fill_n(filter.taps, Q, 0.0f);
    filter.InitializeFFT();
}

} // namespace

void NCrossoverFIRFFT<float>::Initialize(int bands, double const* frequencies, double sampleRate, int taps, char hybrid)
{
    bandCount = bands;
    if (bands < 2)
        return;
    if (int(filters.size()) < bands)
        filters.resize(size_t(bands));
    for (auto& filter : filters)
        if (!filter)
            filter = std::make_unique<NFIRFFT<float>>();
    // The caller gives a power of two of at least 4; a smaller count would leave no centre.
    const int T = std::max(taps, 4), H = T / 2;
    for (int i = 0; i + 1 < bands; ++i)
        filters[size_t(i)]->InitializeLowPass(double(float(frequencies[i])), double(float(sampleRate)), H,
                                              hybrid ? frequencies[i] : -1.0, 1);
    NFIRFFT<float>& top = *filters[size_t(bands - 1)];
    // The copy must be taken before the loop below extends this low-pass and turns its spectrum
    // into a band.
    top.CopyFrom(*filters[size_t(bands - 2)]);
    top.Invert();
    // Downwards, so that filter i - 1 is still the plain low-pass when band i uses it.
    for (int i = bands - 2; i >= 1; --i)
    {
        NFIRFFT<float>& band = *filters[size_t(i)];
        band.SetTapCount(T);
        band.InitializeFFT();
        // Only the spectrum becomes the band-pass; the taps remain the low-pass, so another
        // InitializeFFT would discard the product.
        band.MultiplyFFTWithInverse(*filters[size_t(i - 1)]);
    }
    // The lowest filter is moved last because band 1 reads its taps at the original centre.
    CentreOnHalf(top, T);
    CentreOnHalf(*filters[0], T);
}
