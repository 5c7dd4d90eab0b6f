#!/bin/sh
# SPDX-License-Identifier: MIT
# exact_compare.sh REFERENCE CASES PROGRAM [LAUNCHER]: what a target's
# exact_check (PROGRAM, as LAUNCHER starts it) makes of CASES of the
# tests' cases against what the native one makes of them with the x87
# unit and libstdc++ (REFERENCE --reference): the same hashes, or the
# count of the cases that differ and the first, from both sides.
set -eu
reference=$1 cases=$2 program=$3 launcher=${4-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$reference" --reference "$cases" >"$work/want"
$launcher "$program" "$cases" 2>"$work/err" | tr -d '\r' >"$work/got" || true
if [ -s "$work/want" ] && cmp -s "$work/want" "$work/got"; then
	echo "$cases arithmetic cases, $cases reads, 0 mismatches"
	exit 0
fi
# A line for each case, to count them and show the first.
"$reference" --reference --show "$cases" >"$work/want"
$launcher "$program" --show "$cases" 2>>"$work/err" | tr -d '\r' >"$work/got" ||
    true
diff "$work/want" "$work/got" >"$work/diff" || true
echo "$cases arithmetic cases, $cases reads," \
    "$(grep -c '^<' "$work/diff") mismatches; the first:"
grep -m1 '^<' "$work/diff" || true
grep -m1 '^>' "$work/diff" || true
tail -5 "$work/err"
exit 1
