# Benchmark programs of system/
# locks
