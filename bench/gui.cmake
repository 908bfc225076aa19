# Benchmark programs of gui/
# rich text: parsing and copying a help document
zn_add_bench(zn_bench_gui_stml ${CMAKE_CURRENT_LIST_DIR}/gui_stml.cpp)
# controls: a paint pass of 200 controls, one dirty control, invalidation merging
zn_add_bench(zn_bench_gui_controls ${CMAKE_CURRENT_LIST_DIR}/gui_controls.cpp)
# window manager: thread-safe repaint requests from 8 threads and the heartbeat taking them
zn_add_bench(zn_bench_gui_windows ${CMAKE_CURRENT_LIST_DIR}/gui_windows.cpp)
# window manager: a heartbeat over 20 windows taking 1000 requests, fresh requests from 8 threads at once
zn_add_bench(zn_bench_gui_styles_windows ${CMAKE_CURRENT_LIST_DIR}/gui_styles_windows.cpp)
# window system: presenting a 1000 x 700 back buffer on the headless backend
zn_add_bench(zn_bench_gui_windows_system ${CMAKE_CURRENT_LIST_DIR}/gui_windows_system.cpp)
# X11 input: one X event translated, and translated and dispatched into a control
zn_add_bench(zn_bench_gui_windows_x11_input ${CMAKE_CURRENT_LIST_DIR}/gui_windows_x11_input.cpp)
# clipboard: a text round trip of 1 MB
zn_add_bench(zn_bench_gui_clipboard ${CMAKE_CURRENT_LIST_DIR}/gui_clipboard.cpp)
# layout loader: creator lookup against a linear scan of 77 names, a 200-element definition read
zn_add_bench(zn_bench_gui_loader ${CMAKE_CURRENT_LIST_DIR}/gui_loader.cpp)
# X11 backend: presenting a 1000 x 700 back buffer with XPutImage and MIT-SHM under a private Xvfb
zn_add_bench(zn_bench_gui_windows_x11 ${CMAKE_CURRENT_LIST_DIR}/gui_windows_x11.cpp)
# X11 backend started whole: an open panel's idle cost at FPS 40, one X event through the pump
zn_add_bench(zn_bench_gui_windows_x11_wired ${CMAKE_CURRENT_LIST_DIR}/gui_windows_x11_wired.cpp)
# input: each kind of native event through a styled window, with its heap calls per event
zn_add_bench(zn_bench_gui_windows_input ${CMAKE_CURRENT_LIST_DIR}/gui_windows_input.cpp)
# layouts: measuring and placing 500 controls through side, grid and client layouts
zn_add_bench(zn_bench_gui_layouts ${CMAKE_CURRENT_LIST_DIR}/gui_layouts.cpp)
# sizing: the first initialisation of a 500-control window, the plastic-size search
zn_add_bench(zn_bench_gui_sizing ${CMAKE_CURRENT_LIST_DIR}/gui_sizing.cpp)
# menus: measuring and placing a menu of 1000 items on a 1920 x 1080 screen
zn_add_bench(zn_bench_gui_menus ${CMAKE_CURRENT_LIST_DIR}/gui_menus.cpp)
# window state: saving and loading a window of 200 sub-controls, into an item and through its file
zn_add_bench(zn_bench_gui_state ${CMAKE_CURRENT_LIST_DIR}/gui_state.cpp)
# OpenGL texture cache on Mesa: uploads, the product's images per frame and their texture memory, batched deletion
zn_add_bench(zn_bench_gui_opengl_textures ${CMAKE_CURRENT_LIST_DIR}/gui_opengl_textures.cpp)
# OpenGL drawer on Mesa: a scene's frame beside the software drawer's in the same run
zn_add_bench(zn_bench_gui_opengl_frame ${CMAKE_CURRENT_LIST_DIR}/gui_opengl_frame.cpp)
# OpenGL lines: polylines thin and thick, graph curves and single segments through llvmpipe, beside the software drawer
zn_add_bench(zn_bench_gui_opengl_lines ${CMAKE_CURRENT_LIST_DIR}/gui_opengl_lines.cpp)
# base style: Initialize of a full package at factors 1, 1.5 and 2; first use of every icon per size
zn_add_bench(zn_bench_gui_styles_base ${CMAKE_CURRENT_LIST_DIR}/gui_styles_base.cpp)
# widgets: a paint of the gallery window (every widget kind in five states) at factors 1 and 2, beside its bare fill
zn_add_bench(zn_bench_gui_widgets_gallery ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_gallery.cpp
             ${PROJECT_SOURCE_DIR}/tests/gui/widgets/NWidgetGallery.cpp
             ${PROJECT_SOURCE_DIR}/tests/support/NBuiltInStylePackage.cpp)
