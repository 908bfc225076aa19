# buffers, containers, pools, exceptions, lock guards
list(APPEND ZN_BASE_TEST_SOURCES
)
