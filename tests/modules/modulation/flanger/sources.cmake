# the flanger modules
list(APPEND ZN_TEST_SOURCES
)
