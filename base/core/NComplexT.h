/*
 * Multiplies, adds and divides complex values in place, so each operator overwrites its left
 * operand and returns it. Only division can throw.
 */
#pragma once

#include <cmath>

#include "base/core/NException.h"

// Complex number with the arithmetic the response curves need.
template <typename T>
class NComplexT
{
public:
    NComplexT() noexcept = default;
    NComplexT(T real, T imaginary) noexcept : re(real), im(imaginary) {}

    NComplexT& operator*=(NComplexT const& b) noexcept
    {
        // The new real part waits in r because the imaginary part still needs the old re.
        const T r = re * b.re - im * b.im;
        im = re * b.im + im * b.re;
        re = r;
        return *this;
    }
    NComplexT& operator+=(NComplexT const& b) noexcept
    {
        re += b.re;
        im += b.im;
        return *this;
    }
    // Smith's division: no overflow for large denominators. Throws NException
    // "Complex division by zero." for a zero denominator.
    NComplexT& operator/=(NComplexT const& b)
    {
        T real, imag;
        // Dividing the smaller component by the larger keeps the ratio r within -1 to 1. For
        // (1+2i)/(3+4i), r = 0.75 and d = 6.25, giving 0.44+0.08i.
        if (std::fabs(b.re) <= std::fabs(b.im))
        {
            if (b.im == T(0))
                Fail();
            const T r = b.re / b.im;
            const T d = b.im + b.re * r;
            if (d == T(0))
                Fail();
            real = (im + r * re) / d;
            imag = (im * r - re) / d;
        }
        else
        {
            if (b.re == T(0))
                Fail();
            const T r = b.im / b.re;
            const T d = b.re + b.im * r;
            if (d == T(0))
                Fail();
            real = (re + r * im) / d;
            imag = (im - r * re) / d;
        }
        // Stored only after both parts are computed, so a throw leaves the value unchanged and
        // dividing a number by itself works.
        re = real;
        im = imag;
        return *this;
    }
    T Abs() const noexcept { return std::hypot(re, im); }

    T re = T(0);
    T im = T(0);

private:
    [[noreturn]] static void Fail() { throw NException(NStringT<60>(), NStringT<60>("Complex division by zero."), 0); }
};
