# SPDX-License-Identifier: MIT
# The outcome matrix (matrix_test.cpp) on the native program, the Windows
# programs under Wine and the module under Node.js; and the module's WASI
# calls failed one at a time (wasi_inject_test.cpp, by wasi-inject.cjs,
# with its table wasi-outcomes).  Label fault.  Included by
# tests/program/CMakeLists.txt where it adds the program tests: the
# native build makes the harnesses; each build runs them on its program,
# in the environment of its program tests (their harness's emulator,
# here read back), whose fixture keeps Wine's server, through launch.sh.
set(fault ${CMAKE_CURRENT_LIST_DIR})
if(NOT CMAKE_CROSSCOMPILING)
	set(dir ${MOYENNE_TESTS}/program)
	add_library(matrix_harness OBJECT ${dir}/child.cpp
		${dir}/spawn.cpp ${dir}/fillers.cpp ${dir}/wine.cpp
		${dir}/proc.cpp ${dir}/file_size_limit.cpp)
	target_link_libraries(matrix_harness PUBLIC moyenne_options
		moyenne_test_common GTest::gtest)
	target_include_directories(matrix_harness PUBLIC ${dir})
	target_compile_definitions(matrix_harness PUBLIC
		MOYENNE_PROGRAM="$<TARGET_FILE:moyenne>" MOYENNE_LAUNCHER=""
		MOYENNE_WASI_OUTCOMES="${fault}/wasi-outcomes")
	foreach(harness matrix wasi_inject)
		add_executable(${harness}_tests ${fault}/${harness}_test.cpp)
		target_link_libraries(${harness}_tests PRIVATE matrix_harness
			GTest::gtest_main)
		add_dependencies(${harness}_tests moyenne)
	endforeach()
	# Its cases are the table's lines: a new table is a new harness,
	# whose cases are listed again.
	set_source_files_properties(${fault}/wasi_inject_test.cpp PROPERTIES
		OBJECT_DEPENDS ${fault}/wasi-outcomes)
elseif(CMAKE_SYSTEM_NAME MATCHES "^(Windows|WASI)$")
	foreach(harness matrix wasi_inject)
		add_executable(${harness}_tests IMPORTED)
		set_target_properties(${harness}_tests PROPERTIES
			IMPORTED_LOCATION ${MOYENNE_NATIVE_BUILD}/tests/${harness}_tests)
	endforeach()
else()
	return()
endif()

# matrix(HARNESS PROGRAM_TESTS FIXTURE LAUNCHER PREFIX): the matrix, from
# the harness target HARNESS, in the environment of the program tests of
# PROGRAM_TESTS (their harness) and with their fixture, the program
# started by LAUNCHER.
function(matrix harness tests fixture launcher prefix)
	get_target_property(environment ${tests} CROSSCOMPILING_EMULATOR)
	get_target_property(imported ${harness} IMPORTED)
	if(imported)
		set(mode PRE_TEST)
	else()
		set(mode POST_BUILD)
	endif()
	set_target_properties(${harness} PROPERTIES CROSSCOMPILING_EMULATOR
		"${environment};MOYENNE_TEST_LAUNCHER=${fault}/launch.sh;MOYENNE_MATRIX_LAUNCHER=${launcher}")
	gtest_discover_tests(${harness} TEST_PREFIX ${prefix} NO_PRETTY_VALUES
		DISCOVERY_MODE ${mode}
		PROPERTIES LABELS fault FIXTURES_REQUIRED ${fixture} TIMEOUT 60)
endfunction()
matrix(matrix_tests moyenne_tests launcher "${CMAKE_CROSSCOMPILING_EMULATOR}"
	fault.)
get_target_property(environment moyenne_tests CROSSCOMPILING_EMULATOR)

# Node's WASI wrapped around the launcher as built, which the program
# tests run; and the matrix again on the module under WasmEdge, which on
# Linux shows it as the native program does.
if(CMAKE_SYSTEM_NAME STREQUAL WASI)
	add_executable(wasmedge_matrix_tests IMPORTED)
	set_target_properties(wasmedge_matrix_tests PROPERTIES
		IMPORTED_LOCATION ${MOYENNE_NATIVE_BUILD}/tests/matrix_tests)
	matrix(wasmedge_matrix_tests wasmedge_tests wasmedge.launcher ${wasmedge}
		fault.wasmedge.)
	set_target_properties(wasi_inject_tests PROPERTIES CROSSCOMPILING_EMULATOR
		"${environment};MOYENNE_TEST_PROGRAM=${fault}/wasi-inject.cjs;MOYENNE_INJECT_LAUNCHER=${program}")
	gtest_discover_tests(wasi_inject_tests TEST_PREFIX fault.wasi.
		NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST
		PROPERTIES LABELS fault FIXTURES_REQUIRED launcher TIMEOUT 60)
endif()
