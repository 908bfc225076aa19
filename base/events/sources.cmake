# events
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEvent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEventDispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEventProcessor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEventTarget.cpp
)
