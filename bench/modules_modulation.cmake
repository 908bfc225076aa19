# Benchmark programs of the modulation-effect modules (one zn_add_bench per program)
# modulation base: the LFO block generator per sample (constant rate, rate buffer, double, override, de-click)
zn_add_bench(zn_bench_modules_modulation_base ${CMAKE_CURRENT_LIST_DIR}/modules_modulation_base.cpp)
# chorus: whole block processing per stereo sample, 2 and 10 voices, cubic and sinc reads
zn_add_bench(zn_bench_modules_chorus ${CMAKE_CURRENT_LIST_DIR}/modules_chorus.cpp)
# phaser: whole block processing, stereo, Mode 4 and Mode 100 (and Mode 4 saturated)
zn_add_bench(zn_bench_modules_phaser ${CMAKE_CURRENT_LIST_DIR}/modules_phaser.cpp)
# wobbler: default, LFO sweep, "Ultra" with a phase difference (512 and 128 frames), everything on
zn_add_bench(zn_bench_modules_wobbler ${CMAKE_CURRENT_LIST_DIR}/modules_wobbler.cpp)
# flanger: each of the 32 block instances, the whole block path (cubic and sinc), the voice path
zn_add_bench(zn_bench_modules_flanger ${CMAKE_CURRENT_LIST_DIR}/modules_flanger.cpp)
