# SPDX-License-Identifier: MIT
# Run by CPack before it packs what it has staged: every file is stamped
# with SOURCE_DATE_EPOCH.  A file installed from the sources keeps the
# time of its checkout, which rpmbuild, clamping only the times that come
# after SOURCE_DATE_EPOCH, and zip would keep.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
	execute_process(COMMAND find ${CPACK_TEMPORARY_DIRECTORY} -exec touch -h
			-d @$ENV{SOURCE_DATE_EPOCH} {} +
		COMMAND_ERROR_IS_FATAL ANY)
endif()
