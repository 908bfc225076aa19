# Audio Unit face
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAUAdapterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAURenderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAudioPluginAUViewTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NAUFaceTest.cpp
)
