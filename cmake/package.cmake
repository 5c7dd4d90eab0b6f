# SPDX-License-Identifier: MIT
# Packages: a zip for Windows and for WASI, a Debian package elsewhere.
# All come out byte for byte the same from any folder when
# SOURCE_DATE_EPOCH is set.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console program that averages three numbers")
set(CPACK_STRIP_FILES ON)
if(CMAKE_SYSTEM_NAME STREQUAL WASI)
	set(CPACK_GENERATOR ZIP)
	set(CPACK_STRIP_FILES OFF)	# stripped by the linker
	set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-wasi")
elseif(WIN32)
	set(CPACK_GENERATOR ZIP)
	if(CMAKE_SIZEOF_VOID_P EQUAL 8)
		set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win64")
	else()
		set(CPACK_PACKAGE_FILE_NAME "${PROJECT_NAME}-${PROJECT_VERSION}-win32")
	endif()
else()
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
