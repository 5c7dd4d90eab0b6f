#!/bin/sh
# SPDX-License-Identifier: MIT
# version_seen.sh VERSION LICENSE WINDRES PROGRAM: the program under test
# says that it is moyenne VERSION where its users look: in the "@(#)"
# string that what(1) prints, in the binary (in the module beside a .cjs
# launcher); and for a Windows program in its version resource too, as
# WINDRES reads it back from the .exe, with the copyright line of LICENSE.
set -eu
export LC_ALL=C
version=$1 license=$2 windres=$3
program=$(readlink -f "$4")
case $program in *.cjs) program=${program%.cjs}.wasm ;; esac

# As what(1) reads: what follows @(#), up to a NUL, ", >, \ or a new line.
# shellcheck disable=SC2020 # four characters, each for a new line
said=$(tr '\000"\\>' '\n\n\n\n' <"$program" | grep -a '@(#)' |
    sed 's/.*@(#)//')
[ "$said" = "moyenne $version" ] ||
    { echo "$program: what(1) finds \"$said\"" >&2; exit 1; }

case $program in *.exe) ;; *) exit 0 ;; esac
rc=$("$windres" -i "$program" -O rc)
copyright=$(grep -m1 '^Copyright' "$license")
numbers="$(echo "$version" | sed 's/\./, /g'), 0"
for line in "FILEVERSION $numbers" "PRODUCTVERSION $numbers" \
    "VALUE \"FileVersion\", \"$version\"" \
    "VALUE \"ProductVersion\", \"$version\"" \
    "VALUE \"ProductName\", \"moyenne\"" \
    "VALUE \"OriginalFilename\", \"moyenne.exe\"" \
    "VALUE \"LegalCopyright\", \"$copyright\""; do
	printf '%s\n' "$rc" | sed 's/^ *//' | grep -qxF "$line" ||
	    { echo "$program: its version resource lacks: $line" >&2; exit 1; }
done
