# the OpenGL layer, contexts and the drawer's frame
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLFrameTest.cpp
)
# the texture cache: uploads, layouts, sub-textures, deferred deletion and failures
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLTextureCacheTest.cpp
)
# textured drawing: blit geometry, blend functions and pictures beside the software drawer
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLBlitTest.cpp
)
