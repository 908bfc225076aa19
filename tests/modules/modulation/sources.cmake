# the modulation-effect modules
list(APPEND ZN_TEST_SOURCES
)
