# Benchmark programs of graphics/; pixman and cairo are peers of this program alone.
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZN_BENCH_PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(ZN_BENCH_CAIRO REQUIRED IMPORTED_TARGET cairo)
# transfers, stretches, masks, resampling; shapes and lines; the peers beside their rows
zn_add_bench(zn_bench_graphics ${CMAKE_CURRENT_LIST_DIR}/graphics_transfers.cpp
             ${CMAKE_CURRENT_LIST_DIR}/graphics_shapes.cpp)
target_link_libraries(zn_bench_graphics PRIVATE PkgConfig::ZN_BENCH_PIXMAN PkgConfig::ZN_BENCH_CAIRO)
# image files: decoding and encoding beside libpng and libjpeg-turbo called directly
zn_add_bench(zn_bench_graphics_images ${CMAKE_CURRENT_LIST_DIR}/graphics_images.cpp
             ${CMAKE_CURRENT_LIST_DIR}/graphics_colorize.cpp)
# fonts: our glyph cache beside FreeType's own loop, measuring, the font scan
zn_add_bench(zn_bench_graphics_fonts ${CMAKE_CURRENT_LIST_DIR}/graphics_fonts.cpp)
# text: layout and drawing of a wrapped paragraph, warm and cold, beside FreeType's loop
zn_add_bench(zn_bench_graphics_text ${CMAKE_CURRENT_LIST_DIR}/graphics_text.cpp)
# pictures of a loaded sample: the spectrogram on the pool and the waveform
zn_add_bench(zn_bench_graphics_audio_bitmap ${CMAKE_CURRENT_LIST_DIR}/graphics_audio_bitmap.cpp)
