# the spectrum analyser graphs, sonogram and editor
list(APPEND ZN_TEST_SOURCES
)
