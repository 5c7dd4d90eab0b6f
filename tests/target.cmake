# SPDX-License-Identifier: MIT
# The tests of a target's build: the native build's harness run on this
# build's program, under what runs the machine's programs here
# (CMAKE_CROSSCOMPILING_EMULATOR, from packaging/machines, or a package's
# sysroot's `run`); the exact code against the native reference; and
# what the build packages, as its users will meet it.
set(MOYENNE_NATIVE_BUILD ${PROJECT_SOURCE_DIR}/build/dev CACHE PATH
	"The native build (the dev preset's) whose tests run on this build's programs")
set(MOYENNE_CHECK_CASES 100000 CACHE STRING
	"The cases on which the exact code is checked against the native reference")
set(native ${MOYENNE_NATIVE_BUILD})
set(launcher "${CMAKE_CROSSCOMPILING_EMULATOR}")

# The programs as users run them: a WebAssembly module by its launcher.
if(CMAKE_SYSTEM_NAME STREQUAL WASI)
	set(program ${PROJECT_BINARY_DIR}/moyenne.cjs)
	set(exact ${PROJECT_BINARY_DIR}/exact_check.cjs)
else()
	set(program $<TARGET_FILE:moyenne>)
	set(exact $<TARGET_FILE:exact_check>)
endif()

add_executable(moyenne_tests IMPORTED)
set_target_properties(moyenne_tests PROPERTIES
	IMPORTED_LOCATION ${native}/tests/moyenne_tests)
include(program.cmake)
moyenne_program_tests(moyenne_tests ${program} LAUNCHER "${launcher}")

add_test(NAME exact COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/exact_compare.sh
	${native}/exact_check ${MOYENNE_CHECK_CASES} ${exact} ${launcher})
# Under Wine, in the program tests' prefix, whose server they keep.
set_tests_properties(exact PROPERTIES LABELS exact FIXTURES_REQUIRED launcher
	ENVIRONMENT "WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wineprefix;WINEDEBUG=-all")

# The module under a second WASI runtime, Debian 13's WasmEdge, fetched
# into the cache when the tests start, run without Node's launcher.
if(CMAKE_SYSTEM_NAME STREQUAL WASI)
	set(wasmedge ${CMAKE_CURRENT_BINARY_DIR}/wasmedge)
	add_test(NAME wasmedge.fetch COMMAND sh -c
		"tree=$(${PROJECT_SOURCE_DIR}/packaging/trixie-tools wasmedge) && ln -sfn \"$tree/commands/wasmedge\" ${wasmedge} && ${wasmedge} --version")
	set_tests_properties(wasmedge.fetch PROPERTIES LABELS program
		FIXTURES_SETUP wasmedge)
	add_executable(wasmedge_tests IMPORTED)
	set_target_properties(wasmedge_tests PROPERTIES
		IMPORTED_LOCATION ${native}/tests/moyenne_tests)
	moyenne_program_tests(wasmedge_tests ${PROJECT_BINARY_DIR}/moyenne.wasm
		LAUNCHER ${wasmedge} PREFIX wasmedge.)
	set_tests_properties(wasmedge.launcher.start PROPERTIES
		FIXTURES_REQUIRED wasmedge)
endif()

include(fault/matrix.cmake)
include(package.cmake)
