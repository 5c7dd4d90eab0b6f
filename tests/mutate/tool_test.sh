#!/bin/sh
# SPDX-License-Identifier: MIT
# tests/mutate/mutate itself: a change that it must make, and, in a scratch copy
# of the tree whose test of zeros beyond the kept digits is taken out on
# purpose, the change that only that test catches, which it must report
# as surviving, beside one that other tests still catch.
# Usage: tool_test.sh SOURCE-DIR SCRATCH-DIR
set -eu
src=$1 scratch=$2

fail() { echo "tool_test.sh: $*" >&2; exit 1; }

"$src/tests/mutate/mutate" --list >"$scratch.list" || fail "--list failed"
grep -qF 'if (count == 0 || magnitude < -323) {	"||"#1 -> "&&"' \
    "$scratch.list" || fail "the change of || to && in to_double is not made"

rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$src" && tar --exclude=./build --exclude=./.git -cf - .) |
    (cd "$scratch" && tar -xf -)
grep -q 'ZerosPastMidpoint\|ZerosBeforePointPastMidpoint' \
    "$scratch/tests/program/mean_test.cpp" || fail "no test to take out"
sed -i '/ZerosPastMidpoint\|ZerosBeforePointPastMidpoint/d' \
    "$scratch/tests/program/mean_test.cpp"

status=0
"$scratch/tests/mutate/mutate" -j2 --build-jobs 4 \
    --only "others |= x ^ ones * '0';	\"^\"#1 -> \"|\"" \
    --only "others |= x ^ ones * '0';	statement removed" \
    >"$scratch.out" 2>&1 || status=$?
cat "$scratch.out"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "^survived: src/reader.hpp:[0-9]*: others |= x ^ ones \* '0';	\"^\"#1 -> \"|\"$" \
    "$scratch.out" || fail "the change that only the test took out catches is not reported"
grep -q '^made 2 .*caught 1 .*surviving 1' "$scratch.out" ||
    fail "not one change caught and one surviving"
