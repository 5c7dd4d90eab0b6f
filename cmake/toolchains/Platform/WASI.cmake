# SPDX-License-Identifier: MIT
# CMake 3.25 knows no WASI: a program is a module, moyenne.wasm, and every
# module is linked statically.
set(CMAKE_EXECUTABLE_SUFFIX .wasm)
