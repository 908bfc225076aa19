# Benchmark programs of graphics/
# fonts
zn_add_bench(zn_bench_graphics_fonts ${CMAKE_CURRENT_LIST_DIR}/graphics_fonts.cpp)
