# Benchmark programs of gui/
# rich text: parsing and copying a help document
zn_add_bench(zn_bench_gui_stml ${CMAKE_CURRENT_LIST_DIR}/gui_stml.cpp)
