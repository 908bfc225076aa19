# the GPU path: contexts and the OpenGL drawer's frame
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLLayer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLChoice.cpp
)
# textured drawing and the texture cache
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLBlits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLTextureCache.cpp
)
# lines, shapes, polygons and graphs
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLShapes.cpp
)
# lines and polylines; triangles, polygons and graphs
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLPolygons.cpp
)
# the headless context route through OSMesa, when EGL gives no context
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLContextOSMesa.cpp
)
