# Benchmark programs of dsp/
# kernels
zn_add_bench(dsp_kernels ${CMAKE_CURRENT_LIST_DIR}/dsp_kernels.cpp)
# spectral and delay
zn_add_bench(dsp_spectral_fft ${CMAKE_CURRENT_LIST_DIR}/dsp_spectral_fft.cpp)
zn_add_bench(dsp_delay_reads ${CMAKE_CURRENT_LIST_DIR}/dsp_delay_reads.cpp)
# saturation
zn_add_bench(dsp_saturation ${CMAKE_CURRENT_LIST_DIR}/dsp_saturation.cpp)
# filters
zn_add_bench(dsp_filters ${CMAKE_CURRENT_LIST_DIR}/dsp_filters.cpp)
# oscillator read-out, transforms and rendering
zn_add_bench(dsp_oscillator ${CMAKE_CURRENT_LIST_DIR}/dsp_oscillator.cpp)
# envelopes
zn_add_bench(dsp_envelopes ${CMAKE_CURRENT_LIST_DIR}/dsp_envelopes.cpp)
# FFT block processors and pitch detection
zn_add_bench(dsp_fft_processors ${CMAKE_CURRENT_LIST_DIR}/dsp_fft_processors.cpp)
# oversampling
zn_add_bench(dsp_oversampling ${CMAKE_CURRENT_LIST_DIR}/dsp_oversampling.cpp)
# dynamics engines, automatic gain control, spectral crossover
zn_add_bench(dsp_dynamics ${CMAKE_CURRENT_LIST_DIR}/dsp_dynamics.cpp)
# generalized filters and their modulated driver
zn_add_bench(dsp_generalized_filters ${CMAKE_CURRENT_LIST_DIR}/dsp_generalized_filters.cpp)
# envelope generator
zn_add_bench(dsp_adsr ${CMAKE_CURRENT_LIST_DIR}/dsp_adsr.cpp)
# equalisers; eq_file_process is the whole-process file program of the peer comparison
zn_add_bench(dsp_equalizer ${CMAKE_CURRENT_LIST_DIR}/dsp_equalizer.cpp)
add_executable(eq_file_process ${CMAKE_CURRENT_LIST_DIR}/eq_file_process.cpp)
target_link_libraries(eq_file_process PRIVATE zentrave_core)
# the spectrum analyser's feed per host block
zn_add_bench(dsp_spectral_analyzer ${CMAKE_CURRENT_LIST_DIR}/dsp_spectral_analyzer.cpp)
# spectrum analyser: reading results and shaping them for display
zn_add_bench(dsp_spectral_results ${CMAKE_CURRENT_LIST_DIR}/dsp_spectral_results.cpp)
# one frame of the single-note and the polyphonic tuner
zn_add_bench(dsp_tuners ${CMAKE_CURRENT_LIST_DIR}/dsp_tuners.cpp)
