# SPDX-License-Identifier: MIT
# 32-bit x86 Linux, with Debian's g++-i686-linux-gnu.
set(MOYENNE_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
