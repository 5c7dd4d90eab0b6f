# SPDX-License-Identifier: MIT
# cmake -D SOURCE=DIR -D VERSION=V -D GLIBC=G -P version_documented.cmake:
# the README's file names and version are project()'s, and the glibc that
# it says the RPMs need is the floor that the packages are checked against.
file(READ ${SOURCE}/README.md readme)
string(REGEX MATCHALL "moyenne[-_ ][0-9]+\\.[0-9]+\\.[0-9]+|version [0-9]+\\.[0-9]+\\.[0-9]+"
	named "${readme}")
string(REGEX MATCHALL "glibc [0-9.]+[0-9] or later" floors "${readme}")
if(NOT named OR NOT floors)
	message(FATAL_ERROR "README.md names no version, or no glibc floor")
endif()
foreach(n ${named})
	string(REGEX MATCH "[0-9.]+$" v "${n}")
	if(NOT v STREQUAL VERSION)
		message(SEND_ERROR "README.md: \"${n}\", but the version is ${VERSION}")
	endif()
endforeach()
foreach(f ${floors})
	if(NOT f STREQUAL "glibc ${GLIBC} or later")
		message(SEND_ERROR "README.md: \"${f}\", but the floor is ${GLIBC}")
	endif()
endforeach()
