# the spectrum analyser graphs, sonogram and editor
list(APPEND ZN_TEST_SOURCES
)
# the spectrum graphs, the analyser's display, its editor builder and the product's control
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerGraphsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerDisplayTest.cpp
)
# the sonogram
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralSonogramTest.cpp
)

# the whole chain: engine, display, product editor and sonogram end to end
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerEndToEndTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSpectralAnalyzerXvfbTest.cpp
)

# meters: time graphs and the container's GUI
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMeterTimeGraphsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMetersEditorTest.cpp
)
# the tuner view and its settings window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPolyTunerViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTunerSettingsEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPolyTunerViewEndToEndTest.cpp
)
# level meters: controls, updates, value buttons, menus and the painted panel
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMeterControlsTest.cpp
)
# the meters end to end: owners' audio paths, the builder's GUI, pictures and a real display
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NMetersEndToEndTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMetersXvfbTest.cpp
)
