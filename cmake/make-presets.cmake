# SPDX-License-Identifier: MIT
# Writes CMakePresets.json from two tables: the native builds below, and
# the machines of packaging/machines, each with its toolchain file
# cmake/toolchains/TRIPLE.cmake, whose first comment names the target.
# Every configure preset gets its build, test and workflow presets, and a
# target or a package its package preset, so that a preset is written by
# hand only where it says something of its own.  With -D CHECK=ON it
# writes nothing and fails where the file differs from what it would
# write (the test documentation.presets-made):
#
#     cmake -P cmake/make-presets.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(top ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

# The native builds: name | the preset it inherits | its steps (c:
# configure, b: build, t: test) | its cache variables | what it is.
set(natives
"dev|base|cbt|CMAKE_BUILD_TYPE=Debug,MOYENNE_AS_RELEASED=ON,MOYENNE_WARNINGS_AS_ERRORS=ON|Development: the program as released, its tests in a debug build, warnings as errors"
"release|base|cb|CMAKE_BUILD_TYPE=Release,BUILD_TESTING=OFF|Release build"
"sanitize|dev|cbt|CMAKE_BUILD_TYPE=RelWithDebInfo,MOYENNE_SANITIZE=ON|AddressSanitizer and UndefinedBehaviorSanitizer"
"software|dev|cbt|CMAKE_BUILD_TYPE=Release,MOYENNE_SOFTWARE_EXTENDED=ON|Release build with the extended format emulated"
"long-double-64|dev|cbt|CMAKE_CXX_FLAGS=-mlong-double-64|long double as binary64, as with MSVC: the emulation chosen by itself"
"clang|dev|cbt|CMAKE_CXX_COMPILER=clang++-16|clang 16 with libstdc++"
"libc++|clang|cbt|CMAKE_CXX_FLAGS=-stdlib=libc++,MOYENNE_GTEST_SOURCE=/usr/src/googletest|clang 16 with libc++, the library of macOS, FreeBSD and Android"
"libc++-long-double-64|libc++|cbt|CMAKE_CXX_FLAGS=-stdlib=libc++ -mlong-double-64|libc++ with long double as binary64, as on macOS on Apple silicon"
"fuzz|clang|cbt|CMAKE_BUILD_TYPE=RelWithDebInfo,MOYENNE_SANITIZE=ON,MOYENNE_FUZZ=ON|The reader fuzzed against libstdc++, under the sanitizers"
"no-exceptions|dev|cbt|MOYENNE_EXCEPTIONS=OFF|The program built without exceptions (-fno-exceptions), and the tests"
"coverage|base|cbt|CMAKE_BUILD_TYPE=Debug,MOYENNE_COVERAGE=ON|Branch coverage of src/ by the unit, program and fault tests, held to its exceptions (gcovr)"
"coverage-software|coverage|cbt|MOYENNE_SOFTWARE_EXTENDED=ON|Branch coverage of src/ with the extended format emulated, as the other machines compute it"
"mutate|base|ct|MOYENNE_MUTATE=ON|tests/mutate/mutate tested on a scratch tree of its own"
"proof|base|ct|MOYENNE_PROOF=ON|The emulation proved equal to the x87 unit by CBMC (Debian 13's, fetched)"
)

# The test presets that do more than run a build's tests as dev does.
set(own_tests
[=[    {
      "name": "sanitize",
      "inherits": "dev",
      "configurePreset": "sanitize",
      "environment": {"ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0", "UBSAN_OPTIONS": "print_stacktrace=1"}
    },]=]
[=[    {"name": "fuzz", "inherits": "dev", "configurePreset": "fuzz", "filter": {"include": {"name": "^fuzz\\."}}},]=]
[=[    {
      "name": "coverage",
      "inherits": "dev",
      "configurePreset": "coverage",
      "filter": {
        "include": {"label": "^(unit|program|fault|coverage)$"},
        "exclude": {"name": "^NonBlockingInput\\.RefusedWaitEndsTheInput$"}
      }
    },]=]
[=[    {"name": "coverage-software", "inherits": "coverage", "configurePreset": "coverage-software"},]=]
[=[    {"name": "mutate", "inherits": "dev", "configurePreset": "mutate", "filter": {"include": {"label": "^mutate$"}}},]=]
[=[    {
      "name": "proof",
      "inherits": "dev",
      "configurePreset": "proof",
      "execution": {"jobs": 4},
      "filter": {"include": {"label": "^proof$"}}
    },]=]
)

