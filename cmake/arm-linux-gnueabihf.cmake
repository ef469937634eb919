# 32-bit ARM (armeabi-v7a on a phone): 32-bit long and pointers, unsigned char.
#   cmake -S . -B build-armhf -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(SCOPELINE_CROSS_TRIPLE arm-linux-gnueabihf)
set(SCOPELINE_CROSS_PROCESSOR armv7l)
set(SCOPELINE_CROSS_QEMU arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross-arm.cmake)
