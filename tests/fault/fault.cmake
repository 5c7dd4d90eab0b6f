# SPDX-License-Identifier: MIT
# moyenne_fault_tests(HARNESS PROGRAM): the fault tests (label fault) of
# the harness fault_tests, run on PROGRAM.  The cases are the harness's
# list, asked each time that ctest starts: strace's calls of the program
# as it is now, crossed with the table as it is now.  A harness that
# cannot list them is one test that fails, with what it said.
function(moyenne_fault_tests harness program)
	string(CONFIGURE [[
set(run env -u LD_PRELOAD "MOYENNE_TEST_PROGRAM=@program@" "@harness@")
execute_process(COMMAND ${run} --gtest_list_tests
	OUTPUT_VARIABLE listed ERROR_VARIABLE said RESULT_VARIABLE status
	TIMEOUT 120)
if(NOT status EQUAL 0)
	string(REPLACE "\n" " " said "${said}")
	add_test(fault.list sh -c "echo \"$0\" >&2; exit 1"
		"cannot list the fault cases (${status}): ${said}")
	set_tests_properties(fault.list PROPERTIES LABELS fault)
	return()
endif()
string(REPLACE "\n" ";" lines "${listed}")
foreach(line IN LISTS lines)
	if(line MATCHES "^([A-Za-z0-9_]+)\\.")
		set(suite ${CMAKE_MATCH_1})
	elseif(line MATCHES "^  ([A-Za-z0-9_]+)")
		set(name fault.${suite}.${CMAKE_MATCH_1})
		add_test(${name} ${run} --gtest_filter=${suite}.${CMAKE_MATCH_1})
		set_tests_properties(${name} PROPERTIES LABELS fault TIMEOUT 60)
	endif()
endforeach()
]] script @ONLY)
	# The paths may be generator expressions: the script is written when
	# the build is generated.
	set(file ${CMAKE_CURRENT_BINARY_DIR}/fault_tests.cmake)
	file(GENERATE OUTPUT ${file} CONTENT "${script}")
	set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()
