# style defaults: the interface's answers, the base style's settings, the textured style
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStyleTest.cpp
)
