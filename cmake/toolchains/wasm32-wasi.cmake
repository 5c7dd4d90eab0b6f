# SPDX-License-Identifier: MIT
# WebAssembly for WASI, 32-bit, with Debian's clang-16 and lld-16, wasi-libc
# and libc++-16-dev-wasm32.  clang finds the wasm32-wasi headers and
# libraries by itself; a --sysroot of /usr would mix in the host's libc++.
set(MOYENNE_TRIPLE wasm32-wasi)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
# Debian's wasm32 libc++abi has no __cxa_throw.
set(MOYENNE_EXCEPTIONS OFF CACHE BOOL "")
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
