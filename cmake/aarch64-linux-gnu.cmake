# 64-bit ARM (arm64-v8a on a phone): cmake -S . -B build-arm64 -G Ninja
#   -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(SCOPELINE_CROSS_TRIPLE aarch64-linux-gnu)
set(SCOPELINE_CROSS_PROCESSOR aarch64)
set(SCOPELINE_CROSS_QEMU aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-arm.cmake)
