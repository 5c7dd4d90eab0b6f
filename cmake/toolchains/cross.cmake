# SPDX-License-Identifier: MIT
# What the toolchain files share: Debian names its cross compilers after
# the target's triple, MOYENNE_TRIPLE, and keeps the target's libraries in
# /usr/TRIPLE.  The program links statically, so qemu-user runs it without
# a sysroot and Windows without MinGW's DLLs.
if(MOYENNE_TRIPLE MATCHES "mingw32$")
	set(CMAKE_SYSTEM_NAME Windows)
	set(CMAKE_RC_COMPILER ${MOYENNE_TRIPLE}-windres)
elseif(MOYENNE_TRIPLE MATCHES "wasi$")
	set(CMAKE_SYSTEM_NAME WASI)	# described in Platform/WASI.cmake
	list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
else()
	set(CMAKE_SYSTEM_NAME Linux)
endif()

# What runs the machine's programs here, from packaging/machines: the
# tests start the program with it.
include(${CMAKE_CURRENT_LIST_DIR}/../machines.cmake)
moyenne_machine(${MOYENNE_TRIPLE})
set(CMAKE_CROSSCOMPILING_EMULATOR ${MOYENNE_RUNS_UNDER})
if(MOYENNE_SYSROOT)
	include(${CMAKE_CURRENT_LIST_DIR}/../sysroot.cmake)
endif()
# Debian's g++-TRIPLE, unless the toolchain file named another compiler.
if(NOT CMAKE_CXX_COMPILER)
	set(CMAKE_C_COMPILER ${MOYENNE_TRIPLE}-gcc)
	set(CMAKE_CXX_COMPILER ${MOYENNE_TRIPLE}-g++)
endif()

set(CMAKE_FIND_ROOT_PATH ${CMAKE_SYSROOT}/usr/${MOYENNE_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
