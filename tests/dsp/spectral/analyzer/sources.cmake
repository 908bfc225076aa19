# the spectrum analyser engine
list(APPEND ZN_TEST_SOURCES
)
