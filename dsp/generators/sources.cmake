# envelopes and oscillators
list(APPEND ZN_AREA_SOURCES
)
