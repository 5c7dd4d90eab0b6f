# SPDX-License-Identifier: MIT
# 64-bit ARM Linux, with Debian's g++-aarch64-linux-gnu.
set(MOYENNE_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
