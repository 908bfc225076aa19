# widgets: the standard buttons and knobs a control makes, caption button clicks, a control shown as a window
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlButtonsTest.cpp
)
# the widget gallery: every widget kind in its states, its golden pictures and repaints
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWidgetGallery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWidgetGalleryTest.cpp
)
# the widget gallery in a real X11 window under Xvfb, and an xdotool knob drag
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NWidgetGalleryXvfbTest.cpp
)
# widgets: check boxes and their groups; selectors
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCheckBoxTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCheckBoxWithInfoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSelectorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSelectorPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSelectPictureTest.cpp
)
# widgets: the scroll bar, the zoomer and the progress bar
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NZoomerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProgressBarTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProgressBarXvfbTest.cpp
)
# widgets: buttons driven through the control tree, their looks, the repeater, static controls and caption buttons
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NRepeaterButtonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NStaticControlsTest.cpp
)
# widgets: knobs, value buttons, trackers and the switcher driven through the control tree
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueWidgetRig.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NTrackerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKnobTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSwitcherTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKnobParameterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSwitcherPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NWidgetPictureXvfbTest.cpp
)
# widgets: the value-bound control, its value set and default menu, state and text entry
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlValueTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlValueBindingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlValuePaintTest.cpp
)
# widgets: the vertical-drag value control's mouse, wheel, keys, cursors and help
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlValueVerticalDraggingTest.cpp
)
# widgets: the message window and the text-entry window with their modal entry functions
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEditTextDialogTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDialogPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NDialogPictureXvfbTest.cpp
)
# widgets: the edit field's input, painting, caret, menu and state; password field and combo edit
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEditInputTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditPaintTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditPasswordComboTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditXvfbTest.cpp
# widgets: the colour buttons, the colour editor with its field and the 2-D vector editor
  ${CMAKE_CURRENT_LIST_DIR}/NColorButtonTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVector2DEditorTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorEditorPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorEditorXvfbTest.cpp
)
# widgets: the text field's model, editing and clipboard
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEditTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditLayoutTest.cpp
)
# widgets: the on-screen keyboard and the piano keyboard
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NKeyboardControlTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPianoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKeysPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKeysPictureXvfbTest.cpp
# widgets: the scroller, the viewer and its window; the splitter
)
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NScrollerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSplitterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSplitterRecordListTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NViewsPictureTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NViewsXvfbTest.cpp
# widgets: the edit field's input, painting, caret, menu and state; password field and combo edit
# widgets: the text field's model, editing and clipboard
# widgets: the colour buttons, the colour editor with its field and the 2-D vector editor
)
# the colour button's content, the panel's collapse record and the icon content's block
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NSmallControlHelpersTest.cpp
)
# the bar meter: ranges, painters, labels and the style's colour
list(APPEND ZN_TEST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBarMeterTest.cpp
)
