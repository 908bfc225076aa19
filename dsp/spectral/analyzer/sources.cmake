# the spectrum analyser's engine: states, frames, block processors, results
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFFTState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NValueToColor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerT.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerResults.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerBlockProcessors.cpp
)
# the analyser's feed: frames, magnitudes, resolution stages
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerFrames.cpp
)
