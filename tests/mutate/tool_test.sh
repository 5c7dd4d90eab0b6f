#!/bin/sh
# SPDX-License-Identifier: MIT
# tests/mutate/mutate itself: its help; a change of each family that it must make,
# named by its family; and, in a scratch copy of the tree whose tests of
# zeros beyond the kept digits are taken out on purpose, the change that
# only that test catches, which it must report as surviving, beside one
# that other tests still catch, both in a run of the two and in a run of
# --since, which sees the test taken out though src/ is the same.
# Usage: tool_test.sh SOURCE-DIR SCRATCH-DIR
set -eu
src=$1 scratch=$2

fail() { echo "tool_test.sh: $*" >&2; exit 1; }

"$src/tests/mutate/mutate" --help >"$scratch.help" || fail "--help failed"
for option in "-j JOBS" --build-jobs --since --only --family --reviewed --build \
    --list --build-dir; do
	sed -n '1,/^$/p' "$scratch.help" | grep -q -- "$option" ||
	    fail "the usage line omits $option"
done
# The description's last sentence, and the notes' after it, both whole.
tr '\n' ' ' <"$scratch.help" | grep -q 'equivalent names it\. *options:' &&
    tr '\n' ' ' <"$scratch.help" | grep -q 'a changed test caught\. *$' ||
    fail "the description is cut"

"$src/tests/mutate/mutate" --list >"$scratch.list" || fail "--list failed"
# One change of each family, its line's text, the change and the family.
while IFS='|' read -r family change; do
	grep -qF "$change	$family" "$scratch.list" ||
	    fail "the $family change is not made: $change"
