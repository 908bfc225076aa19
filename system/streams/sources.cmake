# stream interfaces
list(APPEND ZN_SYSTEM_SOURCES
)
