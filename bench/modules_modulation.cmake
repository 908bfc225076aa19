# Benchmark programs of the modulation-effect modules (one zn_add_bench per program)
# modulation base: the LFO block generator per sample (constant rate, rate buffer, double, override, de-click)
zn_add_bench(zn_bench_modules_modulation_base ${CMAKE_CURRENT_LIST_DIR}/modules_modulation_base.cpp)
# flanger: each of the 32 block instances, the whole block path (cubic and sinc), the voice path
zn_add_bench(zn_bench_modules_flanger ${CMAKE_CURRENT_LIST_DIR}/modules_flanger.cpp)
