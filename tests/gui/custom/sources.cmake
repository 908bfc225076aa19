# frame: the editor window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorFixtureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorXvfbTest.cpp
)
# list: the definition control list and the macro-control hooks
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorControlsTest.cpp
)
# base: the custom control base, fonts and texts
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomControlBaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomTextXvfbTest.cpp
)
# knob: knob, button and unit display
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomKnobTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomUnitDisplayTest.cpp
)
# image: image, needle and set
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomImageTest.cpp
)
# bundle: the editor of a test definition's bundle embedded by zn-host
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorBundleTest.cpp
)
# the order editor dressed from the definition
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomOrderTest.cpp
)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomOrderControlsTest.cpp
)
# slider and menu control
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomSliderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomMenuTest.cpp
)
# the XY pad
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomXYPadTest.cpp
)
# switch: the switch, the lock and the meter
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomSwitchTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomLockTest.cpp
)
# analysis: the editor's analysers and tuners and their feed
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomAnalyzerControlsTest.cpp
)
# pictures: whole screenshots of the controls against the skin script's pictures
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomControlsPictureTest.cpp
)
# layout: the product's own editor (resources/definition.xml), its pictures and its hosts
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NProductEditorLayoutTest.cpp
)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/NProductEditorLayoutTest.cpp PROPERTIES COMPILE_DEFINITIONS
  "ZN_PRODUCT_VST3_BUNDLE=\"${ZN_VST3_BUNDLE}\";ZN_PRODUCT_LIBRARY=\"${ZN_PLUGIN_LIBRARY}\"")
cmake_language(DEFER CALL add_dependencies zn_gui_tests zentrave_plugin)
# the bank pads, menus, meters and title switches of the product's editor, heard
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NProductEditorBanksTest.cpp
)
# fonts: the product's editor drawn with the library's own faces, the machine's hidden
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NProductEditorFontsTest.cpp
)
# commands: the editor's command buttons
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorCommandsTest.cpp
)
# help: the commands' and the macro controls' help, and the editor's sections in the manual
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorHelpTest.cpp
)

# the preset-name button and the custom preset window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPresetNameTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomPresetEditorTest.cpp
)
# the editor's context menu and settings transfer
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorMenuTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorSettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorMenuXvfbTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCustomEditorHostEditsXvfbTest.cpp
)
# the open, untouched product editor through the VST3 face: nothing drawn while nothing changes
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NProductEditorIdleXvfbTest.cpp
)