# textured style: Initialize at factors 1, 1.5 and 2 and a derived style, the gallery's paint in software and OpenGL,
# a nine-slice paint at three sizes, a colourised-copy hit and miss
zn_add_bench(zn_bench_gui_textured_style ${CMAKE_CURRENT_LIST_DIR}/gui_textured_style.cpp
             ${PROJECT_SOURCE_DIR}/tests/gui/widgets/NWidgetGallery.cpp
             ${PROJECT_SOURCE_DIR}/tests/support/NBuiltInStylePackage.cpp)
# scroll bars over 10 000 rows: SetAll, EnsureVisible, thumb geometry, one wheel step
zn_add_bench(zn_bench_gui_widgets_bars ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_bars.cpp)
# knobs: a scripted drag of 1000 moves on a knob bound to a module's mix parameter
zn_add_bench(zn_bench_gui_widgets_knobs ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_knobs.cpp)
# widgets: a vertical-drag value control bound to a parameter, from an input event to its change
zn_add_bench(zn_bench_gui_widgets_value ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_value.cpp)
# buttons: one repeat of a held repeater on the timer queue, a button's press and release
zn_add_bench(zn_bench_gui_widgets_buttons ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_buttons.cpp)
# selection widgets: a selector pick by mouse to its queued OnChange, a check-box toggle in a radio group
zn_add_bench(zn_bench_gui_widgets_select ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_select.cpp)
# colour editor: refilling the 256 x 256 HSV field per drag step for each selector channel, and a whole strip drag step
zn_add_bench(zn_bench_gui_widgets_color ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_color.cpp)
# text field: a keystroke into a 10 000-character multi-line field with its full line split, select all and copy
zn_add_bench(zn_bench_gui_widgets_edit ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_edit.cpp)
# text field painting: a paint of a 10 000-character multi-line field, one caret blink with its immediate update
zn_add_bench(zn_bench_gui_widgets_editin ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_editin.cpp)
# on-screen keyboards: a paint of the 128-key piano at zoom 1 and 16, a keyboard key press to the target's character event
zn_add_bench(zn_bench_gui_widgets_keys ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_keys.cpp)
# views: a re-layout of a 4 x 4 splitter, one scroll step of a scroller with its repaint
zn_add_bench(zn_bench_gui_widgets_views ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_views.cpp)
# tab set: 20 fitted tab rectangles, a selection change in scrolling mode, a hover move
zn_add_bench(zn_bench_gui_widgets_tabset ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_tabset.cpp)
# list box: Actualise over 100 000 rows, one paint of 1 000 and of 100 000 rows
zn_add_bench(zn_bench_gui_widgets_listbox ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_listbox.cpp)
# menu bar: a hover move along 12 items, the item under the pointer, a paint beside its bare fill, measuring
zn_add_bench(zn_bench_gui_widgets_menubar ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_menubar.cpp)
# popup menus: sizing and placing a menu of 1 000 items, the mark-up of one row
zn_add_bench(zn_bench_gui_widgets_menu ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_menu.cpp)
# message boxes: a question opened in the modal loop and answered, a repaint of an open error box, the wait cursor on and off
zn_add_bench(zn_bench_gui_widgets_msgbox ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_msgbox.cpp)
# list box input: keys, clicks in single and multiple selection and a reorder step over 1 000 and 100 000 rows
zn_add_bench(zn_bench_gui_widgets_lbinput ${CMAKE_CURRENT_LIST_DIR}/gui_widgets_lbinput.cpp)
# file list: opening a folder of 10 000 entries, with and without icons, beside ls -1v of the same folder
zn_add_bench(zn_bench_gui_lists_filelist ${CMAKE_CURRENT_LIST_DIR}/gui_lists_filelist.cpp)
# tree control: ActualiseState and EnsureVisible over 10 001 nodes, one paint of a full page
zn_add_bench(zn_bench_gui_lists_tree ${CMAKE_CURRENT_LIST_DIR}/gui_lists_tree.cpp)
# tree state: SaveState and LoadState of 10 001 nodes with 1 000 open
zn_add_bench(zn_bench_gui_lists_treestate ${CMAKE_CURRENT_LIST_DIR}/gui_lists_treestate.cpp)
# folder tree: opening a folder of 10 000 sub-folders without and with details, beside ls -1v of it
zn_add_bench(zn_bench_gui_lists_dirdyn ${CMAKE_CURRENT_LIST_DIR}/gui_lists_dirdyn.cpp)
# folder tree: scrolling 500 unopened folders one row at a time with a paint after each step
zn_add_bench(zn_bench_gui_lists_dirctl ${CMAKE_CURRENT_LIST_DIR}/gui_lists_dirctl.cpp)
# file selector: first layout and paint over a folder of 1 000 files with every button set
zn_add_bench(zn_bench_gui_lists_selector ${CMAKE_CURRENT_LIST_DIR}/gui_lists_selector.cpp)
# file window: built, laid out and first painted over a folder of 1 000 files
zn_add_bench(zn_bench_gui_lists_dialog ${CMAKE_CURRENT_LIST_DIR}/gui_lists_dialog.cpp)
zn_add_bench(zn_bench_gui_custom ${CMAKE_CURRENT_LIST_DIR}/gui_custom.cpp
             ${PROJECT_SOURCE_DIR}/tests/support/NBuiltInStylePackage.cpp)
