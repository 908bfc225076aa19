# text encodings
list(APPEND ZN_BASE_TEST_SOURCES
)
