/*
 * Evaluates log, exp, sin, tanh and atan on four float lanes at a time, and pow on four double
 * lanes. The public overloads at the end unwrap the raw registers and call one kernel, and the
 * eight-lane forms call it once per half. Kernels do not branch on lane values: they run the
 * general formula in all four lanes and replace special lanes through masks, so where masks
 * overlap the later select wins. exp and tanh share the same range reduction idea and polynomial,
 * while pow chains the double logarithm and exponential. No state is kept between calls.
 */
#include "dsp/kernels/NVecMath.h"

namespace
{

using F4 = NVecF4Raw;
using I4 = NVecI4Raw;
using D4 = NVecD4Raw;
using L4 = NVecL4Raw;

inline F4 Splat(float s) { return F4{s, s, s, s}; }
inline I4 SplatI(int32_t s) { return I4{s, s, s, s}; }
inline D4 SplatD(double s) { return D4{s, s, s, s}; }
inline L4 SplatL(int64_t s) { return L4{s, s, s, s}; }
// Casts between vector types of equal size keep the bits and convert no value; numeric conversion
// goes through __builtin_convertvector.
inline I4 Bits(F4 v) { return (I4)v; }
inline F4 FromBits(I4 v) { return (F4)v; }
inline L4 BitsD(D4 v) { return (L4)v; }
inline D4 FromBitsD(L4 v) { return (D4)v; }

// Lane-wise fused multiply-add (one vfmadd with -march=x86-64-v3).
inline F4 Fma(F4 a, F4 b, F4 c)
{
    F4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = __builtin_fmaf(a[i], b[i], c[i]);
    return r;
}
inline D4 FmaD(D4 a, D4 b, D4 c)
{
    D4 r;
    for (int i = 0; i < 4; ++i)
        r[i] = __builtin_fma(a[i], b[i], c[i]);
    return r;
}

// Round to nearest, ties to even, for |v| < 2^22 (callers clamp first).
inline F4 RoundEven(F4 v)
{
    // Adding this constant moves v to where neighbouring floats are 1 apart, so the addition
    // itself rounds. 2.5 gives 12582914.5, which ties to the even 12582914, and subtracting leaves
    // 2. Reassociating the two operations would cancel the rounding.
    const F4 magic = Splat(12582912.0f);  // 1.5 * 2^23
    return (v + magic) - magic;
}

inline F4 Abs(F4 v) { return FromBits(Bits(v) & SplatI(0x7fffffff)); }
inline I4 SignBit(F4 v) { return Bits(v) & SplatI(int32_t(0x80000000u)); }
inline F4 Clamp(F4 v, float lo, float hi)
{
    // A NaN lane becomes lo, so the integer conversion that follows in the callers gets a finite
    // number.
    v = ((v < Splat(lo)) | (v != v)) ? Splat(lo) : v;
    return v > Splat(hi) ? Splat(hi) : v;
}

// 2^n built in the exponent field; n within [-126, 127].
inline F4 Pow2(I4 n) { return FromBits((n + SplatI(127)) << 23); }

// exp(r) for small r: Taylor polynomial of degree 7.
inline F4 Taylor7(F4 r)
{
    F4 r2 = r * r;
    F4 hi = Splat(1.0f / 720.0f) + r * Splat(1.0f / 5040.0f);
    F4 mid = Splat(1.0f / 24.0f) + r * Splat(1.0f / 120.0f) + r2 * hi;
    F4 lo = Splat(0.5f) + r * Splat(1.0f / 6.0f) + r2 * mid;
    return Splat(1.0f) + r + r2 * lo;
}

// exp for lanes already known to lie in a safe range (|x| < 87.3 after clamping).
inline F4 ExpCore(F4 x)
{
    // Writes x as n * ln 2 + r, so exp(x) = 2^n * exp(r) with |r| at most about 0.35. For x = 1, n
    // = 1 and r = 0.30685, giving 1.35914 * 2 = 2.71828.
    F4 n = RoundEven(Clamp(x, -100.0f, 100.0f) * Splat(1.442695f));
    // Fused, so n * ln 2 is not rounded before the subtraction cancels most of x. It uses the
    // unclamped x; lanes beyond the clamp get a meaningless r, which Exp4 replaces.
    F4 r = Fma(-n, Splat(0.6931472f), x);
    I4 ni = __builtin_convertvector(n, I4);
    // Keeps the exponent field valid in Pow2. Below the 87.3 limit n stays within +-126, so this
    // changes only lanes Exp4 overwrites.
    ni = ni < SplatI(-126) ? SplatI(-126) : ni;
    ni = ni > SplatI(127) ? SplatI(127) : ni;
    return Taylor7(r) * Pow2(ni);
}

F4 Exp4(F4 x)
{
    F4 result = ExpCore(x);
    const I4 allOnes = SplatI(0x7f800000);
    I4 special = (Abs(x) >= Splat(87.3f)) | ((Bits(x) & allOnes) == allOnes);
    F4 big = SignBit(x) != 0 ? Splat(0.0f) : Splat(__builtin_inff());
    result = special ? big : result;
    // Must come last: the special mask also catches NaN and has just put 0 or +inf there.
    return x != x ? x : result;
}

F4 Log4(F4 x)
{
    I4 bits = Bits(x);
    // Splits x into m * 2^e with m in [0.5, 1), then moves m to around 1 so that t lies in about
    // [-0.293, 0.414]. For x = 3, e = 1 and m = 0.75, which is above sqrt(1/2), so t = -0.25, e =
    // 2 and the result is 2 * 0.69315 - 0.28768 = 1.09861.
    I4 e = ((bits >> 23) & SplatI(0xff)) - SplatI(127);
    F4 m = FromBits((bits & SplatI(0x807fffff)) | SplatI(0x3f000000));
    I4 above = m > Splat(0.70710677f);
    F4 t = above ? m - Splat(1.0f) : (m + m) - Splat(1.0f);
    e = above ? e + SplatI(1) : e;
    F4 z = t * t;
    F4 q = Splat(7.0376836292E-2f);
    q = q * t + Splat(-1.1514610310E-1f);
    q = q * t + Splat(1.1676998740E-1f);
    q = q * t + Splat(-1.2420140846E-1f);
    q = q * t + Splat(1.4249322787E-1f);
    q = q * t + Splat(-1.6668057665E-1f);
    q = q * t + Splat(2.0000714765E-1f);
    q = q * t + Splat(-2.4999993993E-1f);
    q = q * t + Splat(3.3333331174E-1f);
    // log(1 + t) is built as t - t^2/2 + t^3 * q(t); the small corrections are summed first and
    // added to the larger t afterwards.
    F4 y = q * t * z;
    y = y + Splat(-0.5f) * z;
    F4 result = (t + y) + __builtin_convertvector(e, F4) * Splat(0.6931472f);

    // Special lanes in order of precedence: -inf -> NaN; +inf, NaN -> x; 0, subnormal -> -inf; negative -> NaN.
    const F4 nan = Splat(__builtin_nanf(""));
    const I4 expField = bits & SplatI(0x7f800000);
    I4 tiny = Abs(x) < Splat(1.1754944e-38f);
    // Tests the sign bit, so -0 counts as negative and is first set to NaN; the tiny select below
    // must follow to turn it into -inf.
    I4 negative = SignBit(x) != 0;
    result = negative ? nan : result;
    result = tiny ? Splat(-__builtin_inff()) : result;
    I4 nonFinite = expField == SplatI(0x7f800000);
    result = nonFinite ? x : result;
    I4 minusInf = bits == SplatI(int32_t(0xff800000u));
    return minusInf ? nan : result;
}

F4 Sin4(F4 x)
{
    F4 s = Abs(x);
    // j overflows int32 for huge finite s: those lanes take S = 0, C = 1.
    F4 sj = s * Splat(1.2732395f);
    // Negated so that NaN fails the comparison too. Infinite and NaN lanes therefore take this
    // path and end as a zero with the sign of x.
    I4 overflow = !(sj < Splat(2147483520.0f));
    sj = overflow ? Splat(0.0f) : sj;
    // Counts steps of pi/4 rounded up to an even number, leaving r within about +-pi/4 for
    // moderate s. For s = 3, 3.82 truncates to 3 and j becomes 4, so r = -0.14159.
    I4 j = (__builtin_convertvector(sj, I4) + SplatI(1)) & SplatI(~1);
    F4 r = Fma(-__builtin_convertvector(j, F4), Splat(0.7853982f), s);
    F4 z = r * r;
    F4 a = (Splat(-1.9515295891E-4f) * z + Splat(8.3321608736E-3f)) * z + Splat(-1.6666654611E-1f);
    F4 b = (Splat(2.443315711809948E-5f) * z + Splat(-1.388731625493765E-3f)) * z + Splat(4.166664568298827E-2f);
    F4 sinPart = r + r * z * a;
    F4 cosPart = (Splat(1.0f) - z * Splat(0.5f)) + z * z * b;
    sinPart = overflow ? Splat(0.0f) : sinPart;
    cosPart = overflow ? Splat(1.0f) : cosPart;
    // Bit 1 of j selects the cosine for odd quarter turns; bit 2, shifted into the sign position,
    // negates the second half turn. With s = 3, j = 4 takes the sine part -0.14112 and flips it to
    // 0.14112.
    F4 result = (j & SplatI(2)) != 0 ? cosPart : sinPart;
    I4 flip = ((j & SplatI(4)) << 29) ^ SignBit(x);
    return FromBits(Bits(result) ^ flip);
}

F4 Tanh4(F4 x)
{
    F4 a = Abs(x);
    F4 z = a * a;
    F4 p = Splat(-5.70498872745E-3f);
    p = p * z + Splat(2.06390887954E-2f);
    p = p * z + Splat(-5.37397155531E-2f);
    p = p * z + Splat(1.33314422036E-1f);
    p = p * z + Splat(-3.33332819422E-1f);
    // Used up to 0.625, where 1 - 2 / (e + 1) would lose digits by subtracting nearly equal
    // numbers.
    F4 small = a + a * z * p;

    F4 twoA = a + a;
    F4 ac = Clamp(a, 0.0f, 44.4f);
    // Reduces 2a rather than a, because the large form needs exp(2a). For a = 1, n = 3 and r =
    // -0.0794, so e = 7.389 and the result is 0.76159.
    F4 n = RoundEven(ac * Splat(2.8853900f));
    F4 r = Fma(-n, Splat(0.6931472f), ac + ac);
    I4 ni = __builtin_convertvector(n, I4);
    ni = ni > SplatI(127) ? SplatI(127) : ni;
    F4 e = Taylor7(r) * Pow2(ni);
    e = twoA >= Splat(87.3f) ? Splat(__builtin_inff()) : e;
    F4 large = Splat(1.0f) - Splat(2.0f) / (e + Splat(1.0f));

    F4 result = a <= Splat(0.625f) ? small : large;
    result = a > Splat(44.4f) ? Splat(1.0f) : result;
    // OR is enough to restore the sign because the value computed from |x| has a clear sign bit.
    result = FromBits(Bits(result) | SignBit(x));
    return x != x ? x : result;
}

F4 Atan4(F4 x)
{
    F4 a = Abs(x);
    // The limits are tan(pi/8) and tan(3pi/8); the reductions keep |r| at or below about 0.4143.
    // For a = 3, r = -1/3 and base = pi/2 give 1.24905.
    I4 mid = a >= Splat(0.41421357f);
    I4 high = a > Splat(2.4142137f);
    F4 r = mid ? (a - Splat(1.0f)) / (a + Splat(1.0f)) : a;
    // High lanes also satisfy mid, so this select must follow it; it also replaces the inf/inf NaN
    // of an infinite lane.
    r = high ? Splat(-1.0f) / a : r;
    F4 base = mid ? Splat(0.7853982f) : Splat(0.0f);
    base = high ? Splat(1.5707964f) : base;
    F4 z = r * r;
    F4 q = Splat(8.05374449538e-2f);
    q = q * z + Splat(-1.38776856032E-1f);
    q = q * z + Splat(1.99777106478E-1f);
    q = q * z + Splat(-3.33329491539E-1f);
    F4 result = base + (r + r * z * q);
    result = FromBits(Bits(result) | SignBit(x));
    return x != x ? x : result;
}

// Double logarithm of the power: split at sqrt(1/2), rational approximation of log(1 + t).
D4 LogD(D4 x)
{
    // Same split and same order of special lanes as Log4, with a quotient of polynomials p/q in
    // place of the single polynomial.
    L4 bits = BitsD(x);
    L4 e = ((bits >> 52) & SplatL(0x7ff)) - SplatL(1023);
    D4 m = FromBitsD((bits & SplatL(int64_t(0x800fffffffffffffull))) | SplatL(0x3fe0000000000000ll));
    L4 above = m > SplatD(0.70710678118654752440);
    D4 t = above ? m - SplatD(1.0) : (m + m) - SplatD(1.0);
    e = above ? e + SplatL(1) : e;
    D4 z = t * t;
    D4 p = SplatD(1.01875663804580931796E-4);
    p = p * t + SplatD(4.97494994976747001425E-1);
    p = p * t + SplatD(4.70579119878881725854E0);
    p = p * t + SplatD(1.44989225341610930846E1);
    p = p * t + SplatD(1.79368678507819816313E1);
    p = p * t + SplatD(7.70838733755885391666E0);
    D4 q = t + SplatD(1.12873587189167450590E1);
    q = q * t + SplatD(4.52279145837532221105E1);
    q = q * t + SplatD(8.29875266912776603211E1);
    q = q * t + SplatD(7.11544750618563894466E1);
    q = q * t + SplatD(2.31251620126765340583E1);
    D4 y = t * (z * p / q);
    y = y - SplatD(0.5) * z;
    D4 result = (t + y) + __builtin_convertvector(e, D4) * SplatD(0.6931471805599453);

    const D4 nan = SplatD(__builtin_nan(""));
    const L4 expField = bits & SplatL(0x7ff0000000000000ll);
    L4 absBits = bits & SplatL(0x7fffffffffffffffll);
    L4 tiny = FromBitsD(absBits) < SplatD(2.2250738585072014e-308);
    L4 negative = bits < SplatL(0);
    result = negative ? nan : result;
    result = tiny ? SplatD(-__builtin_inf()) : result;
    result = expField == SplatL(0x7ff0000000000000ll) ? x : result;
    return bits == SplatL(int64_t(0xfff0000000000000ull)) ? nan : result;
}

D4 ExpD(D4 u)
{
    D4 uc = u;
    // Bounds the exponent before conversion to integer; NaN goes to -800 here and is restored by
    // the final select.
    uc = ((uc < SplatD(-800.0)) | (uc != uc)) ? SplatD(-800.0) : uc;
    uc = uc > SplatD(800.0) ? SplatD(800.0) : uc;
    D4 v = uc * SplatD(1.4426950408889634);
    D4 n;
    for (int i = 0; i < 4; ++i)
        n[i] = __builtin_round(v[i]);  // ties away from zero
    D4 r = FmaD(-n, SplatD(0.6931471805599453), uc);
    // Taylor polynomial of degree 13 by Horner.
    double c[14];
    c[0] = 1.0;
    for (int k = 1; k < 14; ++k)
        c[k] = c[k - 1] / k;
    D4 p = SplatD(c[13]);
    for (int k = 12; k >= 0; --k)
        p = p * r + SplatD(c[k]);
    L4 ni = __builtin_convertvector(n, L4);
    ni = ni < SplatL(-1022) ? SplatL(-1022) : ni;
    ni = ni > SplatL(1023) ? SplatL(1023) : ni;
    D4 result = p * FromBitsD((ni + SplatL(1023)) << 52);

    L4 bits = BitsD(u);
    L4 absBits = bits & SplatL(0x7fffffffffffffffll);
    // From 708.39 on, results saturate to +inf or 0, which avoids subnormal results.
    L4 special = (FromBitsD(absBits) >= SplatD(708.39)) |
                 ((bits & SplatL(0x7ff0000000000000ll)) == SplatL(0x7ff0000000000000ll));
    D4 big = bits < SplatL(0) ? SplatD(0.0) : SplatD(__builtin_inf());
    result = special ? big : result;
    return u != u ? u : result;
}

} // namespace

