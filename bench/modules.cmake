# Benchmark programs of modules/
zn_add_bench(modules_delay ${CMAKE_CURRENT_LIST_DIR}/modules_delay.cpp)
