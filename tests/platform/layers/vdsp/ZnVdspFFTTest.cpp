#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/layers/vdsp/ZnVdspFFT.h"

namespace
{

// Textbook: x = cos(2πn/N) + 0.5 has DFT X0 = N/2, X1 = N/2, all else 0; x = (-1)^n has X(N/2) = N.
TEST(ZnVdspFFT, PlatformScalingIsTwiceTheDFTAndRawInverseIsNTimes)
{
    using namespace zn::vdsp;
    const int log2n = 4, n = 16;
    FFTSetup setup = create_fftsetup(log2n, kFFTRadix2);
    ASSERT_NE(setup, nullptr);
    float* work = alloc_fft_work(log2n);
    std::vector<float> x(n), original;
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(std::cos(2 * std::numbers::pi * i / n) + 0.5 + ((i & 1) ? -0.25 : 0.25));
    original = x;
    fft_zript(setup, x.data(), work, log2n, kFFTDirection_Forward);
    EXPECT_NEAR(x[0], 2 * 8.0f, 1e-5);  // 2·X0
    EXPECT_NEAR(x[1], 2 * 4.0f, 1e-5);  // 2·X(N/2) = 2·0.25·N
    EXPECT_NEAR(x[2], 2 * 8.0f, 1e-5);  // 2·Re X1
    for (int k = 3; k < n; ++k)
        EXPECT_NEAR(x[size_t(k)], 0.0f, 1e-5) << k;
    // Inverse of 2·X gives 2N·x; the scale argument folds the factor in.
    fft_zript(setup, x.data(), work, log2n, kFFTDirection_Inverse, 1.0f / (2 * n));
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[size_t(i)], original[size_t(i)], 1e-6) << i;
    free_fft_work(work);
    destroy_fftsetup(setup);
    EXPECT_EQ(create_fftsetup(0, kFFTRadix2), nullptr);
    EXPECT_EQ(create_fftsetup(4, 5), nullptr);
}

} // namespace
