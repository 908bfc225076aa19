#include "dsp/kernels/NModulationOp.h"

#include <cmath>

#include "dsp/kernels/NVec.h"

// Plain loops built with the dynamic vectoriser cost model: the compiler takes the vector path
// only when x and m do not overlap within a pass, otherwise the element loop runs in order.

void NModulationOp_Add_Float(float* x, int n, float v, float d)
{
    const float p = v * d;
    for (int i = 0; i < n; ++i)
        x[i] = x[i] + p;
}

void NModulationOp_Sub_Float(float* x, int n, float v, float d)
{
    const float p = v * d;
    for (int i = 0; i < n; ++i)
        x[i] = x[i] - p;
}

void NModulationOp_Max_Float(float* x, int n, float v, float d)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::fma(NMaxNum(v, x[i]) - x[i], d, x[i]);
}

void NModulationOp_Min_Float(float* x, int n, float v, float d)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::fma(NMinNum(v, x[i]) - x[i], d, x[i]);
}

void NModulationOp_Var_Mul_Float(float* x, float const* m, int n, float d)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::fma(std::fma(m[i], x[i], -x[i]), d, x[i]);
}

void NModulationOp_Var_Add_Float(float* x, float const* m, int n, float d)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::fma(m[i], d, x[i]);
}

void NModulationOp_Var_Sub_Float(float* x, float const* m, int n, float d)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::fma(-m[i], d, x[i]);
}

void NModulationOp_Var_Max_Float(float* x, float const* m, int n, float d)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::fma(NMaxNum(m[i], x[i]) - x[i], d, x[i]);
}

void NModulationOp_Var_Min_Float(float* x, float const* m, int n, float d)
{
    for (int i = 0; i < n; ++i)
        x[i] = std::fma(NMinNum(m[i], x[i]) - x[i], d, x[i]);
}
