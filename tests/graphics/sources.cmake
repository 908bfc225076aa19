# rectangles, circles and polygons
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapShapesTest.cpp
)
# bitmaps, masks, colour operations
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAlphaMaskTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorOpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapTransfersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NGraphColorsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapResampleTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStretchAxisTest.cpp
)
# lines, polylines and graphs
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapLinesTest.cpp
)
# drawers
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerTest.cpp
)
