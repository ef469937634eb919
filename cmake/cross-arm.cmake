# Clang 16 and libc++ for a phone's ARM processor, against Debian's packages for that
# architecture (multiarch), run under qemu-user. Included by aarch64-linux-gnu.cmake and
# arm-linux-gnueabihf.cmake, which set SCOPELINE_CROSS_TRIPLE and SCOPELINE_CROSS_PROCESSOR.
#
# Debian's libc++ packages cannot be installed for a second architecture beside the machine's
# own (they share a folder), so scripts/cross-libcxx unpacks them into
# build-cross/libcxx/<triple> and the build links them statically from there.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${SCOPELINE_CROSS_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${SCOPELINE_CROSS_TRIPLE})

set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET ${SCOPELINE_CROSS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${SCOPELINE_CROSS_TRIPLE})

get_filename_component(scopeline_cross_libcxx
  "${CMAKE_CURRENT_LIST_DIR}/../build-cross/libcxx/${SCOPELINE_CROSS_TRIPLE}/usr/lib/llvm-16" ABSOLUTE)
if(NOT EXISTS "${scopeline_cross_libcxx}/lib/libc++.a")
  message(FATAL_ERROR "No libc++ for ${SCOPELINE_CROSS_TRIPLE} in ${scopeline_cross_libcxx}: "
                      "run scripts/cross-libcxx first")
endif()
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${scopeline_cross_libcxx}/include/c++/v1")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld -nostdlib++")
# Last on every link line, after the project's own libraries.
set(CMAKE_CXX_STANDARD_LIBRARIES
    "${scopeline_cross_libcxx}/lib/libc++.a ${scopeline_cross_libcxx}/lib/libc++abi.a ${scopeline_cross_libcxx}/lib/libunwind.a -lpthread")

# Libraries and headers of the target come from Debian's multiarch folders; the build machine's
# own pkg-config files (SDL2 for x86-64) are never taken, so the build is headless.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${SCOPELINE_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test binaries (GoogleTest's discovery, CTest, the golden scenarios) run under qemu-user, with
# the target's loader and libraries from the multiarch folders under /.
# GoogleTest's death tests run in a forked child, not a new process: qemu-user cannot start an
# ARM binary from inside one (no binfmt handler is registered on these machines).
find_program(SCOPELINE_QEMU qemu-${SCOPELINE_CROSS_QEMU} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR env GTEST_DEATH_TEST_STYLE=fast ${SCOPELINE_QEMU} -L /)
