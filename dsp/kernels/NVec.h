#pragma once

#include <cstdint>
#include <cstring>

// Lane vectors of the vectorising templates. GCC vector extensions give real SIMD
// registers (SSE/AVX) while keeping the element-wise operators portable.
typedef float NVecF4Raw __attribute__((vector_size(16)));
typedef int32_t NVecI4Raw __attribute__((vector_size(16)));
typedef double NVecD4Raw __attribute__((vector_size(32)));
typedef int64_t NVecL4Raw __attribute__((vector_size(32)));

// Four floats in one 128-bit register. Value type; any thread.
struct NVec4F
{
    NVecF4Raw v;

    NVec4F() : v{0.0f, 0.0f, 0.0f, 0.0f} {}
    NVec4F(NVecF4Raw raw) : v(raw) {}
    explicit NVec4F(float s) : v{s, s, s, s} {}
    NVec4F(float a, float b, float c, float d) : v{a, b, c, d} {}

    static NVec4F Load(float const* p) { NVec4F r; std::memcpy(&r.v, p, sizeof(r.v)); return r; }
    void Store(float* p) const { std::memcpy(p, &v, sizeof(v)); }
    float operator[](int i) const { return v[i]; }

    friend NVec4F operator+(NVec4F a, NVec4F b) { return NVec4F(a.v + b.v); }
    friend NVec4F operator-(NVec4F a, NVec4F b) { return NVec4F(a.v - b.v); }
    friend NVec4F operator*(NVec4F a, NVec4F b) { return NVec4F(a.v * b.v); }
    friend NVec4F operator/(NVec4F a, NVec4F b) { return NVec4F(a.v / b.v); }
    friend NVec4F operator-(NVec4F a) { return NVec4F(-a.v); }
};

// Eight floats held as two 4-lane halves.
struct NVec8F
{
    NVec4F lo, hi;

    NVec8F() = default;
    NVec8F(NVec4F a, NVec4F b) : lo(a), hi(b) {}
    explicit NVec8F(float s) : lo(s), hi(s) {}

    static NVec8F Load(float const* p) { return NVec8F(NVec4F::Load(p), NVec4F::Load(p + 4)); }
    void Store(float* p) const { lo.Store(p); hi.Store(p + 4); }
    float operator[](int i) const { return i < 4 ? lo[i] : hi[i - 4]; }

    friend NVec8F operator+(NVec8F a, NVec8F b) { return NVec8F(a.lo + b.lo, a.hi + b.hi); }
    friend NVec8F operator-(NVec8F a, NVec8F b) { return NVec8F(a.lo - b.lo, a.hi - b.hi); }
    friend NVec8F operator*(NVec8F a, NVec8F b) { return NVec8F(a.lo * b.lo, a.hi * b.hi); }
    friend NVec8F operator/(NVec8F a, NVec8F b) { return NVec8F(a.lo / b.lo, a.hi / b.hi); }
    friend NVec8F operator-(NVec8F a) { return NVec8F(-a.lo, -a.hi); }
};

// Two doubles: the tail group of the double walk of the vectorising templates.
typedef double NVecD2Raw __attribute__((vector_size(16)));
struct NVec2D
{
    NVecD2Raw v;

    NVec2D() : v{0.0, 0.0} {}
    NVec2D(NVecD2Raw raw) : v(raw) {}
    explicit NVec2D(double s) : v{s, s} {}

    static NVec2D Load(double const* p) { NVec2D r; std::memcpy(&r.v, p, sizeof(r.v)); return r; }
    void Store(double* p) const { std::memcpy(p, &v, sizeof(v)); }
    double operator[](int i) const { return v[i]; }

    friend NVec2D operator+(NVec2D a, NVec2D b) { return NVec2D(a.v + b.v); }
    friend NVec2D operator-(NVec2D a, NVec2D b) { return NVec2D(a.v - b.v); }
    friend NVec2D operator*(NVec2D a, NVec2D b) { return NVec2D(a.v * b.v); }
    friend NVec2D operator/(NVec2D a, NVec2D b) { return NVec2D(a.v / b.v); }
};

// Four doubles (two 128-bit halves on the platform this was first written for).
struct NVec4D
{
    NVecD4Raw v;

    NVec4D() : v{0.0, 0.0, 0.0, 0.0} {}
    NVec4D(NVecD4Raw raw) : v(raw) {}
    explicit NVec4D(double s) : v{s, s, s, s} {}
    NVec4D(double a, double b, double c, double d) : v{a, b, c, d} {}

    static NVec4D Load(double const* p) { NVec4D r; std::memcpy(&r.v, p, sizeof(r.v)); return r; }
    void Store(double* p) const { std::memcpy(p, &v, sizeof(v)); }
    double operator[](int i) const { return v[i]; }

    friend NVec4D operator+(NVec4D a, NVec4D b) { return NVec4D(a.v + b.v); }
    friend NVec4D operator-(NVec4D a, NVec4D b) { return NVec4D(a.v - b.v); }
    friend NVec4D operator*(NVec4D a, NVec4D b) { return NVec4D(a.v * b.v); }
    friend NVec4D operator/(NVec4D a, NVec4D b) { return NVec4D(a.v / b.v); }
    friend NVec4D operator-(NVec4D a) { return NVec4D(-a.v); }
};

// Lane-wise number-preferring minimum and maximum (a NaN lane yields the other operand).
inline NVec4F NMaxNum(NVec4F a, NVec4F b) { return NVec4F(((b.v > a.v) | (a.v != a.v)) ? b.v : a.v); }
inline NVec4F NMinNum(NVec4F a, NVec4F b) { return NVec4F(((b.v < a.v) | (a.v != a.v)) ? b.v : a.v); }
inline NVec8F NMaxNum(NVec8F a, NVec8F b) { return NVec8F(NMaxNum(a.lo, b.lo), NMaxNum(a.hi, b.hi)); }
inline NVec8F NMinNum(NVec8F a, NVec8F b) { return NVec8F(NMinNum(a.lo, b.lo), NMinNum(a.hi, b.hi)); }

// Scalar number-preferring minimum and maximum (IEEE 754 minNum/maxNum), written so loops vectorise.
inline float NMaxNum(float a, float b) { return (b > a || a != a) ? b : a; }
inline float NMinNum(float a, float b) { return (b < a || a != a) ? b : a; }
inline double NMaxNum(double a, double b) { return (b > a || a != a) ? b : a; }
inline double NMinNum(double a, double b) { return (b < a || a != a) ? b : a; }
