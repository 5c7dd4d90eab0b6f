# SPDX-License-Identifier: MIT
# 64-bit x86 Windows, with Debian's g++-mingw-w64-x86-64.
set(MOYENNE_TRIPLE x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
