# the phaser modules
list(APPEND ZN_TEST_SOURCES
)
