#pragma once

#include "dsp/filters/NFilter.h"

// Block kernels of filter sections. Shared rules:
//  - arithmetic and memory in double; audio enters and leaves as float (Block4: double);
//  - n < 1 does nothing; out may be in (except where a kernel says otherwise);
//  - every section output is clamped to [-100000, 100000] ([-10, 10] in the clipped
//    kernel) before it is written or remembered; a section output that is not finite
//    (NaN, or infinite input) is written as 0 and clears that section's state, so one bad
//    sample cannot leave the channel silent or NaN until a reset;
//  - denormal values in the states are flushed to 0 at the end of each call;
//  - audio thread: never allocate, never wait on a lock, never fail. Filters with a group
//    path rebuild their block matrix when it is stale (the filter is used by one thread).

// Runs one section over n samples: blocks below 8 samples per sample, longer ones four
// samples per step from the block matrix, the last n mod 4 per sample.
void NFilterProcessSamplesFloat(NFilter& filter, NFilterState& state, float const* in, float* out, int n);
// As NFilterProcessSamplesFloat with every output clamped to [-10, 10].
void NFilterProcessSamplesFloatClipped(NFilter& filter, NFilterState& state, float const* in, float* out, int n);
// Per sample; the written output is linear, the output memory is saturated by amount.
void NFilterProcessSamplesFloatWithSaturation(NFilter& filter, NFilterState& state, float const* in,
                                              float* out, int n, double amount);
// Doubles in groups of four; a tail of n mod 4 runs per sample. Reads only in[0..n-1] and
// writes only out[0..n-1]: the input history comes from the state. in and out may be the same.
void NFilterProcessSamplesBlock4(NFilter& filter, NFilterState& state, double* in, double* out, int n);
// y[k] = a·x[k] + b·y[k-1] from the given y, unclamped; returns the last y (y when n < 1).
double NFilterOrder1ProcessSamples(float* out, float const* in, int n, double a, double b, double y);

// Builds the filter's 4×6 block matrix, points blockMatrix at it and clears changed.
// Any thread that owns the filter; never allocates.
void NFilterUpdateArrays(NFilter& filter);
// Fills the fourth-order coefficients from F then G and marks the group matrix stale.
void NFilterOrder4Initialize(NFilterOrder4& section, NFilter const& first, NFilter const& second);
// Writes the 48 entries of the section's group matrix into m: column j, row r is the weight
// of input j (x[k-1..k-4], x0..x3, y[k-1..k-4]) in output r of a group of four.
void NFilterOrder4BuildMatrix(NFilterOrder4 const& section, double* m);

// Chain of count sections, each with its own state, in to out (in place allowed). With pair
// non-zero and filters[0].allowOrder4 set, sections (0,1), (2,3), ... whose fourth-order block
// exists run as one fourth-order section; a pair whose block was never created runs as two
// biquads, because creating it here would allocate on the audio thread.
void NFilterMultiProcessSamples(NFilter* filters, NFilterState* states, int count, float const* in, float* out,
                                int n, char pair);
void NFilterMultiProcessSamples_Pointers(NFilter** filters, NFilterState** states, int count, float const* in,
                                         float* out, int n, char pair);
// The same chain over two channels that share the filters and keep their own states, run side by
// side so that the two recursions overlap: each channel gets exactly what
// NFilterMultiProcessSamples_Pointers gives it alone. Each channel may run in place; the two
// channels' buffers are distinct.
void NFilterMultiProcessSamplesStereo_Pointers(NFilter** filters, NFilterState** statesA, NFilterState** statesB,
                                               int count, float const* inA, float const* inB, float* outA, float* outB,
                                               int n, char pair);
// One chain of NFilterMultiProcessSamplesChains.
struct NFilterChain
{
    NFilter** filters;
    NFilterState** states;
    int count;
    float const* in;
    float* out;
};
// Several independent chains (own filters, states and buffers; each may run in place, but no
// chain reads or writes another's buffers) run side by side, up to four at a time, so that their
// recursions overlap: each chain gets exactly what NFilterMultiProcessSamples_Pointers gives it.
void NFilterMultiProcessSamplesChains(NFilterChain const* chains, int chainCount, int n, char pair);
// Per-sample forms of the chains (short blocks and tails).
void NFilterMultiProcessSamples_NoVec(NFilter* filters, NFilterState* states, int count, float const* in,
                                      float* out, int n, char pair);
void NFilterMultiProcessSamples_NoVec_Pointers(NFilter** filters, NFilterState** states, int count,
                                               float const* in, float* out, int n, char pair);

// Set-up (main thread; allocates): turns pairing on for the chain starting at filters[0] and
// creates the fourth-order block of every pair (0,1), (2,3), ..., zeroing their states.
// Call again after redesigning is not needed: the chain refreshes the blocks itself.
void NFilterMultiPrepareOrder4(NFilter* filters, NFilterState* states, int count);
void NFilterMultiPrepareOrder4_Pointers(NFilter** filters, NFilterState** states, int count);
