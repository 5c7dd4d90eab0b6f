#!/bin/sh
# SPDX-License-Identifier: MIT
# man_pages.sh ENGLISH FRENCH: both manual pages fit a terminal of 40
# columns (MANWIDTH=40 man -l has no longer line), and apropos finds each
# by its word for what the program writes, once mandb has indexed them as
# a system would: the English page by "average", the French one (in the
# fr folder, where man -L fr looks) by "moyenne".
set -eu
english=$1 french=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
failed=0
for page in "$english" "$french"; do
	MANWIDTH=40 man -l "$page" >"$work/shown"
	[ -s "$work/shown" ] || { echo "$page: man shows nothing" >&2; failed=1; }
	if grep -n '^.\{41,\}' "$work/shown" >"$work/long"; then
		echo "$page: lines past 40 columns:" >&2
		cat "$work/long" >&2
		failed=1
	fi
done
mkdir -p "$work/man/man1" "$work/man/fr/man1"
cp "$english" "$work/man/man1/moyenne.1"
cp "$french" "$work/man/fr/man1/moyenne.1"
mandb -q -c "$work/man"
mandb -q -c "$work/man/fr"
finds() {	# MANPATH WORD: apropos WORD finds moyenne(1) there
	apropos -M "$1" "$2" >"$work/found" 2>&1 || true
	grep -q '^moyenne (1) ' "$work/found" ||
	    { echo "apropos $2 finds: $(cat "$work/found")" >&2; failed=1; }
}
finds "$work/man" average
finds "$work/man" moyenne
finds "$work/man/fr" moyenne
# The French description itself holds the word, not just the name.
apropos -M "$work/man/fr" moyenne | grep -q ' - .*moyenne' ||
    { echo "the French NAME line lacks moyenne" >&2; failed=1; }
exit $failed
