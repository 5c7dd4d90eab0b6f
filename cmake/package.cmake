# SPDX-License-Identifier: MIT
# What is installed, and how it is packaged, for each kind of platform:
# a zip for Windows and for WASI, and an npm package of the WASI module;
# on Linux the Unix layout, packaged as MOYENNE_PACKAGE says
# (cmake/deb.cmake, cmake/rpm.cmake, or a tarball here), or installed by
# `cmake --install` with the license in share/doc/moyenne.  All come out
# byte for byte the same from any folder when SOURCE_DATE_EPOCH is set.
include(GNUInstallDirs)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console program that averages three numbers")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
	"moyenne asks for three numbers on standard input and writes their\n"
	"arithmetic mean, computed in the x87 80-bit extended format and\n"
	"printed with six significant digits. It works the same at a terminal\n"
	"and in a pipe.")
# Stripped, unless the program was linked without its symbols already:
# then what is packaged is the very binary that was tested.
if(MOYENNE_STRIP)
	set(CPACK_STRIP_FILES OFF)
else()
	set(CPACK_STRIP_FILES ON)
endif()

if(WIN32)
	# The program beside its license and a read-me.
	if(CMAKE_SIZEOF_VOID_P EQUAL 8)
		set(MOYENNE_RUNS_ON "64-bit Windows")
		set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
	else()
		set(MOYENNE_RUNS_ON "any 32-bit or 64-bit Windows")
		set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win32")
	endif()
	install(TARGETS moyenne DESTINATION .)
	configure_file(LICENSE LICENSE.txt NEWLINE_STYLE WIN32)
	configure_file(NEWS NEWS.txt NEWLINE_STYLE WIN32)
	configure_file(packaging/README-windows.txt.in README.txt
		NEWLINE_STYLE WIN32 @ONLY)
	install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt
		${PROJECT_BINARY_DIR}/NEWS.txt ${PROJECT_BINARY_DIR}/README.txt
		DESTINATION .)
	set(CPACK_GENERATOR ZIP)

elseif(CMAKE_SYSTEM_NAME STREQUAL WASI)
	# For any system: the module, its launcher for Node.js beside it, the
	# license and a read-me.  The module's names are stripped when it is
	# linked: no strip of binutils reads WebAssembly.
	target_link_options(moyenne PRIVATE -Wl,--strip-all)
	configure_file(packaging/moyenne.cjs moyenne.cjs COPYONLY)
	configure_file(LICENSE LICENSE.txt COPYONLY)
	configure_file(NEWS NEWS.txt COPYONLY)
	# The launcher is what runs (./moyenne.cjs, by its #! line); the
	# module is data to a runtime, which no system can execute.
	install(FILES $<TARGET_FILE:moyenne> ${PROJECT_BINARY_DIR}/LICENSE.txt
		${PROJECT_BINARY_DIR}/NEWS.txt ${PROJECT_BINARY_DIR}/README.txt
		DESTINATION .)
	install(PROGRAMS ${PROJECT_BINARY_DIR}/moyenne.cjs DESTINATION .)
	set(CPACK_GENERATOR ZIP)
	set(CPACK_STRIP_FILES OFF)
	set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-wasi")

	# The npm package: the module and its launcher as the command
	# `moyenne`, the license and a read-me, packed by `npm pack` (which
	# stamps every file with a fixed time) into moyenne-VERSION.tgz.  Its
	# cache is the build's own and its settings packaging/npmrc, so that
	# nothing of HOME is read or written.
	set(npm ${PROJECT_BINARY_DIR}/npm)
	# The Node.js releases that CI runs the package on, and the oldest of
	# them, the floor of its `engines`.
	file(STRINGS packaging/node-versions nodes REGEX "^tested\t")
	list(TRANSFORM nodes REPLACE "^tested\t([^\t]*)\t.*$" "\\1")
	list(GET nodes 0 MOYENNE_NODE_FLOOR)
	list(POP_BACK nodes last)
	list(JOIN nodes ", " MOYENNE_NODES_TESTED)
	string(APPEND MOYENNE_NODES_TESTED " and ${last}")
	configure_file(packaging/package.json.in ${npm}/package.json @ONLY)
	configure_file(packaging/README-npm.md.in ${npm}/README.md @ONLY)
	configure_file(packaging/README-wasi.txt.in README.txt @ONLY)
	configure_file(LICENSE ${npm}/LICENSE COPYONLY)
	configure_file(NEWS ${npm}/NEWS COPYONLY)
	configure_file(packaging/moyenne.cjs ${npm}/moyenne.cjs COPYONLY)
	add_custom_target(npm-package ALL
		COMMAND install -m 644 $<TARGET_FILE:moyenne> ${npm}/
		COMMAND ${CMAKE_COMMAND} -E env npm_config_cache=${npm}-cache
			npm_config_userconfig=${PROJECT_SOURCE_DIR}/packaging/npmrc
			npm pack --silent --pack-destination ${PROJECT_BINARY_DIR}
		WORKING_DIRECTORY ${npm}
		BYPRODUCTS ${PROJECT_BINARY_DIR}/${PROJECT_NAME}-${PROJECT_VERSION}.tgz
		VERBATIM)
	add_dependencies(npm-package moyenne)

