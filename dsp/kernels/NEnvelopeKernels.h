#pragma once

// Block kernels of the straight and repeating envelope segments. Each takes the segment's
// parameter record; increasing forms (record, out, x0, dx, n) write the values at x0 + i·dx,
// by-indices forms (record, out, positions, n) at the given positions (out may be positions).
// n < 1 writes nothing; nothing is clamped or checked. Audio thread safe: no allocation, no
// locks. Float forms of the repeating kinds round the record and each position to float and
// work in single precision, so they may put a position on the other side of a step border
// than the double forms.

// end: where the segment stops serving positions. The meaning of x0 .. f3 depends on the kind:
//   Linear    x0 intercept, y0 slope
//   Stairs    x0 start, y0 first level, f1 step width, f2 steps per unit x, f3 step height
//   Pulses    x0 start, y0 first level, f1 second level, f2 half period, f3 half periods per unit x
//   Saw       x0 start, y0 base, f1 height, f2 teeth per unit x
//   Triangles x0 start, y0 base, f1 height, f3 triangles per unit x
//   Sines     x0 start, y0 middle, f1 half swing, f3 phase rate (radians per unit x)
// Curved segments keep an interpolation record in place of x0 onward (up to 13 doubles).
struct NEnvelopeComputerItemData
{
    double end = 0.0;
    double x0 = 0.0, y0 = 0.0, f1 = 0.0, f2 = 0.0, f3 = 0.0;
    double spare[8] = {};
};

void NEnvelope_ItemLinear_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n);
void NEnvelope_ItemLinear_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n);
void NEnvelope_ItemLinear_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n);
void NEnvelope_ItemLinear_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n);

// Two passes: positions into out (all x0 when |dx| < 1e-10), then replaced in place.
void NEnvelope_ItemStairs_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n);
void NEnvelope_ItemStairs_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n);
void NEnvelope_ItemStairs_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n);
void NEnvelope_ItemStairs_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n);

void NEnvelope_ItemPulses_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n);
void NEnvelope_ItemPulses_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n);
void NEnvelope_ItemPulses_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n);
void NEnvelope_ItemPulses_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n);

void NEnvelope_ItemSaw_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n);
void NEnvelope_ItemSaw_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n);
void NEnvelope_ItemSaw_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n);
void NEnvelope_ItemSaw_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n);

void NEnvelope_ItemTriangles_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n);
void NEnvelope_ItemTriangles_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n);
void NEnvelope_ItemTriangles_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n);
void NEnvelope_ItemTriangles_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n);

// Two passes like Stairs.
void NEnvelope_ItemSines_GetIncreasing_Float(NEnvelopeComputerItemData const& d, float* out, double x0, double dx, int n);
void NEnvelope_ItemSines_GetIncreasing_Double(NEnvelopeComputerItemData const& d, double* out, double x0, double dx, int n);
void NEnvelope_ItemSines_GetByIndices_Float(NEnvelopeComputerItemData const& d, float* out, float const* x, int n);
void NEnvelope_ItemSines_GetByIndices_Double(NEnvelopeComputerItemData const& d, double* out, double const* x, int n);

// Single values, as the kernels compute them in double.
namespace NEnvelopeSegmentValue
{
double Linear(NEnvelopeComputerItemData const& d, double x) noexcept;
double Stairs(NEnvelopeComputerItemData const& d, double x) noexcept;
double Pulses(NEnvelopeComputerItemData const& d, double x) noexcept;
double Saw(NEnvelopeComputerItemData const& d, double x) noexcept;
double Triangles(NEnvelopeComputerItemData const& d, double x) noexcept;
double Sines(NEnvelopeComputerItemData const& d, double x) noexcept;
} // namespace NEnvelopeSegmentValue
