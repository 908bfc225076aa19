# the modulation-effect base
list(APPEND ZN_TEST_SOURCES
)
