# Cross build for arm64 (aarch64) on an amd64 Debian machine: Debian's cross
# compilers (crossbuild-essential-arm64) and the arm64 libraries installed
# beside the amd64 ones through multiarch (dpkg --add-architecture arm64;
# scripts/arm64 installs them). Libraries, CMake packages and pkg-config
# files are looked for in the arm64 multiarch folders only.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(FT_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${FT_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${FT_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${FT_TRIPLET})
# Headers are shared between the architectures in /usr/include (with the
# arm64-only ones in /usr/include/aarch64-linux-gnu); programs (help2man,
# gzip) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${FT_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${FT_TRIPLET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# The build runs the program once (the man page from its --help): through
# qemu-user, which finds the arm64 loader and libraries where multiarch put them.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
