# the OpenGL layer, contexts and the drawer's frame
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLFrameTest.cpp
)
# windows on the GPU path: layers, painting, screenshots and the software fallback
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLWindowTest.cpp
)
# the reference scene through both drawers, against the committed golden
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NReferenceSceneTest.cpp
)
# the texture cache: uploads, layouts, sub-textures, deferred deletion and failures
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLTextureCacheTest.cpp
)
# textured drawing: blit geometry, blend functions and pictures beside the software drawer
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLBlitTest.cpp
)
# the OpenGL drawer's lines, shapes, polygons and graphs
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLLineTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLShapeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLShapePolygonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLShapeContractTest.cpp
)
# the frame's edges: dimming, open strips, refused buffers, far clips, records released under dying images
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLFrameEdgesTest.cpp
)
# the OpenGL drawer's scratch buffers: no allocation per primitive after warm-up
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLAllocationTest.cpp
)
# the OSMesa route: windows, the reference scene and shared textures without EGL
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLOSMesaTest.cpp
)
# the arc blit beside the software drawer and the sector pixel by pixel
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NDrawerOpenGLArcTest.cpp
)
# the choice of drawer: software rasterisers passed over, the renderer asked in a child
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NOpenGLChoiceTest.cpp
)
