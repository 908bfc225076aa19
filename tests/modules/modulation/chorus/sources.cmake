# the chorus modules
list(APPEND ZN_TEST_SOURCES
)
