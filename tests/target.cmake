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

# A Windows program on a pipe that its creator set to PIPE_NOWAIT, on
# which Windows offers no wait: input that has not come yet ends the
# input, and a full pipe fails the write (tests/nowait_pipe.cpp runs the
# program so and checks what it did).
if(WIN32)
	add_executable(nowait_pipe nowait_pipe.cpp)
	target_link_libraries(nowait_pipe PRIVATE moyenne_target_options)
	set(error "moyenne: erreur d'ecriture sur la sortie standard\\r\\n")
	set(prompt "choisissez vos nombres\\r\\n")
	foreach(case
		# name                      side    input       output, error, status
		"InputNotYetComeEndsIt|input|1 2|${prompt}nan\\r\\n||0"
		"InputThatHasComeIsRead|input|1 2 4|${prompt}2.33333\\r\\n||0"
		"FullPipeFailsTheWrite|output|1 2 4\\n||${error}|1")
		string(REPLACE "|" ";" fields "${case}")
		list(GET fields 0 name)
		list(GET fields 1 side)
		list(GET fields 2 input)
		list(GET fields 3 output)
		list(GET fields 4 error)
		list(GET fields 5 status)
		add_test(NAME program.nowait-pipe.${name} COMMAND nowait_pipe
			${side} moyenne.exe "${input}" "${output}" "${error}"
			${status})
		# A program that waited would wait for good.
		set_tests_properties(program.nowait-pipe.${name} PROPERTIES
			LABELS program FIXTURES_REQUIRED launcher TIMEOUT 60
			WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
			ENVIRONMENT "WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
	endforeach()
endif()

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

include(package.cmake)
