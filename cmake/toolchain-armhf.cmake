# Cross build for 32-bit ARM with Debian's armhf toolchain (g++-arm-linux-gnueabihf).
# The code generation matches a phone's armeabi-v7a build: ARMv7-A, Thumb-2, NEON;
# Debian's armhf passes floats in VFP registers (hard float), the phone's ABI does not,
# which changes calls between libraries but not what our code computes.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# -Wno-psabi: GCC notes on every std::pair/struct argument that its ARM calling convention
# changed in GCC 7.1; nothing of ours crosses a library built with an older compiler.
set(SKILLET_ARM_FLAGS "-march=armv7-a -mfpu=neon -mfloat-abi=hard -mthumb -Wno-psabi")
set(CMAKE_C_FLAGS_INIT "${SKILLET_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${SKILLET_ARM_FLAGS}")

# Libraries come from two places: the toolchain's own (libc, libstdc++) under
# /usr/arm-linux-gnueabihf, and the armhf -dev packages installed through multiarch under
# /usr/lib/arm-linux-gnueabihf (found through CMAKE_LIBRARY_ARCHITECTURE). Headers of the
# header-only libraries (glm, nlohmann-json, stb) are shared with the host in /usr/include.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# pkg-config must see only armhf .pc files (plus the arch-independent ones), never amd64's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# No binfmt handler is registered for ARM here: CMake and CTest run every target program,
# including GoogleTest's test listing at build time, through qemu-user.
# The programs run on the armhf runtime installed through multiarch (/lib/ld-linux-armhf.so.3,
# libc, libstdc++, SQLite, Bullet), as on an armhf device. Not with `-L /usr/arm-linux-gnueabihf`:
# that takes the loader from the cross toolchain's glibc while libc.so.6 still comes from the
# multiarch package, a different build, and pthread_create then crashes.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-arm)
