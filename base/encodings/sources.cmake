# text encodings
list(APPEND ZN_BASE_SOURCES
)
