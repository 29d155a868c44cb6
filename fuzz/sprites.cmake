ovicraft_fuzz_target(fuzz_c16 SOURCES fuzz_c16.cpp DEPS ovicraft_sprites)
ovicraft_fuzz_target(fuzz_s16 SOURCES fuzz_s16.cpp DEPS ovicraft_sprites)
ovicraft_fuzz_target(fuzz_spr SOURCES fuzz_spr.cpp DEPS ovicraft_sprites)
ovicraft_fuzz_target(fuzz_image SOURCES fuzz_image.cpp DEPS ovicraft_image)
