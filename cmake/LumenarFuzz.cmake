# libFuzzer builds of the readers of outside files and answers (the fuzz/
# folder), in a build folder of their own with clang:
#   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DLUMENAR_FUZZ=ON \
#     -DLUMENAR_TESTS=OFF -DLUMENAR_BENCH=OFF
# Every object gets the fuzzer's coverage and the address and undefined-
# behaviour sanitizers, so a read past a buffer or an overflow stops a run.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "LUMENAR_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++): libFuzzer comes with it")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
