# Benchmark programs of graphics/: image files
zn_add_bench(zn_bench_graphics_images ${CMAKE_CURRENT_LIST_DIR}/graphics_images.cpp)
