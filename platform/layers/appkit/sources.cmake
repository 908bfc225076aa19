# view-factory classes by name, the system facts editors ask for, the autorelease pool
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnAppKitViews.cpp
)
# the native input record and the application's event queue; the in-process pasteboard
# the clipboard uses
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnNativeEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZnPasteboard.cpp
)
# the main thread's run loop: display descriptors, the event queue, timers, the virtual clock
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnRunLoop.cpp
)
# the stand-in answers of the open and save panels; the input trace tools install
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ZnPanelAnswers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZnEventTrace.cpp
)
