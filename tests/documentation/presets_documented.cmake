# SPDX-License-Identifier: MIT
# The section "## Presets" of HACKING.md (or of the file HACKING) names, in
# backticks, every workflow preset of CMakePresets.json that builds for
# this machine (cmake -D KIND=native -P cmake/presets.cmake), and nothing
# else that could be one: a name in backticks of lower-case letters,
# digits, + and - is taken for a preset's, and must be a workflow
# preset's (a target's or a package's may be given as an example).  What
# is not a preset's is written otherwise: `deb-TRIPLE`, `build/NAME`,
# `cmake --list-presets`.
cmake_minimum_required(VERSION 3.25)
get_filename_component(top ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
if(NOT HACKING)
	set(HACKING ${top}/HACKING.md)
endif()
foreach(kind native all)
	execute_process(COMMAND ${CMAKE_COMMAND} -D KIND=${kind}
			-P ${top}/cmake/presets.cmake
		OUTPUT_VARIABLE ${kind} COMMAND_ERROR_IS_FATAL ANY)
	string(REGEX REPLACE "\n$" "" ${kind} "${${kind}}")
	string(REPLACE "\n" ";" ${kind} "${${kind}}")
endforeach()

file(READ ${HACKING} hacking)
if(NOT hacking MATCHES "\n## Presets\n")
	message(FATAL_ERROR "${HACKING} has no section \"## Presets\"")
endif()
string(REGEX REPLACE ".*\n## Presets\n" "" section "${hacking}")
string(REGEX REPLACE "\n## .*" "" section "${section}")
string(REGEX MATCHALL "`[a-z0-9+-]+`" named "${section}")
list(TRANSFORM named STRIP)
list(TRANSFORM named REPLACE "`" "")
list(REMOVE_DUPLICATES named)

foreach(preset IN LISTS native)
	if(NOT preset IN_LIST named)
		message(SEND_ERROR "${HACKING}, Presets, does not name "
			"`${preset}`, a workflow preset of CMakePresets.json")
	endif()
endforeach()
foreach(name IN LISTS named)
	if(NOT name IN_LIST all)
		message(SEND_ERROR "${HACKING}, Presets, names `${name}`, "
			"which is no workflow preset of CMakePresets.json")
	endif()
endforeach()
