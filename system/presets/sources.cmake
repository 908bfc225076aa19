# preset manager seen from engine objects
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetBase.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPresetManager.cpp
)

# the lister's indexed access to the top-level presets
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NPresetManagerLister.cpp
)
