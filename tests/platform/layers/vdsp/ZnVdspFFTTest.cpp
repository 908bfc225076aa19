#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

// The repacking around the library transform is pure data movement and one multiplication per
// element: the packed spectrum and the inverse must equal, bit for bit, the library's own
// transform repacked one element at a time. Sizes cover the vector tails (n - 2 = 0, 2, 6, 14, ...),
// both scales and a misaligned buffer (the staging path).
TEST(ZnVdspFFT, RepackingIsBitIdenticalToTheScalarRepackingOfTheLibraryTransform)
{
    using namespace zn::vdsp;
    for (int log2n : {1, 2, 3, 4, 5, 6, 9, 12})
        for (float scale : {1.0f, 0.37f})
            for (size_t offset : {size_t(0), size_t(1)})
            {
                SCOPED_TRACE(testing::Message() << "log2n " << log2n << " scale " << scale << " offset " << offset);
                const size_t n = size_t(1) << log2n, half = n / 2;
                FFTSetup setup = create_fftsetup(log2n, kFFTRadix2);
                ASSERT_NE(setup, nullptr);
                float* work = alloc_fft_work(log2n);
                float* in = fftwf_alloc_real(n);
                float* outReal = fftwf_alloc_real(n);
                fftwf_complex* spec = fftwf_alloc_complex(half + 1);
                fftwf_plan forward = fftwf_plan_dft_r2c_1d(int(n), in, spec, FFTW_ESTIMATE);
                fftwf_plan inverse = fftwf_plan_dft_c2r_1d(int(n), spec, outReal, FFTW_ESTIMATE);
                std::vector<float> storage(n + 8);
                float* x = storage.data() + offset;
                for (size_t i = 0; i < n; ++i)
                    in[i] = x[i] = float(std::sin(0.7 * double(i) + 0.3) + 0.25 * std::cos(2.9 * double(i)));

                fftwf_execute(forward);
                float const* raw = reinterpret_cast<float const*>(spec);
                const float s = 2.0f * scale;
                std::vector<float> expected(n);
                expected[0] = raw[0] * s;
                expected[1] = raw[2 * half] * s;
                for (size_t k = 2; k < n; ++k)
                    expected[k] = raw[k] * s;
                fft_zript(setup, x, work, log2n, kFFTDirection_Forward, scale);
                EXPECT_EQ(std::memcmp(x, expected.data(), n * sizeof(float)), 0);

                float* rawSpec = reinterpret_cast<float*>(spec);
                rawSpec[0] = x[0] * scale;
                rawSpec[1] = 0.0f;
                for (size_t k = 2; k < n; ++k)
                    rawSpec[k] = x[k] * scale;
                rawSpec[2 * half] = x[1] * scale;
                rawSpec[2 * half + 1] = 0.0f;
                fftwf_execute(inverse);
                fft_zript(setup, x, work, log2n, kFFTDirection_Inverse, scale);
                EXPECT_EQ(std::memcmp(x, outReal, n * sizeof(float)), 0);

                fftwf_destroy_plan(forward);
                fftwf_destroy_plan(inverse);
                fftwf_free(spec);
                fftwf_free(outReal);
                fftwf_free(in);
                free_fft_work(work);
                destroy_fftsetup(setup);
            }
}

} // namespace
