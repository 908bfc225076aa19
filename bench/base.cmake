# Benchmark programs of base/ (one zn_add_bench per program)
# strings
# formatter
# containers
