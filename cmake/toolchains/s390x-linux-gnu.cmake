# SPDX-License-Identifier: MIT
# 64-bit IBM Z Linux, big-endian, with Debian's g++-s390x-linux-gnu.
set(MOYENNE_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
