# Benchmark programs of base/ (one zn_add_bench per program)
# strings
zn_add_bench(zn_bench_base_strings ${CMAKE_CURRENT_LIST_DIR}/base_strings.cpp)
# comparison, searching
zn_add_bench(zn_bench_base_compare ${CMAKE_CURRENT_LIST_DIR}/base_compare.cpp)
# formatter
zn_add_bench(zn_bench_base_formatter ${CMAKE_CURRENT_LIST_DIR}/base_formatter.cpp)
# containers
zn_add_bench(zn_bench_base_containers ${CMAKE_CURRENT_LIST_DIR}/base_containers.cpp)
