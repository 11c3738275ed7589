# Cross build of the whole program for 64-bit Windows: the MinGW-w64 compilers of
# mingw-w64-x86_64.cmake, and the Qt, libzip, SQLite and libqrencode DLLs of the prefix that
# scripts/windows-deps makes in build/windows-deps (ORBITRA_WINDOWS_DEPS names another one):
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64-qt.cmake
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake)

if(NOT ORBITRA_WINDOWS_DEPS)
  if(DEFINED ENV{ORBITRA_WINDOWS_DEPS})
    set(ORBITRA_WINDOWS_DEPS $ENV{ORBITRA_WINDOWS_DEPS})
  else()
    get_filename_component(ORBITRA_WINDOWS_DEPS ${CMAKE_CURRENT_LIST_DIR}/../build/windows-deps ABSOLUTE)
  endif()
endif()
if(NOT EXISTS ${ORBITRA_WINDOWS_DEPS}/lib/cmake/Qt6/Qt6Config.cmake)
  message(FATAL_ERROR "No Windows libraries in ${ORBITRA_WINDOWS_DEPS}: run scripts/windows-deps")
endif()
# try_compile projects read the toolchain file again: they need the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORBITRA_WINDOWS_DEPS)
set(ENV{ORBITRA_WINDOWS_DEPS} ${ORBITRA_WINDOWS_DEPS})

list(APPEND CMAKE_FIND_ROOT_PATH ${ORBITRA_WINDOWS_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${ORBITRA_WINDOWS_DEPS})
set(ENV{PKG_CONFIG_LIBDIR} ${ORBITRA_WINDOWS_DEPS}/lib/pkgconfig:/usr/${ORBITRA_MINGW_TRIPLET}/lib/pkgconfig)

# moc, rcc and uic are the build machine's Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
# The build machine's rcc compresses with zstd, which this Qt Core cannot read back.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)

# Qt's DLLs load the compiler's run-time DLLs, which ship beside them: the program shares them
# rather than carrying a second copy of the C++ library that Qt's exceptions and allocations
# would not meet.
set(CMAKE_EXE_LINKER_FLAGS_INIT "")
