# VST3 binary interface: reference-counted objects, factory, view, buses, controller bases
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnVst3Objects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZnVst3Bus.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZnVst3EditController.cpp
)
