# phaser: whole block processing, stereo, Mode 4 and Mode 100 (and Mode 4 saturated)
zn_add_bench(zn_bench_modules_phaser ${CMAKE_CURRENT_LIST_DIR}/modules_phaser.cpp)
