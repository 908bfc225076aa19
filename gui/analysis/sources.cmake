# tuner views
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPolyTunerView.cpp
)
# the spectrum analyser's graphs
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerGraphs.cpp
)
# the spectrum analyser's sonogram
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralSonogram.cpp
)
# the spectrum analyser's display and its editor builder
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerDisplay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerEditor.cpp
)
