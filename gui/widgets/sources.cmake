# widgets: static controls and knobs in the forms the control tree and its windows use
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NStaticControls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NKnob.cpp
)
# the value button and the standard buttons and knobs a control makes
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NValueButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlButtons.cpp
)
# the check box and its radio group; the selector
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NCheckBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCheckBoxWithInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSelector.cpp
)
# the zoomer and the progress bar
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NZoomer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NZoomerState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NProgressBar.cpp
)
# the repeater, the button with an info line and the caption button "Enable"
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NRepeaterButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NCaptionButtonEnable.cpp
)
# the value-bound control, its value set, the vertical-drag value control and text entry
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NControlValue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlValueSet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NControlValueVerticalDragging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditTextDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditTextEntry.cpp
)
# the horizontal and vertical sliders and the switcher
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NTracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVTracker.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSwitcher.cpp
)
# the colour buttons, the colour editor with its HSV field, and the 2-D vector editor
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NColorButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorEditor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorEditorBuild.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorEditorField.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NColorEditorHex.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NVector2DEditor.cpp
)
# the on-screen keyboard and the piano keyboard
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NKeyboardControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPiano.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NPianoPaint.cpp
)
# the text field: model and editing, the on-screen keyboard window, input and painting
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditEditing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditKeyboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditKeyboardIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditInput.cpp
)
# the scroller, the viewer and its window; the splitter
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NScroller.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NViewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSplitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NSplitterMouse.cpp
)
# the text field's painting and window state; the password field and the combo edit
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NEditPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NEditPassword.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NComboEdit.cpp
# the scroller, the viewer and its window; the splitter
)
# the bar meter and its range painters
list(APPEND ZN_AREA_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/NBarMeter.cpp
)
