# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by the scripts that check a built, packaged or installed
# program: what it must answer, and how its manual pages must render.

# Its first line, and its one line on standard error when standard output
# cannot be written.  The program tests read them from here too (as
# MOYENNE_PROMPT and MOYENNE_WRITE_ERROR, tests/CMakeLists.txt): each stays
# one line NAME="TEXT", without ", $, ` or \ in TEXT.
# shellcheck disable=SC2034 # for the scripts that source this file
prompt="choisissez vos nombres"
# shellcheck disable=SC2034
write_error="moyenne: erreur d'ecriture sur la sortie standard"

# answers COMMAND...: the command, given the line `1 2 4`, writes the
# prompt and the mean, 2.33333 (lines ended by LF, or CR LF on Windows).
answers() {
	answered=$(printf '1 2 4\n' | "$@" | tr -d '\r')
	[ "$answered" = "$prompt
2.33333" ] || { echo "$* printed: $answered" >&2; return 1; }
}

# renders PAGE[.gz]: groff renders the manual page without a word (-k reads
# the French page's UTF-8, as man does).
renders() {
	said=$(zcat -f "$1" | groff -k -man -Tutf8 -ww -z 2>&1)
	[ -z "$said" ] || { echo "$1: $said" >&2; return 1; }
}
