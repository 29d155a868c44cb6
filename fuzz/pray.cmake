ovicraft_fuzz_target(fuzz_pray SOURCES pray_fuzz.cpp DEPS ovicraft_pray)
