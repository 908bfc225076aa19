# array, stereo, modulation kernels, resizing, lane math
list(APPEND ZN_DSP_SOURCES
)
