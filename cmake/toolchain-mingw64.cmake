# SPDX-License-Identifier: MIT
# Builds for 64-bit Windows with Debian's MinGW-w64 compilers, against the libraries that
# tools/build-windows builds into its cache (VQ_WINDOWS_CACHE), and runs the programs it builds
# under Wine, so that CTest can run the tests on this machine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: the win32 one has no std::thread, std::jthread nor std::mutex.
set(vq_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${vq_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${vq_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${vq_mingw_triple}-windres)

# The cache is named once, at the first configure; try_compile projects get it passed on.
if(NOT VQ_WINDOWS_CACHE)
    if(DEFINED ENV{VQ_WINDOWS_CACHE} AND NOT "$ENV{VQ_WINDOWS_CACHE}" STREQUAL "")
        set(VQ_WINDOWS_CACHE "$ENV{VQ_WINDOWS_CACHE}")
    else()
        set(VQ_WINDOWS_CACHE /var/cache/velmora-quorvex/windows)
    endif()
endif()
set(VQ_WINDOWS_CACHE "${VQ_WINDOWS_CACHE}" CACHE PATH "Where tools/build-windows installs the Windows libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VQ_WINDOWS_CACHE)

# Libraries, headers and packages from the cache and the MinGW tree (zlib) only, never the host's;
# programs (moc, rcc, uic, pkg-config) from the host.
set(CMAKE_FIND_ROOT_PATH "${VQ_WINDOWS_CACHE}" /usr/${vq_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${VQ_WINDOWS_CACHE}/lib/pkgconfig:/usr/${vq_mingw_triple}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Qt's code generators are the host's own Qt, of the same version as the cache's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The programs built here run under Wine, with the cache's DLLs (Qt's, libcurl's, zlib's and
# MinGW's own) found on its path, and without Wine's notes on what it does not implement.
find_program(VQ_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CACHE)
if(VQ_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        /usr/bin/env "WINEPATH=Z:${VQ_WINDOWS_CACHE}/bin" WINEDEBUG=-all "${VQ_WINE}")
endif()
