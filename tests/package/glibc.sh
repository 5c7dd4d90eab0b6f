#!/bin/sh
# SPDX-License-Identifier: MIT
# glibc.sh FLOOR PROGRAM PACKAGE: the newest GLIBC_ version that the
# program needs is FLOOR or older; an RPM requires just that version.
set -eu
floor=$1 program=$2 package=$3
# shellcheck source=tests/package/glibc_versions.sh
. "$(dirname "$0")/glibc_versions.sh"
needed=$(objdump -T "$program" | newest_glibc)
[ -n "$needed" ] || { echo "$program needs no GLIBC_ version" >&2; exit 1; }
echo "$program needs GLIBC_$needed"
at_most "$needed" "$floor" ||
    { echo "$program needs GLIBC_$needed, newer than $floor" >&2; exit 1; }
case $package in *.rpm)
	required=$(rpm -qpR "$package" | newest_glibc)
	[ "$required" = "$needed" ] || {
		echo "$package requires GLIBC_$required, its program $needed" >&2
		exit 1
	}
esac
