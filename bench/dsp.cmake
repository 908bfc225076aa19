# Benchmark programs of dsp/
# kernels
# spectral and delay
