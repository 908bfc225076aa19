# locks and synchronisers
list(APPEND ZN_SYSTEM_TEST_SOURCES
)
