ovicraft_bench(bench_vfs SOURCES vfs_bench.cpp DEPS ovicraft_vfs ovicraft_host)
