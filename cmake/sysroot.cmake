# SPDX-License-Identifier: MIT
# The packages' builds (MOYENNE_SYSROOT, set by the deb and rpm presets):
# compiled and linked by clang against the sysroot of Debian 11 that
# packaging/sysroot makes, with its C library (glibc 2.31) and its C++
# runtime (libstdc++ 10, which --gcc-toolchain finds in the tree), so that
# the packages need nothing newer than Debian 11 has.  Made when missing,
# in the cache that packaging/sysroot names.  Its programs run with the
# sysroot's loader and libraries alone, by its `run`.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MOYENNE_SYSROOT)
set(sysroot ${CMAKE_CURRENT_LIST_DIR}/../packaging/sysroot)
execute_process(COMMAND ${sysroot} --where OUTPUT_VARIABLE cache
	OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CMAKE_SYSROOT ${cache}/sysroot/${MOYENNE_TRIPLE})
if(NOT EXISTS ${CMAKE_SYSROOT}/run)
	# It fetches Debian's packages: it says which, from where, how large,
	# and into which folder, on standard error.
	message(STATUS "No sysroot for ${MOYENNE_TRIPLE} in ${cache}/sysroot "
		"(MOYENNE_CACHE): packaging/sysroot makes it")
	execute_process(COMMAND ${sysroot} ${MOYENNE_TRIPLE}
		OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SYSROOT}/run)
set(CMAKE_C_COMPILER clang-16)
set(CMAKE_CXX_COMPILER clang++-16)
set(CMAKE_C_COMPILER_TARGET ${MOYENNE_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${MOYENNE_TRIPLE})
set(CMAKE_C_COMPILER_EXTERNAL_TOOLCHAIN ${CMAKE_SYSROOT}/usr)
set(CMAKE_CXX_COMPILER_EXTERNAL_TOOLCHAIN ${CMAKE_SYSROOT}/usr)
# The machine's binutils, as clang leaves CMake to find whatever objcopy
# and strip this machine has, which may not read the machine's programs.
foreach(tool objcopy strip)
	string(TOUPPER ${tool} name)
	find_program(CMAKE_${name} ${MOYENNE_TRIPLE}-${tool} REQUIRED
		NO_CMAKE_FIND_ROOT_PATH)
endforeach()
# Debian's armhf, as its g++ builds it by default: ARMv7 in Thumb-2 with
# VFPv3-D16.
if(MOYENNE_TRIPLE MATCHES "^arm.*hf$")
	set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mthumb")
endif()