set(configure "")
set(build "")
set(test "")
set(package "")
set(workflow "")
# preset(NAME STEPS JSON): a configure preset and what its STEPS make of
# it; its workflow takes the configure preset's displayName.
function(preset name steps json)
	string(APPEND configure "    {\"name\": \"${name}\", ${json}},\n")
	string(REGEX MATCH "\"displayName\": \"[^\"]*\"" display "${json}")
	set(list "{\"type\": \"configure\", \"name\": \"${name}\"}")
	if(steps MATCHES b)
		string(APPEND build "    {\"name\": \"${name}\", \"configurePreset\": \"${name}\"},\n")
		string(APPEND list ", {\"type\": \"build\", \"name\": \"${name}\"}")
	endif()
	if(steps MATCHES p)
		string(APPEND package "    {\"name\": \"${name}\", \"configurePreset\": \"${name}\"},\n")
		string(APPEND list ", {\"type\": \"package\", \"name\": \"${name}\"}")
	endif()
	if(steps MATCHES t)
		string(FIND "${own_tests}" "\"name\": \"${name}\"," at)
		if(steps MATCHES p)
			string(APPEND test "    {\"name\": \"${name}\", \"inherits\": \"target\", \"configurePreset\": \"${name}\"},\n")
		elseif(at EQUAL -1 AND NOT name STREQUAL dev)
			string(APPEND test "    {\"name\": \"${name}\", \"inherits\": \"dev\", \"configurePreset\": \"${name}\"},\n")
		endif()
		string(APPEND list ", {\"type\": \"test\", \"name\": \"${name}\"}")
	endif()
	string(APPEND workflow "    {\"name\": \"${name}\", ${display}, \"steps\": [${list}]},\n")
	foreach(kind configure build test package workflow)
		set(${kind} "${${kind}}" PARENT_SCOPE)
	endforeach()
endfunction()

foreach(row IN LISTS natives)
	string(REPLACE "|" ";" row "${row}")
	list(GET row 0 name)
	list(GET row 1 inherits)
	list(GET row 2 steps)
	list(GET row 3 variables)
	list(GET row 4 display)
	string(REPLACE "," ";" variables "${variables}")
	set(cache "")
	foreach(variable IN LISTS variables)
		string(REGEX REPLACE "^([^=]+)=(.*)$" "\"\\1\": \"\\2\"" variable "${variable}")
		list(APPEND cache "${variable}")
	endforeach()
	list(JOIN cache ", " cache)
	preset(${name} ${steps} "\"inherits\": \"${inherits}\", \"displayName\": \"${display}\", \"cacheVariables\": {${cache}}")
endforeach()

# The hidden bases of the other machines' builds: a target's (its
# toolchain file named after its preset; a Linux target's program as a
# tarball, the others' as cmake/package.cmake packages them), and a
# package's, built against the sysroot.
string(APPEND configure [=[
    {
      "name": "cross",
      "hidden": true,
      "inherits": "dev",
      "cacheVariables": {"CMAKE_BUILD_TYPE": "Release", "MOYENNE_STRIP": "ON"},
      "toolchainFile": "${sourceDir}/cmake/toolchains/${presetName}.cmake"
    },
    {"name": "tarball", "hidden": true, "inherits": "cross", "cacheVariables": {"MOYENNE_PACKAGE": "TGZ"}},
    {
      "name": "sysroot",
      "hidden": true,
      "inherits": "base",
      "cacheVariables": {
        "CMAKE_BUILD_TYPE": "None",
        "MOYENNE_WARNINGS_AS_ERRORS": "ON",
        "MOYENNE_STATIC": "OFF",
        "MOYENNE_DPKG_BUILDFLAGS": "ON",
        "MOYENNE_SYSROOT": "ON"
      }
    },
    {"name": "deb", "hidden": true, "inherits": "sysroot", "cacheVariables": {"MOYENNE_PACKAGE": "DEB"}},
    {"name": "rpm", "hidden": true, "inherits": "sysroot", "cacheVariables": {"MOYENNE_PACKAGE": "RPM"}},
]=])

