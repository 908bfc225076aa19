# OpenGL, GLU, EGL and GLX entry points loaded at run time, and the call recorder
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnGL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZnGLPlatform.cpp
)