# preset store: 10 000 presets in 200 folders loaded, checked, edited, packed and looked up
zn_add_bench(zn_bench_gui_presets ${CMAKE_CURRENT_LIST_DIR}/gui_presets.cpp)
# root menu entries: the first 100 of 10 000 packed top-level presets, unpacked or not
zn_add_bench(zn_bench_gui_presets_rootmenu ${CMAKE_CURRENT_LIST_DIR}/gui_presets_rootmenu.cpp)
# preset window: a search keystroke's refresh at the root and in a folder of 5 000 of 10 000 presets, the tree built
zn_add_bench(zn_bench_gui_presets_window ${CMAKE_CURRENT_LIST_DIR}/gui_presets_window.cpp)
# preset backups of 200 store files beside tar -czf of them, and their restore
zn_add_bench(zn_bench_gui_presets_backup ${CMAKE_CURRENT_LIST_DIR}/gui_presets_backup.cpp)
# documentation: the mark-up pass over a 20 kB help text
zn_add_bench(zn_bench_gui_documentation_markup ${CMAKE_CURRENT_LIST_DIR}/gui_documentation_markup.cpp)
# documentation: a window of 200 controls documented from one window picture
zn_add_bench(zn_bench_gui_documentation_window ${CMAKE_CURRENT_LIST_DIR}/gui_documentation_window.cpp)
# axis renderers: the list renderer's Process over 201 and 500 ticks at four levels of detail, labels measured or not
zn_add_bench(zn_bench_gui_axis_renderers ${CMAKE_CURRENT_LIST_DIR}/gui_axis_renderers.cpp)
# function graphs: a paint over 1000 columns (curve, ramp, bars) per column, drawn and sampled only; an array graph of 4096 samples
zn_add_bench(zn_bench_gui_function_graphs ${CMAKE_CURRENT_LIST_DIR}/gui_function_graphs.cpp)
# interval graph: a paint of six bands on a 1000 x 400 field, one step of a limit drag
zn_add_bench(zn_bench_gui_graph_intervals ${CMAKE_CURRENT_LIST_DIR}/gui_graph_intervals.cpp)
# bar meter: one frame of 8 lanes, solid and divided bars
zn_add_bench(zn_bench_gui_bar_meter ${CMAKE_CURRENT_LIST_DIR}/gui_bar_meter.cpp)
# bar graphs: the harmonics graph painted with 256 bars, the step sequencer graph at 32 steps as bars and with its oscillator
zn_add_bench(zn_bench_gui_bar_graph ${CMAKE_CURRENT_LIST_DIR}/gui_bar_graph.cpp)
# graph editor: a 1000 x 400 paint of labels and grid, and with four curves of 1000 points
zn_add_bench(zn_bench_gui_graphs_editor ${CMAKE_CURRENT_LIST_DIR}/gui_graphs_editor.cpp)
# order editor: NOrder12 encode and decode, a 12-tile paint
zn_add_bench(zn_bench_gui_order_editor ${CMAKE_CURRENT_LIST_DIR}/gui_order_editor.cpp)
# XY pad: a paint of a circular pad of 8 corners on a 300 x 300 field; the corner weights alone
zn_add_bench(zn_bench_gui_xypad ${CMAKE_CURRENT_LIST_DIR}/gui_xypad.cpp)
# switch: a rectangle-mode paint of 2, 4 and 12 states, one state-stepping press
zn_add_bench(zn_bench_gui_custom_switch ${CMAKE_CURRENT_LIST_DIR}/gui_custom_switch.cpp)
# editor analysis: the audio thread's feed of 16 analysis taps to the editor's analysers and tuners
zn_add_bench(zn_bench_gui_custom_analysis ${CMAKE_CURRENT_LIST_DIR}/gui_custom_analysis.cpp)
# settings text of the product editor: 135 macro values encoded as "$" text, decoded, and pasted into the product
zn_add_bench(zn_bench_gui_custom_settings ${CMAKE_CURRENT_LIST_DIR}/gui_custom_settings.cpp)
# product editor: the product's own layout, first and steady headless frame at DPI factors 1 and 2
zn_add_bench(zn_bench_gui_product_editor ${CMAKE_CURRENT_LIST_DIR}/gui_product_editor.cpp
             ${PROJECT_SOURCE_DIR}/tests/support/NBuiltInStylePackage.cpp)
