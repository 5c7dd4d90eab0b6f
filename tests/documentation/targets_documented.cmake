# SPDX-License-Identifier: MIT
# HACKING.md names every target that CMakePresets.json lists, and no other:
# an entry of its own in the list of other machines, in that order, and in
# the list of platforms the CI step that runs its programs, under the
# launcher that packaging/machines names (natively where it names none).
set(top ${CMAKE_CURRENT_LIST_DIR}/../..)
include(${top}/cmake/machines.cmake)
execute_process(COMMAND ${CMAKE_COMMAND} -D KIND=cross
		-P ${top}/cmake/presets.cmake
	OUTPUT_VARIABLE lines COMMAND_ERROR_IS_FATAL ANY)
file(READ ${top}/HACKING.md hacking)
string(REGEX REPLACE ".*\n## Other machines\n" "" machines "${hacking}")
string(REGEX REPLACE "\n## .*" "" machines "${machines}")
string(REGEX MATCHALL "\n- `[^`]+`:" rows "${machines}")
list(TRANSFORM rows REPLACE "^\n- `([^`]+)`:$" "\\1")
string(REGEX REPLACE ".*\n## Platforms\n" "" platforms "${hacking}")
string(REGEX REPLACE "\n## .*" "" platforms "${platforms}")
string(REGEX REPLACE "\n +" " " platforms "${platforms}")

string(REGEX REPLACE "\n$" "" lines "${lines}")
string(REPLACE "\n" ";" lines "${lines}")
set(targets "")
foreach(target IN LISTS lines)
	moyenne_machine(${target})
	set(launcher "${MOYENNE_RUNS_UNDER}")
	list(APPEND targets ${target})
	if("${launcher}" STREQUAL "")
		set(step "runs natively (`${target}`)")
	else()
		set(step "runs under `${launcher}` (`${target}`)")
	endif()
	string(FIND "${platforms}" "${step}\n" at)
	if(at EQUAL -1)
		message(SEND_ERROR "HACKING.md, Platforms: no target ${step}")
	endif()
endforeach()
if(NOT rows STREQUAL targets)
	message(SEND_ERROR "HACKING.md, Other machines, lists ${rows}; "
		"CMakePresets.json lists ${targets}")
endif()
