# SPDX-License-Identifier: MIT
# 32-bit ARM Linux, hard float, with Debian's g++-arm-linux-gnueabihf.
set(MOYENNE_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
