# The start function the exported entries run: its first run in a process, and every later one.
zn_add_bench(zn_bench_library ${CMAKE_CURRENT_LIST_DIR}/library_start.cpp)
