# basics: the plain controls menus, widgets and lists are built from
# the button, the content control and the drawer that measures content
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NButtonEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NMeasuringDrawer.cpp
)
# the scroll bar
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NScrollBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NScrollBarMouse.cpp
)
# the list box in the forms the control tree uses
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NListBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxInput.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxSelection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxState.cpp
)
