ovicraft_bench(bench_bytes SOURCES bytes_bench.cpp DEPS ovicraft_bytes)
