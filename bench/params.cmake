# Benchmark programs of params/
# parameters
zn_add_bench(params ${CMAKE_CURRENT_LIST_DIR}/params.cpp)
# values
zn_add_bench(params_values ${CMAKE_CURRENT_LIST_DIR}/params_values.cpp)
# modulation
zn_add_bench(params_modulation ${CMAKE_CURRENT_LIST_DIR}/params_modulation.cpp)
# macro controls
zn_add_bench(params_multiparameter ${CMAKE_CURRENT_LIST_DIR}/params_multiparameter.cpp)
# content handles
zn_add_bench(params_content ${CMAKE_CURRENT_LIST_DIR}/params_content.cpp)
