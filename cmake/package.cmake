# SPDX-License-Identifier: MIT
# What is installed, and how it is packaged, for each kind of platform:
# a zip for Windows and for WASI, the Unix layout and a Debian package
# elsewhere.  All come out byte for byte the same from any folder when
# SOURCE_DATE_EPOCH is set.
include(GNUInstallDirs)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console program that averages three numbers")
set(CPACK_STRIP_FILES ON)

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
	configure_file(packaging/README-windows.txt.in README.txt
		NEWLINE_STYLE WIN32 @ONLY)
	install(FILES ${PROJECT_BINARY_DIR}/LICENSE.txt
		${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
	set(CPACK_GENERATOR ZIP)

elseif(CMAKE_SYSTEM_NAME STREQUAL WASI)
	# For any system: the module, its launcher for Node.js beside it, the
	# license and a read-me.  The module's names are stripped when it is
	# linked: no strip of binutils reads WebAssembly.
	target_link_options(moyenne PRIVATE -Wl,--strip-all)
	configure_file(packaging/moyenne.cjs moyenne.cjs COPYONLY)
	configure_file(LICENSE LICENSE.txt COPYONLY)
	configure_file(packaging/README-wasi.txt.in README.txt @ONLY)
	install(TARGETS moyenne DESTINATION .)
	install(FILES ${PROJECT_BINARY_DIR}/moyenne.cjs
		${PROJECT_BINARY_DIR}/LICENSE.txt ${PROJECT_BINARY_DIR}/README.txt
		DESTINATION .)
	set(CPACK_GENERATOR ZIP)
	set(CPACK_STRIP_FILES OFF)
	set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-wasi")

else()
	install(TARGETS moyenne)
	# The manual in English, and in French, the program's own language.
	configure_file(man/moyenne.1.in moyenne.1 @ONLY)
	configure_file(man/moyenne.fr.1.in moyenne.fr.1 @ONLY)
	set(CPACK_DEBIAN_PACKAGE_MAINTAINER "moyenne packager <packager@invalid>"
		CACHE STRING "Maintainer of the Debian package, and of its changelog")
	# The changelog's date, as Debian writes it, from the release's.
	string(REGEX MATCHALL "[0-9]+" ymd ${MOYENNE_DATE})
	list(GET ymd 0 year)
	list(GET ymd 1 month)
	list(GET ymd 2 day)
	math(EXPR m "(${month} + 9) % 12")	# from March, for the leap day
	math(EXPR y "${year} - ${m} / 10")
	math(EXPR weekday "(${y} * 365 + ${y} / 4 - ${y} / 100 + ${y} / 400 + \
		(${m} * 306 + 5) / 10 + ${day} + 2) % 7")
	set(names Sun Mon Tue Wed Thu Fri Sat)
	list(GET names ${weekday} weekday)
	set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
	math(EXPR month "${month} - 1")
	list(GET names ${month} month)
	math(EXPR day "${day}")
	set(MOYENNE_CHANGELOG_DATE "${weekday}, ${day} ${month} ${year} 12:00:00 +0000")
	configure_file(packaging/changelog.in changelog @ONLY)
	# Compressed without a name or a time stamp, so that every build
	# gives the same bytes.
	foreach(file moyenne.1 moyenne.fr.1 changelog)
		add_custom_command(OUTPUT ${file}.gz
			COMMAND gzip -9nkf ${file}
			DEPENDS ${PROJECT_BINARY_DIR}/${file}
			WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
	endforeach()
	add_custom_target(compressed ALL
		DEPENDS moyenne.1.gz moyenne.fr.1.gz changelog.gz)
	install(FILES ${PROJECT_BINARY_DIR}/moyenne.1.gz
		DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
	install(FILES ${PROJECT_BINARY_DIR}/moyenne.fr.1.gz
		DESTINATION ${CMAKE_INSTALL_MANDIR}/fr/man1 RENAME moyenne.1.gz)

	# The license as the body of a field of a machine-readable copyright
	# file: every line indented, an empty one written as a full stop.
	file(READ LICENSE license)
	string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" license "${license}")
	string(REGEX REPLACE "\n$" "" license "${license}")
	string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
	string(REPLACE "\n" "\n " license "${license}")
	set(MOYENNE_LICENSE_FIELD " ${license}")
	configure_file(packaging/copyright.in copyright @ONLY)
	install(FILES ${PROJECT_BINARY_DIR}/copyright
		${PROJECT_BINARY_DIR}/changelog.gz
		DESTINATION ${CMAKE_INSTALL_DOCDIR})

	set(CPACK_GENERATOR DEB)
	string(CONCAT CPACK_PACKAGE_DESCRIPTION
		"moyenne asks for three numbers on standard input and writes their\n"
		"arithmetic mean, computed in the x87 80-bit extended format and\n"
		"printed with six significant digits. It works the same at a terminal\n"
		"and in a pipe.")
	set(CPACK_DEBIAN_PACKAGE_SECTION utils)
	set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
	# Computed from what the binary links: nothing when it is static.
	set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