# envelope graph: a paint at 10, 1000 and 100000 points, a mouse-move hit test at the same counts
zn_add_bench(zn_bench_gui_envelope_graph ${CMAKE_CURRENT_LIST_DIR}/gui_envelope_graph.cpp)
# envelope presets: the list-box picture and the save of a preset at 2, 1000 and 100000 points
zn_add_bench(zn_bench_gui_envelope_presets ${CMAKE_CURRENT_LIST_DIR}/gui_envelope_presets.cpp)
# envelope CSV: importing 100000 lines (parse, one swap and repair) from memory and a file, against strtod alone; exporting
zn_add_bench(zn_bench_gui_envelope_csv ${CMAKE_CURRENT_LIST_DIR}/gui_envelope_csv.cpp)
# the audio level analyser on 60 s of audio at two details
zn_add_bench(zn_bench_gui_level_analyser ${CMAKE_CURRENT_LIST_DIR}/gui_level_analyser.cpp)
# harmonics generator window: opening it (build, layout, first paint) with and without a 10-s sample; the analysis of
# a 10-s sample on the GUI thread at 1, 16 and 256 averaged periods
zn_add_bench(zn_bench_gui_oscillator_generator ${CMAKE_CURRENT_LIST_DIR}/gui_oscillator_generator.cpp)
# oscillator advanced settings window: built, laid out and first painted, base and textured style
zn_add_bench(zn_bench_gui_oscillator_advanced ${CMAKE_CURRENT_LIST_DIR}/gui_oscillator_advanced.cpp
             ${PROJECT_SOURCE_DIR}/tests/support/NBuiltInStylePackage.cpp)
