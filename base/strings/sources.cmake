# storage, conversions, number texts
list(APPEND ZN_BASE_SOURCES
)
# comparison, diacritics, searching, splitting
list(APPEND ZN_BASE_SOURCES
)
# formatter and scanner
list(APPEND ZN_BASE_SOURCES
)
