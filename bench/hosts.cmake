zn_add_bench(zn_bench_hosts ${CMAKE_CURRENT_LIST_DIR}/hosts_faces.cpp)
