# Benchmark programs of audio/
# the meter views' feeds
zn_add_bench(audio_meters ${CMAKE_CURRENT_LIST_DIR}/audio_meters.cpp)
