# SPDX-License-Identifier: MIT
# The fault seam (label fault): moyenne_seam, the program with the raw
# calls of src/descriptor.hpp replaced by seam.hpp's, which fail as
# MOYENNE_FAULT asks, and the table seam-faults run on it by the native
# build's harness seam_tests, under the target's launcher: one test a
# call and a "when" of the table, each errno a case in it.
#
# seam.hpp knows the C library's errno values by name: the E macros that
# the target's compiler defines in <errno.h>, read here from its
# preprocessor, so that each target has its own.
set(seam ${CMAKE_CURRENT_LIST_DIR})
set(probe ${CMAKE_CURRENT_BINARY_DIR}/seam-errnos-probe.cpp)
file(WRITE ${probe} "#include <errno.h>\n")
set(flags)
if(CMAKE_CXX_COMPILER_TARGET)
	list(APPEND flags --target=${CMAKE_CXX_COMPILER_TARGET})
endif()
if(CMAKE_SYSROOT)
	list(APPEND flags --sysroot=${CMAKE_SYSROOT})
endif()
execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -dM -E ${probe}
	OUTPUT_VARIABLE macros COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "#define E[A-Z0-9]+ " defined "${macros}")
list(SORT defined)
set(names "")
foreach(d IN LISTS defined)
	string(REGEX REPLACE "#define (E[A-Z0-9]+) " "MOYENNE_ERRNO(\\1)\n" d "${d}")
	string(APPEND names "${d}")
endforeach()
if(names STREQUAL "")
	message(FATAL_ERROR "${CMAKE_CXX_COMPILER} defines no errno in <errno.h>")
endif()
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/seam-errnos.inc
	CONTENT "${names}")

add_executable(moyenne_seam ${PROJECT_SOURCE_DIR}/src/moyenne.cpp)
target_link_libraries(moyenne_seam PRIVATE moyenne_target_options)
target_compile_definitions(moyenne_seam PRIVATE
	MOYENNE_VERSION="${PROJECT_VERSION}" MOYENNE_FAULT_SEAM="seam.hpp")
target_include_directories(moyenne_seam PRIVATE ${seam}
	${CMAKE_CURRENT_BINARY_DIR})

if(NOT CMAKE_CROSSCOMPILING)
	add_executable(seam_tests ${seam}/seam_test.cpp)
	target_link_libraries(seam_tests PRIVATE moyenne_options
		moyenne_test_common)
	set(harness $<TARGET_FILE:seam_tests>)
else()
	set(harness ${MOYENNE_NATIVE_BUILD}/tests/seam_tests)
endif()

# seam_tests(PREFIX PLATFORM FIXTURE LAUNCHER...): the table's tests, held
# to the column of PLATFORM, on the program as LAUNCHER starts it, with
# the fixture that keeps the launcher's server.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
	${seam}/seam-faults)
file(STRINGS ${seam}/seam-faults lines REGEX "^[a-z]")
function(seam_tests prefix platform fixture program)
	set(platforms Linux Windows WASI)
	list(FIND platforms ${platform} column)
	math(EXPR column "${column} + 3")
	set(groups "")
	foreach(line IN LISTS lines)
		string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
		list(GET fields 0 call)
		list(GET fields 1 when)
		list(GET fields ${column} outcome)
		if(NOT outcome STREQUAL "-")
			list(APPEND groups ${call}.${when})
		endif()
	endforeach()
	list(REMOVE_DUPLICATES groups)
	string(REPLACE ";" "\\;" launcher "${ARGN}")
	foreach(group IN LISTS groups)
		string(REPLACE "." ";" words ${group})
		add_test(NAME ${prefix}${group} COMMAND env -u LD_PRELOAD
			${MOYENNE_WINE_ENVIRONMENT}
			MOYENNE_TEST_PROGRAM=${program}
			MOYENNE_SEAM_LAUNCHER=${launcher}
			MOYENNE_SEAM_PLATFORM=${platform}
			${harness} ${seam}/seam-faults ${words})
		set_tests_properties(${prefix}${group} PROPERTIES LABELS fault
			TIMEOUT 300)
		if(fixture)
			set_tests_properties(${prefix}${group} PROPERTIES
				FIXTURES_REQUIRED ${fixture})
		endif()
	endforeach()
endfunction()

if(CMAKE_SYSTEM_NAME STREQUAL WASI)
	seam_tests(fault.seam. WASI "" $<TARGET_FILE:moyenne_seam>
		${CMAKE_CROSSCOMPILING_EMULATOR} ${seam}/seam.cjs)
	seam_tests(fault.seam.wasmedge. WASI wasmedge
		$<TARGET_FILE:moyenne_seam>
		${PROJECT_BINARY_DIR}/tests/program/wasmedge)
elseif(CMAKE_SYSTEM_NAME STREQUAL Windows)
	seam_tests(fault.seam. Windows launcher $<TARGET_FILE:moyenne_seam>
		${CMAKE_CROSSCOMPILING_EMULATOR})
else()
	seam_tests(fault.seam. Linux "" $<TARGET_FILE:moyenne_seam>
		${CMAKE_CROSSCOMPILING_EMULATOR})
endif()
