# Benchmark programs of system/
# locks
zn_add_bench(zn_bench_system_locks ${CMAKE_CURRENT_LIST_DIR}/system_locks.cpp)
# streams
zn_add_bench(zn_bench_system_streams ${CMAKE_CURRENT_LIST_DIR}/system_streams.cpp)
# resource libraries
zn_add_bench(zn_bench_system_rlib ${CMAKE_CURRENT_LIST_DIR}/system_rlib.cpp)
# files
zn_add_bench(zn_bench_system_files ${CMAKE_CURRENT_LIST_DIR}/system_files.cpp)
# thread pool
zn_add_bench(zn_bench_system_pool ${CMAKE_CURRENT_LIST_DIR}/system_pool.cpp)
# audio
zn_add_bench(zn_bench_system_audio ${CMAKE_CURRENT_LIST_DIR}/system_audio.cpp)
# audio files
zn_add_bench(zn_bench_system_audio_files ${CMAKE_CURRENT_LIST_DIR}/system_audio_files.cpp)
# main-loop timers: the queue with 1000 timers
zn_add_bench(zn_bench_system_timers ${CMAKE_CURRENT_LIST_DIR}/system_timers.cpp)