NVec4F log(NVec4F const& x) { return NVec4F(Log4(x.v)); }
NVec8F log(NVec8F const& x) { return NVec8F(NVec4F(Log4(x.lo.v)), NVec4F(Log4(x.hi.v))); }
NVec4F exp(NVec4F const& x) { return NVec4F(Exp4(x.v)); }
NVec8F exp(NVec8F const& x) { return NVec8F(NVec4F(Exp4(x.lo.v)), NVec4F(Exp4(x.hi.v))); }
NVec4F sin(NVec4F const& x) { return NVec4F(Sin4(x.v)); }
NVec8F sin(NVec8F const& x) { return NVec8F(NVec4F(Sin4(x.lo.v)), NVec4F(Sin4(x.hi.v))); }
NVec4F tanh(NVec4F const& x) { return NVec4F(Tanh4(x.v)); }
NVec8F tanh(NVec8F const& x) { return NVec8F(NVec4F(Tanh4(x.lo.v)), NVec4F(Tanh4(x.hi.v))); }
NVec4F atan(NVec4F const& x) { return NVec4F(Atan4(x.v)); }
NVec8F atan(NVec8F const& x) { return NVec8F(NVec4F(Atan4(x.lo.v)), NVec4F(Atan4(x.hi.v))); }
// Zero bases work through the infinities: pow(0, 2) passes -inf to ExpD and gives 0, while pow(0,
// 0) forms 0 * -inf, a NaN that passes through.
NVec4D pow(NVec4D const& x, NVec4D const& y) { return NVec4D(ExpD(y.v * LogD(x.v))); }
