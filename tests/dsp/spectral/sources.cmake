# scratch pools, FFT, windows, smoothing, log scale, queues
list(APPEND ZN_DSP_TEST_SOURCES
)
