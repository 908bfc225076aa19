# the wobbler modules
list(APPEND ZN_TEST_SOURCES
)
