# Benchmark programs of the product (one zn_add_bench per program)
# the whole product: start-up and first set-up, a full compile of the default graph,
# one 128-sample stereo block, state chunk save and load
zn_add_bench(zn_bench_product ${CMAKE_CURRENT_LIST_DIR}/product.cpp)
# the A/B switch and random settings over the 135 public macro controls
zn_add_bench(zn_bench_product_ab ${CMAKE_CURRENT_LIST_DIR}/product_ab.cpp)
