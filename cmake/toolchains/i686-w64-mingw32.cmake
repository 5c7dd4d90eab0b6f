# SPDX-License-Identifier: MIT
# 32-bit x86 Windows, with Debian's g++-mingw-w64-i686.
set(MOYENNE_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