# oscillator editor: a viewer paint at 400 x 170; opening the editor (build, layout, first paint) in both modes
zn_add_bench(zn_bench_gui_oscillator_editor ${CMAKE_CURRENT_LIST_DIR}/gui_oscillator_editor.cpp)
# step sequencer window: opening it (build, show, first paint) on an oscillator editor and alone; the build alone
zn_add_bench(zn_bench_gui_step_sequencer ${CMAKE_CURRENT_LIST_DIR}/gui_step_sequencer.cpp
             ${PROJECT_SOURCE_DIR}/tests/support/NBuiltInStylePackage.cpp)
# equaliser band graph: a paint of six selected bands on a 1000 x 400 field, a mouse-move hit test over them
zn_add_bench(zn_bench_gui_equalizer_bands ${CMAKE_CURRENT_LIST_DIR}/gui_equalizer_bands.cpp)
# comb tap graph: a paint of four taps into a 1000 x 400 bitmap, a hover's hit test
zn_add_bench(zn_bench_gui_comb_graph ${CMAKE_CURRENT_LIST_DIR}/gui_comb_graph.cpp)
# equaliser response: the channel curve over 1000 columns for 6 static and 5 dynamic bands, drawn and sampled only; the snapshot; the builder's editor
zn_add_bench(zn_bench_gui_equalizer_response ${CMAKE_CURRENT_LIST_DIR}/gui_equalizer_response.cpp)
# saturator curve: a paint over 1000 columns for soft and clipping modes with and without a threshold, sampled only; the level line
zn_add_bench(zn_bench_gui_saturator_graph ${CMAKE_CURRENT_LIST_DIR}/gui_saturator_graph.cpp)
# frequency areas overlay: 12 labelled ranges in four stretched rows over 1000 x 400, with and without a font
zn_add_bench(zn_bench_gui_areas_graph ${CMAKE_CURRENT_LIST_DIR}/gui_areas_graph.cpp)
# wobbler visualiser: a paint of the two-filter curve at 48 and 192 kHz, and its snapshot alone
zn_add_bench(zn_bench_gui_wobbler_visualizer ${CMAKE_CURRENT_LIST_DIR}/gui_wobbler_visualizer.cpp)
# spectrum analyser display: a full paint of 1000 x 400 (four appearances on two states, comparison, sonogram), the paint of given frames, the paint hook alone
zn_add_bench(zn_bench_gui_spectral_analyzer ${CMAKE_CURRENT_LIST_DIR}/gui_spectral_analyzer.cpp)
# sonogram: a paint with one new line and a full re-render on a 1000 x 400 field; queueing one frame
zn_add_bench(zn_bench_gui_spectral_sonogram ${CMAKE_CURRENT_LIST_DIR}/gui_spectral_sonogram.cpp)
# meter time graphs: the copy of a 1000-pixel time buffer, a paint of a level graph and of a band over 1000 x 400 (and with a silent drawer), the time-graph editor's layers
zn_add_bench(zn_bench_gui_meters_graphs ${CMAKE_CURRENT_LIST_DIR}/gui_meters_graphs.cpp)
# level meters: a meter panel of 8 bars painted, and its refresh
zn_add_bench(zn_bench_gui_meters ${CMAKE_CURRENT_LIST_DIR}/gui_meters.cpp)