else()
	set(MOYENNE_PACKAGE NONE CACHE STRING "What the Linux program is \
packaged as: DEB, RPM, TGZ (a tarball of the static program), or NONE \
(for cmake --install)")
	set_property(CACHE MOYENNE_PACKAGE PROPERTY STRINGS NONE DEB RPM TGZ)
	set(MOYENNE_MAINTAINER "moyenne packager <packager@invalid>" CACHE STRING
		"Maintainer of the packages, and of their changelogs")
	# Said now, not by lintian at the end of the workflow.
	if(MOYENNE_PACKAGE MATCHES "^(DEB|RPM)$"
	    AND MOYENNE_MAINTAINER MATCHES "@invalid>$")
		message(WARNING "MOYENNE_MAINTAINER is not set: the package "
			"names ${MOYENNE_MAINTAINER}, which package.lintian "
			"rejects; configure with "
			"-DMOYENNE_MAINTAINER='Name <name@example.org>', or run "
			"MOYENNE_MAINTAINER='Name <name@example.org>' "
			"packaging/release")
	endif()
	install(TARGETS moyenne)
	# The manual in English, and in French, the program's own language.
	configure_file(man/moyenne.1.in moyenne.1 @ONLY)
	configure_file(man/moyenne.fr.1.in moyenne.fr.1 @ONLY)
	# Compressed without a name or a time stamp, so that every build
	# gives the same bytes.
	set(compressed moyenne.1 moyenne.fr.1)
	if(MOYENNE_PACKAGE STREQUAL DEB)
		configure_file(NEWS NEWS COPYONLY)
		list(APPEND compressed changelog NEWS)
	endif()
	foreach(file ${compressed})
		add_custom_command(OUTPUT ${file}.gz
			COMMAND gzip -9nkf ${file}
			DEPENDS ${PROJECT_BINARY_DIR}/${file}
			WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
		list(APPEND gzipped ${file}.gz)
	endforeach()
	add_custom_target(compressed ALL DEPENDS ${gzipped})
	install(FILES ${PROJECT_BINARY_DIR}/moyenne.1.gz
		DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
	install(FILES ${PROJECT_BINARY_DIR}/moyenne.fr.1.gz
		DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1 RENAME moyenne.1.gz)

	if(MOYENNE_PACKAGE STREQUAL DEB)
		include(cmake/deb.cmake)
	elseif(MOYENNE_PACKAGE STREQUAL RPM)
		include(cmake/rpm.cmake)
	elseif(MOYENNE_PACKAGE STREQUAL NONE)
		install(FILES LICENSE NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})
	else()
		# The program, its manual pages, the license and a read-me,
		# under one folder named after the machine (32-bit ARM by its
		# ABI, as Debian names it).
		set(arch ${CMAKE_SYSTEM_PROCESSOR})
		if(MOYENNE_TRIPLE MATCHES "^arm.*hf$")
			set(arch armhf)
		endif()
		configure_file(packaging/README-linux.txt.in README @ONLY)
		install(FILES LICENSE NEWS ${PROJECT_BINARY_DIR}/README DESTINATION .)
		set(CPACK_GENERATOR TGZ)
		set(CPACK_PACKAGE_FILE_NAME
			"${PROJECT_NAME}-${PROJECT_VERSION}-linux-${arch}")
	endif()
endif()
# The package's name, which include(CPack) would change, for its tests.
set(MOYENNE_PACKAGE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}")
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/staged-times.cmake)
if(CPACK_GENERATOR MATCHES "^(TGZ|ZIP)$")
	set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/sorted-archive.cmake)
endif()
include(CPack)