done <<'EOF'
operator|if (count == 0 || magnitude < -323) {	"||"#1 -> "&&"
variable|bool written = descriptor::write_all(fd_, pbase(),	variable "pbase"#1 -> "epptr"
variable|return gptr() < egptr() ? traits_type::to_int_type(*gptr()) :	variable "to_int_type"#1 -> "not_eof"
variable|double next[2] = {second, third};	variable "second"#1 -> "first"
constant|constexpr std::int64_t saturated = 100000000000000000;	constant "100000000000000000"#1 -> "9223372036854775807"
constant|char area_[65536];	constant "65536"#1 -> "32768"
type|static buffers::Input in(std::cin);	type "static" dropped
type|std::uint64_t leading = 0;	type "std::uint64_t"#1 -> "std::uint32_t"
type|return static_cast<double>(sum / 3.0);	type "3.0" made float
order|setp(area_, area_ + sizeof area_);	order moved past the return
twin|std::cout << mean << std::endl;	twin "std::endl"#1 -> "'\n'"
numeric|return static_cast<double>(sum / 3.0);	numeric quotient as a product by the reciprocal
numeric|long double sum = (static_cast<long double>(first) + second) +	numeric sum reassociated
condition|if (error == EINTR)	condition "error == EINTR"#1 with EIO
condition|if (!traits_type::eq_int_type(c, traits_type::eof()))	condition if#1 && "sync() != 0"
EOF
# A key names one line: the same text in two functions, or twice in one,
# is told apart by its place.
while IFS='@' read -r line change place; do
	grep -F "$line	$change	" "$scratch.list" | cut -f4 | grep -qx "$place" ||
	    fail "$line	$change is not placed in $place"
done <<'EOF'
w.hi = w.hi << shift | w.lo >> (64 - shift);@constant "64"#1 -> "0"@add
w.hi = w.hi << shift | w.lo >> (64 - shift);@constant "64"#1 -> "0"@divide_by_3
if (x.sig == 0)@if#1 -> false@add#1
if (x.sig == 0)@if#1 -> false@add#2
state |= std::ios_base::failbit;@variable "failbit"#1 -> "badbit"@read#2
EOF
# --reviewed: the reviewed changes whose entry matches, and only those.
reviewed='^src/extended-core\.h	to_double	'
"$src/tests/mutate/mutate" --list --reviewed "$reviewed" >"$scratch.reviewed" ||
    fail "--list --reviewed failed"
[ -s "$scratch.reviewed" ] &&
    [ "$(cut -f4 "$scratch.reviewed" | sort -u)" = to_double ] &&
    [ "$(wc -l <"$scratch.reviewed")" -eq \
      "$(grep -c "$reviewed" "$src/tests/mutate/mutate.equivalent")" ] ||
    fail "--reviewed lists other than the entries of to_double"
for family in operator variable constant type order twin numeric condition; do
	"$src/tests/mutate/mutate" --list --family $family | cut -f3 | sort -u |
	    grep -qx "$family" || fail "--family $family lists none of it"
done
[ "$("$src/tests/mutate/mutate" --list --family twin | cut -f3 | sort -u)" = twin ] ||
    fail "--family twin lists other families"

rm -rf "$scratch"
mkdir -p "$scratch"
(cd "$src" && tar --exclude=./build --exclude=./.git -cf - .) |
    (cd "$scratch" && tar -xf -)
# The rows that read zeros past a midpoint's kept digits.  The generated
# midpoints (program/boundary_test.cpp) catch the same changes: they are
# made none here, so that the rows alone do.
rows='ZerosPastMidpoint\|ZerosBeforePointPastMidpoint\|HairOfOneNumberIsNotTheNext'
export MOYENNE_BOUNDARY_ROUNDS=0
[ "$(grep -c "$rows" "$scratch/tests/program/mean_test.cpp")" -eq 3 ] ||
    fail "not the three rows to take out"
take_out() {
	sed -i "/$rows/d" "$scratch/tests/program/mean_test.cpp"
}
one="others |= x ^ ones * '0';	\"^\"#1 -> \"|\""
other="others |= x ^ ones * '0';	statement removed"
survived="^survived: src/reader.hpp:[0-9]*: others |= x ^ ones \* '0';	\"^\"#1 -> \"|\"$"

# A history in which the record of every family holds only the two
# changes, as the run of the two records them with every test in.
git() { command git -C "$scratch" -c user.name=mutate \
    -c user.email=mutate@localhost "$@"; }
printf '# Families: operator variable constant type order twin numeric condition\n' >"$scratch/tests/mutate/mutate.caught"
"$scratch/tests/mutate/mutate" -j2 --build-jobs 4 --only "$one" --only "$other" \
    >"$scratch.out" 2>&1 || { cat "$scratch.out"; fail "the two not caught"; }
cat "$scratch.out"
grep -q '^made 2 .*caught 2 .*surviving 0' "$scratch.out" ||
    fail "not both caught with every test in"
grep -qF "$one	native moyenne " "$scratch/tests/mutate/mutate.caught" ||
    fail "no test recorded for the change"
git init -q
git add -A
git commit -q -m tree

# --since: src/ is the same, the tests are not.
take_out
"$scratch/tests/mutate/mutate" --since HEAD --list >"$scratch.list" 2>&1
cat "$scratch.list"
[ "$(grep -c '^src/' "$scratch.list")" -eq 1 ] &&
    grep -qF "$one" "$scratch.list" ||
    fail "--since lists other than the change that the rows caught"
status=0
"$scratch/tests/mutate/mutate" -j2 --build-jobs 4 --since HEAD \
    >"$scratch.out" 2>&1 || status=$?
cat "$scratch.out"
[ "$status" -eq 1 ] || fail "--since: exit status $status, not 1"
grep -q "$survived" "$scratch.out" ||
    fail "--since does not report the change that the rows caught"
grep -q '^made 1 .*surviving 1' "$scratch.out" ||
    fail "--since: not the one change surviving"

# A change of the tests beyond their rows, and a file of them taken out:
# named, for a full run; not a change of their Markdown.
printf 'int mutate_test_helper_changed;\n' >>"$scratch/tests/program/child.cpp"
rm "$scratch/tests/program/nowait_pipe.cpp"
printf 'A line more.\n' >>"$scratch/tests/promises.md"
"$scratch/tests/mutate/mutate" --since HEAD --list 2>&1 |
    grep -q '^mutate: .*a full run is due, in: tests/program/child\.cpp, tests/program/nowait_pipe\.cpp$' ||
    fail "--since does not name just the helpers that changed"
git checkout -q -- tests/program/child.cpp tests/program/mean_test.cpp \
    tests/program/nowait_pipe.cpp tests/promises.md

# Both run: one caught, the one that only the rows caught surviving.
take_out
status=0
"$scratch/tests/mutate/mutate" -j2 --build-jobs 4 --only "$one" --only "$other" \
    >"$scratch.out" 2>&1 || status=$?
cat "$scratch.out"
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q "$survived" "$scratch.out" ||
    fail "the change that only the test took out catches is not reported"
grep -q '^made 2 .*caught 1 .*surviving 1' "$scratch.out" ||
    fail "not one change caught and one surviving"
