# styles: the base look's settings, the plain and textured styles, the window manager (its
# style registry and GPU settings) and module
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleColors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleInitialize.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NBaseStyleResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBaseStylePresetManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPlainStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTexturedStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedPainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedImages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedStyleControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedCaption.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedKnob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedTracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textured/NTexturedItems.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTexturedStyleConfiguration.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGPUSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowsModule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/base/NStyleResourceData.cpp
)
# documentation: the help mark-up as HTML and the manual's run
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/documentation/NDocumentationMarkup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/documentation/NDocumentationGenerator.cpp
)
