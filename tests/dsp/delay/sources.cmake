# delay lines
list(APPEND ZN_DSP_TEST_SOURCES
)
