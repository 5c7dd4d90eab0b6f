# SPDX-License-Identifier: MIT
# moyenne_program_tests(HARNESS PROGRAM [LAUNCHER COMMAND] [PREFIX PREFIX]
#     [LABEL LABEL] [ENVIRONMENT VARIABLE=VALUE...]):
# the program's tests (the table, the dialogue, the descriptors, the
# version that it shows), label `program` (or LABEL), from the harness target HARNESS
# (moyenne_tests, built here or imported), run on PROGRAM as LAUNCHER
# starts it, with the variables named besides (a PATH for the `node` of a
# command that npm made).  Each test starts the
# harness by `env` with both, from CMake, so that nothing of the
# environment that ctest runs in chooses what is tested, and `ctest -V`
# shows it; a program that is not there fails the fixture, and every test
# with it.  No library is preloaded, as users run the program (faketime,
# under reprotest, preloads its own, which takes a closed standard
# output's descriptor).
#
# Under Wine, one persistent wineserver for the whole run, in the prefix
# of the build's own that MOYENNE_WINE_ENVIRONMENT names: each test then
# starts in a fraction of a second instead of starting Wine anew.  The server and Wine's own services outlive the
# test that starts them: their output goes nowhere, or CTest would wait.
include(GoogleTest)
find_program(MOYENNE_WINDRES NAMES x86_64-w64-mingw32-windres
	i686-w64-mingw32-windres)
function(moyenne_program_tests harness program)
	cmake_parse_arguments(PARSE_ARGV 2 arg "" "LAUNCHER;PREFIX;LABEL" "ENVIRONMENT")
	if(NOT arg_LABEL)
		set(arg_LABEL program)
	endif()
	set(p "${arg_PREFIX}")
	set(env ${arg_ENVIRONMENT} "MOYENNE_TEST_PROGRAM=${program}"
		"MOYENNE_TEST_LAUNCHER=${arg_LAUNCHER}" ${MOYENNE_WINE_ENVIRONMENT})
	add_test(NAME ${p}launcher.start COMMAND sh -c [[
		[ -f "$MOYENNE_TEST_PROGRAM" ] ||
		    { echo "no program $MOYENNE_TEST_PROGRAM" >&2; exit 1; }
		case $MOYENNE_TEST_LAUNCHER in *wine*)
			mkdir -p "$WINEPREFIX" &&
			{ wineserver -k; wineserver -p && wineboot -i; } >/dev/null 2>&1 </dev/null
		esac
	]])
	add_test(NAME ${p}launcher.stop COMMAND sh -c [[
		case $MOYENNE_TEST_LAUNCHER in *wine*) wineserver -k; esac; true
	]])
	set_tests_properties(${p}launcher.start PROPERTIES FIXTURES_SETUP ${p}launcher)
	set_tests_properties(${p}launcher.stop PROPERTIES FIXTURES_CLEANUP ${p}launcher)
	set_tests_properties(${p}launcher.start ${p}launcher.stop PROPERTIES
		LABELS ${arg_LABEL} ENVIRONMENT "${env}")
	set_target_properties(${harness} PROPERTIES
		CROSSCOMPILING_EMULATOR "env;-u;LD_PRELOAD;${env}")
	# A harness built elsewhere is asked for its tests when ctest runs.
	get_target_property(imported ${harness} IMPORTED)
	if(imported)
		set(mode PRE_TEST)
	else()
		set(mode POST_BUILD)
	endif()
	gtest_discover_tests(${harness} TEST_PREFIX "${p}" NO_PRETTY_VALUES
		DISCOVERY_MODE ${mode}
		PROPERTIES LABELS ${arg_LABEL} FIXTURES_REQUIRED ${p}launcher)
	# The version where its users look: what(1)'s string, and a Windows
	# program's version resource.
	add_test(NAME ${p}program.version COMMAND sh
		${MOYENNE_TESTS}/program/version_seen.sh ${PROJECT_VERSION}
		${PROJECT_SOURCE_DIR}/LICENSE "${MOYENNE_WINDRES}" ${program})
	set_tests_properties(${p}program.version PROPERTIES LABELS ${arg_LABEL}
		FIXTURES_REQUIRED ${p}launcher)
endfunction()

# moyenne_native_harness(NAME): the native build's harness, to run on
# this build's programs.
function(moyenne_native_harness name)
	add_executable(${name} IMPORTED)
	set_target_properties(${name} PROPERTIES
		IMPORTED_LOCATION ${MOYENNE_NATIVE_BUILD}/tests/moyenne_tests)
endfunction()
