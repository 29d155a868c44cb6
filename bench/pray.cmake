ovicraft_bench(bench_pray SOURCES pray_bench.cpp DEPS ovicraft_pray ovicraft_vfs ovicraft_host)
