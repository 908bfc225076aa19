# style defaults: the interface's answers, the base style's settings, the textured style;
# the plain style, the colour-scheme presets, the window manager's heartbeat, repaint queue and style registry, the GPU settings;
# the window module and its style settings read back by the next process;
# the base style's compiled-in pictures, the built-in style package and their contact sheet;
# the two authored packages and their colour schemes
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPlainStyleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGPUSettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBaseStylePresetManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStyleContactSheetTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStyleResourcesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStyleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTexturedStyleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTexturedPackageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsStylesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsModuleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsModuleRestartTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsModuleXvfbTest.cpp
)
# the base style: resources, geometry, colours, package and configuration, initialisation
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleColorsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleConfigurationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleGeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleInitializeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleResourcesTest.cpp
)
# documentation: the mark-up table, the walk's fragments, the cut-outs and quick screenshots,
# the manual that zn-host writes
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/documentation/NDocumentationMarkupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentation/NDocumentationGeneratorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentation/NDocumentationScreenshotTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentation/NDocumentationScreenshotXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentation/NDocumentationManualTest.cpp
)
# the textured style: painters and images, the control dispatch, captions, knobs, trackers,
# buttons, check boxes and scroll bars, list items and tree marks; its configuration window
# and the widget gallery in every look
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedPainterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedImagesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedStyleControlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedCaptionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedKnobTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedTrackerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedControlsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedItemsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTexturedStyleConfigurationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTexturedGalleryTest.cpp
)
