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
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapSpansTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStretchAxisTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStretchSolidTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStretchRowsTest.cpp
)
# lines, polylines and graphs
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapLinesTest.cpp
)
# drawers
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerCompositesTest.cpp
)
# the drawer's gallery against the references
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerGalleryTest.cpp
)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDisplayCheckTest.cpp
)
# colourisation and the bitmap repository
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NColorizationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapRepositoryTest.cpp
)
# image files
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NImageFilesTest.cpp)
# file and folder icons
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NFileIconsTest.cpp)
# fonts
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFontTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSystemFontsTest.cpp
)
# text layout and drawing
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTextLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTextDrawingTest.cpp
)
# laid-out text against its reference pictures, also on a real X server
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTextPictureTest.cpp
)
# the alpha mask's round rectangle (corner masks of the OpenGL drawer)
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAlphaMaskRoundRectangleTest.cpp)
# waveform and spectrogram pictures of an audio buffer
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferBitmapTest.cpp)
# the additive disc and line of coverage masks
list(APPEND ZN_TEST_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAlphaMaskAddTest.cpp)
