# SPDX-License-Identifier: MIT
# NEWS, what each release brought, newest first, is the one home of the
# releases' history: its newest release must be the project's version,
# and gives the release's date (MOYENNE_DATE, for the manual pages); the
# Debian changelog and the RPM %changelog are made from it, so that the
# three cannot disagree.  A release is a line "moyenne VERSION
# (YYYY-MM-DD)" followed by its items, each "  * " and its lines after
# indented by four spaces, as a Debian changelog writes them.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
	${PROJECT_SOURCE_DIR}/NEWS)
# Its lines as a list, each semicolon kept as @SEMICOLON@ until it is
# written (a semicolon would split a line in two).
file(READ ${PROJECT_SOURCE_DIR}/NEWS moyenne_news)
string(REPLACE ";" "@SEMICOLON@" moyenne_news "${moyenne_news}")
string(REPLACE "\n" ";" moyenne_news "${moyenne_news}")
set(heading "^moyenne ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
list(FILTER moyenne_news EXCLUDE REGEX "^$")
list(GET moyenne_news 0 newest)
if(NOT newest MATCHES "${heading}" OR
		NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
	message(FATAL_ERROR "NEWS: its first release is not ${PROJECT_VERSION}: ${newest}")
endif()
set(MOYENNE_DATE ${CMAKE_MATCH_2})

# moyenne_changelogs(MAINTAINER DEBIAN RPM): writes the Debian changelog
# into the file DEBIAN and the RPM %changelog into the file RPM.
function(moyenne_changelogs maintainer debian rpm)
	set(deb "")
	set(rpm_text "")
	set(release "")
	foreach(line ${moyenne_news})
		if(line MATCHES "${heading}")
			if(release)
				string(APPEND deb "\n -- ${maintainer}  ${deb_date}\n\n")
			endif()
			set(release ${CMAKE_MATCH_1})
			moyenne_dates(${CMAKE_MATCH_2} deb_date rpm_date)
			string(APPEND deb
				"moyenne (${release}) unstable; urgency=medium\n\n")
			if(rpm_text)
				string(APPEND rpm_text "\n")
			endif()
			string(APPEND rpm_text
				"* ${rpm_date} ${maintainer} - ${release}-1\n")
		elseif(line MATCHES "^  \\* (.*)$")
			string(APPEND deb "${line}\n")
			string(APPEND rpm_text "- ${CMAKE_MATCH_1}\n")
		elseif(line MATCHES "^    (.*)$")
			string(APPEND deb "${line}\n")
			string(APPEND rpm_text "  ${CMAKE_MATCH_1}\n")
		else()
			message(FATAL_ERROR "NEWS: not an item of a release: ${line}")
		endif()
	endforeach()
	string(APPEND deb "\n -- ${maintainer}  ${deb_date}\n")
	string(REPLACE "@SEMICOLON@" ";" deb "${deb}")
	string(REPLACE "@SEMICOLON@" ";" rpm_text "${rpm_text}")
	file(WRITE ${debian} "${deb}")
	file(WRITE ${rpm} "${rpm_text}")
endfunction()

# moyenne_dates(YYYY-MM-DD DEBIAN RPM): the day as Debian's changelog
# writes it (RFC 5322, at noon UTC) and as RPM's does, with its weekday.
function(moyenne_dates date debian rpm)
	string(REGEX MATCHALL "[0-9]+" ymd ${date})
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
	set(${debian} "${weekday}, ${day} ${month} ${year} 12:00:00 +0000" PARENT_SCOPE)
	set(${rpm} "${weekday} ${month} ${day} ${year}" PARENT_SCOPE)
endfunction()
