#pragma once

// Slot operations of the modulation processor over one row block: x is the row (updated in
// place), v a constant slot value, m a per-sample slot value array, d the slot amount.
// Array-kernel rules apply (n < 1 does nothing, plain-loop result also when x and m overlap,
// number-preferring min/max, no allocation). The final multiply-add of each formula is fused.
// Audio thread.

void NModulationOp_Add_Float(float* x, int n, float v, float d);         // x += v*d (product rounded once)
void NModulationOp_Sub_Float(float* x, int n, float v, float d);         // x -= v*d (product rounded once)
void NModulationOp_Max_Float(float* x, int n, float v, float d);         // x += (maxNum(v, x) - x) * d
void NModulationOp_Min_Float(float* x, int n, float v, float d);         // x += (minNum(v, x) - x) * d
void NModulationOp_Var_Mul_Float(float* x, float const* m, int n, float d); // x += (m*x - x) * d
void NModulationOp_Var_Add_Float(float* x, float const* m, int n, float d); // x += m*d
void NModulationOp_Var_Sub_Float(float* x, float const* m, int n, float d); // x -= m*d
void NModulationOp_Var_Max_Float(float* x, float const* m, int n, float d); // x += (maxNum(m, x) - x) * d
void NModulationOp_Var_Min_Float(float* x, float const* m, int n, float d); // x += (minNum(m, x) - x) * d
