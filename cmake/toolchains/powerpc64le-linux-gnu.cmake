# SPDX-License-Identifier: MIT
# 64-bit little-endian POWER Linux, with Debian's g++-powerpc64le-linux-gnu.
set(MOYENNE_TRIPLE powerpc64le-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
