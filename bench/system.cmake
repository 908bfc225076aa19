# Benchmark programs of system/
# locks
zn_add_bench(zn_bench_system_locks ${CMAKE_CURRENT_LIST_DIR}/system_locks.cpp)
# streams
zn_add_bench(zn_bench_system_streams ${CMAKE_CURRENT_LIST_DIR}/system_streams.cpp)
