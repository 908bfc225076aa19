# Benchmark programs of modules/ (one zn_add_bench per program)
# building blocks: merger modes, crossover types, comb reads, band-pass glides, AGC, ratio forms
zn_add_bench(zn_bench_modules_building_blocks ${CMAKE_CURRENT_LIST_DIR}/modules_building_blocks.cpp)
# dynamics: ProcessLimiter at three look-aheads, the multiband limiter, the saturator configurations
zn_add_bench(zn_bench_modules_dynamics ${CMAKE_CURRENT_LIST_DIR}/modules_dynamics.cpp)
