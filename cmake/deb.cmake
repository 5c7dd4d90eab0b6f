# SPDX-License-Identifier: MIT
# The Debian package: the program built as Debian builds its own (the
# deb presets: dynamic, with dpkg-buildflags), its manual pages, and the
# copyright file and changelog that Debian's policy asks for, the
# changelog made from NEWS, which is shipped beside it.  One for
# each machine, named as Debian names it.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MOYENNE_MAINTAINER})

moyenne_changelogs(${MOYENNE_MAINTAINER} ${PROJECT_BINARY_DIR}/changelog
	${PROJECT_BINARY_DIR}/rpm-changelog)

# The license as the body of a field of a machine-readable copyright
# file: every line indented, an empty one written as a full stop.
file(READ LICENSE license)
string(REGEX REPLACE "^.*Copyright[^\n]*\n\n" "" license "${license}")
string(REGEX REPLACE "\n$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(MOYENNE_LICENSE_FIELD " ${license}")
configure_file(packaging/copyright.in copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
	${PROJECT_BINARY_DIR}/NEWS.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The machine of a cross build as Debian names it (packaging/machines);
# cpack finds this machine's by itself.
if(MOYENNE_TRIPLE)
	set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${MOYENNE_DEB_ARCH})
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The dependencies, from what the binary links, when it is packaged.
configure_file(cmake/deb-depends.cmake.in deb-depends.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/deb-depends.cmake)
