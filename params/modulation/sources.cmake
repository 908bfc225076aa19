# modulation
list(APPEND ZN_AREA_SOURCES
)
