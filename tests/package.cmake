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
	# Not relocatable: its files go where they were built for.
	check(package.fixed fixed sh -c
		"test \"$(rpm -qp --qf '%{PREFIXES}' ${package})\" = '(none)'")
	add_test(NAME package.install COMMAND ${PROJECT_SOURCE_DIR}/.ci/rpm-install
		${package} ${CMAKE_SYSROOT} ${MOYENNE_GLIBC})
endif()
if(TEST package.install)
	set_tests_properties(package.install PROPERTIES LABELS root)
endif()

# The npm package, installed by npm as its users install it under each
# Node.js of packaging/node-versions, with the npm beside it, and the
# program tests run on the `moyenne` command that it makes, with that
# Node.js first in PATH; refused by the one below the floor.  Debian 12's
# own nodejs and npm do the same in a Debian 12 root (label root).
if(CMAKE_SYSTEM_NAME STREQUAL WASI)
	set(npm ${CMAKE_CURRENT_BINARY_DIR}/npm)
	set(tgz ${PROJECT_BINARY_DIR}/${name}-${version}.tgz)
	file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/node-versions nodes
		REGEX "^(tested|refused)\t")
	foreach(line IN LISTS nodes)
		string(REGEX MATCH "^([a-z]+)\t([0-9.]+)" line "${line}")
		set(use ${CMAKE_MATCH_1})
		set(node ${CMAKE_MATCH_2})
		set(p npm.${node}.)
		check(${p}${use} npm sh ${dir}/npm_install.sh ${tgz}
			${npm}-${node} ${node} ${use})
		if(use STREQUAL tested)
			set_tests_properties(${p}tested PROPERTIES
				FIXTURES_SETUP npm-${node})
			add_executable(npm_${node}_tests IMPORTED)
			set_target_properties(npm_${node}_tests PROPERTIES
				IMPORTED_LOCATION ${native}/tests/moyenne_tests)
			moyenne_program_tests(npm_${node}_tests ${npm}-${node}/bin/moyenne
				PREFIX ${p} ENVIRONMENT "PATH=${npm}-${node}/node:$ENV{PATH}")
			set_tests_properties(${p}launcher.start PROPERTIES
				FIXTURES_REQUIRED npm-${node})
		endif()
	endforeach()

	set(debian ${CMAKE_CURRENT_BINARY_DIR}/debian-node)
	add_test(NAME npm.debian.install COMMAND ${PROJECT_SOURCE_DIR}/.ci/debian-node
		${tgz} ${debian})
	set_tests_properties(npm.debian.install PROPERTIES LABELS root
		FIXTURES_SETUP npm-debian)
	add_executable(npm_debian_tests IMPORTED)
	set_target_properties(npm_debian_tests PROPERTIES
		IMPORTED_LOCATION ${native}/tests/moyenne_tests)
	moyenne_program_tests(npm_debian_tests ${debian}/usr/local/bin/moyenne
		LAUNCHER ${debian}.run PREFIX npm.debian. LABEL root)
	set_tests_properties(npm.debian.launcher.start PROPERTIES
		FIXTURES_REQUIRED npm-debian)
endif()

# Every entry of what the build packages with the mode that it needs, and
# NEWS beside the license (and the packages' changelogs made of it).
if(CMAKE_SYSTEM_NAME STREQUAL WASI)
	set(archives ${PROJECT_BINARY_DIR}/${MOYENNE_PACKAGE_FILE_NAME}.zip
		${PROJECT_BINARY_DIR}/${name}-${version}.tgz)
elseif(WIN32)
	set(archives ${PROJECT_BINARY_DIR}/${MOYENNE_PACKAGE_FILE_NAME}.zip)
	# As its README runs it: .\moyenne.exe in the unpacked folder,
	# through cmd, in the program tests' Wine prefix.
	check(package.cmd cmd sh ${dir}/zip_runs.sh ${archives}
		${CMAKE_CURRENT_BINARY_DIR}/unzipped)
	set_tests_properties(package.cmd PROPERTIES FIXTURES_REQUIRED launcher
		ENVIRONMENT "WINEPREFIX=${CMAKE_CURRENT_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
else()
	set(archives ${package})
endif()
if(archives)
	check(package.modes modes ${PROJECT_SOURCE_DIR}/packaging/archive-modes
		${archives})
	check(package.news news ${PROJECT_SOURCE_DIR}/packaging/news-shipped
		${PROJECT_SOURCE_DIR}/NEWS ${archives})
endif()
