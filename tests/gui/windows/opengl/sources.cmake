# the OpenGL layer, contexts and the drawer's frame
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLFrameTest.cpp
)
# the OpenGL drawer's lines, shapes, polygons and graphs
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLLineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLShapeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLShapePolygonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLShapeContractTest.cpp
)