file(STRINGS ${top}/packaging/machines machines REGEX "^[^#]")
set(debs "")
set(rpms "")
foreach(row IN LISTS machines)
	string(REGEX REPLACE "[ \t]+" ";" row "${row}")
	list(GET row 0 triple)
	list(GET row 1 deb)
	list(GET row 2 rpm)
	set(toolchain ${top}/cmake/toolchains/${triple}.cmake)
	if(NOT EXISTS ${toolchain})
		message(FATAL_ERROR "packaging/machines names ${triple}, "
			"which has no cmake/toolchains/${triple}.cmake")
	endif()
	file(STRINGS ${toolchain} display REGEX "^# [^S]" LIMIT_COUNT 1)
	string(REGEX REPLACE "^# |,? with .*|\\.$" "" display "${display}")
	set(inherits cross)
	if(triple MATCHES "-linux-")
		set(inherits tarball)
	endif()
	preset(${triple} cbpt "\"inherits\": \"${inherits}\", \"displayName\": \"${display}\"")
	set(file "\"toolchainFile\": \"\${sourceDir}/cmake/toolchains/${triple}.cmake\"")
	if(NOT deb STREQUAL "-")
		list(APPEND debs "deb-${triple}|\"inherits\": \"deb\", \"displayName\": \"Debian package for ${triple}: dynamic, hardened\", ${file}")
	endif()
	if(NOT rpm STREQUAL "-")
		list(APPEND rpms "rpm-${triple}|\"inherits\": \"rpm\", \"displayName\": \"RPM for ${triple}: the C library dynamic, hardened\", ${file}")
	endif()
endforeach()
foreach(row IN LISTS debs rpms)
	string(REGEX MATCH "^[^|]+" name "${row}")
	string(REGEX REPLACE "^[^|]+\\|" "" json "${row}")
	preset(${name} cbpt "${json}")
endforeach()

list(JOIN own_tests "\n" own_tests)
foreach(kind configure build test package workflow)
	string(REGEX REPLACE ",\n$" "\n" ${kind} "${${kind}}")
endforeach()
string(CONFIGURE [=[{
  "version": 6,
  "cmakeMinimumRequired": {"major": 3, "minor": 25, "patch": 0},
  "configurePresets": [
    {"name": "base", "hidden": true, "generator": "Ninja", "binaryDir": "${sourceDir}/build/${presetName}"},
@configure@  ],
  "buildPresets": [
@build@  ],
  "testPresets": [
    {
      "name": "dev",
      "configurePreset": "dev",
      "output": {"outputOnFailure": true},
      "execution": {"noTestsAction": "error"}
    },
@own_tests@
    {
      "name": "target",
      "hidden": true,
      "inherits": "dev",
      "displayName": "A target's tests, but those that need root (label root)",
      "filter": {"exclude": {"label": "^root$"}}
    },
@test@  ],
  "packagePresets": [
@package@  ],
  "workflowPresets": [
@workflow@  ]
}
]=] json @ONLY)

if(CHECK)
	file(READ ${top}/CMakePresets.json committed)
	if(NOT committed STREQUAL json)
		file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/CMakePresets.json.made "${json}")
		message(FATAL_ERROR "CMakePresets.json is not what "
			"cmake/make-presets.cmake makes of its table and "
			"packaging/machines: run `cmake -P cmake/make-presets.cmake`"
			" (diff it with ${CMAKE_CURRENT_BINARY_DIR}/CMakePresets.json.made)")
	endif()
else()
	file(WRITE ${top}/CMakePresets.json "${json}")
endif()
