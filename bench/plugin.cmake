# Benchmark programs of plugin/ (one zn_add_bench per program)
# plug-in core: initialisation, lookup, object size, tempo sync
zn_add_bench(zn_bench_plugin_core ${CMAKE_CURRENT_LIST_DIR}/plugin_core.cpp)
# host-facing costs: chunks, undo snapshots, MIDI delivery, ProcessAudio over Full_Process
zn_add_bench(zn_bench_plugin_host ${CMAKE_CURRENT_LIST_DIR}/plugin_host.cpp)
# block pipeline: Full_Process per block, automation points, oversampling, helpers
zn_add_bench(zn_bench_plugin_pipeline ${CMAKE_CURRENT_LIST_DIR}/plugin_pipeline.cpp)
# module grid: per-module overhead, nested compile, Enabled toggle, graph document load and save
zn_add_bench(zn_bench_plugin_modular ${CMAKE_CURRENT_LIST_DIR}/plugin_modular.cpp)
# multiband base: ns per sample by crossover type and band count with pass-through bands
zn_add_bench(zn_bench_plugin_multiband ${CMAKE_CURRENT_LIST_DIR}/plugin_multiband.cpp)
# modulators: NLFO::Process per block in each mode with 8 targets
zn_add_bench(zn_bench_plugin_modulators ${CMAKE_CURRENT_LIST_DIR}/plugin_modulators.cpp)
# spectrum analyser feed: Process per host block through routing, mix and states, by rate, size, overlap, stages, states, sonogram and block
zn_add_bench(zn_bench_plugin_spectral_analyzer_feed ${CMAKE_CURRENT_LIST_DIR}/plugin_spectral_analyzer_feed.cpp)
# the framework's own cost in the product: blocks of 32, 128 and 512 frames whole and less the modules' own work
zn_add_bench(zn_bench_plugin_framework ${CMAKE_CURRENT_LIST_DIR}/plugin_framework.cpp)
