# SPDX-License-Identifier: MIT
# Lists the presets of a kind, one a line, in the order that
# CMakePresets.json gives them: those that descend from the hidden preset
# KIND (cross: every target; deb, rpm: the packages); with KIND=native the
# workflows that build for this machine, those whose configure preset
# descends from no hidden preset but base; with KIND=all every workflow.
# cmake/make-presets.cmake writes them there, and they are read from
# there:
#
#     cmake -D KIND=cross -P cmake/presets.cmake
if(NOT KIND)
	message(FATAL_ERROR
		"usage: cmake -D KIND=native|all|cross|deb|rpm -P presets.cmake")
endif()
file(READ ${CMAKE_CURRENT_LIST_DIR}/../CMakePresets.json json)
string(JSON count LENGTH "${json}" configurePresets)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
	string(JSON preset GET "${json}" configurePresets ${i})
	string(JSON name GET "${preset}" name)
	string(JSON inherits ERROR_VARIABLE none GET "${preset}" inherits)
	string(JSON hidden ERROR_VARIABLE none GET "${preset}" hidden)
	set(inherits_${name} "${inherits}")
	set(hidden_${name} "${hidden}")
	set(p "${inherits}")
	while(NOT hidden STREQUAL ON AND DEFINED inherits_${p}
	    AND NOT p STREQUAL KIND)
		set(p "${inherits_${p}}")
	endwhile()
	if(NOT hidden STREQUAL ON AND p STREQUAL KIND)
		string(APPEND lines "${name}\n")
	endif()
endforeach()

if(KIND MATCHES "^(native|all)$")
	string(JSON count LENGTH "${json}" workflowPresets)
	math(EXPR last "${count} - 1")
	foreach(i RANGE ${last})
		string(JSON name GET "${json}" workflowPresets ${i} name)
		string(JSON p GET "${json}" workflowPresets ${i} steps 0 name)
		while(DEFINED inherits_${p} AND NOT p STREQUAL base
		    AND NOT hidden_${p} STREQUAL ON)
			set(p "${inherits_${p}}")
		endwhile()
		if(KIND STREQUAL all OR NOT DEFINED inherits_${p} OR p STREQUAL base)
			string(APPEND lines "${name}\n")
		endif()
	endforeach()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E echo_append "${lines}")
