# The browser build's toolchain: Debian's emscripten, with the options our build needs.
# scripts/build-web passes this file (emcmake would pick the same platform file).
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR "" CACHE FILEPATH "" FORCE)  # nothing of ours runs under node at build time
