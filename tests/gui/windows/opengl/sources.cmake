# the OpenGL layer, contexts and the drawer's frame
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLFrameTest.cpp
)
