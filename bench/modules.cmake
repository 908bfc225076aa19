# Benchmark programs of modules/ (one zn_add_bench per program)
# building blocks: merger modes, crossover types, comb reads, band-pass glides, AGC, ratio forms
zn_add_bench(zn_bench_modules_building_blocks ${CMAKE_CURRENT_LIST_DIR}/modules_building_blocks.cpp)
# rotary speaker: simulator bank, partitioned convolution, mathematical share, EQ stage, whole module
zn_add_bench(zn_bench_modules_rotary ${CMAKE_CURRENT_LIST_DIR}/modules_rotary.cpp)
# delay: kernel against the reference model per case
zn_add_bench(zn_bench_modules_delay ${CMAKE_CURRENT_LIST_DIR}/modules_delay.cpp)
# dynamics: ProcessLimiter at three look-aheads (alone and in band mode), the multiband limiter, the saturator configurations
zn_add_bench(zn_bench_modules_dynamics ${CMAKE_CURRENT_LIST_DIR}/modules_dynamics.cpp)
# modulation effects: their own list
include(${CMAKE_CURRENT_LIST_DIR}/modules_modulation.cmake)
