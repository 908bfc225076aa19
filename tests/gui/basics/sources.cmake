# basics: the button, the scroll bar and the list box that menus run on: rows, selection, input, pictures
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NButtonClickTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NButtonLookTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NButtonPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NButtonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NScrollBarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxGeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxInputXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxItemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxKeysTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListBoxXvfbTest.cpp
)
