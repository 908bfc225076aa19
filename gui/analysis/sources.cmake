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
# the tuner settings window
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTunerSettingsEditor.cpp
)
# meters: bars and value buttons, and the editor's makers for the engine's views
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMeterControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMetersGUIServices.cpp
)
# meters: time graphs and the container's GUI
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMeterTimeGraphs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMetersEditor.cpp
)
