# content
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NContentTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NContentSTMLTest.cpp
)
# rich text
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSTMLTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSTMLLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NListInstancesTest.cpp
)
# a rich-text help page against its golden picture, the layout rules' shapes and a real X server
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSTMLPictureTest.cpp
)
# controls
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlTest.cpp
)
# controls: the common definition reader and what it drives, and a window read from a document on a real X server
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlDefinitionTest.cpp
)
# controls: repaint requests and the paint pass
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlPaintTest.cpp
)
# events through the control tree: mouse, keys, shortcuts, help keys, windows by mouse, drag and drop
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlEventsTest.cpp
)
# the system clipboard over the in-process pasteboard
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NClipboardTest.cpp
)
# layouts: side, client, switch, occupy-border, corner and grid placements and measures
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutGridTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutDocumentTest.cpp
)
# controls: measuring, placing, size changes and border drags of windows
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlSizingTest.cpp
)
# controls as windows: placing, hiding with the state, minimising, caption tools, modal loops
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlWindowTest.cpp
)
# controls: help documents, window state files and the control structure dump
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlHelpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlStateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlDumpTest.cpp
)
# laid-out fixture windows against their golden structure dumps and pictures
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NLayoutGoldenTest.cpp
)
# a saved window state file read back with zn-doc
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWindowStateDumpTest.cpp
)
# the renderer told its window module
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NRendererTest.cpp
)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NNormalCursorTest.cpp
)
