# SPDX-License-Identifier: MIT
# The RPM, built by rpmbuild through CPack: the program with the C library
# linked dynamically, as rpmlint asks, and the C++ runtime linked in, so
# that it installs where the libstdc++ is older than this build's; its
# manual pages; the license where RPM-based distributions keep licenses.
# Its requirements are computed by rpmbuild from the binary.
target_link_options(moyenne_target_options INTERFACE -static-libstdc++ -static-libgcc)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/licenses/moyenne)
install(FILES NEWS DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_RPM_USER_FILELIST
	"%license /usr/${CMAKE_INSTALL_DATADIR}/licenses/moyenne/LICENSE"
	"%doc /usr/${CMAKE_INSTALL_DOCDIR}/NEWS")
set(CPACK_GENERATOR RPM)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
# The machine as RPM names it (packaging/machines).
if(MOYENNE_TRIPLE AND NOT MOYENNE_RPM_ARCH)
	message(FATAL_ERROR "packaging/machines makes no RPM for ${MOYENNE_TRIPLE}")
elseif(MOYENNE_TRIPLE)
	set(CPACK_RPM_PACKAGE_ARCHITECTURE ${MOYENNE_RPM_ARCH})
endif()
set(CPACK_RPM_PACKAGE_LICENSE MIT)
# Installed where it was built for: a relocated RPM (rpm --prefix) would
# leave the license and the manual pages apart from the program.
set(CPACK_PACKAGE_RELOCATABLE OFF)
set(CPACK_RPM_PACKAGE_RELOCATABLE OFF)
# A group of Red Hat's list, the one that its bc, a calculator too, had.
set(CPACK_RPM_PACKAGE_GROUP Applications/Engineering)
set(CPACK_RPM_PACKAGE_RELEASE 1)
set(CPACK_RPM_PACKAGE_VENDOR "${MOYENNE_MAINTAINER}")
# RPM's summaries start with a capital.
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 0 1 first)
string(SUBSTRING "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(CPACK_RPM_PACKAGE_SUMMARY "${first}${rest}")
# The directories that the system's filesystem package owns.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION /usr/share/man
	/usr/share/man/man1 /usr/share/man/fr /usr/share/man/fr/man1
	/usr/share/licenses /usr/share/doc)
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The %changelog, made from NEWS as Debian's changelog is.
moyenne_changelogs(${MOYENNE_MAINTAINER} ${PROJECT_BINARY_DIR}/changelog
	${PROJECT_BINARY_DIR}/rpm-changelog)
set(CPACK_RPM_CHANGELOG_FILE ${PROJECT_BINARY_DIR}/rpm-changelog)
# The same bytes from every build: the time and the host of the build
# are SOURCE_DATE_EPOCH's and a fixed name.
string(CONCAT CPACK_RPM_SPEC_MORE_DEFINE
	"%define packager ${MOYENNE_MAINTAINER}\n"
	"%define _buildhost reproducible\n"
	"%define use_source_date_epoch_as_buildtime 1\n"
	"%define clamp_mtime_to_source_date_epoch 1\n"
	"%define _build_id_links none")
