# SPDX-License-Identifier: MIT
# 64-bit x86 Linux, with Debian's g++ under its triple's name, built as
# every other target is.
set(MOYENNE_TRIPLE x86_64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
