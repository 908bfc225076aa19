# bitmaps, masks, colour operations
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBaseBitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAlphaMask.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapResample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAlphaMaskResample.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorOp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapSample.cpp
)
# drawers
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerToNBitmap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerComposites.cpp
)
# image files
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NImageFiles.cpp ${CMAKE_CURRENT_LIST_DIR}/NImageFilesCodecs.cpp)
# colourisation and the bitmap repository
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NColorization.cpp ${CMAKE_CURRENT_LIST_DIR}/NBitmapRepository.cpp)
# file and folder icons
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NFileIcons.cpp ${CMAKE_CURRENT_LIST_DIR}/NFileIconData.cpp)
# fonts
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NFont.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFontProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSystemFonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NFontTextSize.cpp
)
# text layout and drawing
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NRenderingDrawer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAlphaMaskText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NBitmapText.cpp
)
# waveform and spectrogram pictures of a loaded sample
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NAudioBufferBitmap.cpp)
# the waveform's compound pixel processor and its trace line
list(APPEND ZN_AREA_SOURCES ${CMAKE_CURRENT_LIST_DIR}/NCompoundProcessor.cpp)
# the additive disc and line of coverage masks (curvature icons)
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAlphaMaskAdd.cpp
)
