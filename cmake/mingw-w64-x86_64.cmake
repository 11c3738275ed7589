# Cross build for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix,
# mingw-w64-x86-64-dev, libz-mingw-w64-dev), for the core and orbitra-cli:
#   cmake -S . -B build/mingw -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DORBITRA_CORE_ONLY=ON
# The posix flavour of the compiler has std::thread and friends; the win32 flavour does not.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORBITRA_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ORBITRA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORBITRA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORBITRA_MINGW_TRIPLET}-windres)

# Libraries, headers and packages come from the MinGW tree only; programs from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ORBITRA_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must not report the build machine's libraries (libzip above all) as the target's.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${ORBITRA_MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The compiler's own run-time libraries go into the executable, so it runs (under Wine too)
# without libgcc_s, libstdc++ and winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
