# Clang 16 with LLVM's own standard library, libc++: the pairing the phones' native toolchain
# uses, checked here on Linux.
#   cmake -S . -B build-clang -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/clang-libcxx.cmake
# More compiler flags go in CXXFLAGS at the first configure: a -DCMAKE_CXX_FLAGS would replace
# -stdlib=libc++ below. GoogleTest is then built from source (tests/CMakeLists.txt).
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-stdlib=libc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-stdlib=libc++")
