# the window system: screens, panels and views on the headless backend
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NHeadlessBackend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWindowSystemCocoa.cpp
)
# presentation: back buffers, invalidation and screenshots
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowSystemCocoaPaint.cpp
)
# cursors and the pointer
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowSystemCocoaCursors.cpp
)
# input: the editor view's translation of native events
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowSystemCocoaInput.cpp
)
# ending modal windows and pumping pending events
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowSystemCocoaLoops.cpp
)
