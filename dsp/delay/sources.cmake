# delay lines
list(APPEND ZN_DSP_SOURCES
)
