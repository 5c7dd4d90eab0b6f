# SPDX-License-Identifier: MIT
# Lists the presets that inherit the hidden preset KIND (cross: every
# target; deb, rpm: the packages), one a line, in the order that
# CMakePresets.json gives them.  The list of targets is written there
# once, and read from there:
#
#     cmake -D KIND=cross -P cmake/presets.cmake
if(NOT KIND)
	message(FATAL_ERROR "usage: cmake -D KIND=cross|deb|rpm -P presets.cmake")
endif()
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json json)
string(JSON count LENGTH "${json}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
	string(JSON preset GET "${json}" configurePresets ${i})
	string(JSON inherits ERROR_VARIABLE none GET "${preset}" inherits)
	string(JSON hidden ERROR_VARIABLE none GET "${preset}" hidden)
	if(NOT inherits STREQUAL KIND OR hidden STREQUAL ON)
		continue()
	endif()
	string(JSON name GET "${preset}" name)
	string(APPEND lines "${name}\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${lines}")
