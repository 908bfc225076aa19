#include <algorithm>
#include <cmath>

#include "dsp/dynamics/NDynamicsProcessorFollower.h"

// Attack and release steps of the level follower. The plain steps are one-pole moves on the
// level, its square root or its square; the log-domain steps move L = ln(level) and may move
// further for larger jumps; the custom steps scale the move by a user curve over the jump.
// Linear and Logarithmic sit with the follower's sample loop, which inlines them.

using Steps = NDynamicsProcessorFollower::NAttackReleaseProcessor;
using State = NDynamicsProcessorFollower::State;

double Steps::Sqrt(State&, double p, double x, double c, double, double&)
{
    const double sx = std::sqrt(x);
    const double r = sx + c * (std::sqrt(p) - sx);
    return r * r;
}

double Steps::Sqr(State&, double p, double x, double c, double, double&)
{
    const double x2 = x * x;
    return std::sqrt(std::max(x2 + c * (p * p - x2), 0.0));
}

double Steps::DistanceLinearAttack(State&, double p, double x, double c, double lx, double& L)
{
    const double k = std::min((1.0 - c) * (0.9 - p + x), 1.0);
    L = L + (lx - L) * k;
    return std::exp(L);
}

double Steps::DistanceSqrAttack(State&, double p, double x, double c, double lx, double& L)
{
    const double k = std::min((1.0 - c) * (0.9 + 4.0 * (x - p)), 1.0);
    L = L + (lx - L) * k;
    return std::exp(L);
}

double Steps::DistanceLinearRelease(State&, double p, double x, double c, double lx, double& L)
{
    const double k = std::min((1.0 - c) * (p + 0.9 - x), 1.0);
    L = L + (lx - L) * k;
    return std::exp(L);
}

double Steps::DistanceSqrRelease(State&, double p, double x, double c, double lx, double& L)
{
    const double v = std::max(0.7 + 2.1 * (p - x), 0.9);
    const double k = std::min((1.0 - c) * v * v, 1.0);
    L = L + (lx - L) * k;
    return std::exp(L);
}

namespace
{

// Share of the way to move for a jump d: the curve value squared scales the plain fraction.
double CustomFraction(NEnvelopeComputer& curve, double d, double c)
{
    const double v = curve.Get(d);
    const double f = v * v + 1e-10;
    return std::min(f - f * c, 1.0);
}

} // namespace

double Steps::CustomAttack(State& st, double p, double x, double c, double, double&)
{
    const double d = x - p;
    return p + d * CustomFraction(st.owner->attackCurveComputer, d, c);
}

double Steps::CustomRelease(State& st, double p, double x, double c, double, double&)
{
    const double d = p - x;
    return p - d * CustomFraction(st.owner->releaseCurveComputer, d, c);
}

double Steps::CustomAttackLogarithmic(State& st, double p, double x, double c, double lx, double& L)
{
    L = L + (lx - L) * CustomFraction(st.owner->attackCurveComputer, x - p, c);
    return std::exp(L);
}

double Steps::CustomReleaseLogarithmic(State& st, double p, double x, double c, double lx, double& L)
{
    L = L + (lx - L) * CustomFraction(st.owner->releaseCurveComputer, p - x, c);
    return std::exp(L);
}
