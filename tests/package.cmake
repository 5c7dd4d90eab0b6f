# SPDX-License-Identifier: MIT
# The checks of what a target's build packages, run on the package that
# its package step (cpack) made before the tests: each with the label
# `package` and one of its own.  Those that need root (an install by apt
# or rpm into a root of its own) have the label `root` instead.
set(dir ${CMAKE_CURRENT_SOURCE_DIR})
set(name ${PROJECT_NAME})
set(version ${PROJECT_VERSION})
if(NOT CMAKE_SYSTEM_NAME STREQUAL Linux)
	# A zip: nothing of its own to check.
elseif(MOYENNE_PACKAGE STREQUAL DEB)
	set(package ${PROJECT_BINARY_DIR}/${name}_${version}_${MOYENNE_DEB_ARCH}.deb)
elseif(MOYENNE_PACKAGE STREQUAL RPM)
	set(package ${PROJECT_BINARY_DIR}/${name}-${version}-1.${MOYENNE_RPM_ARCH}.rpm)
elseif(MOYENNE_PACKAGE STREQUAL TGZ)
	set(package ${PROJECT_BINARY_DIR}/${MOYENNE_PACKAGE_FILE_NAME}.tar.gz)
endif()
function(check name label)
	add_test(NAME ${name} COMMAND ${ARGN})
	set_tests_properties(${name} PROPERTIES LABELS "package;${label}")
endfunction()

if(package)
	# Its files, and its program answers as the machine runs it.
	check(package.payload payload sh ${dir}/payload.sh ${MOYENNE_PACKAGE} ${package}
		$<TARGET_FILE:moyenne> ${launcher})
	# The README's install table has a row of its kind for its machine.
	check(package.table table sh ${dir}/install_table.sh
		${PROJECT_SOURCE_DIR}/README.md ${package})
endif()
if(MOYENNE_PACKAGE MATCHES "^(DEB|RPM)$")
	check(package.glibc glibc sh ${dir}/glibc.sh ${MOYENNE_GLIBC}
		$<TARGET_FILE:moyenne> ${package})
	check(package.loads loads sh ${dir}/loads.sh ${launcher} $<TARGET_FILE:moyenne>)
endif()
if(MOYENNE_PACKAGE STREQUAL DEB)
	check(package.lintian lintian lintian --fail-on error,warning ${package})
	add_test(NAME package.install COMMAND ${PROJECT_SOURCE_DIR}/.ci/apt-install
		${package} ${MOYENNE_DEB_ARCH} "${MOYENNE_RUNS_UNDER}"
		${MOYENNE_RELEASES})
elseif(MOYENNE_PACKAGE STREQUAL RPM)
	check(package.rpmlint rpmlint sh ${dir}/rpmlint.sh
		${PROJECT_SOURCE_DIR}/packaging/rpmlint.toml ${package})
	add_test(NAME package.install COMMAND ${PROJECT_SOURCE_DIR}/.ci/rpm-install
		${package} ${CMAKE_SYSROOT} ${MOYENNE_GLIBC})
endif()
if(TEST package.install)
	set_tests_properties(package.install PROPERTIES LABELS root)
endif()

# The npm package, installed by npm as its users install it, and the
# program tests run on the `moyenne` command that it makes; and refused
# by a Node.js that its `engines` leave out.
if(CMAKE_SYSTEM_NAME STREQUAL WASI)
	set(npm ${CMAKE_CURRENT_BINARY_DIR}/npm)
	set(tgz ${PROJECT_BINARY_DIR}/${name}-${version}.tgz)
	check(npm.install npm sh ${dir}/npm_install.sh ${tgz} ${npm})
	set_tests_properties(npm.install PROPERTIES FIXTURES_SETUP npm)
	add_executable(npm_tests IMPORTED)
	set_target_properties(npm_tests PROPERTIES
		IMPORTED_LOCATION ${native}/tests/moyenne_tests)
	moyenne_program_tests(npm_tests ${npm}/bin/moyenne PREFIX npm.)
	set_tests_properties(npm.launcher.start PROPERTIES FIXTURES_REQUIRED npm)
	check(npm.refused npm sh ${dir}/npm_install.sh ${tgz} ${npm}-old 16.20.2)
endif()
