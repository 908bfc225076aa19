zn_add_bench(zn_bench_hosts ${CMAKE_CURRENT_LIST_DIR}/hosts_faces.cpp ${CMAKE_CURRENT_LIST_DIR}/hosts_test_files.cpp
             ${CMAKE_CURRENT_LIST_DIR}/hosts_au.cpp)
target_link_libraries(zn_bench_hosts PRIVATE PkgConfig::SNDFILE)
target_sources(zn_bench_hosts PRIVATE ${CMAKE_CURRENT_LIST_DIR}/hosts_aax.cpp)
# The editor through the VST3 face on the library's window layer, headless and under Xvfb
zn_add_bench(zn_bench_hosts_editor ${CMAKE_CURRENT_LIST_DIR}/hosts_editor.cpp)
