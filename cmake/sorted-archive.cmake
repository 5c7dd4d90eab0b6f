# SPDX-License-Identifier: MIT
# Run by CPack after a tarball or a zip is made: CPack adds the files in
# the order that the file system lists them, which differs from one file
# system to another.  The archive is made again from CPack's staging
# folder, the files in the order of their names, each stamped with
# SOURCE_DATE_EPOCH (cmake/staged-times.cmake; in UTC, as a zip keeps
# local times), owned by root.
# Without that time, the archive stays as CPack made it, stamped now.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
	return()
endif()
foreach(package ${CPACK_PACKAGE_FILES})
	get_filename_component(top ${package} NAME)
	string(REGEX REPLACE "\\.(tar\\.gz|zip)$" "" top ${top})
	set(staging ${CPACK_TOPLEVEL_DIRECTORY}/${top})
	if(NOT IS_DIRECTORY ${staging})
		message(FATAL_ERROR "no staging folder ${staging} for ${package}")
	endif()
	file(REMOVE ${package})
	if(package MATCHES "\\.tar\\.gz$")
		execute_process(COMMAND tar --sort=name --format=gnu
				--mtime=@$ENV{SOURCE_DATE_EPOCH} --owner=0 --group=0
				--numeric-owner -C ${CPACK_TOPLEVEL_DIRECTORY} -c ${top}
			COMMAND gzip -9n
			OUTPUT_FILE ${package} COMMAND_ERROR_IS_FATAL ANY)
	else()
		execute_process(COMMAND find ${top} -type f
			COMMAND env LC_ALL=C sort
			COMMAND env TZ=UTC0 zip -q -X -9 -@ ${package}
			WORKING_DIRECTORY ${CPACK_TOPLEVEL_DIRECTORY}
			COMMAND_ERROR_IS_FATAL ANY)
	endif()
endforeach()
